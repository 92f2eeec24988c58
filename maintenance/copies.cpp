// The backup, restore, attach and detach of the installation's catalogs from the maintenance
// window, through the backup files of the shared TEMP folder.
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "maintenance/frmSistmz.h"
#include "maintenance/steps.h"
#include "platform/db/connection.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tickets/taskmanager.h"

namespace maintenance {

namespace ui = platform::ui;
namespace db = platform::db;
namespace ops = platform::db::ops;

namespace {

bool copyAsk(const QString& text) {
  ui::restorePointer();
  const bool answer = ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
  ui::setHourglass();
  return answer;
}

void copyInfo(const QString& text) {
  ui::restorePointer();
  ui::Dialogs::msgBox(text, ui::vbInformation);
  ui::setHourglass();
}

// A run that ends early after its step told the user why.
struct CopyStopped {};

const QStringList kSharedCatalogs{QStringLiteral("DITTE"), QStringLiteral("DIZIONARI"),
                                  QStringLiteral("DOCTRANSF"), QStringLiteral("VARIE")};

// The designed folder of a catalog's file: the installation's for the four shared catalogs,
// the current company's for every other.
QString folderOf(const QString& base, const QStringList& shared = kSharedCatalogs) {
  const core::Session& s = core::session();
  return shared.contains(base) ? s.PathAltro : s.PathDitta;
}

// The bare name of the file typed into Text1: no folder, no final ".MDF"; empty when it is
// no catalog name.
QString bareName(const QString& typed) {
  QString name = platform::fs::fileName(typed.trimmed()).toUpper();
  if (name.endsWith(QLatin1String(".MDF"))) name.chop(4);
  return db::sql::isIdentifier(name) ? name : QString();
}

// The catalog of a bare name for the current company ("CLIENTI" of company 002 is
// CLIENTI002): a named catalog is never another company's.
QString companyCatalog(const QString& base, const QStringList& shared = kSharedCatalogs) {
  QString catalog = base;
  core::ElabNomeDB(catalog, folderOf(base, shared));
  return catalog;
}

}  // namespace

void frmSistmz::closeForCopies() {
  ui::setHourglass();
  ActiveBar21->tool(core::kBand, QStringLiteral("Seleziona File"))->setEnabled(false);
  ActiveBar21->tool(core::kBand, QStringLiteral("Conferma"))->setEnabled(false);
  closeOtherWindows();
}

void frmSistmz::pause(int times) {
  // "hh:mm:ss", blanks read as zeros.
  const QString t = MaskEdBox1->Text().replace(QLatin1Char('_'), QLatin1Char('0'));
  const QStringList parts = t.split(QLatin1Char(':'));
  int seconds = 0;
  if (parts.size() == 3)
    seconds = parts[0].trimmed().toInt() * 3600 + parts[1].trimmed().toInt() * 60 +
              parts[2].trimmed().toInt();
  seconds *= times;
  if (seconds <= 0) {
    ui::DoEvents();
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
}

// ---- Backup and restore ---------------------------------------------------------------------

void frmSistmz::ElabCopieDB(int mode) {
  core::Session& s = core::session();
  const bool backup = mode == 1;
  ui::Tool* file = ActiveBar21->tool(core::kBand, QStringLiteral("Seleziona File"));
  ui::Tool* confirm = ActiveBar21->tool(core::kBand, QStringLiteral("Conferma"));
  const QString typed = Text1->text().trimmed();
  QString current = typed.isEmpty() ? QStringLiteral("ANNI.bak") : typed;
  bool closed = false;
  try {
    ui::Hourglass busy;
    auto inst = core::dbopsdetail::installationConnection();
    const bool server = inst->backend() == db::Backend::PostgreSQL;
    // 1. The catalog named, for this company; else the whole installation, whose backup is
    // there when this company's years catalog has one.
    QString single;
    if (!typed.isEmpty()) {
      const QString base = bareName(typed);
      if (base.isEmpty() || !ops::exists(*inst, companyCatalog(base))) {
        copyInfo(core::DizionMsg(581) + core::kCrLf + QLatin1Char('[') + typed + QLatin1Char(']'));
        return;
      }
      single = companyCatalog(base);
    }
    const QString probe = single.isEmpty() ? companyCatalog(QStringLiteral("ANNI")) : single;
    // 2.
    if (!backup && !QFileInfo(core::dbopsdetail::backupFile(probe)).isFile()) {
      copyInfo(core::DizionMsg(145) + core::kCrLf + QLatin1Char('[') + probe +
               QStringLiteral(".bak]"));
      return;
    }
    // 3.
    if (backup ? !copyAsk(core::DizionMsg(580) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
                          s.PathBase + QStringLiteral("CONDIVISA\\TEMP\\...]"))
               : !copyAsk(core::DizionMsg(144)))
      return;
    // 4. The server's own part: PostgreSQL's roles; an SQLite installation has none.
    bool system = false;
    if (backup && single.isEmpty() && !Check3->isChecked() && server)
      system = copyAsk(core::DizionMsg(827) + core::kCrLf + QStringLiteral("[Master ...]"));
    // 5.
    bool sharedPass = false;
    if (!backup) {
      if (!copyAsk(core::DizionMsg(35))) return;
      if (single.isEmpty())
        sharedPass =
            copyAsk(core::DizionMsg(827) + core::kCrLf +
                    QStringLiteral("[Ditte.mdf, Dizionari.mdf, DocTransf.mdf, Varie.mdf]"));
    }
    // 6.
    closeForCopies();
    closed = true;
    // 7. The catalogs of the installation, every company's.
    QStringList list;
    if (!single.isEmpty()) {
      list << single;
    } else {
      for (const QString& name : core::dbopsdetail::installationCatalogs(*inst)) {
        // A verified copy's scratch catalog is no catalog of the installation.
        if (name.startsWith(QLatin1String("X_"))) continue;
        if (!backup && kSharedCatalogs.contains(name)) continue;
        list << name;
      }
    }
    QStringList second;
    if (sharedPass)
      for (const QString& name : {QStringLiteral("VARIE"), QStringLiteral("DOCTRANSF"),
                                  QStringLiteral("DIZIONARI"), QStringLiteral("DITTE")})
        if (ops::exists(*inst, name)) second << name;
    if (!backup) {
      // Every backup file the restore needs is there before the first catalog is touched.
      for (const QString& name : list + second) {
        if (QFileInfo(core::dbopsdetail::backupFile(name)).isFile()) continue;
        copyInfo(core::DizionMsg(145) + core::kCrLf + QLatin1Char('[') + name +
                 QStringLiteral(".bak]"));
        throw CopyStopped();
      }
    }
    // 8. An old backup file stays until its replacement is complete (platform::db::ops).
    bool quick = false;
    if (backup) {
      if (system) {
        current = QStringLiteral("MASTER");
        progress(QStringLiteral("[Master ...]"));
        ops::backupRoles(*inst, core::dbopsdetail::backupFile(QStringLiteral("MASTER")));
      }
      if (Check2->isChecked() || Check3->isChecked()) {
        quick = true;
        if (!CopiaScrz_SP(list)) throw CopyStopped();
      }
    }
    // 9. and 10.
    const auto run = [&](const QStringList& names) {
      for (const QString& name : names) {
        current = name;
        progress(QLatin1Char('[') + name + QStringLiteral(".mdf ...]"));
        if (backup) {
          QString source = name;
          QString copyMode = QStringLiteral("*");
          bool backupTarget = false;
          if (core::S10_CopiaDBs(source, name, QString(), QString(), backupTarget, copyMode) != 0)
            throw CopyStopped();
          pause();
          continue;
        }
        auto r = core::lockRegistryFor(inst);
        // Another process's hold on an SQLite file cannot be taken from it.
        if (!server && !ops::otherUsers(*r, name).isEmpty()) {
          copyInfo(core::DizionMsg(136) + core::kCrLf + QLatin1Char('[') + name + QLatin1Char(']'));
          throw CopyStopped();
        }
        if (!ops::setRestricted(*r, name, runOwner())) {
          copyInfo(core::DizionMsg(136) + QStringLiteral(" [SINGLE_USER ... ") + name +
                   QStringLiteral("]!"));
          throw CopyStopped();
        }
        // The catalog is open to everybody again whatever the restore did.
        try {
          ops::terminateOthers(*r, name);
          pause(0);
          ops::restore(*inst, core::dbopsdetail::backupFile(name), name, name);
        } catch (...) {
          ops::clearRestricted(*r, name);
          throw;
        }
        ops::clearRestricted(*r, name);
        // The program's own connections read the restored catalog from here on.
        db::Connection::forgetPooled(name);
        const auto reopen = [](const db::ConnectionPtr& cn) {
          if (!cn) return;
          const QString cs = cn->ConnectionString();
          cn->Close();
          cn->Open(cs);
        };
        if (name == QLatin1String("DIZIONARI")) reopen(s.CnDizion);
        if (name == QLatin1String("DITTE")) {
          reopen(s.CnDitte);
          inst = core::dbopsdetail::installationConnection();
        }
        pause();
      }
    };
    if (!quick) {
      run(list);
      run(second);
    }
    current.clear();
    // 11.
    copyInfo(core::DizionMsg(43));
    // 13.
    if (backup) {
      current = QStringLiteral("ANNI.mdb (Integrative procedure)");
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      QString command;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("ANNI.mdf"),
                          QStringLiteral("SELECT SALVDATA, SALVATAG FROM tbConf1"), cn, rs) == 0 &&
          !rs->eof()) {
        const QString d = s.DataLogin;
        const QString date = d.size() == 6 ? d.left(2) + QLatin1Char('-') + d.mid(2, 2) +
                                                 QLatin1Char('-') + d.mid(4, 2)
                                           : d;
        if (core::AggRecAdo(1, rs, QStringLiteral("SALVDATA"), date) == 0)
          command = rs->field(QStringLiteral("SALVATAG")).Value().toString().trimmed();
        rs->Close();
      }
      if (!command.isEmpty()) {
        // The command line is the program and its arguments, never read by a shell.
        core::ShellWaitOutcome how;
        qint64 pid = 0;
        core::EsegShellWait0(command, 0, core::vbMaximizedFocus, &how, &pid);
        if (how != core::ShellWaitOutcome::NotStarted) {
          qInfo().noquote() << "Zumel: after the backup started" << command << "( process" << pid
                            << ")";
          core::Attendi(2, 0);
          if (s.TTasks > 0) tickets::Tasks_Manager(core::mainWindow(), 1);
        }
      }
      current.clear();
    }
  } catch (const CopyStopped&) {
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QLatin1Char('[') + current + QLatin1Char(']'));
  }
  // 12. and 14. A restore that got this far has changed, or may have changed, catalogs under
  // the program's windows: the program is left with its toolbar locked, whatever happened.
  progress(QString());
  ui::restorePointer();
  if (closed && !backup) core::OFFSw(QStringLiteral("END"), QStringLiteral("@/ZUMEL QZ"));
  if (backup) {
    file->setEnabled(true);
    confirm->setEnabled(true);
  }
}

