/*
 * Shows and edits the program's configuration row and keeps the session's copies of its settings
 * in step. DatConf holds that row and several controls are bound to it, while the handlers also
 * put the value just entered into session(). Number boxes are checked when the focus leaves them,
 * and a corrected value goes into both the box and its field. Colour and logo come from
 * replaceable choosers and are written to the row by the button handlers. Closing saves the
 * pending edit and enables the main window's tool again.
 */
#include "shell/frmConf.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/configflags.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "shell/openers.h"

namespace shell {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// Holds the one chooser that Command4_Click and chooseColor share. It is returned by reference so
// that setColorChooser can put another in its place; the dialog below is the one used until then.
frmConf::ColorChooser& colorChooser() {
  static frmConf::ColorChooser chooser = [](const QColor& initial) -> std::optional<QColor> {
    QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
    // Only the basic part of the dialog: no custom colours.
    const QColor c =
        QColorDialog::getColor(initial, main, QString(), QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return std::nullopt;
    return c;
  };
  return chooser;
}

frmConf::FileChooser& logoChooser() {
  static frmConf::FileChooser chooser = [](const QString& title,
                                           const QString& folder) -> std::optional<QString> {
    QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
    // The dialog works with the machine's own paths and the configuration with the designed form,
    // so the folder is converted on the way in and the chosen file on the way out.
    const QString file = QFileDialog::getOpenFileName(
        main, title, platform::fs::nativePath(folder),
        QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.png *.ico);;All files (*)"));
    if (file.isEmpty()) return std::nullopt;
    return platform::fs::designedPath(file);
  };
  return chooser;
}

using ui::newCheckBox;
using ui::newLabel;
using ui::newNumberBox;

// The checks of the number boxes as the user leaves them: the range the message names, the
// value of an empty box or one out of range. 61 and 62 are further search modes of the
// article lists, outside the range the message names.
const core::RangeRule kDecimalsD{.low = 2, .high = 6, .fallback = 2, .quietBelow = true};
const core::RangeRule kDecimalsQ{.low = 1, .high = 4, .fallback = 2};
// The further values let 61 and 62 through although 6 is the upper limit; 7 or an empty box gives
// 2.
const core::RangeRule kFindA{.low = 1, .high = 6, .fallback = 2, .further = {61, 62}};
const core::RangeRule kPrdfCod{.low = 1, .high = 4, .fallback = 1, .quietBelow = true};
const core::RangeRule kZeroToTwo{.low = 0, .high = 2, .fallback = 0, .onlyOutOfRange = true};

}  // namespace

// An empty function switches the chooser off and does not bring the dialog back. The callers test
// for that, as calling an empty std::function throws.
void frmConf::setColorChooser(ColorChooser chooser) {
  colorChooser() = chooser ? std::move(chooser) : ColorChooser();
}
void frmConf::setLogoChooser(FileChooser chooser) {
  logoChooser() = chooser ? std::move(chooser) : FileChooser();
}
// No chooser, a cancelled dialog and an invalid colour all come back as nullopt, so the caller has
// one case to test.
std::optional<QColor> frmConf::chooseColor(const QColor& initial) {
  if (!colorChooser()) return std::nullopt;
  const std::optional<QColor> c = colorChooser()(initial);
  if (!c || !c->isValid()) return std::nullopt;
  return c;
}

// The order matters: data controls come before the bindings that take them, controls before the
// focus handlers and signals, and Form_Load last, because it works on the finished toolbar and
// buttons.
frmConf::frmConf(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmConf"), QStringLiteral("Configurazione")) {
  auto* outer = new QVBoxLayout(this);
  ActiveBarPrc = addMainToolBar(outer, {{"Other", "Altro"},
                                        {"ToDoList", "To Do List ..."},
                                        {"Stampa", "Stampa"},
                                        {"Info Tecniche", "Info"},
                                        {"Uscita", "Uscita"}});

  DatAz = new db::DataControl(this, QStringLiteral("DatAz"));
  DatMail = new db::DataControl(this, QStringLiteral("DatMail"));
  DatConf = new db::DataControl(this, QStringLiteral("DatConf"));
  DatAnni = new db::DataControl(this, QStringLiteral("DatAnni"));
  DatTck = new db::DataControl(this, QStringLiteral("DatTck"));

  SSTab1 = new ui::SSTab(this);
  outer->addWidget(SSTab1, 1);
  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("Generale"));
  SSTab1->addTab(general, QStringLiteral("Generale"));
  // The head-office/branch and ticket page is its own part of the window; until it is
  // there its tab stays, empty and disabled.
  auto* agency = new QWidget;
  agency->setObjectName(QStringLiteral("Agenzia"));
  SSTab1->addTab(agency, QStringLiteral(" Agenzia, Tickets"));
  buildAgencyPage(agency);

