/*
 * Builds the maintenance window and drives its runs: a click on a check box only records a choice,
 * which checkClicked keeps consistent, and the tool "Conferma" reads those choices to decide what
 * runs. toolClick sends attach, detach, backup and restore to their own methods, and the rest goes
 * to Conferma, which works on the catalog of Text1, on the whole installation or on one repair
 * step. The check states, Text1 and RunMin are the state these steps share. ApriSistemazioni opens
 * the window with its main window tools off, and unload gives them back.
 */
#include "maintenance/frmSistmz.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "maintenance/steps.h"
#include "office/docoffice.h"
#include "platform/db/connection.h"
#include "platform/db/ops.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tickets/frmTasks.h"

namespace maintenance {

namespace ui = platform::ui;
namespace db = platform::db;
namespace ops = platform::db::ops;

namespace {

// Any answer other than the Yes button counts as a refusal, so a caller goes on only after an
// explicit Yes.
bool yes(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}

const QString kImpostazioni = QStringLiteral("Impostazioni");
// This text serves as window title, as the name of the main window's tool and as the Tag that
// closeOtherWindows spares, so a change here reaches all three.
const QString kSistemazioni = QStringLiteral("Sistemazioni");

}  // namespace

// The vertical layout stacks what it is given in turn, so the order of creation below is also the
// order on screen, from the two toolbars down to the explanation in Label1.
frmSistmz::frmSistmz(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSistmz"), kSistemazioni) {
  resize(760, 560);
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  // The first text is the tool's key: toolClick dispatches on it and other methods look the tool
  // up by it, while the caption is only shown. The key "Forza", for instance, reads "Single_User"
  // on screen.
  band->addTool(QStringLiteral("Seleziona File"),
                {.caption = QStringLiteral("File"),
                 .id = 0,
                 .toolTip = QStringLiteral("Selezione del file .mdf")});
  band->addTool(QStringLiteral("Conferma"), {.caption = QStringLiteral("Conferma"), .id = 1});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 2, .toolTip = QStringLiteral("Uscita (Esc)")});
  band->addTool(QStringLiteral("Forza"), {.caption = QStringLiteral("Single_User"),
                                          .id = 3,
                                          .type = ui::ToolType::Check,
                                          .toolTip = QStringLiteral("Forza accessi su db(s) ..."),
                                          .enabled = false});
  band->addTool(QStringLiteral("Identity"),
                {.caption = QStringLiteral("Identity"),
                 .id = 4,
                 .type = ui::ToolType::Check,
                 .toolTip = QStringLiteral(
                     "Comprime numeratori ... (per sistemazioni o azzeramenti di db(s))")});
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Seleziona File,File"), QStringLiteral("Forza,Download"),
                   QStringLiteral("Identity,Default"), QStringLiteral("Conferma,Select"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* consoles = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  const std::tuple<const char*, const char*, const char*> templates[] = {
      {"Compress", "Compatta", "Compatta db ..."},
      {"Delete", "Cancella", "Cancella db ..."},
      {"Connection", "Connetti", "Connette db ..."},
      {"Backup", "Copia", "Backup db ..."},
      {"Restore", "Ripristina", "Restore db ..."},
      {"DBs", "Db collegati", "Verifica db(s) collegati ..."},
      {"DB User", "Utente db", "Single_User/Multi_User ..."},
      {"Process", "Processi", "Processi aperti ..."},
      {"Repair", "Ripara", "Ripara db ..."},
      {"Kill", "Termina", "Cancella processi ..."},
      {"Locked", "Bloccati", "Locked/No Locked del record ..."}};
  int position = 0;
  for (const auto& [name, caption, tip] : templates) {
    // Counting starts before use, so the captions run from "1 Compatta" to "11 Bloccati" and each
    // id equals the number shown. A template inserted in the middle renumbers those after it.
    ++position;
    consoles->addTool(
        QString::fromLatin1(name),
        {.caption = QString::number(position) + QLatin1Char(' ') + QString::fromUtf8(caption),
         .id = position,
         .toolTip = QString::fromUtf8(tip)});
  }
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { templateClick(tool); });

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  // The order of the rows matters: row n becomes the box named "Check" followed by n, and the
  // member pointers are taken by the same position further down. New rows belong at the end.
  const std::pair<const char*, const char*> boxes[] = {
      {"Azzera tutti i dati", nullptr},
      {"Sistema Ordini Cliente/Fornitore", "Sistema eventuali date, causali, ..., di ordini"},
      {"Sistema Carichi di Magazzino", "Sistema eventuali situazioni di carico disallineate"},
      {"Compressione per Prezzo Medio Ponderato",
       "Unisce carichi di magazzino per p.medio ponderato ..."},
      {"Aggancia db(s) default", "(Solo per Istanza corrente)"},
      {"Sgancia .....", "(Solo per Istanza corrente)"},
      {"Copia di sicurezza db(s)", "(Solo per Istanza corrente)"},
      {"Ripristina .....", "(Solo per Istanza corrente)"},
      {"Sistema Orfani (Articoli, Clienti, Ordini, ...)",
       "(ARTICOLI.mdf, CLIENTI.mdf, MOVIMENT.mdf)"},
      {"Manutenzioni Contabili varie", "Arrotondamenti, ..."},
      {"Verifica campo data (su database)", nullptr}};
  int n = 0;
  for (const auto& [caption, tip] : boxes) {
    ++n;
    QCheckBox* box =
        ui::newCheckBox(this, QStringLiteral("Check%1").arg(n), QString::fromUtf8(caption));
    // Two rows carry a null tip, which must not reach fromUtf8 as if it were a text to show.
    if (tip) box->setToolTip(QString::fromUtf8(tip));
    // The grid fills by columns of six: box 6 lands in row 5 of column 0, and box 7 in row 0 of
    // column 1.
    grid->addWidget(box, (n - 1) % 6, (n - 1) / 6);
    checks_ << box;
    // The signal is clicked, not toggled: Qt does not emit it for setChecked, so the rules can
    // uncheck other boxes without calling checkClicked again for each of them.
    connect(box, &QCheckBox::clicked, this, [this, box] {
      core::runProcedure(QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_Click()"),
                         [&] { checkClicked(box); });
    });
  }
  // Position n - 1 of checks_ holds Check n. The list and the named pointers refer to the same
  // boxes; the list serves the loops, the names the individual rules.
  Check1 = checks_[0];
  Check2 = checks_[1];
  Check3 = checks_[2];
  Check4 = checks_[3];
  Check5 = checks_[4];
  Check6 = checks_[5];
  Check7 = checks_[6];
  Check8 = checks_[7];
  Check9 = checks_[8];
  Check10 = checks_[9];
  Check11 = checks_[10];
  // The company reset is the service user's alone (the opener enables it).
  Check1->setEnabled(false);

  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("Indicare file di database (Es. Clienti.mdf, ...)"));
  layout->addWidget(Text1);
  Text2 = ui::newControl<QPlainTextEdit>(this, QStringLiteral("Text2"));
  Text2->setToolTip(QStringLiteral("ADODB.Command.Execute ..."));
  // The stretch of 1 lets the console text take spare height when the window grows.
  layout->addWidget(Text2, 1);
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMask(QStringLiteral("##:##:##"));
  MaskEdBox1->setToolTip(QStringLiteral("Attendi per ritardo ... (hh:mm:ss)"));
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  row->addWidget(MaskEdBox1);
  Command1 = ui::newControl<QPushButton>(this, QStringLiteral("Command1"));
  Command1->setToolTip(QStringLiteral("Processi sul server ..."));
  Command2 = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("Elenco db(s) collegati"));
  Command22 = ui::newControl<QPushButton>(this, QStringLiteral("Command22"));
  Command22->setToolTip(QStringLiteral("Elenco db(s) collegati (nomi fisici)"));
  for (QPushButton* b : {Command1, Command2, Command22}) row->addWidget(b);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { ElabCmd12(0); });
  connect(Command22, &QPushButton::clicked, this, [this] { ElabCmd12(1); });
  core::ActBarIco(Command2, QStringLiteral("Default"), {QStringLiteral("Default,Default")}, 10);
  core::ActBarIco(Command22, QStringLiteral("Edit"), {QStringLiteral("Edit,Edit")}, 10);
  core::ActBarIco(Command1, QStringLiteral("Work"), {QStringLiteral("Work,Work")}, 11);
  row->addStretch(1);
  LabelSez = ui::newLabel(this, QStringLiteral("LabelSez"), QStringLiteral("..."));
  // Stays hidden until progress() receives a text.
  LabelSez->setVisible(false);
  layout->addWidget(LabelSez);
  Label1 = ui::newLabel(this, QStringLiteral("Label1"), core::DizionMsg(790));
  Label1->setWordWrap(true);
  layout->addWidget(Label1);
}

