/*
 * Builds the dialog that filters customers or suppliers and composes the matching SQL text. The
 * constructor creates the boxes and lookup buttons from two tables, then fills and translates the
 * combos and captions. A lookup button hands the dialog itself to SeekXXX or SeekXXXRs under a
 * lookup name. buildCondition reads the controls and produces either bare conditions or, when a
 * payment type is chosen, a join with its own WHERE followed by the conditions. The dialog's Tag
 * must be set before that, since it decides which table the join names.
 */
#include "pickers/frmSqlC.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/windows/windows.h"
#include "pickers/seekxxx.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace ui = platform::ui;

namespace {

// Describes one box for the constructor's loop; `box` is a pointer to member, so the created
// control lands in the dialog's own field.
struct CField {
  ui::MaskEdBox* frmSqlC::*box;
  const char* name;
  const char* label;
  int length;  // 0: no mask; -1: six digits
};

// The order is the layout: an entry's index is its grid row. The button positions in the
// constructor count on it, so inserting an entry here means shifting them too.
const CField kCFields[] = {
    {&frmSqlC::MaskEdBox2, "MaskEdBox2", "Nazione", 50},
    {&frmSqlC::MaskEdBox3, "MaskEdBox3", "Zona", 30},
    {&frmSqlC::MaskEdBox4, "MaskEdBox4", "Categoria", 30},
    {&frmSqlC::MaskEdBox5, "MaskEdBox5", "Valuta", 30},
    {&frmSqlC::MaskEdBox6, "MaskEdBox6", "Gruppo Merceologico", 4},
    {&frmSqlC::MaskEdBox11, "MaskEdBox11", "Agente", 0},
    {&frmSqlC::MaskEdBox1, "MaskEdBox1", "", 40},
    {&frmSqlC::MaskEdBox7, "MaskEdBox7", "Città o Comune", 30},
    {&frmSqlC::MaskEdBox8, "MaskEdBox8", "Cap", -1},
    {&frmSqlC::MaskEdBox10, "MaskEdBox10", "Provincia", 4},
    {&frmSqlC::MaskEdBox62, "MaskEdBox62", "Automezzo", 0},
    {&frmSqlC::MaskEdBox9, "MaskEdBox9", "Tipologia Anagrafica", 0},
};

// The lookup buttons: the picture and the named lookup (a lookup into a recordset without a
// target when `intoRecordset`).
struct CButton {
  // Pointer to member, used twice: to store the button when it is created and to find it again
  // when the pictures are loaded.
  QPushButton* frmSqlC::*button;
  const char* name;
  const char* picture;
  const char* lookup;
  bool intoRecordset;
};

const CButton kCButtons[] = {
    {&frmSqlC::Command3, "Command3", "Item1", "Nazioni - Ricerca", true},
    {&frmSqlC::Command4, "Command4", "Item1", "Zona", false},
    {&frmSqlC::Command7, "Command7", "Item1", "Categoria", false},
    {&frmSqlC::Command6, "Command6", "Bank", "Valute", false},
    {&frmSqlC::Command5, "Command5", "Item1", "Gruppo", false},
    {&frmSqlC::Command8, "Command8", "Supplier", "Agenti", true},
    {&frmSqlC::Command9, "Command9", "Transport", "Automezzi", false},
    {&frmSqlC::Command10, "Command10", "Item1", "Tipologie", false},
};

const char* const kAllRows = "(se disattivo vale per tutti)";

}  // namespace