bool frmSistmz::CopiaScrz_SP(const QStringList& catalogs) {
  core::Session& s = core::session();
  QStringList list = catalogs;
  const QString articoli = companyCatalog(QStringLiteral("ARTICOLI"));
  // The articles catalog, the largest one where the lists are limited, comes on its own last.
  const bool articlesApart =
      Text1->text().trimmed().isEmpty() && s.LimitMg && list.removeAll(articoli) > 0;
  return core::runProcedure(
      QStringLiteral("Sect. CopiaScrz_SP()-2"),
      [&] {
        auto inst = core::dbopsdetail::installationConnection();
        const QString temp = s.PathCondivisa + QStringLiteral("TEMP\\");
        platform::fs::makePath(temp);
        const auto one = [&](const QString& name, int times) {
          progress(QLatin1Char('[') + name + QStringLiteral(".mdf ...]"));
          const QString bak = core::dbopsdetail::backupFile(name);
          ops::backup(*inst, name, bak);
          pause(times);
          if (!Check3->isChecked()) return;
          const QStringList problems =
              ops::verifyCopy(*inst, name, bak, platform::fs::nativePath(temp));
          if (!problems.isEmpty())
            throw db::DbError(db::DbErrorKind::Other,
                              db::DbError::numberFor(db::DbErrorKind::Other),
                              problems.join(core::kCrLf), QStringLiteral("Zumel"));
          pause(times);
        };
        for (const QString& name : list) one(name, 1);
        if (articlesApart) one(articoli, 5);
        return true;
      },
      false);
}

