/*
 * Offers seven import and export jobs for the commercial area window in a dialog and runs the
 * confirmed one. GestMnt creates the dialog, marks it with a tag, waits in exec and then reads the
 * tag: leaving it untouched means confirmed, an empty tag means cancelled. The number of the
 * checked radio button, 1 to 7, links the screen to the work, as it picks both the fields that are
 * enabled and the job that is started. The dialog only collects input; the jobs run after it is
 * hidden and read their settings from its controls, so it must outlive them.
 */
#include "crm/frmCCAreaMnt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "crm/frmCCArea.h"
#include "crm/management.h"
#include "office/docoffice.h"
#include "office/manuals.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;

namespace {

// Set before the dialog is shown and compared afterwards. It has to differ from the empty string,
// which is what the cancel paths write.
const QString kManagementTag = QStringLiteral("Management");

// Places the option across grid columns 0 to 3, leaving column 4 to Image1. A null tip leaves the
// button without a tooltip. The caption is decoded as UTF-8, the object name as Latin-1.
QRadioButton* managementOption(QWidget* parent, QGridLayout* grid, const char* name,
                               const char* caption, const char* tip, int row) {
  auto* o = ui::newControl<QRadioButton>(parent, QLatin1String(name));
  o->setText(QString::fromUtf8(caption));
  if (tip) o->setToolTip(QString::fromUtf8(tip));
  grid->addWidget(o, row, 0, 1, 4);
  return o;
}

// The box takes one grid column unless span says otherwise; MaskEdBox14, for example, starts at
// column 2 with span 2 and so fills columns 2 and 3.
ui::MaskEdBox* managementBox(QWidget* parent, QGridLayout* grid, const char* name, int row, int col,
                             int span = 1) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  grid->addWidget(b, row, col, 1, span);
  return b;
}

}  // namespace

// Builds all controls first, then connects them, then disables the dependent fields. The order
// matters: options() and AzzeraOpz() use the member pointers, which have to be assigned by then.
frmCCAreaMnt::frmCCAreaMnt(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCAreaMnt"), QStringLiteral("Gestione")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Conferma"), {.caption = QStringLiteral("OK"), .id = 0});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    // The keys must match the tool names given to addTool above, since the clicked tool's name
    // selects the handler.
    core::runTool(t, {{"Conferma", [this] { Conferma(); }}, {"Uscita", [this] { Uscita(); }}});
  });

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  Option1 = managementOption(this, grid, "Option1", "Esporta su file esterno (formato Ascii)",
                             nullptr, 0);
  Label14 = ui::newLabel(this, QStringLiteral("Label14"), QStringLiteral("Modulo"));
  grid->addWidget(Label14, 1, 0);
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  Combo1->addItems({QStringLiteral("Formato Fax"), QStringLiteral("Formato Email")});
  core::DizionCmbBx(370, 1, Combo1);
  // Preselects the second entry, "Formato Email". AzzeraOpz does not touch the index, so a later
  // choice survives a change of option.
  Combo1->setCurrentIndex(1);
  grid->addWidget(Combo1, 1, 1);
  MaskEdBox14 = managementBox(this, grid, "MaskEdBox14", 1, 2, 2);
  Label2 = ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Max x file"));
  grid->addWidget(Label2, 2, 0);
  MaskEdBox1 = managementBox(this, grid, "MaskEdBox1", 2, 1);
  MaskEdBox1->setMask(QStringLiteral("####"));
  Check1 =
      ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("applica query corrente ..."));
  grid->addWidget(Check1, 2, 2, 1, 2);
  Option2 = managementOption(this, grid, "Option2", "Esporta su database esterno (SQL Server)",
                             "(Solo tabella corrente)", 3);
  Option3 = managementOption(this, grid, "Option3", "Importa da database (Zumel_ScambioAC.mdf)",
                             "(Solo tabella corrente)", 4);
  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Referente/Agente"));
  grid->addWidget(Label1, 5, 0);
  MaskEdBox2 = managementBox(this, grid, "MaskEdBox2", 5, 1);
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("solo simulazione"));
  grid->addWidget(Check2, 5, 2);
  Check3 = ui::newCheckBox(this, QStringLiteral("Check3"),
                           QStringLiteral("forza il pre-carico dei soli nominativi"));
  Check3->setToolTip(QStringLiteral("(che non esistono)"));
  grid->addWidget(Check3, 5, 3);
  Option4 = managementOption(this, grid, "Option4", "Esporta su file esterno per mapping apps",
                             "MapQuest, etc. (... Import/Export)", 6);
  Check4 = ui::newCheckBox(this, QStringLiteral("Check4"),
                           QStringLiteral("Primo record di intestazione"));
  grid->addWidget(Check4, 7, 1, 1, 2);
  Command1 = ui::newControl<QPushButton>(this, QStringLiteral("Command1"));
  Command1->setToolTip(QStringLiteral("Demo Pianificazione Percorso"));
  core::ActBarIco(Command1, QString(), {QStringLiteral("Google")}, 12);
  grid->addWidget(Command1, 7, 3);
  Option5 = managementOption(this, grid, "Option5", "Importa statistiche ...",
                             "IONOS, etc. (... Import/Export)", 8);
  Label3 = ui::newLabel(this, QStringLiteral("Label3"), QStringLiteral("Nome Statistica"));
  grid->addWidget(Label3, 9, 0);
  MaskEdBox3 = managementBox(this, grid, "MaskEdBox3", 9, 1, 2);
  Command2 = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("Demo Statistiche"));
  core::ActBarIco(Command2, QString(), {QStringLiteral("Graph")}, 12);
  grid->addWidget(Command2, 9, 3);
  Label4 = ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("Percorso del file"));
  grid->addWidget(Label4, 10, 0);
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  grid->addWidget(Text1, 10, 1, 1, 2);
  Command13 = ui::newControl<QPushButton>(this, QStringLiteral("Command13"));
  core::ActBarIco(Command13, QString(), {QStringLiteral("File")}, 12);
  grid->addWidget(Command13, 10, 3);
  Check5 = ui::newCheckBox(this, QStringLiteral("Check5"),
                           QStringLiteral("Primo record di intestazione"));
  grid->addWidget(Check5, 11, 1, 1, 2);
  Option6 = managementOption(this, grid, "Option6", "Importa Clienti (da @/Zumel)", nullptr, 12);
  Option7 = managementOption(this, grid, "Option7", "... Fornitori (da @/Zumel)", nullptr, 13);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  grid->addWidget(Image1, 0, 4, 3, 1);

  const std::array<QRadioButton*, 7> all = options();
  // The index is captured by value and shifted by one, so the fifth button (i = 4) calls
  // Option_Click(5).
  for (int i = 0; i < 7; ++i)
    core::connectProcedure(all[size_t(i)], &QRadioButton::clicked, this,
                           QStringLiteral("Sect. Option_Click()"),
                           [this, i] { Option_Click(i + 1); });
  core::connectProcedure(Command13, &QPushButton::clicked, this,
                         QStringLiteral("Sect. Command13_Click()"), [this] { Command13_Click(); });
  core::connectProcedure(Command1, &QPushButton::clicked, this,
                         QStringLiteral("Sect. Command1_Click()"), [this] { Command1_Click(); });
  core::connectProcedure(Command2, &QPushButton::clicked, this,
                         QStringLiteral("Sect. Command2_Click()"), [this] { Command2_Click(); });
  // With no option checked yet, the dialog starts with every dependent field disabled.
  AzzeraOpz();
}