frmSqlC::frmSqlC(QWidget* parent)
    : SqlDialog(parent, QStringLiteral("frmSqlC"), QString(), QStringLiteral("Duecento")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addBar(layout, QStringLiteral("ActiveBarPrc"), QStringLiteral("Run"),
                        {QStringLiteral("Run"), QStringLiteral("Uscita")});
  auto* grid = new QGridLayout;
  int row = 0;
  for (const CField& f : kCFields) {
    auto* box = new ui::MaskEdBox(this, QString::fromLatin1(f.name));
    // Lengths of 0 and -1 both skip this mask; -1 is then handled below, with a blank prompt
    // character so that unfilled digits show as spaces.
    if (f.length > 0) upperMask(box, f.length);
    if (f.length < 0) {
      box->setPromptChar(QLatin1Char(' '));
      box->setMask(QStringLiteral("######"));
    }
    this->*(f.box) = box;
    grid->addWidget(ui::newLabel(this, QStringLiteral("Lbl") + QLatin1String(f.name),
                                 QString::fromUtf8(f.label)),
                    row, 0);
    grid->addWidget(box, row++, 1);
  }
  for (const CButton& b : kCButtons) {
    auto* button = ui::newControl<QPushButton>(this, QString::fromLatin1(b.name));
    this->*(b.button) = button;
    // Built per button and captured by value, because the click handler runs long after this loop
    // has ended.
    const QString lookup = QString::fromUtf8(b.lookup);
    const bool rs = b.intoRecordset;
    connect(button, &QPushButton::clicked, this, [this, lookup, rs] {
      core::runProcedure(QStringLiteral("Sect. ") + objectName() + QStringLiteral("_Click()"), [&] {
        if (rs)
          SeekXXXRs(lookup, this, nullptr);
        else
          SeekXXX(lookup, this);
      });
    });
  }
  // Rows of the fields the buttons belong to, counted from 0 in kCFields. Command9 is at 10,
  // beside MaskEdBox62, and Command10 at 11, beside MaskEdBox9; row 6 has no button.
  const std::pair<QPushButton*, int> places[] = {{Command3, 0},  {Command4, 1},  {Command7, 2},
                                                 {Command6, 3},  {Command5, 4},  {Command8, 5},
                                                 {Command9, 10}, {Command10, 11}};
  for (const auto& [button, at] : places) grid->addWidget(button, at, 2);

  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  Combo2->addItems({QStringLiteral("Ri. Ba."), QStringLiteral("Bonifico Banc."),
                    QStringLiteral("Rimessa Diretta")});
  Combo2->setCurrentIndex(-1);
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  fillYesNo(Combo1);
  grid->addWidget(ui::newLabel(this, QStringLiteral("LblCombo2"), QStringLiteral("Pagamento")), row,
                  0);
  grid->addWidget(Combo2, row++, 1);
  grid->addWidget(ui::newLabel(this, QStringLiteral("LblCombo1"), QStringLiteral("Cee")), row, 0);
  grid->addWidget(Combo1, row++, 1);
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Estero"));
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Anagrafica bloccata"));
  Check3 = ui::newCheckBox(this, QStringLiteral("Check3"), QStringLiteral("Legge Privacy"));
  Check4 = ui::newCheckBox(this, QStringLiteral("Check4"), QStringLiteral("Non"));
  Check5 = ui::newCheckBox(this, QStringLiteral("Check5"), QStringLiteral("Soggetto Co.Na.I."));
  Check6 = ui::newCheckBox(this, QStringLiteral("Check6"), QString());
  for (QCheckBox* c : {Check1, Check2, Check3}) c->setToolTip(QString::fromUtf8(kAllRows));
  for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check5, Check6})
    grid->addWidget(c, row++, 1);
  connect(Check6, &QCheckBox::clicked, this, [this] { Check6_Click(); });
  // Same caption as Check6_Click gives for the unchecked state, set here because no click has
  // happened yet.
  Check6->setText(core::DizionMsg(852));
  layout->addLayout(grid);

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(0, QStringLiteral("frmSqlC"), this);
    core::DizionCmbBx(79, 1, Combo2);
    // The selection is cleared again after the translated fill. buildCondition takes an index of 0
    // or more as a choice, so a preselected entry would add a payment join nobody asked for.
    Combo2->setCurrentIndex(-1);
    core::DizionCmbBx(11, 10, Combo1);
    Combo1->setCurrentIndex(-1);
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")}, 0);
    for (const CButton& b : kCButtons)
      core::ActBarIco(this->*(b.button), QString(), {QString::fromLatin1(b.picture)}, 12);
  });
}

void frmSqlC::Check6_Click() {
  // The first or the second agent of the counterparty.
  Check6->setText(core::DizionMsg(Check6->isChecked() ? 853 : 852));
  // The tool may have no widget of its own; the focus then stays where it is.
  if (QWidget* bar = ActiveBarPrc->tool(core::kBand, QStringLiteral("Run"))->widget())
    bar->setFocus();
}

// The caller tests the caption after the show, so it is cleared here to keep an earlier answer
// from being taken for a new one.
void frmSqlC::forgetAnswer() { setWindowTitle(QString()); }

