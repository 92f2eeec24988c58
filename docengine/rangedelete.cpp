#include "docengine/rangedelete.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QWidget>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/session/sharedpaths.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "docengine/attachmentfiles.h"
#include "docengine/bom.h"
#include "docengine/conversion.h"
#include "docengine/conversion_run.h"
#include "docengine/documents.h"
#include "docengine/lineundo.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// The windows whose records are deleted by range, by their code.
struct RangeWindow {
  int code;
  bool document;    // rows and attachments belong to it
  bool fulfilment;  // deleted only when fulfilled
  bool stockUndo;   // a NULL RUNDOC: the open rows' stock effects are undone first
};

constexpr RangeWindow kRangeWindows[] = {
    {5, true, false, false},   {6, true, true, true},      {7, true, true, true},
    {4000, true, true, false}, {203, false, false, false}, {602, true, true, false},
};

const RangeWindow* rangeWindowOf(int code) {
  for (const RangeWindow& w : kRangeWindows)
    if (w.code == code) return &w;
  return nullptr;
}

// The tables of a code, named by the name builders.
struct RangeTables {
  QString head;
  QString rows;
  QString key;
  QString kind;  // TIPOSQL of the attachment rows
};

RangeTables tablesOf(int code) {
  if (code == 203) return {QStringLiteral("tbTess"), QString(), QStringLiteral("SQZ"), QString()};
  const QString yy = core::session().AnnoSuff;
  const QString head = docTable(code, yy);
  // The attachment kind: the kind letters of the document tables, the year for the reports.
  return {head, docRowTable(code, yy), QStringLiteral("NUMERO_DOC"),
          code == 602 ? head.mid(5) : head.mid(5, 2)};
}

bool isLockConflict(const std::exception& e) {
  const auto* d = dynamic_cast<const db::DbError*>(&e);
  return d && d->kind() == db::DbErrorKind::LockConflict;
}

// An attachment file to delete once its document is gone, and the PATHH that named it.
struct AttachmentFile {
  QString designed;
  QString pathh;
};

// The native path of an attachment file when it lies inside the documents folder, its links
// resolved; empty when it lies elsewhere. `exists` tells whether there is a file at all.
QString insideDocumentsFolder(const QString& designed, bool& exists) {
  exists = false;
  if (designed.contains(QLatin1String(".."))) {
    exists = true;
    return QString();
  }
  const QString native = platform::fs::nativePath(designed);
  if (native.isEmpty()) return QString();
  const QFileInfo file(native);
  exists = file.exists() || file.isSymLink();
  if (!exists) return QString();
  const QString folder =
      QFileInfo(platform::fs::nativePath(core::documentsFolder())).canonicalFilePath();
  const QString canonical = file.canonicalFilePath();
  if (folder.isEmpty() || canonical.isEmpty() || !file.isFile()) return QString();
  if (!canonical.startsWith(folder + QLatin1Char('/'))) return QString();
  return native;
}

class RangeDelete {
 public:
  RangeDelete(ConversionEngine& host, int code, const RangeWindow& w, db::DataControl& mov)
      : host_(host), code_(code), w_(w), t_(tablesOf(code)) {
    const db::ConnectionPtr& list = mov.recordset()->ActiveConnection();
    if (w_.stockUndo) {
      // The undo of an order's stock effects writes ARTICOLI: the deletion runs on the stock
      // posting's connection, the documents' catalog attached, so that the undo joins the
      // document's transaction.
      cn_ = openStockPosting(host_, {mov.recordset()});
      ownConnection_ = cn_->transactionLevel() == 0;
    } else {
      cn_ = db::Connection::create();
      cn_->Open(list->ConnectionString());
      core::lockRegistryFor(cn_);
    }
    const QString catalog = list->DefaultDatabase();
    catalog_ = catalog;
    head_ = db::TransactionScope::tableOn(*cn_, catalog, t_.head);
    if (w_.document) {
      rows_ = db::TransactionScope::tableOn(*cn_, catalog, t_.rows);
      docc_ = db::TransactionScope::tableOn(*cn_, catalog, QStringLiteral("tbDocc"));
      // The files an earlier deletion of the catalog left (it ended before removing them).
      removeNotedFiles(cn_, catalog_);
    }
  }
  ~RangeDelete() {
    try {
      if (ownConnection_) cn_->Close();
    } catch (const std::exception&) {
    }
  }

  // Held: a record of the document is held by another workstation (the holder was shown),
  // the document stays as it was.
  enum Outcome { Missing, Kept, Held, Deleted };