// ---- Attach and detach ----------------------------------------------------------------------

void frmSistmz::AgganciaDB() {
  core::Session& s = core::session();
  const auto body = [&] {
    if (!copyAsk(core::DizionMsg(3))) return;
    closeForCopies();
    ui::Hourglass busy;
    bool incomplete = false;
    db::ConnectionPtr none;
    const QString typed = Text1->text().trimmed();
    if (typed.isEmpty()) {
      QString ditte = QStringLiteral("DITTE");
      if (core::S10_ConnettiDBs(ditte, s.PathAltro + QStringLiteral("DITTE"), none, false) != 0)
        return;
      core::Attendi(5, 0);
      ditte = QStringLiteral("DITTE");
      const bool force = ActiveBar21->tool(core::kBand, QStringLiteral("Forza"))->checked();
      // Every refusal of the exclusive use is shown by the operation with 136 and "[DITTE]".
      if (core::S10_BloccaDBs(ditte, s.PathAltro, force ? 1 : 0) != 0) return;
      struct Step {
        const char* name;
        bool quiet;
        bool endsChain;
      };
      const Step steps[] = {
          {"DIZIONARI", false, true}, {"VARIE", false, true},     {"DOCTRANSF", true, false},
          {"ANNI", false, true},      {"ARTICOLI", false, false}, {"MOVIMENT", false, false},
          {"BOLLE", false, false},    {"CLIENTI", false, false},  {"COMMESSE", true, false},
          {"CONTAB", false, false},   {"CONTABPN", false, false}, {"CONTRATTI", true, false},
          {"FATTURE", false, false},  {"PRODUZ", true, false},    {"XIMPOSTAZ", false, false}};
      for (const Step& step : steps) {
        const QString base = QString::fromLatin1(step.name);
        QString name = base;
        // Only what is there is attached: a missing file is reported and nothing is made.
        if (core::S10_ConnettiDBs(name, folderOf(base) + base, none, step.quiet) == 0) continue;
        incomplete = true;
        if (step.endsChain) break;
      }
      const QString code = s.PathDitta.right(4).left(3);
      if (s.TTasks != 0 && code.toInt() <= 1 &&
          copyAsk(core::DizionMsg(827) + core::kCrLf + QStringLiteral("[Tasks Monitor (AI)]")))
        tickets::Tasks_Manager(core::mainWindow(), 1);
      copyInfo(core::DizionMsg(43));
    } else {
      const QString base = bareName(typed);
      QString name = base;
      if (!base.isEmpty() && core::S10_ConnettiDBs(name, folderOf(base) + base, none, false) == 0)
        Text1->clear();
      else
        incomplete = true;
    }
    if (incomplete) copyInfo(core::DizionMsg(1076));
  };
  core::runProcedure(QString(), body);
  progress(QString());
  ui::restorePointer();
}

