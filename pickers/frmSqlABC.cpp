/*
 * Builds a search dialog for document rows and turns its filled fields into an SQL condition. The
 * constructor creates the boxes from a table, adds the date pair and the option group, and
 * connects the "Flag" tool to ElabFiltroRighe, which empties the boxes and switches five of them
 * on or off. buildCondition later reads the boxes and leaves the result both in its argument and
 * in apsql. The date behaviour sits in the free function dateFieldHandling, which frmSqlM uses as
 * well.
 */
#include "pickers/frmSqlABC.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace ui = platform::ui;

namespace {

// One entry per text box. `box` is a pointer to member, so the constructor's loop can store each
// new control in the dialog's own field. `length` serves both the input limit and the selection
// made on focus.
struct RowField {
  ui::MaskEdBox* frmSqlABC::*box;
  const char* name;
  const char* label;
  int length;
  bool upper;
};

// In the order of the window's fields; the selection on entering covers the field's length.
const RowField kRowFields[] = {
    {&frmSqlABC::MaskEdBox1, "MaskEdBox1", "Codice", 15, true},
    {&frmSqlABC::MaskEdBox6, "MaskEdBox6", "Codice 2", 15, true},
    {&frmSqlABC::MaskEdBox66, "MaskEdBox66", "Codice Disegno", 15, true},
    {&frmSqlABC::MaskEdBox2, "MaskEdBox2", "Descrizione", 50, false},
    {&frmSqlABC::MaskEdBox3, "MaskEdBox3", "U.M.", 4, true},
    {&frmSqlABC::MaskEdBox4, "MaskEdBox4", "Variante 1", 15, true},
    {&frmSqlABC::MaskEdBox5, "MaskEdBox5", "Variante 2", 15, true},
    {&frmSqlABC::MaskEdBox7, "MaskEdBox7", "Note", 25, false},
    {&frmSqlABC::MaskEdBox8, "MaskEdBox8", "Posizione", 3, true},
};

}  // namespace

// `to` may be null but `from` may not, since its handler reads it unchecked. `year` is a function
// rather than a number, so each check asks for the value that holds when the field is left.
void dateFieldHandling(ui::MaskEdBox* from, ui::MaskEdBox* to, const std::function<int()>& year) {
  for (ui::MaskEdBox* box : {from, to}) {
    if (!box) continue;
    box->setMask(QStringLiteral("##-##-##"));
    core::onGotFocus(box, [box] { box->setSelection(0, 8); });
  }
  core::onLostFocus(from, [from, to, year] {
    // A blank date is accepted without a check, so the user can leave the field empty.
    if (from->ClipText().trimmed().isEmpty()) return;
    // Only the result -1 lets the date be copied. The copy replaces whatever `to` held, so
    // entering one date gives a one-day range until `to` is edited.
    if (core::VerifMaskData(from, false, year(), true) == -1 && to && to->isEnabled())
      to->setText(from->Text());
  });
  if (to)
    core::onLostFocus(to, [to, year] {
      if (!to->ClipText().trimmed().isEmpty()) core::VerifMaskData(to, false, year(), true);
    });
}