// The controls are created with the window as their parent and are deleted with it, so there is
// nothing to free here.
frmSistmz::~frmSistmz() = default;

// Mirrors the toolsOff list of ApriSistemazioni: a tool added there has to be enabled here too, or
// it stays off after the window has gone.
void frmSistmz::unload() {
  // The main window's tool comes back with the window's end.
  enableMainTool(kImpostazioni, kSistemazioni);
  enableMainTool(QStringLiteral("zVerticale/Impostazioni"), kSistemazioni);
}

void frmSistmz::keyPressEvent(QKeyEvent* event) {
  // Escape takes the same way out as the tool "Uscita" and is not passed on; other keys go to the
  // base class.
  if (event->key() == Qt::Key_Escape) {
    Uscita();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmSistmz::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  // The two text boxes take the window's width less its margin for the buttons.
  const int w = std::max(200, width() - 140);
  // At the designed width of 760 the limit is 620; at 340 or less the floor of 200 applies.
  Text1->setMaximumWidth(w);
  Text2->setMaximumWidth(w);
}

// Conferma() leaves its own tool disabled after a run with an empty Text1. A click on "Forza" or
// "Identity", whether it checks or unchecks the tool, makes "Conferma" available again.
void frmSistmz::toolClick(const QString& tool) {
  core::runTool(
      tool,
      {{"Seleziona File", [this] { SelezionaFile(); }},
       {"Forza",
        [this] { ActiveBar21->tool(core::kBand, QStringLiteral("Conferma"))->setEnabled(true); }},
       {"Identity",
        [this] { ActiveBar21->tool(core::kBand, QStringLiteral("Conferma"))->setEnabled(true); }},
       {"Conferma",
        [this] {
          // The catalogs' own moves run instead of the step runner.
          if (Check5->isChecked() || Check6->isChecked() || Check7->isChecked() ||
              Check8->isChecked()) {
            if (Check5->isChecked()) AgganciaDB();
            // The click rules leave at most one of the four boxes checked, so normally a single
            // branch runs. If several were set, the attach would go first and a detach would rule
            // out both the backup and the restore.
            if (Check6->isChecked()) {
              SganciaDB();
            } else {
              if (Check7->isChecked()) ElabCopieDB(1);
              if (Check8->isChecked()) ElabCopieDB(2);
            }
            // Leaves before Conferma(), so a repair box still checked beside one of the four
            // starts no repair step.
            return;
          }
          Conferma();
        }},
       {"Uscita", [this] { Uscita(); }}},
      QStringLiteral("Sect. ActiveBar21_ToolClick()"));
}

void frmSistmz::SelezionaFile() {
  core::Session& s = core::session();
  // A result other than 0 from this check ends the selection before a connection is asked for.
  if (core::VerifPcUt(2, s.CnDitte) != 0) return;
  QString chosen;
  auto cn = core::dbopsdetail::installationConnection();
  // The backend decides how a catalog is chosen: a file dialog for SQLite, a list of catalog names
  // otherwise. Both ways end in the same variable, which stays empty when nothing is chosen.
  if (cn->backend() == db::Backend::SQLite) {
    chosen = office::DocApriFile(QStringLiteral("O"), QStringLiteral("File (*.mdf)|*.mdf"),
                                 QStringLiteral("Zumel: File database .mdf"), s.PathDitta, this);
  } else {
    // A server keeps no files to choose: the user picks one of the installation's catalogs,
    // given back as its designed file name.
    QStringList names;
    for (const QString& c : ops::catalogs(*cn)) names << c + QStringLiteral(".mdf");
    const QString picked = ui::PickFromList(this, mapToGlobal(QPoint(20, 40)), names);
    if (!picked.isEmpty()) chosen = catalogFileName(picked);
  }
  if (!chosen.isEmpty()) Text1->setText(chosen);
  // A cancelled choice leaves Text1 as it was. The test reads the box and not the choice, so
  // "Identity" is also checked when the name was already there.
  if (!Text1->text().trimmed().isEmpty())
    ActiveBar21->tool(core::kBand, QStringLiteral("Identity"))->setChecked(true);
}

// ---- Check-box rules -------------------------------------------------------------------------

void frmSistmz::checkClicked(QCheckBox* box) {
  // These five choices exclude one another and ask nothing here; the other boxes go on to
  // StmzChekk, which asks before their check may stay. The box has already changed state when this
  // runs.
  if (box == Check1 || box == Check5 || box == Check6 || box == Check7 || box == Check8) {
    ElabCheck1567(box);
    // Works in one direction: unchecking Check1 does not clear "Identity" again.
    if (box == Check1 && Check1->isChecked())
      ActiveBar21->tool(core::kBand, QStringLiteral("Identity"))->setChecked(true);
    // Happens on a click in either direction. Check2 and Check3 therefore do not stay checked
    // beside a restore, whereas Check3 may stay beside a backup.
    if (box == Check8) {
      Check2->setChecked(false);
      Check3->setChecked(false);
    }
    return;
  }
  QString prompt;
  if (box == Check2) prompt = core::DizionMsg(170);
  if (box == Check3) prompt = core::DizionMsg(171);
  if (box == Check4) prompt = core::DizionMsg(172);
  if (box == Check9) prompt = core::DizionMsg(1513);
  if (box == Check10) prompt = box->text() + QStringLiteral("?");
  if (box == Check11)
    prompt = box->text() + QStringLiteral("?") + core::kCrLf + core::kCrLf +
             QStringLiteral("[Format: database file-table-field]");
  StmzChekk(box, prompt);
  // The focus moves even when the user refused the step or unchecked the box.
  if (box == Check9 || box == Check10 || box == Check11) Text1->setFocus();
  // StmzChekk may have taken the check back, so the state is read again: the extent of the order
  // repair is asked only once the step itself stands confirmed.
  if (box == Check2 && Check2->isChecked()) {
    const QString ask = core::DizionMsg(1550) + QStringLiteral("?") + core::kCrLf + core::kCrLf +
                        QStringLiteral("[Minimum -> tbMovOF, tbMovvOF, tbMovOC, tbMovvOC]") +
                        core::kCrLf +
                        QStringLiteral("[Full -> +++ tbMovPR, tbMovvPR, tbMovRC, tbMovvRC]");
    if (yes(ask)) RunMin = true;
  }
}

// Clears only its own group and leaves the repair boxes alone. That lets Check3 accompany the
// backup of Check7, but only if Check3 is clicked first: clicking it afterwards goes through
// StmzChekk, which clears Check7.
void frmSistmz::ElabCheck1567(QCheckBox* clicked) {
  core::runProcedure(QStringLiteral("Sect. ElabCheck1567()"), [&] {
    for (QCheckBox* box : {Check1, Check5, Check6, Check7, Check8})
      if (box != clicked) box->setChecked(false);
  });
}

void frmSistmz::StmzChekk(QCheckBox* clicked, const QString& prompt) {
  core::runProcedure(QStringLiteral("Sect. StmzChekk()"), [&] {
    // A click that unchecks the box asks nothing and leaves the other boxes as they are.
    if (!clicked->isChecked()) return;
    // A repair step is always chosen alone.
    for (QCheckBox* box : checks_)
      if (box != clicked) box->setChecked(false);
    // The second question appears only after a Yes to the first. The other boxes were cleared
    // before asking, so a refusal of either question leaves no box checked at all.
    if (!yes(prompt) || !yes(core::DizionMsg(3))) clicked->setChecked(false);
  });
}

// ---- The step runner -------------------------------------------------------------------------

void frmSistmz::progress(const QString& text) {
  LabelSez->setText(text);
  // An empty text hides the line, which is how Conferma clears it at the end.
  LabelSez->setVisible(!text.isEmpty());
}

// The bar belongs to the main window and is found by its object name; without it the call does
// nothing. A negative maximum keeps the current range, so Conferma sets 0 to 3 once and then
// passes values alone. A maximum of 0 would be applied, and Qt shows that range as a busy
// indicator.
void frmSistmz::setProgressBar(int value, int maximum) {
  QWidget* main = core::mainWindow();
  auto* bar = main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
  if (!bar) return;
  if (maximum >= 0) bar->setRange(0, maximum);
  bar->setValue(value);
}

void frmSistmz::closeOtherWindows() {
  // The windows of the program in the order they were loaded: the main window's child
  // windows, then the windows of their own; the main window itself is never touched.
  QWidget* main = core::mainWindow();
  // Guarded pointers are needed because closing one window can delete another still in the list;
  // its entry then reads as null and the loop below skips it.
  QList<QPointer<QWidget>> loaded;
  if (auto* area = main ? main->findChild<QMdiArea*>() : nullptr)
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
      if (sub->widget()) loaded << QPointer<QWidget>(sub->widget());
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main && w != this && w->isVisible() && qobject_cast<QDialog*>(w))
      loaded << QPointer<QWidget>(w);
  // Walks backwards, so windows of their own close before those in the MDI area, and there the
  // newest goes first.
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
    QWidget* w = *it;
    // The second test matters when this window itself sits in the MDI area, since the first
    // collecting loop does not leave it out.
    if (!w || w == this) continue;
    // The monitor panel closes without asking once its Tag says so.
    if (auto* panel = qobject_cast<tickets::frmTasks*>(w)) panel->Tag = QStringLiteral("END");
    // Read after the panel's Tag was set, so the monitor panel is judged by "END" and gets closed.
    const QString tag = ui::Tag(w);
    if (tag.startsWith(QLatin1String("@/ZUMEL")) || tag == kSistemazioni) continue;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
      sub->close();
    else
      w->close();
  }
  ui::DoEvents();
}