void frmSistmz::SganciaDB() {
  core::Session& s = core::session();
  bool keep = false;
  bool ran = false;
  const auto body = [&] {
    if (!copyAsk(core::DizionMsg(35))) return;
    ran = true;
    const QString typed = Text1->text().trimmed();
    if (typed.isEmpty())
      keep = !copyAsk(core::DizionMsg(827) + core::kCrLf +
                      QStringLiteral("[Ditte.mdf, Dizionari.mdf]"));
    closeForCopies();
    ui::Hourglass busy;
    if (typed.isEmpty()) {
      QString all;
      if (core::S10_SganciaDBs(all, QString(), keep) != 0) return;
      if (keep) {
        copyInfo(core::DizionMsg(43));
        return;
      }
      // The program keeps no connection of its own on a detached catalog.
      for (db::ConnectionPtr* cn : {&s.CnDizion, &s.CnFiscMg, &s.CnDitte})
        if (*cn) (*cn)->Close();
      s.DizionAperto = false;
      core::OFFSw(QStringLiteral("END"), QStringLiteral("@/ZUMEL QZ"));
      return;
    }
    const QString base = bareName(typed);
    const QStringList shared{QStringLiteral("DITTE"), QStringLiteral("DIZIONARI"),
                             QStringLiteral("VARIE")};
    QString name = base;
    if (!base.isEmpty() && core::S10_SganciaDBs(name, folderOf(base, shared), false) == 0)
      Text1->clear();
  };
  core::runProcedure(QString(), body);
  progress(QString());
  ui::restorePointer();
  if (ran && !keep) Uscita();
}

}  // namespace maintenance
