#include "pickers/selectionwindow.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "docengine/conversion.h"
#include "docengine/rangedelete.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The tools of ActiveBar21 in their fixed order; the launchers address them by index. The
// tools without a name of their own are never addressed by name.
constexpr const char* kSelectionTools[kSelectionToolCount] = {"Ordina Codice",
                                                              "Ordina Descrizione",
                                                              "Giù",
                                                              "Su",
                                                              "Ordinato Fornitori",
                                                              "Immagine",
                                                              "Import",
                                                              "Tool7",
                                                              "Uscita",
                                                              "Tool9",
                                                              "Tool10",
                                                              "Ultimi P. Vend.",
                                                              "Tool12",
                                                              "Note",
                                                              "Materiali",
                                                              "Distinta Base",
                                                              "Conto Lav.",
                                                              "Allegati",
                                                              "Tool18",
                                                              "Lingua"};

const CallerCodes kSelectionCallers = {
    {"5", "Cinque"},          {"6", "Sei"},
    {"7", "Sette"},           {"602", "Seicentodue"},
    {"3000", "Tremila"},      {"3001", "Tremilauno"},
    {"3004", "Tremilaquatt"}, {"4000", "Quattromila"},
    {"40000", "Quattromila"}, {"55", "Duecento"},
    {"56", "Duecento"},       {"57", "Duecento"},
    {"58", "Duecento"},       {"606", "Duecento"},
};

ui::MaskEdBox* selectionBox(QWidget* parent, QGridLayout* grid, int row, int col,
                            const QString& name) {
  auto* box = new ui::MaskEdBox(parent, name);
  grid->addWidget(box, row, col);
  return box;
}

}  // namespace

bool selectionHidesOnConfirm(const QString& code) {
  for (const char* c : {"57", "58", "601", "8000", "68", "00"})
    if (code == QLatin1String(c)) return true;
  return false;
}

const CallerCodes& selectionCallerCodes() { return kSelectionCallers; }

