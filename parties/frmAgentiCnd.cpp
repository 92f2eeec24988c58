/*
 * Builds a modal dialog that shows ten numeric fields of one agent row, on a recordset handed in
 * by the caller. The table of boxes drives both the constructor, which creates, binds and places
 * each box, and the enabling of the boxes. While the dialog runs, entering a checked box stores
 * its text in previous_, and leaving it runs MaskkCheck, which writes a changed number into the
 * row. open() owns the dialog's whole life: recordset first, then the enabled state, then the
 * modal loop, unload and delete.
 */
#include "parties/frmAgentiCnd.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The boxes of the dialog with their columns, in the order of the tab key.
struct ConditionBox {
  // A member pointer lets this static table name a box before any dialog exists; the constructor
  // and setEditable apply it to their own instance.
  ui::MaskEdBox* frmAgentiCnd::*box;
  const char* name;
  const char* column;
  const char* label;  // the caption beside it (none: the row's first box has it)
};

const ConditionBox kConditionBoxes[] = {
    {&frmAgentiCnd::MaskEdBox14, "MaskEdBox14", "ENASDIT", nullptr},
    {&frmAgentiCnd::MaskEdBox15, "MaskEdBox15", "ENASAG", nullptr},
    {&frmAgentiCnd::MaskEdBox16, "MaskEdBox16", "IMPMIN", "Importo minimale"},
    {&frmAgentiCnd::MaskEdBox17, "MaskEdBox17", "IMPMAX", "Importo massimo"},
    {&frmAgentiCnd::MaskEdBox1, "MaskEdBox1", "FATTURATO", "Fatturato Totale"},
    {&frmAgentiCnd::MaskEdBox2, "MaskEdBox2", "PROVVIGION", "Maturato"},
    {&frmAgentiCnd::MaskEdBox3, "MaskEdBox3", "BUDGET", "1° Budget"},
    {&frmAgentiCnd::MaskEdBox13, "MaskEdBox13", "BUDGET1", "2° Budget"},
    {&frmAgentiCnd::MaskEdBox18, "MaskEdBox18", "ANTICIPATO", "Anticipato"},
    {&frmAgentiCnd::MaskEdBox12, "MaskEdBox12", "PAGATO", "Pagato"},
};
// Taken in order by the captioned entries above, so "Label4" goes with "Importo minimale" and
// "Label18" with "Pagato". A new captioned box needs a name here too, or the index runs past the
// end.
const char* const kConditionLabels[] = {"Label4",  "Label3",  "Label9",  "Label7",
                                        "Label15", "Label16", "Label17", "Label18"};

}  // namespace

frmAgentiCnd::frmAgentiCnd(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmAgentiCnd"), QStringLiteral("Condizioni")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"), .id = 1});
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    // Hiding the dialog ends the exec() in open(), which then unloads and deletes it.
    core::runTool(t, {{"Stampa", [this] { printImage(); }}, {"Uscita", [this] { hide(); }}});
  });
  DatAgenti = new db::DataControl(this, QStringLiteral("DatAgenti"));

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  Label13 = ui::newLabel(this, QStringLiteral("Label13"), QStringLiteral("Enasarco % a carico"));
  Label5 = ui::newLabel(this, QStringLiteral("Label5"), QStringLiteral("Ditta          Agente"));
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  grid->addWidget(Label5, 0, 1, 1, 2);
  grid->addWidget(Label13, 1, 0);
  int row = 1;
  int label = 0;
  for (const ConditionBox& c : kConditionBoxes) {
    auto* box = new ui::MaskEdBox(this, QLatin1String(c.name));
    // Stored before the comparisons below, which recognise a box by its member pointer.
    this->*c.box = box;
    QString format = QStringLiteral("*");
    core::GestNumDecD(box, format);
    ui::FieldBinding::bind(box, DatAgenti, QLatin1String(c.column));
    if (box == MaskEdBox14) {
      grid->addWidget(box, row, 1);
    } else if (box == MaskEdBox15) {
      // The first two boxes share row 1, so the row advances only after the second. The other
      // eight take rows 2 to 9, leaving row at 10, the span that Image1 needs beside the whole
      // grid.
      grid->addWidget(box, row++, 2);
    } else {
      grid->addWidget(
          ui::newLabel(this, QLatin1String(kConditionLabels[label++]), QString::fromUtf8(c.label)),
          row, 0);
      grid->addWidget(box, row++, 1);
    }
    if (box == MaskEdBox1) continue;  // shown; no check of its own
    const QString column = QLatin1String(c.column);
    // previous_ is one field shared by the boxes, so it must be refilled on each entry; otherwise
    // MaskkCheck would compare with another box's text.
    core::onGotFocus(
        box, [this, box] { previous_ = box->text(); }, core::FocusRun::Now);
    core::onLostFocus(box, [this, box, column] {
      bool cancel = false;
      MaskkCheck(box, column, cancel);
      if (cancel) box->setFocus();
    });
  }
  grid->addWidget(Image1, 0, 3, row, 1, Qt::AlignTop);
  // Comes on top of the handler from the loop, which has already been attached to this box.
  core::onGotFocus(MaskEdBox2, [this] { enterAccrued(); });

  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBar31, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon4.jpg");
    core::VerifUDF(Image1, folder, file);
  });
}