  Outcome unload(qlonglong key) {
    auto head = db::Recordset::create();
    head->Open(QStringLiteral("SELECT * FROM ") + head_ + " WHERE " + t_.key + " = ?", cn_,
               db::adOpenKeyset, db::adLockOptimistic, {key});
    if (head->eof()) return Missing;
    if (!mayGo(*head)) {
      refuse(conversion::value(*head, t_.key));
      return Kept;
    }
    QList<AttachmentFile> files;
    // One document, one transaction: its records locked first, the undo of its stock effects,
    // its rows, attachment register rows and head; all of it or nothing.
    db::TransactionScope tx(cn_);
    try {
      if (!lockDocument(key)) {
        tx.rollback();
        return Held;
      }
      head->Requery();
      if (head->eof()) {
        tx.rollback();
        return Missing;
      }
      const QVariant fulfilled = conversion::value(*head, "RUNDOC");
      if (!mayGo(*head) || (w_.stockUndo && fulfilled.isNull() && !undoOpenRows(head, key))) {
        tx.rollback();
        refuse(conversion::value(*head, t_.key));
        return Kept;
      }
      if (w_.document) {
        remove(rows_, QStringLiteral("NUMERO_DOC = ?"), {key});
        QSqlQuery q = cn_->exec(QStringLiteral("SELECT PATHH, RETE FROM ") + docc_ +
                                    " WHERE TIPOSQL = ? AND NUMERO_DOC = ?",
                                {t_.kind, key});
        while (q.next()) {
          const QString pathh = q.value(0).toString().trimmed();
          if (!pathh.isEmpty() && q.value(1).toString().trimmed().isEmpty())
            files << AttachmentFile{core::sharedDrive() + pathh, q.value(0).toString()};
        }
        q.finish();
        remove(docc_, QStringLiteral("TIPOSQL = ? AND NUMERO_DOC = ?"), {t_.kind, key});
        // Noted with the rows: a file the program did not get to remove goes next time.
        QList<FileToRemove> noted;
        for (const AttachmentFile& f : files)
          if (const QString native = removableFile(f.designed); !native.isEmpty())
            noted << FileToRemove{f.designed, QStringLiteral("tbDocc"), f.pathh};
        noteFilesToRemove(cn_, catalog_, noted);
      }
      remove(head_, t_.key + QStringLiteral(" = ?"), {key});
      tx.commit();
    } catch (const std::exception& e) {
      if (!isLockConflict(e)) throw;
      // A record locked elsewhere after the document's records were: nothing of it went.
      if (tx.active()) tx.rollback();
      ui::Dialogs::msgBox(static_cast<const db::DbError&>(e).description(), ui::vbOKOnly,
                          QString());
      return Held;
    }
    // The files go only now that their document is gone (in a caller's transaction, once
    // that has committed).
    removeNotedFilesAfterCommit(cn_, catalog_);
    return Deleted;
  }

 private:
  // Quotes and cards always go; the other documents when fulfilled, and the orders also when
  // their fulfilment is unknown.
  bool mayGo(db::Recordset& head) const {
    if (!w_.fulfilment) return true;
    const QVariant fulfilled = conversion::value(head, "RUNDOC");
    if (fulfilled.isNull()) return w_.stockUndo;
    return fulfilled.toDouble() != 0;
  }

  void refuse(const QVariant& key) {
    ui::Dialogs::msgBox(core::DizionMsg(256) + " (" +
                            (key.isNull() ? QStringLiteral("...") : key.toString()) + ")!",
                        ui::vbInformation, QStringLiteral("Zumel"));
  }

  QList<QVariant> keysOf(const QString& sql, const QVariantList& params) {
    QList<QVariant> keys;
    QSqlQuery q = cn_->exec(sql, params);
    while (q.next()) keys << q.value(0);
    return keys;
  }

  // Locks the head, rows and attachment register rows of the document for the transaction,
  // each table's records together; false when one is held elsewhere (the holder shown).
  bool lockDocument(qlonglong key) {
    if (core::lockKeysForTransaction(cn_, head_, {key}) != 0) return false;
    if (!w_.document) return true;
    const QList<QVariant> rowKeys =
        keysOf(QStringLiteral("SELECT SQZ FROM ") + rows_ + " WHERE NUMERO_DOC = ?", {key});
    if (core::lockKeysForTransaction(cn_, rows_, rowKeys) != 0) return false;
    const QList<QVariant> doccKeys =
        keysOf(QStringLiteral("SELECT SQZ FROM ") + docc_ + " WHERE TIPOSQL = ? AND NUMERO_DOC = ?",
               {t_.kind, key});
    return core::lockKeysForTransaction(cn_, docc_, doccKeys) == 0;
  }

