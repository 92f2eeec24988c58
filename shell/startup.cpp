#include "shell/startup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QSysInfo>

#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/locks.h"
#include "core/data/yeartables.h"
#include "core/devices/process.h"
#include "core/session/configflags.h"
#include "core/session/logfile.h"
#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/values/datefield.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shown.h"
#include "platform/ui/toolbands.h"
#include "shell/companyload.h"
#include "shell/login.h"
#include "shell/princcc.h"

namespace shell {

namespace db = platform::db;
namespace fs = platform::fs;
namespace ui = platform::ui;
using core::session;

namespace {

QString& step() {
  static QString text;
  return text;
}

// What the process ends with when the start-up ends: 1 for a start-up that failed, 0 for an
// end the user chose.
int& exitCode() {
  static int code = 0;
  return code;
}

QPointer<PrincCC>& mainPtr() {
  static QPointer<PrincCC> window;
  return window;
}

// The installation's program files in the program folder: this program (its executable or
// a link to it) and the production program, whose presence enables the production tools.
// This program is the installation's main program too: there is no other program file to
// look for, so the folder check of the program file covers both.
const QString kProgramFile = QStringLiteral("ZumelQZ.Exe");
const QString kProductionFile = QStringLiteral("ZumelPR.Exe");

bool programFileExists(const QString& designedPath) {
  return !core::resolveProgram(designedPath).isEmpty();
}

void emptyArrays(core::Session& s) {
  s.Esercizi = QStringList(10);
  s.AnniTab = QStringList(10);
  s.ActBarIcoList = QStringList(10);
  s.StmpTabelle.fill(QString());
  s.StmpFormule.fill(QString());
  s.StmpSort.fill(QString());
  s.StmpParam.fill(QString());
  s.CampiContr.fill(QString());
  s.NomeTab.fill(QString());
  for (auto* a : {&s.PersGridGriglia, &s.PersGridLargh, &s.PersGridAllin, &s.PersGridGriglia2,
                  &s.PersGridLargh2, &s.PersGridAllin2})
    a->fill(0);
  for (auto* a : {&s.PersGridIntest, &s.PersGridCampo, &s.PersGridFormato, &s.PersGridIntest2,
                  &s.PersGridCampo2, &s.PersGridFormato2})
    a->fill(QString());
  s.PersGridBlocc.fill(false);
  s.PersGridBlocc2.fill(false);
  s.PersGridAttiva = false;
}

void disable(ui::ToolBands* bar, const QString& band, const QString& tool) {
  if (ui::Tool* t = bar->tool(band, tool)) t->setEnabled(false);
}
void hide(ui::ToolBands* bar, const QString& band, const QString& tool) {
  if (ui::Tool* t = bar->tool(band, tool)) t->setVisible(false);
}

// Module privileges of the logged user: a column A1 to A6 holding 0 takes its tools away.
void applyModulePrivileges(ui::ToolBands* bar, const db::Recordset::Ptr& user) {
  if (!user || user->eof() || user->bof()) return;
  auto refused = [&](const char* column) {
    const QVariant v = user->field(QString::fromLatin1(column)).Value();
    return !v.isNull() && v.toInt() == 0;
  };
  const QString contratti = QStringLiteral("Contratti");
  const QString quick = QStringLiteral("zToolbar1");
  if (refused("A1")) {
    if (ui::Band* b = bar->band(contratti))
      for (int i = 0; i < b->toolCount(); ++i) {
        ui::Tool* t = b->toolAt(i);
        if (t->name() != QLatin1String("Area") && t->name() != QLatin1String("Statistiche") &&
            t->name() != QLatin1String("Planning"))
          t->setEnabled(false);
      }
    // The quick toolbar keeps its last seven places (tools and separators): everything from
    // its first tool up to "Clienti" goes.
    if (ui::Band* b = bar->band(quick))
      for (int i = 0; i < b->toolCount(); ++i) {
        b->toolAt(i)->setVisible(false);
        if (b->toolAt(i)->name() == QLatin1String("Clienti")) break;
      }
  }
  if (refused("A2")) {
    disable(bar, contratti, QStringLiteral("Area"));
    disable(bar, quick, QStringLiteral("Area"));
    hide(bar, quick, QStringLiteral("Planning"));
    disable(bar, contratti, QStringLiteral("Statistiche"));
    disable(bar, contratti, QStringLiteral("Planning"));
  }
  if (refused("A3")) {
    disable(bar, QStringLiteral("Trasporti"), QStringLiteral("Trasporti"));
    hide(bar, quick, QStringLiteral("Trasporti"));
    ui::Band* b = bar->band(quick);
    if (b && b->toolCount() > 0 && !b->toolAt(0)->visible()) b->setVisible(false);
  }
  if (refused("A4")) {
    if (ui::Band* b = bar->band(QStringLiteral("Agenzia")))
      for (int i = 0; i < b->toolCount(); ++i) b->toolAt(i)->setEnabled(false);
    for (const char* t :
         {"Specializzazioni", "Studi", "Lingue Straniere", "Conoscenze", "Modelli Risorse"})
      disable(bar, QStringLiteral("Varie"), QString::fromUtf8(t));
    if (ui::Band* b = bar->band(QStringLiteral("zVerticale"))) b->setVisible(false);
  }
  if (refused("A5")) {
    for (const char* t : {"Work", "Conditions"}) {
      disable(bar, QStringLiteral("Agenzia"), QString::fromLatin1(t));
      disable(bar, QStringLiteral("zVerticale/Gestione"), QString::fromLatin1(t));
    }
  }
  if (refused("A6")) {
    disable(bar, contratti, QStringLiteral("Tickets"));
    disable(bar, contratti, QStringLiteral("Mandati1"));
  }
}

}  // namespace

void applyModulePrivileges(ui::ToolBands* bar) {
  const core::Session& s = session();
  db::Connection::Ptr cn;
  db::Recordset::Ptr user = openStatement(
      s.PathAltro + QStringLiteral("DITTE.mdf"),
      QStringLiteral("SELECT A1, A2, A3, A4, A5, A6 FROM tbUtenti WHERE SW = 4 AND NUMERO = ") +
          db::sql::number(qlonglong(s.NumUtente)),
      cn);
  if (!user) return;
  applyModulePrivileges(bar, user);
  user->Close();
}

QString startupStep() { return step(); }

int startupExitCode() { return exitCode(); }

PrincCC* mainWindow() { return mainPtr().data(); }

int VerifUnitaProg(const QString& drive, const QString& folder, const QString& file) {
  const QString d = drive.trimmed();
  if (d.isEmpty()) return 0;
  const QString letter = d.left(1);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const QString root = letter + QStringLiteral(":\\");
    const QString dir = root + folder;
    if (fs::dirExists(root) && fs::dirExists(dir) &&
        programFileExists(dir + QLatin1Char('\\') + file))
      return -1;
  }
  return 0;
}