// Chooses between three kinds of run. A checked repair box runs its step, with Text1 at most as a
// parameter; without one, a filled Text1 means that single catalog, and an empty Text1 the whole
// installation. A step ends the run early by throwing, and the lines after the catch then put the
// window back as they do after a normal end.
void frmSistmz::Conferma() {
  core::Session& s = core::session();
  if (!yes(core::DizionMsg(35))) return;
  ui::Tool* file = ActiveBar21->tool(core::kBand, QStringLiteral("Seleziona File"));
  ui::Tool* confirm = ActiveBar21->tool(core::kBand, QStringLiteral("Conferma"));
  // Declared outside the try so that the lines after the catch know whether the restricted-use
  // mark was taken and has to be given back.
  bool restrictedHeld = false;
  QString ditte = QStringLiteral("DITTE");
  try {
    setProgressBar(0, 3);
    ui::setHourglass();
    // DoEvents lets user events through during the run, so the tools that choose a file or start
    // another run are switched off before the first call.
    file->setEnabled(false);
    confirm->setEnabled(false);
    closeOtherWindows();
    const bool force = ActiveBar21->tool(core::kBand, QStringLiteral("Forza"))->checked();
    const int identityMode =
        ActiveBar21->tool(core::kBand, QStringLiteral("Identity"))->checked() ? 2 : 0;
    // Check1 is not counted here: the reset is chosen inside the whole-installation branch, and so
    // needs an empty Text1.
    const bool anyStep = Check2->isChecked() || Check3->isChecked() || Check4->isChecked() ||
                         Check9->isChecked() || Check10->isChecked() || Check11->isChecked();
    bool finalMessage = true;
    if (!anyStep && !Text1->text().trimmed().isEmpty()) {
      finalMessage = singleCatalog(identityMode);
    } else {
      if (!anyStep) {
        // The installation is taken for this run alone: the other workstations are out (cut
        // with "Forza"), and the restricted-use mark keeps them out until the run ends.
        if (core::S10_BloccaDBs(ditte, s.PathAltro, force ? 1 : 0) != 0)
          throw std::runtime_error("");
        restrictedHeld = holdInstallation(true);
        if (!restrictedHeld) {
          // The normal pointer comes back before the message, so the user does not answer it under
          // an hourglass.
          ui::restorePointer();
          ui::Dialogs::msgBox(core::DizionMsg(136), ui::vbInformation);
          throw std::runtime_error("");
        }
        if (Check1->isChecked()) {
          resetCompany(force);
        } else {
          setProgressBar(1);
          ComprsDB(s.PathDitta, false, force, identityMode);
          ComprsDBxx(s.PathDitta, 4, force, identityMode);
          setProgressBar(2);
          setProgressBar(3);
        }
      }
      // A repair step arrives here without S10_BloccaDBs and without the restricted-use mark,
      // which this method takes only for the whole-installation run.
      if (Check2->isChecked()) VerifDat(s.PathDitta, RunMin);
      if (Check3->isChecked() || Check4->isChecked()) {
        // Both boxes share this call. A false result throws, so the closing message is not shown
        // for a recalculation that did not complete.
        if (!SistemaCarichi(s.PathDitta)) throw std::runtime_error("");
      }
      if (Check9->isChecked()) VerifOrfani();
      if (Check10->isChecked()) VerifManCont();
      if (Check11->isChecked()) VerifCampoData();
      ui::DoEvents();
    }
    if (finalMessage) {
      if (Check1->isChecked()) {
        if (QWidget* main = core::mainWindow()) {
          const QString caption = main->windowTitle();
          // Keeps the title up to the first run of five spaces: with "Main     Company" the
          // position is 4, left(5) gives "Main " and trimming leaves "Main". A title without such
          // a run stays unchanged.
          const int at = caption.indexOf(QStringLiteral("     "));
          if (at >= 0) main->setWindowTitle(caption.left(at + 1).trimmed());
        }
        if (ui::ToolBands* bar = core::mainToolbar())
          if (ui::Tool* sb2 = bar->tool(QStringLiteral("zStatusBar"), QStringLiteral("SB2")))
            sb2->setCaption(QString());
      }
      // Message 146 is shown when Check1 is checked or the tool "Utenti e Password" is found
      // disabled, message 43 otherwise. A missing toolbar or tool counts as not disabled.
      bool usersOff = false;
      if (ui::ToolBands* bar = core::mainToolbar())
        if (ui::Tool* users = bar->tool(kImpostazioni, QStringLiteral("Utenti e Password")))
          usersOff = !users->enabled();
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(Check1->isChecked() || usersOff ? 146 : 43),
                          ui::vbInformation);
      if (Check1->isChecked()) core::OFFSw(QString(), QStringLiteral("@/ZUMEL QZ"));
    }
  } catch (const std::exception& e) {
    // An early end carries no text: its step told the user already.
    if (*e.what())
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. Conferma()"));
  }
  // Comes after the catch so that a failed step also releases the mark; a run that never took it
  // skips the call.
  if (restrictedHeld) holdInstallation(false);
  ui::restorePointer();
  setProgressBar(0);
  if (!Text1->text().trimmed().isEmpty()) {
    file->setEnabled(true);
    confirm->setEnabled(true);
  }
  progress(QString());
  // Kept last, because the lines above still use the window's controls. It depends on the check
  // alone, so the window is also left after a reset that failed.
  if (Check1->isChecked()) Uscita();
}