  // Deletes the rows of `table` that `where` selects, once they are locked.
  void remove(const QString& table, const QString& where, const QVariantList& params) {
    core::writeLockedRows(cn_, table, where, params, [&] {
      cn_->Execute(QStringLiteral("DELETE FROM ") + table + " WHERE " + where, params);
    });
  }

  // The open rows of an order whose fulfilment is unknown give their stock effects back, in
  // the document's transaction; false when an undo was refused (the transaction is then
  // rolled back whole).
  bool undoOpenRows(const db::RecordsetPtr& head, qlonglong key) {
    if (conversion::number(*head, "NOMOVMAG") != 0) return true;
    auto rows = db::Recordset::create();
    rows->Open(QStringLiteral("SELECT * FROM ") + rows_ +
                   " WHERE NUMERO_DOC = ? AND NUMERO <> 0 AND QUANTITA > 0 AND "
                   "(RUN IS NULL OR RUN = 0) ORDER BY SQZ",
               cn_, db::adOpenKeyset, db::adLockOptimistic, {key});
    for (; !rows->eof(); rows->MoveNext())
      if (CancArtt(host_, QString::number(code_), head, rows) != -1) return false;
    return true;
  }

  // The native path of an attachment file the deletion removes: one inside the documents
  // folder; a file elsewhere is reported and stays.
  QString removableFile(const QString& designed) {
    bool exists = false;
    const QString native = insideDocumentsFolder(designed, exists);
    if (!exists) return QString();
    if (native.isEmpty()) {
      core::MsgErroreSect(
          core::ErrObject::from(std::runtime_error(
              QString("the attachment file " + designed + " lies outside the documents folder " +
                      core::documentsFolder() + ": it was not deleted")
                  .toStdString())),
          QStringLiteral("Sect. EseScarr()"));
      return QString();
    }
    return native;
  }

  ConversionEngine& host_;
  int code_;
  const RangeWindow& w_;
  RangeTables t_;
  QString catalog_;
  db::ConnectionPtr cn_;
  bool ownConnection_ = true;
  QString head_, rows_, docc_;  // the tables as statements on cn_ name them
};

}  // namespace

void EseScarr(ConversionEngine& frmX, int ap1, qlonglong& ap11, qlonglong ap12, int ChkIP) {
  Q_UNUSED(ChkIP);
  ui::Hourglass hourglass;
  bool handled = false;
  bool complete = false;
  bool held = false;
  try {
    const RangeWindow* w = rangeWindowOf(ap1);
    QWidget* window = w ? core::formAperti().find(core::codeToKey(ap1)) : nullptr;
    auto* mov = window ? window->findChild<db::DataControl*>(QStringLiteral("DatMov")) : nullptr;
    if (!w || !mov || !mov->recordset() || !mov->recordset()->ActiveConnection())
      throw std::runtime_error("the window of the records to delete is not open");
    auto* movv = window->findChild<db::DataControl*>(QStringLiteral("DatMovv"));
    RangeDelete run(frmX, ap1, *w, *mov);
    // The keys: the range, or for the reports every record of the window's list.
    QList<qlonglong> keys;
    if (ap1 == 602) {
      db::Recordset& list = *mov->recordset();
      if (list.RecordCount() > 0)
        for (list.MoveFirst(); !list.eof(); list.MoveNext())
          keys << conversion::value(list, "NUMERO_DOC").toLongLong();
    } else {
      for (qlonglong n = ap11; n <= ap12; ++n) keys << n;
    }
    for (int i = 0; i < keys.size(); ++i) {
      if (ap1 != 602) ap11 = keys.at(i);
      const RangeDelete::Outcome done = run.unload(keys.at(i));
      if (done == RangeDelete::Held) held = true;
      if (done == RangeDelete::Missing && i == 0) {
        ui::Dialogs::msgBox(core::DizionMsg(8), ui::vbInformation, QStringLiteral("Zumel"));
        return;
      }
      handled = true;
      ui::DoEvents();
    }
    if (ap1 == 602 && keys.isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(8), ui::vbInformation, QStringLiteral("Zumel"));
      return;
    }
    complete = true;
    if (keys.isEmpty()) return;
    mov->recordset()->Requery();
    if (movv && movv->recordset()) movv->recordset()->Requery();
    // A document left whole because another workstation held one of its records was named
    // with its holder: the range is not reported done.
    if (!held) ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation, QStringLiteral("Zumel"));
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. EseScarr()"));
  }
  if (!complete && handled)
    ui::Dialogs::msgBox(core::DizionMsg(1572), ui::vbInformation, QStringLiteral("Zumel"));
}

}  // namespace docengine
