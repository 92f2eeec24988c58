// The compaction of the catalogs in their order, and the single-catalog mode: repair when
// damaged, compaction and, for the articles, the purge of the placeholder articles.
#include <QLineEdit>

#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "docengine/documents.h"
#include "maintenance/frmSistmz.h"
#include "maintenance/steps.h"
#include "platform/db/connection.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace maintenance {

namespace ui = platform::ui;
namespace db = platform::db;
namespace ops = platform::db::ops;

namespace {
// Only the address of this constant is used, as a token; its value is never read.
const int kRunOwnerToken = 0;
}  // namespace

// Each call gives the same owner, so holdInstallation and the restore in ElabCopieDB ask for
// exclusive use under one identity.
db::LockRegistry::Owner runOwner() { return reinterpret_cast<quintptr>(&kRunOwnerToken); }

namespace {

// The identifier test comes first and short-circuits, so a name that is no identifier never
// reaches the existence query.
bool catalogThere(const QString& catalog) {
  return db::sql::isIdentifier(catalog) &&
         ops::exists(*core::dbopsdetail::installationConnection(), catalog);
}

// Compacts one catalog of `folder`; true when it went through or the catalog is not there
// (the operation has said so with message 581).
bool compact(const QString& base, const QString& folder, int identityMode) {
  // The operation gets a variable, not `base`, and the check after it looks up whatever name that
  // variable then holds. `cs` is only there to fill the parameter.
  QString cs;
  QString catalog = base;
  if (core::S10_CompattaDBs(cs, catalog, folder + base, identityMode) == 0) return true;
  return !catalogThere(catalog);
}

// The comparison is case-sensitive; namedCatalog upper-cases the text before it calls this.
bool isShared(const QString& base) {
  return base == QLatin1String("DITTE") || base == QLatin1String("DIZIONARI") ||
         base == QLatin1String("VARIE");
}

// Deletes the placeholder articles of the articles catalog `cn` works in, with their stock
// rows and batches in every deposit, as one write.
void purgePlaceholders(const db::Connection::Ptr& cn) {
  // The same pattern picks the article numbers here and deletes the articles at the end, so both
  // steps must keep using it. With AutoCda "AB" it is "AB%".
  const QString prefix = core::session().AutoCda + QLatin1Char('%');
  auto articles = db::Recordset::create();
  articles->Open(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE LIKE ?"), cn,
                 db::adOpenStatic, db::adLockReadOnly, {prefix});
  // The stock and batch tables are cleaned by NUMERO, not by CODICE, so the numbers must be read
  // while the articles still exist.
  QList<qlonglong> numbers;
  for (; !articles->eof(); articles->MoveNext())
    numbers << articles->field(QStringLiteral("NUMERO")).toLongLong();
  articles->Close();
  if (numbers.isEmpty()) return;
  QStringList suffixes;
  auto deposits = db::Recordset::create();
  deposits->Open(QStringLiteral("SELECT CODICE FROM tbDepositi"), cn, db::adOpenStatic,
                 db::adLockReadOnly);
  for (; !deposits->eof(); deposits->MoveNext()) {
    const QString code = deposits->field(QStringLiteral("CODICE")).toString().trimmed();
    // Deposit "1" has the tables without a suffix: deposits 1, 2 and 3 give "", "2" and "3".
    suffixes << (code == QLatin1String("1") ? QString() : code);
  }
  deposits->Close();
  // The tables without a suffix are cleaned even when no deposit "1" is listed; the test keeps
  // them from being done twice.
  if (!suffixes.contains(QString())) suffixes.prepend(QString());
  // Two articles and three suffixes make twelve deletes here, then one for the articles. The
  // commit comes last, so an exception on the way leaves the scope uncommitted.
  db::TransactionScope tx(cn);
  for (qlonglong number : numbers) {
    for (const QString& suffix : suffixes) {
      const QString totals = docengine::stockTable(suffix);
      const QString batches = docengine::parcelTable(suffix);
      cn->Execute(QStringLiteral("DELETE FROM ") + totals + QStringLiteral(" WHERE NUMERO = ?"),
                  {number});
      cn->Execute(QStringLiteral("DELETE FROM ") + batches + QStringLiteral(" WHERE NUMERO = ?"),
                  {number});
    }
  }
  cn->Execute(QStringLiteral("DELETE FROM tbArticoli WHERE CODICE LIKE ?"), {prefix});
  tx.commit();
}

}  // namespace