frmCCAreaMnt::~frmCCAreaMnt() = default;

// The position in this array defines the option number: it must stay in step with the switches in
// Option_Click and GestMnt, and with the use of Option5 in Conferma.
std::array<QRadioButton*, 7> frmCCAreaMnt::options() const {
  return {Option1, Option2, Option3, Option4, Option5, Option6, Option7};
}

// Returns the number of the first checked button, or 0 when none is checked. Conferma lets that 0
// through, and GestMnt then runs no job.
int frmCCAreaMnt::chosen() const {
  const std::array<QRadioButton*, 7> all = options();
  for (int i = 0; i < 7; ++i)
    if (all[size_t(i)]->isChecked()) return i + 1;
  return 0;
}

// Disables the fields that belong to single options and empties the text boxes. Check boxes and
// the combo are disabled but keep their state, so a tick set under one option is still there when
// that option is chosen again.
void frmCCAreaMnt::AzzeraOpz() {
  for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Label14, Label2, Label1, Label3, Label4,
                                                    Check1, Check2, Check3, Check4, Check5,
                                                    Command1, Command2, Command13})
    w->setEnabled(false);
  for (QLineEdit* box :
       std::initializer_list<QLineEdit*>{MaskEdBox14, MaskEdBox1, MaskEdBox2, MaskEdBox3, Text1}) {
    box->clear();
    box->setEnabled(false);
  }
}

// Resets everything, then enables only the fields of the chosen option. Typed text is lost on each
// click, even a repeated click on the option already checked. Options 2, 6 and 7 have no fields of
// their own and fall to the default.
void frmCCAreaMnt::Option_Click(int option) {
  AzzeraOpz();
  QList<QWidget*> own;
  switch (option) {
    case 1:
      own = {Combo1, Label14, MaskEdBox14, Label2, MaskEdBox1, Check1};
      break;
    case 3:
      own = {Label1, MaskEdBox2, Check2, Check3};
      break;
    case 4:
      own = {Check4, Command1};
      break;
    case 5:
      own = {Command2, Label3, MaskEdBox3, Label4, Text1, Command13, Check5};
      break;
    default:
      break;
  }
  for (QWidget* w : own) w->setEnabled(true);
  // Comes after the enabling loop, because a disabled widget does not accept the focus.
  if (option == 5) MaskEdBox3->setFocus();
}