  auto* grid = new QGridLayout(general);
  // Next free row of the left side, moved on by each block below: 7 check boxes, 4 number boxes,
  // the delay, 5 boxes that are not stored and the buttons make 18.
  int row = 0;
  Check9 = newCheckBox(this, QStringLiteral("Check9"), QStringLiteral("No Messaggi Ripetitivi"));
  Check9->setToolTip(QStringLiteral("Se attivo inibisce tutti i messaggi ripetitivi"));
  Check2 = newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Contratti"));
  Check1 = newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Area Commerciale ..."));
  Check4 = newCheckBox(this, QStringLiteral("Check4"), QStringLiteral("Logo"));
  Check7 = newCheckBox(this, QStringLiteral("Check7"),
                       QStringLiteral("Forza Gestione Ricarico per Commesse"));
  Check6 = newCheckBox(this, QStringLiteral("Check6"), QStringLiteral("Ricerca <Tab>"));
  Check5 = newCheckBox(this, QStringLiteral("Check5"),
                       QStringLiteral("Ricerca <Tab> (Rilevamento Tempi)"));
  for (QCheckBox* box : {Check9, Check2, Check1, Check4, Check7, Check6, Check5})
    grid->addWidget(box, row++, 0, 1, 2);

  MaskEdBox2 = newNumberBox(
      this, QStringLiteral("MaskEdBox2"), 1,
      QStringLiteral("Numero decimali (2-6) dei campi con Importo, presenti nei vari documenti"));
  MaskEdBox4 = newNumberBox(
      this, QStringLiteral("MaskEdBox4"), 1,
      QStringLiteral("Numero decimali (1-4) dei campi con Quantità, presenti nei vari documenti"));
  MaskEdBox3 =
      newNumberBox(this, QStringLiteral("MaskEdBox3"), 2,
                   QStringLiteral("[ 1 = Codice  2 = Descriz.  3 = 2°Codice  4 = "
                                  "Codice+Variante  5 = Cod. Altern.Cli.  6 = Cod.Altern. ]"));
  MaskEdBox8 =
      newNumberBox(this, QStringLiteral("MaskEdBox8"), 1,
                   QStringLiteral("[ 1 = Codice  2 = Descrizione  3 = 2°Codice  4 = Quantità ]"));
  MaskEdBox1 = newNumberBox(this, QStringLiteral("MaskEdBox1"), 3);
  Label10 = newLabel(this, QStringLiteral("Label10"), QStringLiteral("Ritardo"));
  Label1 = newLabel(this, QStringLiteral("Label1"), QStringLiteral("(sec.)"));
  const struct {
    const char* caption;
    ui::MaskEdBox* box;
  } numbers[] = {{"Num. Decimali", MaskEdBox2},
                 {"Num. Decimali Q.tà", MaskEdBox4},
                 {"Ricerca per ...", MaskEdBox3},
                 {"Posiziona Cursore", MaskEdBox8}};
  // Numbers the caption labels through both loops: Label20 to Label23 here, Label24 to Label28 for
  // the boxes further down. The names have to stay clear of Label40 and Label41 in the frame.
  int n = 20;
  for (const auto& nb : numbers) {
    grid->addWidget(
        newLabel(this, QStringLiteral("Label%1").arg(n++), QString::fromUtf8(nb.caption)), row, 0);
    grid->addWidget(nb.box, row++, 1);
  }
  grid->addWidget(Label10, row, 0);
  grid->addWidget(MaskEdBox1, row, 1);
  grid->addWidget(Label1, row++, 2);