QString catalogFileName(const QString& catalog) { return core::catalogFilePath(catalog); }

// With `on` the result tells whether exclusive use was obtained. Releasing returns false every
// time, which is no sign of failure.
bool holdInstallation(bool on) {
  auto r = core::lockRegistryFor(core::dbopsdetail::installationConnection());
  if (on) return ops::setRestricted(*r, QStringLiteral("DITTE"), runOwner());
  ops::clearRestricted(*r, QStringLiteral("DITTE"));
  return false;
}

// "C:\DATI\CLIENTI.MDF" gives base "CLIENTI" and folder "C:\DATI\". "CLIENTI.MDF" gives the same
// base, with the folder taken from the session.
NamedCatalog namedCatalog(const QString& text) {
  NamedCatalog out;
  const QString t = text.trimmed().toUpper();
  // Four characters are cut without a look at them, so the caller must pass a name with a
  // three-letter extension; singleCatalog tests for the final "MDF" first.
  QString base = t.left(t.size() - 4);
  const int slash = std::max(base.lastIndexOf(QLatin1Char('\\')), base.lastIndexOf('/'));
  // Only a drive letter makes a full path. Any other folder typed before the name is dropped and
  // the session's folder is used.
  const bool fullPath = t.size() > 1 && t.at(1) == QLatin1Char(':');
  if (slash >= 0) base = base.mid(slash + 1);
  out.base = base;
  if (fullPath) {
    out.folder = t.left(std::max(t.lastIndexOf(QLatin1Char('\\')), t.lastIndexOf('/')) + 1);
  } else {
    const core::Session& s = core::session();
    out.folder = isShared(base) ? s.PathAltro : s.PathDitta;
  }
  out.catalog = base;
  if (!db::sql::isIdentifier(base)) return out;
  // `catalog` becomes the company's name, such as CLIENTI002, while `base` stays CLIENTI, as the
  // file name and the S10 operations need it.
  core::ElabNomeDB(out.catalog, out.folder);
  // Only a catalog of this installation, in its own place, is worked on.
  out.valid =
      catalogThere(out.catalog) &&
      core::catalogFilePath(out.catalog)
              .compare(out.folder + base + QStringLiteral(".mdf"), Qt::CaseInsensitive) == 0;
  return out;
}

// The shared catalogs go first, then the company's in `path`, with CONTAB last. The first one that
// exists and fails ends the run; a missing one is passed over.
void frmSistmz::ComprsDB(const QString& path, bool ditte, bool /*force*/, int identityMode) {
  core::runProcedure(QStringLiteral("Sect. ComprsDB()"), [&] {
    ui::Hourglass busy;
    const QString altro = core::session().PathAltro;
    QStringList shared{QStringLiteral("DIZIONARI"), QStringLiteral("VARIE"),
                       QStringLiteral("DOCTRANSF")};
    if (ditte) shared.prepend(QStringLiteral("DITTE"));
    for (const QString& base : shared)
      if (!compact(base, altro, identityMode)) return;
    for (const char* base :
         {"CLIENTI", "ARTICOLI", "MOVIMENT", "CONTABPN", "BOLLE", "FATTURE", "XIMPOSTAZ", "ANNI"})
      if (!compact(QString::fromLatin1(base), path, identityMode)) return;
    // The scratch tables of the accounting windows go before the catalog is compacted; they
    // have no declaration and are dropped by name.
    QString contab = QStringLiteral("CONTAB");
    // The lookup needs the company's name for the catalog, while the file opened below keeps the
    // plain name CONTAB.mdf.
    core::ElabNomeDB(contab, path);
    if (catalogThere(contab)) {
      db::Connection::Ptr cn;
      db::Recordset::Ptr none;
      if (core::ApriDBAdo(nullptr, nullptr, path + QStringLiteral("CONTAB.mdf"), QString(), cn,
                          none) != 0)
        return;
      core::CancTBAdo(cn, QStringLiteral("tbTemp"), 0);
      core::CancTBAdo(cn, QStringLiteral("tbTemp1"), 0);
      // Closed first, so that this connection is not still open on the catalog while it is
      // compacted.
      cn->Close();
    }
    compact(QStringLiteral("CONTAB"), path, identityMode);
  });
}