frmAgentiCnd::~frmAgentiCnd() = default;

void frmAgentiCnd::open(QWidget* caller, const db::RecordsetPtr& agent, bool editable) {
  auto* d = new frmAgentiCnd(caller);
  // open() still uses the dialog after exec() and deletes it itself; with this attribute set, Qt
  // would delete it first.
  d->setAttribute(Qt::WA_DeleteOnClose, false);
  d->setWindowTitle(core::DizionMsg(1226));
  d->DatAgenti->setRecordset(agent);
  d->setEditable(editable);
  d->exec();
  d->Form_Unload();
  delete d;
}

void frmAgentiCnd::setEditable(bool editable) {
  for (const ConditionBox& c : kConditionBoxes) (this->*c.box)->setEnabled(editable);
  Image1->setEnabled(editable);
  // Runs after the loop has enabled everything, so outside Italy the two Enasarco boxes end up
  // disabled while the rest stay editable.
  if (editable && core::session().IsoPaese != QLatin1String("IT"))
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label13, MaskEdBox14, MaskEdBox15})
      w->setEnabled(false);
}

void frmAgentiCnd::MaskkCheck(ui::MaskEdBox* box, const QString& column, bool& cancel) {
  core::runProcedure(QStringLiteral("Sect. MaskkCheck() - Field: ") + column, [&] {
    // Unchanged text leaves the row untouched, so merely tabbing through the boxes writes nothing.
    if (box->text() == previous_) return;
    if (core::VerifCampoNum(box, previous_) != 0) {
      // The caller's focus handler reacts to this by putting the focus back into the box.
      cancel = true;
      return;
    }
    bool ok = false;
    const double value = core::CDblNum(box->text(), &ok);
    // Text that gives no number is left without a write and without holding the focus.
    if (!ok) return;
    const db::RecordsetPtr rs = DatAgenti->recordset();
    if (!rs) return;
    rs->field(column).setValue(core::Arrotonda(value, core::session().NumDecD));
    // Shows the stored value again, since rounding may have changed what was typed; previous_ then
    // takes the displayed text, so leaving again without an edit is no change.
    if (ui::FieldBinding* b = ui::FieldBinding::of(box)) b->showValue();
    previous_ = box->text();
  });
}

void frmAgentiCnd::enterAccrued() {
  if (core::ListCard::askMessage(3)) {
    MaskEdBox2->setSelection(0, 13);
    return;
  }
  // On refusal the focus jumps to "Pagato", past the budget and advance boxes that follow in the
  // table.
  MaskEdBox12->setFocus();
}

void frmAgentiCnd::closeEvent(QCloseEvent* event) {
  // The box being typed in is left first, so that its value is checked and kept.
  if (focusWidget()) focusNextChild();
  hide();
  core::DesignedWindow::closeEvent(event);
}

void registerAgentConditionsDialog() {
  core::registerWindow<frmAgentiCnd>(QStringLiteral("frmAgentiCnd"));
}

}  // namespace parties