bool Main() {
  core::Session& s = session();
  QPointer<PrincCC> main;
  db::Connection::Ptr cnStart;
  // The main window is shown from the "Pre-loading fMain ..." step on, and the start-up
  // yields to the user interface after that: a user who closes the program meanwhile (its
  // unload has released the shared resources) ends the start-up, which must not go on to an
  // event loop without a window.
  auto closedMeanwhile = [&] {
    if (main && main->isVisible()) return false;
    exitCode() = 0;
    return true;
  };
  // Until the start-up is through, an end is a failure; the user's own ends say so.
  exitCode() = 1;
  auto end = [&](bool closeDictionary) {
    if (closeDictionary) core::DizionAC(0);
    if (main) {
      core::formAperti().discard(QStringLiteral("Zero"), main);
      delete main.data();
    }
    return false;
  };
  try {
    // Starting: program drive, settings file, folders, dictionary, program files.
    step() = QStringLiteral("Starting ...");
    // The product marker of the designed captions stays off the screen for every window.
    ui::KeepMarkerOffScreen();
    // The tables of every subsystem were declared by the program's registration
    // (shell::registerModules) before this, so each catalog is brought up to date when the
    // run first opens it.
    const QString here = fs::designedPath(QDir::currentPath());
    s.UnitaProg = here.isEmpty() ? QString() : here.left(1).toUpper();
    if (VerifUnitaProg(s.UnitaProg, QStringLiteral("VadizA"), kProgramFile) == 0)
      s.UnitaProg = QStringLiteral("C");
    s.UnitaRete = s.UnitaProg;
    if (core::VerifFileConf() != -1) return false;
    // A settings file that others may read is noted once, in the process log (and on the
    // program's error output); the start-up goes on.
    for (const QString& warning : core::takeSettingsFileWarnings()) {
      qWarning("%s", qPrintable(warning));
      core::LogFile_Append(
          QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss ")) + warning);
    }
    core::installRemoteSettingsReader();
    s.PathBase = s.UnitaRete + QStringLiteral(":\\VADIZA\\");
    s.PathAltro = s.UnitaRete + QStringLiteral(":\\VADIZA\\ALTRO\\");
    s.PathImmagini = s.UnitaProg + QStringLiteral(":\\VADIZA\\IMMAGINI\\");
    s.PathDitta = s.UnitaRete + QStringLiteral(":\\VADIZA\\DITTE\\DITTA001\\");
    s.MultiUser = true;
    if (s.NomeHost.isEmpty()) s.NomeHost = QSysInfo::machineHostName();
    if (core::DizionAC(1) != 0) return false;
    const QString programFolder = s.UnitaProg + QStringLiteral(":\\VadizA\\");
    if (!programFileExists(programFolder + kProgramFile)) {
      ui::Dialogs::msgBox(core::DizionMsg(122) + QStringLiteral(" '\\VadizA'!"), ui::vbInformation);
      return end(true);
    }
    // The job orders are part of this program: their tools are there while their window is.
    s.ProdPresente = programFileExists(programFolder + kProductionFile) ||
                     core::isFormRegistered(QStringLiteral("frmComm"));
    emptyArrays(s);

    // Pre-loading: the main window, the company's start-up configuration and its years.
    step() = QStringLiteral("Pre-loading ...");
    main = new PrincCC;
    mainPtr() = main;
    core::formAperti().Add(main, QStringLiteral("Zero"));
    QString background;
    {
      db::Recordset::Ptr rs = openStatement(s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
                                            QStringLiteral("SELECT * FROM tbConf"), cnStart);
      if (!rs) return end(true);
      if (!rs->eof()) {
        takeContrattiStartValues(rs);
        const QVariant backLogo = rs->field(QStringLiteral("BACKLOGO")).Value();
        const QString pathLogo = trimmedText(rs, QStringLiteral("PATHLOGO"));
        if (!backLogo.isNull() && backLogo.toInt() == 0)
          background = QStringLiteral("*");
        else if (!pathLogo.isEmpty() && core::VerifPcUt(3, cnStart) == 0)
          background = pathLogo;
      }
      rs->Close();
      cnStart.reset();
    }
    ui::DoEvents();
    {
      const QString anni = s.PathDitta + QStringLiteral("ANNI.mdf");
      db::Recordset::Ptr conf =
          openStatement(anni, QStringLiteral("SELECT RISOLUZ FROM tbConf"), cnStart);
      if (!conf) return end(true);
      if (!conf->eof())
        main->Check1->setChecked(conf->field(QStringLiteral("RISOLUZ")).Value().toInt() != 0);
      conf->Close();
      db::Recordset::Ptr conf1 = openStatement(
          anni, QStringLiteral("SELECT DIMCOD, DIMDES, QRYINTEGRCF FROM tbConf1"), cnStart);
      if (!conf1) return end(true);
      if (!conf1->eof()) takeAnniStartValues(conf1);
      conf1->Close();
      db::Recordset::Ptr years =
          openStatement(anni, QStringLiteral("SELECT ANNO FROM tbAnni ORDER BY ANNO"), cnStart);
      if (!years) return end(true);
      core::EserciziAzienda(*years, false);
      QString latest;
      if (years->RecordCount() > 0) {
        years->MoveLast();
        latest = years->field(QStringLiteral("ANNO")).Value().toString();
      }
      years->Close();
      cnStart.reset();

      // Documents path.
      step() = QStringLiteral("Loading ... (Documents Path)") + QStringLiteral("\r\n[") +
               core::crmIniFilePath(s.UnitaProg) + QLatin1Char(']');
      core::readCrmIni();
      ui::DoEvents();

      // The log-in.
      step() = QStringLiteral("Pre-loading Login ...");
      QString code = QStringLiteral("001");
      QString caption = QStringLiteral("@/ZUMEL QZ");
      db::Recordset::Ptr user;
      if (ElabInfoZumel(caption, latest, code, -1, user) != 0) {
        exitCode() = 0;  // a cancelled log-in
        return end(true);
      }

      step() = QStringLiteral("Loading Login ...");
      // What the log-in window opened before the user was known is not needed any more.
      db::Connection::clearPool();
      core::dropIdleLockRegistries();
      s.PathDitta = QStringLiteral("\\VADIZA\\DITTE\\DITTA") + code + QLatin1Char('\\');
      if (!s.UnitaRete.trimmed().isEmpty()) {
        s.PathBase = s.UnitaRete + QLatin1Char(':') + s.PathBase.mid(2);
        s.PathAltro = s.UnitaRete + QLatin1Char(':') + s.PathAltro.mid(2);
        s.PathDitta = s.UnitaRete + QLatin1Char(':') + s.PathDitta;
      }
      // The working year's tables of every area, before any window can need them; the start-up
      // does not go on with a year whose tables could not all be made.
      if (const QString failed = core::makeYearTables(s.AnnoSuff); !failed.isEmpty())
        throw std::runtime_error(failed.toStdString());
      // The company's production catalog, whose sheets go with the articles they are of.
      {
        QString production = QStringLiteral("-PRODUZ");
        db::ConnectionPtr none;
        s.ProdAttiva = core::S10_ConnettiDBs(production, s.PathDitta + QStringLiteral("PRODUZ"),
                                             none, true) == 0 &&
                       production.startsWith(QLatin1Char('+'));
      }

      step() = QStringLiteral("Loading Image ...");
      if (background.isEmpty())
        background = s.PathImmagini + QStringLiteral("Background.jpg");
      else if (background == QLatin1String("*"))
        background.clear();
      if (!background.isEmpty() && core::VerifUnitDir(0, background) == 0) background.clear();
      if (!background.isEmpty()) main->setPicture(fs::nativePath(background));

      step() = QStringLiteral("Loading Dictionaries ...");
      core::DizionTraduz(QStringLiteral("4"), main->ActiveBarPrc);
      main->SideBarTexts();
      // The tooltips of the tools whose command is not available, in the user's language.
      core::refreshOpenerAvailability();

      step() = QStringLiteral("Loading AgenziaConfig.ini ...");
      {
        const QString suffix = s.IsoPaese.trimmed().toUpper() == QLatin1String("IT")
                                   ? QString()
                                   : QStringLiteral("-US");
        const QString folder = s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4);
        const QString first =
            folder + QStringLiteral("AgenziaConfig") + suffix + QStringLiteral(".ini");
        const QString second =
            folder + QStringLiteral("AgenziaConfigImmob") + suffix + QStringLiteral(".ini");
        QString found =
            fs::fileExists(first) ? first : (fs::fileExists(second) ? second : QString());
        if (found.isEmpty())
          ui::Dialogs::msgBox(
              core::DizionMsg(581) + QStringLiteral("\r\n\r\n[") + first + QLatin1Char(']'),
              ui::vbInformation);
        else
          core::openWindow(QStringLiteral("ElabCampiAg"),
                           {QVariant::fromValue<QObject*>(main.data()), found});
      }

      step() = QStringLiteral("Loading Toolbar ...");
      if (ui::Band* quick = main->ActiveBarPrc->band(QStringLiteral("zToolbar1"))) {
        for (int i = 0; i < quick->toolCount(); ++i) {
          ui::Tool* t = quick->toolAt(i);
          if (t->type() != ui::ToolType::Button) continue;
          const QStringList parts = t->tag().split(QStringLiteral("--"));
          if (parts.size() < 2) continue;
          s.ActBarIcoList[0] = t->name() + QLatin1Char(',') + parts[0];
          QString band = quick->name();
          core::ActBarIco(main->ActiveBarPrc, band, s.ActBarIcoList, parts[1].toInt());
        }
      }

      step() = QStringLiteral("Pre-loading fMain ...");
      main->ProgressBar->setRange(0, 100);
      main->ProgressBar->setValue(0);
      main->show();
      main->ProgressBar->setValue(50);
      ui::DoEvents();
      if (closedMeanwhile()) return end(false);
      // The working company and year, as a switch in the configuration window loads them: its
      // start-up values again (the log-in may have chosen another company than the one read
      // before it), the flags, then the year's currency and VAT rate.
      core::ToolBandsMainWindowView view(main, main->ActiveBarPrc);
      int cnOpen = 0;
      db::Recordset::Ptr rs, rs2;
      bool closed = false;
      loadWorkingCompany(&view, step(), cnOpen, cnStart, rs, rs2, [&] {
        if (closedMeanwhile()) {
          closed = true;
          return false;
        }
        main->ActiveBarPrc->RecalcLayout();
        main->ProgressBar->setValue(100);
        QString company;
        if (cnOpen == 1 && rs && rs->isOpen() && !rs->eof())
          company = trimmedText(rs, QStringLiteral("NOMINATIVO"));
        if (rs && rs->isOpen()) rs->Close();
        // The program file is the executable or a link to it, named without ".EXE".
        const QString designed = s.UnitaProg + QStringLiteral(":\\VADIZA\\ZUMELQZ.EXE");
        const QString resolved = core::resolveProgram(designed);
        const QString version = core::VerifVersFile(resolved.isEmpty() ? designed : resolved);
        main->setWindowTitle(QStringLiteral("@/ZUMEL QZ ver. ") + version.left(3) +
                             QString(20, QLatin1Char(' ')) + core::DizionMsg(10286) +
                             QString(3, QLatin1Char(' ')) + company);
        applyModulePrivileges(main->ActiveBarPrc, user);
        for (const char* t : {"Preventivi Produz.", "Commesse"})
          if (ui::Tool* tool =
                  main->ActiveBarPrc->tool(QStringLiteral("Contratti"), QString::fromLatin1(t)))
            tool->setEnabled(s.ProdPresente);
        main->ActiveBarPrc->RecalcLayout();
        cnStart.reset();
        return true;
      });
      if (closed) {
        if (rs && rs->isOpen()) rs->Close();
        return end(false);
      }
    }

    step() = QStringLiteral("Fields personalization ...");
    core::openWindow(QStringLiteral("ElabCampiCont"));
    if (closedMeanwhile()) return end(false);
    {
      db::Recordset::Ptr none;
      db::Connection::Ptr cn;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathAltro + QStringLiteral("DITTE.mdf"), QString(),
                          cn, none) == 0) {
        s.CnDitte = cn;
        // The workstation joins the lock registry now, so that it is listed among the
        // connected users from the log-in on.
        try {
          core::lockRegistryFor(cn);
        } catch (const db::DbError& e) {
          core::MsgErroreSect(core::ErrObject::from(e), step());
        }
      }
    }
    openFiscalWarehouse();

    step() = QStringLiteral("Loading completed ...");
    main->ProgressBar->setValue(0);
    ui::DoEvents();
    if (closedMeanwhile()) return end(false);
    core::openWindow(QStringLiteral("Tasks_Manager"),
                     {QVariant::fromValue<QObject*>(main.data()), 5});
    exitCode() = 0;
    return true;
  } catch (const std::exception& e) {
    const core::ErrObject err = core::ErrObject::from(e);
    ui::Dialogs::msgBox(QStringLiteral("[Error] ") + QString::number(err.Number) +
                            QStringLiteral("  - Sect. ") + step() + QStringLiteral("\r\n\r\n") +
                            err.Description,
                        ui::vbOKOnly);
    cnStart.reset();
    return end(false);
  }
}

}  // namespace shell