void frmSistmz::ComprsDBxx(const QString& path, int module, bool /*force*/, int identityMode) {
  core::runProcedure(QStringLiteral("Sect. ComprsDBxx()"), [&] {
    // Every other module returns with nothing done.
    if (module != 4) return;
    // A missing CONTRATTI counts as passed, so BOLLE is still compacted; a failed one stops it.
    if (compact(QStringLiteral("CONTRATTI"), path, identityMode))
      compact(QStringLiteral("BOLLE"), path, identityMode);
  });
}

// True only when every step went through. False also covers a user who declines the compaction,
// after the repair step has already run.
bool frmSistmz::singleCatalog(int identityMode) {
  const QString t = Text1->text().trimmed().toUpper();
  Text1->setText(t);
  if (!t.endsWith(QLatin1String("MDF"))) {
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(167), ui::vbInformation);
    return false;
  }
  const NamedCatalog c = namedCatalog(t);
  if (!c.valid) {
    ui::restorePointer();
    ui::Dialogs::msgBox(
        core::DizionMsg(581) + core::kCrLf + QLatin1Char('[') + t + QLatin1Char(']'),
        ui::vbInformation);
    return false;
  }
  auto inst = core::dbopsdetail::installationConnection();
  const QStringList problems = ops::integrityCheck(*inst, c.catalog);
  if (!problems.isEmpty()) {
    // The user learns that the catalog was damaged before it is repaired (a copy of the
    // damaged catalog is kept beside it first).
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(9861) + core::kCrLf + QLatin1Char('[') + c.catalog +
                            QStringLiteral("]") + core::kCrLf + problems.first(),
                        ui::vbExclamation);
    ui::setHourglass();
  }
  QString catalog = c.base;
  // This runs even when the check found nothing; the second check below is made only for a catalog
  // that was damaged, and remaining damage ends the run before compaction.
  if (core::S10_SistemaDBs(catalog, c.folder) != 0) return false;
  if (!problems.isEmpty() && !ops::integrityCheck(*inst, c.catalog).isEmpty()) return false;
  ui::restorePointer();
  if (ui::Dialogs::msgBox(core::DizionMsg(168), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
    return false;
  ui::setHourglass();
  QString cs;
  // Set again because the repair was handed this variable and may have left another name in it.
  catalog = c.base;
  if (core::S10_CompattaDBs(cs, catalog, c.folder + c.base, identityMode) != 0) return false;
  // The test is on `base`, since `catalog` may carry a company code and would then not match.
  if (c.base == QLatin1String("ARTICOLI")) {
    const bool purged = core::runProcedure(
        QStringLiteral("Sect. Conferma() [") + c.catalog + QLatin1Char(']'),
        [&] {
          db::Connection::Ptr cn;
          db::Recordset::Ptr none;
          if (core::ApriDBAdo(nullptr, nullptr, c.folder + QStringLiteral("ARTICOLI.mdf"),
                              QString(), cn, none) != 0)
            return false;
          purgePlaceholders(cn);
          return true;
        },
        false);
    // A failed purge makes the whole run false, though the compaction before it has already been
    // done.
    if (!purged) return false;
  }
  return true;
}

}  // namespace maintenance
