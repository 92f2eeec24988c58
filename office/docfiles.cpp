#include "office/docfiles.h"

#include <QFile>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/lockerror.h"
#include "core/data/query.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "docengine/attachmentfiles.h"
#include "office/paths.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace office {

namespace db = platform::db;
namespace fs = platform::fs;
namespace ui = platform::ui;

namespace {

// The file of the current row when the system made it for the row's record, else empty.
QString systemFileOf(db::Recordset& rs, int area, const QString& recordKey,
                     const QString& textKey) {
  const QString pathh = rs.field("PATHH").toString();
  if (pathh.trimmed().isEmpty() || !rs.field("RETE").toString().trimmed().isEmpty())
    return QString();
  const QString path = attachmentPath(QVariant(), pathh);
  return isSystemMadeFile(path, area, recordKey, textKey) ? path : QString();
}

}  // namespace

int DocCmdCancC(const QString& area, const QString& databaseFile, const QString& table,
                const QString& tiposql, qint64 recordNumber, const QString& textKey) {
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. DocCmdCancC()\r\n\r\n[") + databaseFile + QStringLiteral(" (") +
           table + QStringLiteral(")]");
  };
  db::ConnectionPtr cn;
  std::unique_ptr<db::TransactionScope> tx;
  auto body = [&]() -> int {
    ui::Hourglass hourglass;
    const int code = area.trimmed().toInt();
    QStringList conditions;
    QVariantList params;
    const QString key = textKey.trimmed();
    if (!key.isEmpty() && (code == 5000 || code == 5001)) {
      conditions << QStringLiteral("NUMERO_DOC1 = ?");
      params << key;
    } else if (recordNumber > 0) {
      conditions << QStringLiteral("NUMERO_DOC = ?");
      params << recordNumber;
    }
    if (!key.isEmpty() && code == 204) {
      bool ok = false;
      const qlonglong supplier = key.toLongLong(&ok);
      if (ok) {
        conditions << QStringLiteral("CODICE_CF = ?");
        params << supplier;
      }
    }
    if (!tiposql.isEmpty()) {
      conditions.prepend(QStringLiteral("TIPOSQL = ?"));
      params.prepend(tiposql);
    }
    // Without any condition the statement would address every row of the table.
    if (conditions.isEmpty()) return 0;
    // A contract's own attachments are the rows without a kind: those of its activity
    // reports, of the same catalog, carry their year and may share the number.
    if (tiposql.isEmpty() && code == 600)
      conditions.prepend(QStringLiteral("(TIPOSQL IS NULL OR TIPOSQL = '')"));
    if (!db::sql::isIdentifier(table))
      throw core::RuntimeError(5, QStringLiteral("Invalid table name"));

    db::RecordsetPtr none;
    db::ConnectionPtr own;
    if (core::ApriDBAdo(nullptr, nullptr, databaseFile, QString(), own, none) != 0) return -1;
    // A caller's transaction that reaches the catalog takes the deletion (a counterparty
    // deleted with its attachments is one transaction); else it has one of its own.
    cn = db::TransactionScope::joinedOr(own);
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM ") +
                 db::TransactionScope::tableOn(*cn, own->DefaultDatabase(), table) +
                 QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")),
             cn, db::adOpenKeyset, db::adLockOptimistic, params);
    if (rs->RecordCount() == 0) return 0;

    const QString recordKey = code == 5001 ? key : QString::number(recordNumber);
    const QString catalog = own->DefaultDatabase();
    QList<docengine::FileToRemove> files;
    bool noted = false;
    tx = std::make_unique<db::TransactionScope>(cn);
    try {
      for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) {
        const QString file = systemFileOf(*rs, code, recordKey, key);
        if (!file.isEmpty())
          files << docengine::FileToRemove{file, table, rs->field("PATHH").toString()};
        rs->Delete();
      }
      // Noted with the rows: a file the program did not get to remove goes next time.
      noted = docengine::noteFilesToRemove(cn, catalog, files);
      tx->commit();
    } catch (const db::DbError& e) {
      tx->rollback();
      if (e.kind() != db::DbErrorKind::LockConflict) throw;
      int lockFlag = 0;
      core::MsgErroreBlocco(cn, core::ErrObject::from(e), lockFlag, section());
      return -1;
    }
    // The rows are gone for good: now their files. In a joined transaction they are gone
    // only when its owner commits.
    if (noted) {
      docengine::removeNotedFilesAfterCommit(cn, catalog);
      return 0;
    }
    auto removeFiles = [files](bool committed) {
      if (!committed) return;
      for (const docengine::FileToRemove& f : files) QFile::remove(fs::nativePath(f.file));
    };
    if (tx->joined())
      cn->onTransactionEnd(removeFiles);
    else
      removeFiles(true);
    return 0;
  };
  const int result = core::runProcedureAt(section, body, -1);
  // A failure that escaped the deletion: what it began is rolled back, a joined transaction
  // is marked so that its owner cannot commit half of it.
  tx.reset();
  return result;
}

bool deleteSystemFile(const db::RecordsetPtr& rs, int area, const QString& recordKey,
                      const QString& textKey) {
  if (!rs || rs->bof() || rs->eof()) return false;
  const QString file = systemFileOf(*rs, area, recordKey, textKey);
  return !file.isEmpty() && QFile::remove(fs::nativePath(file));
}

void DocUnitaRete(const QString& drive, const db::RecordsetPtr& rs) {
  core::runProcedure(QStringLiteral("Sect. DocUnitaRete()"), [&] {
    if (!rs || rs->bof() || rs->eof()) return;
    const QVariant rete = rs->field("RETE").Value();
    const QString value =
        rete.isNull() || rete.toString().trimmed().isEmpty() ? drive.left(2).toUpper() : QString();
    core::AggRecAdo(1, rs, QStringLiteral("RETE"), value);
  });
}

}  // namespace office