bool frmSqlC::buildCondition(QString& text) {
  using namespace sqlcond;
  // Any Tag other than "Fornitori", an unset one included, selects the customers table.
  const QString table = property("Tag").toString() == QLatin1String("Fornitori")
                            ? QStringLiteral("tbFornitori")
                            : QStringLiteral("tbClienti");
  QString head;
  // An index of -1 means no payment type, and the text then has neither join nor WHERE. Otherwise
  // TP is the index plus one: "Bonifico Banc." is entry 1 and gives TP = 2. The entries must
  // therefore keep their order.
  if (Combo2->currentIndex() >= 0) {
    // The payment terms live in VARIE: the join names them as CATALOG.table, so the caller's
    // comma joins and column names keep working.
    const QString pagam =
        catalogOf(QStringLiteral("VARIE"), core::session().PathAltro) + QStringLiteral(".tbPagam");
    head = QStringLiteral(" INNER JOIN ") + pagam + QStringLiteral(" ON ") + table +
           QStringLiteral(".CODICE_PAG = ") + pagam + QStringLiteral(".CODICE_PAG WHERE ") + pagam +
           QStringLiteral(".TP = ") + QString::number(Combo2->currentIndex() + 1);
  }
  Pieces p;
  // Adds an equality for a filled box and nothing for a blank one; the value is compared as text.
  auto equal = [&](ui::MaskEdBox* box, const char* column) {
    const QString t = typed(fieldText(box));
    if (!t.isEmpty()) p.add(equalsText(QLatin1String(column), t));
  };
  equal(MaskEdBox2, "NAZIONE");
  equal(MaskEdBox3, "ZONA");
  equal(MaskEdBox4, "SETTORE");
  equal(MaskEdBox5, "VALUTA");
  equal(MaskEdBox6, "GRUPPO_MRC");
  // A blank or zero agent adds no condition. Check6 picks the column by its suffix: agent 12 gives
  // CODICE_AG = 12 when it is off and CODICE_AG1 = 12 when it is on.
  if (fieldNumber(MaskEdBox11) > 0)
    p.add(QStringLiteral("CODICE_AG") + (Check6->isChecked() ? QStringLiteral("1") : QString()) +
          QStringLiteral(" = ") + QString::number(fieldNumber(MaskEdBox11)));
  const QString city = typed(fieldText(MaskEdBox7));
  // The city matches by its beginning, while the coded fields around it must match whole.
  if (!city.isEmpty()) p.add(beginsWith(QStringLiteral("LOCALITA"), city));
  // The numeric test only filters out a blank or zero postcode; the comparison itself is still
  // made on the text.
  if (fieldNumber(MaskEdBox8) > 0) equal(MaskEdBox8, "CAP");
  equal(MaskEdBox10, "PROVINCIA");
  equal(MaskEdBox62, "MEZZOTRASP");
  equal(MaskEdBox9, "TIPANA");
  // The index is itself the value stored in CEE, so the order of the entries matters. No selection
  // (-1) adds nothing.
  if (Combo1->currentIndex() == 0 || Combo1->currentIndex() == 1)
    p.add(QStringLiteral("CEE = ") + QString::number(Combo1->currentIndex()));
  // An unchecked box means both kinds of rows, not the opposite kind, so conditions are added only
  // for checked ones.
  if (Check1->isChecked()) p.add(QStringLiteral("ESTERO = 1"));
  if (Check2->isChecked()) p.add(QStringLiteral("SOSP_CF = 1"));
  // Check4 negates the privacy test and wins over Check3: Check4 alone or both together give LP =
  // 0, Check3 alone gives LP = 1, neither gives no condition.
  if (Check3->isChecked() || Check4->isChecked())
    p.add(QStringLiteral("LP = ") +
          (Check4->isChecked() ? QStringLiteral("0") : QStringLiteral("1")));
  if (Check5->isChecked()) p.add(QStringLiteral("SOGGCONAI = 1"));
  // The head already holds its WHERE, so further conditions must follow with AND, and only if
  // there are some; a trailing AND would break the statement. Without a head the text is
  // conditions alone and the WHERE is left to the caller.
  if (head.isEmpty())
    text = p.text();
  else
    text = p.isEmpty() ? head : head + QStringLiteral(" AND ") + p.text();
  return true;
}

}  // namespace pickers