frmSqlABC::frmSqlABC(QWidget* parent)
    : SqlDialog(parent, QStringLiteral("frmSqlABC"), QString(), QString()) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = addBar(layout, QStringLiteral("ActiveBar31"), QStringLiteral("Conferma"), {});
  ui::Band* band = ActiveBar31->band(core::kBand);
  band->addTool(QStringLiteral("Flag"), {.caption = QStringLiteral("Query Select"),
                                         .type = ui::ToolType::Check,
                                         .toolTip = QStringLiteral("Query Select ... (ricerca)")});
  band->addTool(QStringLiteral("Conferma"), {.caption = QStringLiteral("Conferma")});
  band->addTool(QStringLiteral("Uscita"),
                {.caption = QStringLiteral("Uscita"), .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    if (t == QLatin1String("Flag")) ElabFiltroRighe();
  });

  auto* grid = new QGridLayout;
  int row = 0;
  // Only the box's addWidget advances `row`, so the label must be added first to share its line.
  // The nine fields take rows 0 to 8, the dates row 9 and the options rows 10 to 12.
  for (const RowField& f : kRowFields) {
    auto* box = new ui::MaskEdBox(this, QString::fromLatin1(f.name));
    if (f.upper)
      upperMask(box, f.length);
    else
      plainLength(box, f.length);
    this->*(f.box) = box;
    const int length = f.length;
    core::onGotFocus(box, [box, length] { box->setSelection(0, length); });
    grid->addWidget(ui::newLabel(this, QStringLiteral("Lbl") + QLatin1String(f.name),
                                 QString::fromUtf8(f.label)),
                    row, 0);
    grid->addWidget(box, row++, 1);
  }
  MaskEdBox9 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox9"));
  MaskEdBox10 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox10"));
  dateFieldHandling(MaskEdBox9, MaskEdBox10, [] { return 0; });
  grid->addWidget(ui::newLabel(this, QStringLiteral("LblDate"), QStringLiteral("Data Cons.")), row,
                  0);
  grid->addWidget(MaskEdBox9, row, 1);
  grid->addWidget(MaskEdBox10, row++, 2);
  for (ui::MaskEdBox* b :
       {MaskEdBox9, MaskEdBox10, MaskEdBox3, MaskEdBox4, MaskEdBox5, MaskEdBox7, MaskEdBox8})
    b->setEnabled(false);
  // Qt makes radio buttons with the same parent exclude one another, so these three form a group
  // by themselves. Another radio button placed directly on the dialog would join it.
  Option1 = ui::newControl<QRadioButton>(this, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("Eseguito"));
  Option2 = ui::newControl<QRadioButton>(this, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("Non eseg."));
  Option3 = ui::newControl<QRadioButton>(this, QStringLiteral("Option3"));
  Option3->setText(QStringLiteral("Tutti"));
  Option3->setChecked(true);
  for (QRadioButton* o : {Option1, Option2, Option3}) grid->addWidget(o, row++, 1);
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  grid->addWidget(Image1, 0, 3, 4, 1);
  layout->addLayout(grid);

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(0, QStringLiteral("frmSqlABC"), this);
    core::ActBarIco(ActiveBar31, core::kBand,
                    {QStringLiteral("Flag,File"), QStringLiteral("Conferma,Select"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    loadDialogPicture(Image1, QStringLiteral("Icon11.jpg"));
  });
}

bool frmSqlABC::flagChecked() const {
  const ui::Tool* t = ActiveBar31->tool(core::kBand, QStringLiteral("Flag"));
  // A missing tool counts as unchecked.
  return t && t->checked();
}

void frmSqlABC::ElabFiltroRighe() {
  core::runProcedure(QStringLiteral("Sect. ElabFiltroRighe()"), [&] {
    const bool on = flagChecked();
    // The boxes are emptied whichever way the tool was switched. buildCondition does not look at
    // whether a box is enabled, so text left in a disabled one would still narrow the search.
    for (ui::MaskEdBox* box : findChildren<ui::MaskEdBox*>()) box->setText(QString());
    for (ui::MaskEdBox* box : {MaskEdBox3, MaskEdBox4, MaskEdBox5, MaskEdBox7, MaskEdBox8})
      box->setEnabled(on);
  });
}

bool frmSqlABC::buildCondition(QString& text) {
  using namespace sqlcond;
  Pieces p;
  // Adds a prefix condition for a filled box and nothing for a blank one, so blank fields do not
  // restrict the search.
  auto like = [&](ui::MaskEdBox* box, const char* column) {
    const QString t = typed(fieldText(box));
    if (!t.isEmpty()) p.add(beginsWith(QLatin1String(column), t));
  };
  like(MaskEdBox1, "CODICE");
  like(MaskEdBox6, "CODICE1");
  like(MaskEdBox66, "CODDS");
  like(MaskEdBox2, "DESCRIZION");
  like(MaskEdBox3, "UNITA_MIS1");
  // The start date decides whether there is a date condition at all. With `from` filled and `to`
  // empty, `from` is used for both ends, which searches that single day.
  const QString from = fieldText(MaskEdBox9);
  if (!from.isEmpty()) {
    const QString to = fieldText(MaskEdBox10);
    p.add(QStringLiteral("DATACONS IS NOT NULL AND ") +
          dateBetween(QStringLiteral("DATACONS"), from, to.isEmpty() ? from : to));
  }
  like(MaskEdBox4, "VAR");
  like(MaskEdBox5, "VAR1");
  like(MaskEdBox7, "NOTE");
  const QString position = typed(fieldText(MaskEdBox8));
  // The position is compared whole, unlike the prefix fields: 1 must not also find 10.
  if (!position.isEmpty()) p.add(equalsText(QStringLiteral("POSIZIONE"), position));
  text = p.text();
  // Kept in the dialog as well, because the row driver reads it after the show.
  apsql = text;
  return true;
}

}  // namespace pickers