// ---- Registration ----------------------------------------------------------------------------

int ApriSistemazioni() {
  // The fields only describe the opening; nothing is shown until runOpener receives them at the
  // end, and its result is handed back to the caller.
  core::OpenerShape s;
  s.name = QStringLiteral("ApriSistemazioni");
  s.pcCheck = 1;
  s.window = QStringLiteral("frmSistmz");
  // The main window's edition caption.
  s.tag = QStringLiteral("@/ZUMEL QZ");
  s.caption = core::CaptionSource::fromTool(kImpostazioni, kSistemazioni);
  s.picture = QStringLiteral("Icon1.jpg");
  s.toolsOff = {{kImpostazioni, kSistemazioni},
                {QStringLiteral("zVerticale/Impostazioni"), kSistemazioni}};
  s.edition = 0;
  s.shown = [](QWidget* w) {
    // The built-in service user also gets the window's fourth tool and the company reset.
    if (!core::session().UtService) return;
    // Both controls are found by object name, so these names must match those given in the
    // constructor. The constructor leaves the two disabled, and other users find them that way.
    core::child<ui::ToolBands>(w, QStringLiteral("ActiveBar21"))
        ->tool(core::kBand, QStringLiteral("Forza"))
        ->setEnabled(true);
    core::control(w, QStringLiteral("Check1"))->setEnabled(true);
  };
  return core::runOpener(s);
}

void registerMaintenanceWindow() {
  // The name registered here is the one ApriSistemazioni puts in s.window and the opener entry
  // below repeats; the three must stay equal.
  core::registerWindow<frmSistmz>(QStringLiteral("frmSistmz"));
  core::registerWindowOpener(QStringLiteral("ApriSistemazioni"), QStringLiteral("frmSistmz"),
                             &ApriSistemazioni);
}

}  // namespace maintenance