SelectionWindow::SelectionWindow(QWidget* parent)
    : PickerWindow(parent, QStringLiteral("frmSeekA"), QString()),
      engine_(std::make_unique<docengine::ConversionEngine>()) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
  for (const char* name : kSelectionTools) band->addTool(QString::fromUtf8(name));

  vrf4 = ui::newLabel(this, QStringLiteral("vrf4"), QString());
  vrf7 = ui::newLabel(this, QStringLiteral("vrf7"), QString());
  vrf8 = ui::newLabel(this, QStringLiteral("vrf8"), QString());
  vrf1 = ui::newLabel(this, QStringLiteral("vrf1"), QString());
  vrf3 = ui::newLabel(this, QStringLiteral("vrf3"), QString());
  vrfdati = ui::newLabel(this, QStringLiteral("vrfdati"), QString());
  for (QLabel* hidden : {vrf4, vrf7, vrf8, vrf1, vrf3, vrfdati}) hidden->hide();

  // The engine's controls are the window's: a hidden instance is the engine host.
  DatSeekA = engine_->DatSeekA;
  DatSeekA1 = engine_->DatSeekA1;
  DatSeekA0 = engine_->DatSeekA0;
  for (db::DataControl* c : {DatSeekA, DatSeekA1, DatSeekA0}) c->setParent(this);
  DatSeekAL = new db::DataControl(this, QStringLiteral("DatSeekAL"));
  DatSeekVV = new db::DataControl(this, QStringLiteral("DatSeekVV"));
  DatSeekCodA = new db::DataControl(this, QStringLiteral("DatSeekCodA"));
  DatListP = new db::DataControl(this, QStringLiteral("DatListP"));
  DatCodQta = new db::DataControl(this, QStringLiteral("DatCodQta"));

  auto* search = new QHBoxLayout;
  layout->addLayout(search);
  MaskEdBox11 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox11"));
  search->addWidget(MaskEdBox11);
  Command1 = ui::newControl<QPushButton>(this, QStringLiteral("Command1"));
  Command1->setText(QStringLiteral("[DB]"));
  Command2 = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  Command2->setText(QStringLiteral("Variants"));
  Command13 = ui::newControl<QPushButton>(this, QStringLiteral("Command13"));
  for (QPushButton* b : {Command1, Command2, Command13}) search->addWidget(b);

  GridSeekA = new ui::DataGrid(this, QStringLiteral("GridSeekA"));
  GridSeekA->setDataSource(DatSeekA);
  layout->addWidget(GridSeekA, 1);
  HScroll1 = ui::newControl<QScrollBar>(this, QStringLiteral("HScroll1"));
  HScroll1->setOrientation(Qt::Horizontal);
  layout->addWidget(HScroll1);

  auto* fields = new QGridLayout;
  layout->addLayout(fields);
  Label2 = ui::newLabel(this, QStringLiteral("Label2"), QString());
  Label3 = ui::newLabel(this, QStringLiteral("Label3"), QString());
  Label8 = ui::newLabel(this, QStringLiteral("Label8"), QString());
  Label12 = ui::newLabel(this, QStringLiteral("Label12"), QString());
  LabelDt = ui::newLabel(this, QStringLiteral("LabelDt"), QString());
  LabelOrd = ui::newLabel(this, QStringLiteral("LabelOrd"), QString());
  int column = 0;
  for (QLabel* l : {Label2, Label3, Label8, Label12, LabelDt, LabelOrd})
    fields->addWidget(l, 0, column++);
  MaskEdBox2 = selectionBox(this, fields, 1, 0, QStringLiteral("MaskEdBox2"));
  MaskEdBox3 = selectionBox(this, fields, 1, 1, QStringLiteral("MaskEdBox3"));
  MaskEdBox9 = selectionBox(this, fields, 1, 2, QStringLiteral("MaskEdBox9"));
  MaskEdBox12 = selectionBox(this, fields, 1, 3, QStringLiteral("MaskEdBox12"));
  MaskEdBoxDT = selectionBox(this, fields, 1, 4, QStringLiteral("MaskEdBoxDT"));
  MaskEdBoxOrd = selectionBox(this, fields, 1, 5, QStringLiteral("MaskEdBoxOrd"));
  MaskEdBox1 = selectionBox(this, fields, 2, 0, QStringLiteral("MaskEdBox1"));
  MaskEdBox15 = selectionBox(this, fields, 2, 1, QStringLiteral("MaskEdBox15"));
  MaskEdBox17 = selectionBox(this, fields, 2, 2, QStringLiteral("MaskEdBox17"));
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text4 = ui::newControl<QLineEdit>(this, QStringLiteral("Text4"));
  fields->addWidget(Text1, 2, 3);
  fields->addWidget(Text4, 2, 4);
  Cmd1 = ui::newControl<QPushButton>(this, QStringLiteral("Cmd1"));
  fields->addWidget(Cmd1, 2, 5);
  MaskEdBox4 = selectionBox(this, fields, 3, 0, QStringLiteral("MaskEdBox4"));
  Text5 = ui::newControl<QLineEdit>(this, QStringLiteral("Text5"));
  fields->addWidget(Text5, 3, 1);
  // The fields a launcher shows only for some callers.
  for (QWidget* w : std::initializer_list<QWidget*>{LabelDt, MaskEdBoxDT, LabelOrd, MaskEdBoxOrd})
    w->hide();
  // The tools that only some callers enable.
  tool(kToolImport).setEnabled(false);
  tool(kToolUltimiPVend).setEnabled(false);
}

SelectionWindow::~SelectionWindow() {
  core::formAperti().discard(QStringLiteral("Cento"), this);
  // The grid shows the engine's list: it goes before the engine's controls do.
  delete GridSeekA;
  GridSeekA = nullptr;
  engine_.reset();
}

ui::ToolSet SelectionWindow::tool(int index) const { return ActiveBar21->toolAt(index); }

const CallerCodes& SelectionWindow::callerCodes() const { return kSelectionCallers; }

void SelectionWindow::EseScarr(int ap1, qlonglong& ap11, qlonglong ap12, int ChkIP) {
  docengine::EseScarr(*engine_, ap1, ap11, ap12, ChkIP);
}

void SelectionWindow::confirm() {
  const QString code = vrf->text();
  db::Recordset::Ptr rs = DatSeekA->recordset();
  const bool hasRow = rs && rs->isOpen() && !rs->bof() && !rs->eof();
  if (hasRow && selectionHidesOnConfirm(code)) {
    finish(PickOutcome::Confirmed);
    return;
  }
  if (!hasRow || !core::session().MagOpen) {
    PickerWindow::confirm();
    return;
  }
  // MagOpen: the line is written and the window stays for the next article.
  core::ErrObject err;
  try {
    deliver(PickTarget(code, callerKey(callerCodes(), code)));
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  ui::DoEvents();
  core::MsgErrore(err);
}

std::unique_ptr<SelectionWindow> newSelectionWindow(QWidget* parent) {
  QDialog* form = core::createForm(QStringLiteral("frmSeekA"), parent);
  auto* window = dynamic_cast<SelectionWindow*>(form);
  if (!window) {
    delete form;
    return nullptr;
  }
  return std::unique_ptr<SelectionWindow>(window);
}

}  // namespace pickers