  // Boxes of functions this configuration does not store: shown, checked, not kept.
  MaskEdBox16 = newNumberBox(this, QStringLiteral("MaskEdBox16"), 0,
                             QStringLiteral("(per soli preventivi, commesse)"));
  MaskEdBox16->setMask(QStringLiteral(">&&&&&&&&&&"));
  MaskEdBox17 = newNumberBox(this, QStringLiteral("MaskEdBox17"), 0);
  MaskEdBox17->setFormat(QStringLiteral("#,###.#0"));
  MaskEdBox18 = newNumberBox(this, QStringLiteral("MaskEdBox18"), 1);
  MaskEdBox180 = newNumberBox(this, QStringLiteral("MaskEdBox180"), 1);
  MaskEdBox36 = newNumberBox(this, QStringLiteral("MaskEdBox36"), 0);
  const struct {
    const char* caption;
    ui::MaskEdBox* box;
  } unstored[] = {{"Num. Integrativo", MaskEdBox16},
                  {"(E-Mail) Allarmi di produzione", MaskEdBox36},
                  {"Costo Fisso (NC)", MaskEdBox17},
                  {"Tecnologia 4.0", MaskEdBox18},
                  {"Utilità (BOMs, ...)", MaskEdBox180}};
  for (const auto& nb : unstored) {
    grid->addWidget(
        newLabel(this, QStringLiteral("Label%1").arg(n++), QString::fromUtf8(nb.caption)), row, 0);
    grid->addWidget(nb.box, row++, 1);
  }