void frmCCAreaMnt::Command13_Click() {
  const QString path = office::DocApriFile(QStringLiteral("O"),
                                           QStringLiteral("Testo (*.txt)|*.txt|CSV (*.csv)|*.csv"),
                                           QStringLiteral("Zumel"), core::session().PathBase, this);
  // An empty path leaves the earlier content of Text1 in place.
  if (!path.isEmpty()) Text1->setText(path);
}

void frmCCAreaMnt::Command1_Click() { office::ElabBIGT(3, Command1); }

void frmCCAreaMnt::Command2_Click() { office::ElabBIGT(4, Command2); }

void frmCCAreaMnt::Conferma() {
  // Only option 5 has a mandatory field. A name of blanks counts as missing: the message shows the
  // caption of Label3 in brackets and the dialog stays open with its tag unchanged.
  if (Option5->isChecked() && MaskEdBox3->Text().trimmed().isEmpty()) {
    ui::Dialogs::msgBox(
        core::DizionMsg(99) + QStringLiteral(" (") + Label3->text() + QLatin1Char(')'),
        ui::vbExclamation);
    return;
  }
  // Hides without touching the tag, which is how GestMnt recognises the confirmation. The controls
  // remain readable, as GestMnt still owns the dialog.
  hide();
}

// Clears the tag before hiding, so GestMnt returns without starting a job.
void frmCCAreaMnt::Uscita() {
  ui::SetTag(this, QString());
  hide();
}

void frmCCAreaMnt::keyPressEvent(QKeyEvent* event) {
  // Escape goes through Uscita so that the tag is cleared; other keys go to the base class.
  if (event->key() == Qt::Key_Escape) {
    Uscita();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Closing the window does not pass through Uscita, so the tag is cleared here as well; otherwise
// GestMnt would take the closing for a confirmation.
void frmCCAreaMnt::closeEvent(QCloseEvent* event) {
  ui::SetTag(this, QString());
  core::DesignedWindow::closeEvent(event);
}

// Uses the same name string as the constructor and registerManagementDialog; keep the three in
// step.
void frmCCAreaMnt::unload() { core::ScaricaForm(QStringLiteral("frmCCAreaMnt")); }

// Runs one complete dialog session for the given area window. The dialog is created afresh each
// time, so no input carries over from the previous session.
void GestMnt(frmCCArea& area) {
  auto dialog = std::make_unique<frmCCAreaMnt>();
  ui::Tool* gestione = area.tool(QStringLiteral("Gestione"));
  core::runProcedure(QStringLiteral("Sect. GestMnt()"), [&] {
    frmCCAreaMnt& d = *dialog;
    ui::SetTag(&d, kManagementTag);
    core::DizionForm(4, QStringLiteral("frmCCAreaMnt"), &d, QString());
    // Appends two captions from the area window's card to Check1, after DizionForm has handled the
    // dialog's own texts. With captions A and B, "applica query corrente ..." becomes "applica
    // query corrente ... (No A, B)". The suffix cannot pile up, because the dialog is new on each
    // call.
    const QString blocked = area.Check20->text();
    const QString noDocuments = area.Check6->text();
    d.Check1->setText(d.Check1->text() + QStringLiteral(" (No ") + blocked + QStringLiteral(", ") +
                      noDocuments + QLatin1Char(')'));
    d.exec();
    area.activateWindow();
    // This return leaves only the lambda; the unloading and the enabling of the tool below it
    // still run after a cancel.
    if (ui::Tag(&d) != kManagementTag) return;
    ui::Hourglass wait;
    // The tool stays disabled while the job runs, and is enabled again after the dialog has been
    // unloaded.
    gestione->setEnabled(false);
    switch (d.chosen()) {
      case 1:
        EstrSQL(area, d);
        break;
      case 2:
        ExportDB(area);
        break;
      case 3:
        ImportDB(area, d);
        break;
      case 4:
        EstrMapApp(d, area.DatF->recordset());
        break;
      case 5:
        ImportStat(area, d);
        break;
      // Both choices share one import; the dialog is passed along, so the checked option can still
      // be read from it.
      case 6:
      case 7:
        ImportCF(area, d);
        break;
      default:
        break;
    }
  });
  dialog->Form_Unload();
  gestione->setEnabled(true);
}

// Registers the window class and, separately, the opener that runs it on the open area window. The
// opener ignores its arguments and does nothing when the lookup yields no frmCCArea. The lookup
// key must equal the name under which the area window is listed while open.
void registerManagementDialog() {
  core::registerWindow<frmCCAreaMnt>(QStringLiteral("frmCCAreaMnt"));
  // The "Gestione" of the commercial area window that is open.
  core::registerOpener(QStringLiteral("GestMnt"), [](QVariantList&) {
    if (auto* area =
            qobject_cast<frmCCArea*>(core::formAperti().find(QStringLiteral("Seicentonov"))))
      GestMnt(*area);
  });
}

}  // namespace crm