  Command4 = new QPushButton(QStringLiteral("Sfondo"), this);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command5 = ui::newControl<QPushButton>(this, QStringLiteral("Command5"));
  Command5->setToolTip(QStringLiteral("Selezione del file"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command4);
  buttons->addWidget(Command5);
  buttons->addStretch(1);
  grid->addLayout(buttons, row++, 0, 1, 3);

  Frame1 = new QGroupBox(QStringLiteral(" Azienda e Esercizio "), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* frame = new QGridLayout(Frame1);
  DBCombo3 = ui::newControl<QComboBox>(Frame1, QStringLiteral("DBCombo3"));
  Text2 = ui::newControl<QLineEdit>(Frame1, QStringLiteral("Text2"));
  Text2->setReadOnly(true);
  Text2->setToolTip(QStringLiteral("(Doppio-click per eliminare esercizi vecchi)"));
  VScroll1 = new QScrollBar(Qt::Vertical, Frame1);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  MaskEdBox104 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox104"));
  MaskEdBox104->setMask(QStringLiteral("##-##-##"));
  frame->addWidget(DBCombo3, 0, 0, 1, 4);
  frame->addWidget(newLabel(Frame1, QStringLiteral("Label40"), QStringLiteral("ESERCIZIO")), 1, 0);
  frame->addWidget(Text2, 1, 1);
  frame->addWidget(VScroll1, 1, 2);
  frame->addWidget(newLabel(Frame1, QStringLiteral("Label41"), QStringLiteral("DATA")), 2, 0);
  frame->addWidget(MaskEdBox104, 2, 1);
  // Placed once the left side is complete, since the frame spans its full height: row is 18 here,
  // so the frame covers rows 0 to 17, Image1 goes to row 18 and the stretch in row 19 takes the
  // spare height.
  grid->addWidget(Frame1, 0, 3, row, 1);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  grid->addWidget(Image1, row, 3);
  grid->setRowStretch(row + 1, 1);

  // Bindings of the configuration row (Check2 and Check1 are bound by the opener).
  ui::FieldBinding::bind(Check9, DatConf, QStringLiteral("MESSAGGI"));
  ui::FieldBinding::bind(Check4, DatConf, QStringLiteral("BACKLOGO"));
  ui::FieldBinding::bind(Check6, DatConf, QStringLiteral("RICTAB"));
  ui::FieldBinding::bind(MaskEdBox1, DatConf, QStringLiteral("RITARDO"));
  ui::FieldBinding::bind(MaskEdBox2, DatConf, QStringLiteral("NUMDECD"));
  ui::FieldBinding::bind(MaskEdBox4, DatConf, QStringLiteral("NUMDECQ"));
  ui::FieldBinding::bind(MaskEdBox3, DatConf, QStringLiteral("FINDA"));
  ui::FieldBinding::bind(MaskEdBox8, DatConf, QStringLiteral("PRDFCOD"));
  ui::FieldBinding::bind(Text2, DatAnni, QStringLiteral("ANNO"));

  // Pairs a box with the check that runs when the focus leaves it. MaskEdBox1, MaskEdBox16 and
  // MaskEdBox36 have no entry, so no check is attached to them here.
  const struct {
    ui::MaskEdBox* box;
    void (frmConf::*validate)();
  } checked[] = {{MaskEdBox2, &frmConf::MaskEdBox2_Validate},
                 {MaskEdBox4, &frmConf::MaskEdBox4_Validate},
                 {MaskEdBox3, &frmConf::MaskEdBox3_Validate},
                 {MaskEdBox8, &frmConf::MaskEdBox8_Validate},
                 {MaskEdBox17, &frmConf::MaskEdBox17_Validate},
                 {MaskEdBox18, &frmConf::MaskEdBox18_Validate},
                 {MaskEdBox180, &frmConf::MaskEdBox180_Validate},
                 {MaskEdBox104, &frmConf::MaskEdBox104_Validate}};
  // The member pointer is copied into the lambda as v: the array is gone once the constructor
  // returns, while the handler runs later.
  for (const auto& c : checked) core::onLostFocus(c.box, [this, v = c.validate] { (this->*v)(); });
  // After the box has placed its cursor itself.
  core::onGotFocus(MaskEdBox104, [this] { MaskEdBox104_GotFocus(); });

  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this, &frmConf::ActiveBarPrc_ToolClick);
  // clicked comes from a user's action and not from setChecked, so filling a box from the row does
  // not run the handler that writes to the session.
  connect(Check9, &QCheckBox::clicked, this, &frmConf::Check9_Click);
  connect(Check7, &QCheckBox::clicked, this, &frmConf::Check7_Click);
  connect(Check6, &QCheckBox::clicked, this, &frmConf::Check6_Click);
  connect(Command4, &QPushButton::clicked, this, &frmConf::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmConf::Command5_Click);
  // A company picked from the list (not one typed): the list-part click of the design.
  connect(DBCombo3, &QComboBox::activated, this, [this] { DBCombo3_Click(2); });
  connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
  connect(DatAz, &db::DataControl::recordsetChanged, this, &frmConf::fillCompanies);
  connect(DatAz, &db::DataControl::error, this, &frmConf::DatAz_Error);
  connect(DatMail, &db::DataControl::error, this, &frmConf::DatMail_Error);
  connect(DatConf, &db::DataControl::error, this, &frmConf::DatConf_Error);
  connect(DatTck, &db::DataControl::error, this, &frmConf::DatTck_Error);

  Form_Load();
}

frmConf::~frmConf() = default;

void frmConf::Form_Load() {
  core::runProcedure(QString(), [this] {
    core::DizionForm(2, QStringLiteral("frmConf"), this, QString());
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Other,Data"), QStringLiteral("ToDoList,File"),
                     QStringLiteral("Stampa,Print"), QStringLiteral("Info Tecniche,Default"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    // The to-do list set-up is a window of the commercial area: without it the tool has
    // nothing to open.
    if (ui::Tool* t = ActiveBarPrc->tool(core::kBand, QStringLiteral("ToDoList")))
      t->setEnabled(core::isFormRegistered(QStringLiteral("frmConfTDL")));
    core::ActBarIco(Command5, QString(), {QStringLiteral(",Edit")}, 5);
    core::ActBarIco(Command4, QString(), {QStringLiteral(",Legend")}, 5);
  });
}

// Colours the button alone; the main window and the row are the caller's work. color_ is kept as
// the colour the next dialog starts from, and autofill makes the button paint the palette's colour
// as its background.
void frmConf::setButtonColor(const QColor& color) {
  color_ = color;
  QPalette p = Command4->palette();
  p.setColor(QPalette::Button, color);
  Command4->setPalette(p);
  Command4->setAutoFillBackground(true);
}

// ---- Number boxes ---------------------------------------------------------------------------

int frmConf::checkNumberBox(ui::MaskEdBox* box, const core::RangeRule& rule) {
  // Shows the message when the text is out of range, then writes the corrected value, if there is
  // one, to the box. The result is the number to use: 7 typed in MaskEdBox3 brings the message and
  // 2, while 61 is let through and comes back as 61.
  const core::RangeOutcome outcome = core::checkRange(rule, box->Text());
  if (outcome.outOfRange) core::showOutOfRange(rule);
  if (outcome.value) setBoxValue(box, *outcome.value);
  return outcome.value.value_or(core::leadingNumber(box->Text()));
}

// Writes through DatConf's recordset without asking which data control the box is bound to, so it
// suits boxes bound to DatConf or not bound at all, as those given to checkNumberBox are.
void frmConf::setBoxValue(ui::MaskEdBox* box, int value) {
  const QString text = QString::number(value);
  if (box->Text() != text) box->setText(text);
  // A bound box hands the corrected value to its field, as the user's typing would.
  if (ui::FieldBinding* b = ui::FieldBinding::of(box)) {
    const db::Recordset::Ptr rs = DatConf->recordset();
    // Writing needs an open recordset that stands on a row; at either end, or with no field named,
    // the box alone gets the value.
    if (rs && rs->isOpen() && !rs->eof() && !rs->bof() && !b->DataField().isEmpty()) {
      db::Field f = rs->field(b->DataField());
      // Null is tested by itself because toInt() turns it into 0, and a 0 meant for an empty field
      // would then look equal and stay unwritten. An equal value is not assigned, so leaving a box
      // unchanged does not start an edit of the row.
      if (f.Value().isNull() || f.Value().toInt() != value) f = value;
    }
  }
}

// This and the next three checks put the accepted value into the session at once, so the new
// setting holds before the row is saved.
void frmConf::MaskEdBox2_Validate() { session().NumDecD = checkNumberBox(MaskEdBox2, kDecimalsD); }
void frmConf::MaskEdBox4_Validate() { session().NumDecQ = checkNumberBox(MaskEdBox4, kDecimalsQ); }
void frmConf::MaskEdBox3_Validate() { session().FindA = checkNumberBox(MaskEdBox3, kFindA); }
void frmConf::MaskEdBox8_Validate() { session().PrdfCod = checkNumberBox(MaskEdBox8, kPrdfCod); }

void frmConf::MaskEdBox17_Validate() {
  core::runProcedure(QString(), [this] { core::VerifCampoNum(MaskEdBox17, QString()); });
}

// The returned number is dropped: these two boxes are bound to no field and have no place in the
// session, so the check just corrects what is shown.
void frmConf::MaskEdBox18_Validate() { checkNumberBox(MaskEdBox18, kZeroToTwo); }
void frmConf::MaskEdBox180_Validate() { checkNumberBox(MaskEdBox180, kZeroToTwo); }

// ---- Check boxes, colour and logo -------------------------------------------------------

void frmConf::Check9_Click() { session().NoMessaggi = Check9->isChecked(); }
void frmConf::Check7_Click() { session().FrzRic = Check7->isChecked(); }
void frmConf::Check6_Click() { session().RicTab = Check6->isChecked(); }

void frmConf::Command4_Click() {
  core::runProcedure(QString(), [this] {
    if (!colorChooser()) return;
    const std::optional<QColor> c = colorChooser()(color_);
    if (!c || !c->isValid()) return;
    setButtonColor(*c);
    // If the main window is not found or is of another class, the cast gives null and just its
    // recolouring is skipped; the button and the row still change.
    if (auto* main = qobject_cast<QMainWindow*>(core::formAperti().find(QStringLiteral("Zero")))) {
      core::ToolBandsMainWindowView view(
          main, main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc")));
      view.setBackColor(*c);
    }
    core::AggRecAdo(1, DatConf->recordset(), QStringLiteral("BACKCOLOR"), core::oleColorValue(*c));
  });
}

void frmConf::Command5_Click() {
  core::runProcedure(QString(), [this] {
    if (!logoChooser()) return;
    // The dialog starts in the session's picture folder. The path alone is stored; the picture
    // itself is neither copied nor loaded here.
    const std::optional<QString> path =
        logoChooser()(QStringLiteral("Zumel: File Logo .Bmp"), session().PathImmagini);
    if (!path || path->isEmpty()) return;  // cancelled: the stored logo stays
    core::AggRecAdo(1, DatConf->recordset(), QStringLiteral("PATHLOGO"), *path);
  });
}

// This and the three handlers below answer alike. showBox is a reference, so a value set during
// the call goes straight back to the data control that sent the signal; a queued connection could
// not return it.
void frmConf::DatAz_Error(int number, const QString& description, bool& showBox) {
  core::DataErrorBox(number, description, showBox);
}
void frmConf::DatMail_Error(int number, const QString& description, bool& showBox) {
  core::DataErrorBox(number, description, showBox);
}
void frmConf::DatConf_Error(int number, const QString& description, bool& showBox) {
  core::DataErrorBox(number, description, showBox);
}
void frmConf::DatTck_Error(int number, const QString& description, bool& showBox) {
  core::DataErrorBox(number, description, showBox);
}

// ---- Toolbar and closing ------------------------------------------------------------------

void frmConf::ActiveBarPrc_ToolClick(const QString& band, const QString& tool) {
  Q_UNUSED(band);
  // The names are those given to addMainToolBar in the constructor; a tool added there needs an
  // entry here to do something. The band's name plays no part in the choice.
  core::runTool(tool, {{"Other", [this] { ApriAltro(); }},
                       {"ToDoList", [this] { ApriToDoList(); }},
                       {"Info Tecniche", [this] { InfoTecniche(); }},
                       {"Stampa", [this] { printImage(); }},
                       {"Uscita", [this] { Uscita(); }}});
}

void frmConf::unload() {
  core::runProcedure(QString(), [this] {
    // The pending edit of the configuration row is saved; no lock is taken for it.
    const db::Recordset::Ptr rs = DatConf->recordset();
    // With no open recordset there is nothing to save. lockFlag is there because the call takes
    // it; its value is not read afterwards.
    if (rs && rs->isOpen()) {
      int lockFlag = 0;
      core::BlockDBAdo(1, rs, QString(), lockFlag);
    }
  });
  ui::restorePointer();
  // The click on Configura disabled that tool, as its dispatch row asks. Without this line the
  // window could not be opened from there again, nor from the status pane, which needs the tool
  // enabled.
  enableMainTool(QStringLiteral("Impostazioni"), QStringLiteral("Configura"));
}

void frmConf::activate() {
  // While switching_ is set an activation is passed over, so the work of Form_Activate does not
  // run in the middle of a switch.
  if (!switching_) Form_Activate();
}

// ---- Registration -------------------------------------------------------------------------

void registerConfigWindow() { core::registerWindow<frmConf>(QStringLiteral("frmConf")); }

}  // namespace shell
