#include "docengine/rangedelete.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/session/sharedpaths.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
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

// Deletes every row of `rs`; a row held by another workstation stays in place.
void deleteUnlessHeld(db::Recordset& rs) {
  for (; !rs.eof(); rs.MoveNext()) {
    try {
      rs.Delete();
    } catch (const std::exception& e) {
      if (!isLockConflict(e)) throw;
    }
  }
}

// An attachment file to delete once its document is gone.
struct AttachmentFile {
  QString designed;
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
    cn_ = db::Connection::create();
    cn_->Open(mov.recordset()->ActiveConnection()->ConnectionString());
    core::lockRegistryFor(cn_);
  }
  ~RangeDelete() {
    try {
      cn_->Close();
    } catch (const std::exception&) {
    }
  }

  enum Outcome { Missing, Kept, Deleted };

  Outcome unload(qlonglong key) {
    auto head = db::Recordset::create();
    head->Open(QStringLiteral("SELECT * FROM ") + t_.head + " WHERE " + t_.key + " = ?", cn_,
               db::adOpenKeyset, db::adLockOptimistic, {key});
    if (head->eof()) return Missing;
    const QVariant fulfilled = conversion::value(*head, "RUNDOC");
    if (w_.fulfilment && !(w_.stockUndo && fulfilled.isNull()) &&
        (fulfilled.isNull() || fulfilled.toDouble() == 0)) {
      refuse(conversion::value(*head, t_.key));
      return Kept;
    }
    if (w_.stockUndo && fulfilled.isNull() && !undoOpenRows(key)) {
      refuse(conversion::value(*head, t_.key));
      return Kept;
    }
    QList<AttachmentFile> files;
    // One document, one transaction (joined when one is open on the connection).
    db::TransactionScope tx(cn_);
    {
      if (w_.document) {
        auto rows = db::Recordset::create();
        rows->Open(QStringLiteral("SELECT * FROM ") + t_.rows + " WHERE NUMERO_DOC = ?", cn_,
                   db::adOpenKeyset, db::adLockOptimistic, {key});
        deleteUnlessHeld(*rows);
        auto docs = db::Recordset::create();
        docs->Open(QStringLiteral("SELECT * FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?"), cn_,
                   db::adOpenKeyset, db::adLockOptimistic, {t_.kind, key});
        for (; !docs->eof(); docs->MoveNext()) {
          const QString pathh = conversion::text(*docs, "PATHH").trimmed();
          if (!pathh.isEmpty() && conversion::text(*docs, "RETE").trimmed().isEmpty())
            files << AttachmentFile{core::sharedDrive() + pathh};
        }
        docs->Requery();
        deleteUnlessHeld(*docs);
      }
      head->Requery();
      if (!head->eof()) head->Delete();
      tx.commit();
    }
    // The files go only now that their document is gone.
    for (const AttachmentFile& f : files) removeFile(f.designed);
    return Deleted;
  }

 private:
  void refuse(const QVariant& key) {
    ui::Dialogs::msgBox(core::DizionMsg(256) + " (" +
                            (key.isNull() ? QStringLiteral("...") : key.toString()) + ")!",
                        ui::vbInformation, QStringLiteral("Zumel"));
  }

  // The open rows of an order whose fulfilment is unknown give their stock effects back, and
  // each row so undone is deleted at once; false when an undo was refused (the rows left keep
  // their effects).
  bool undoOpenRows(qlonglong key) {
    auto head = db::Recordset::create();
    head->Open(QStringLiteral("SELECT * FROM ") + t_.head + " WHERE NUMERO_DOC = ?", cn_,
               db::adOpenKeyset, db::adLockOptimistic, {key});
    if (conversion::number(*head, "NOMOVMAG") != 0) return true;
    auto rows = db::Recordset::create();
    rows->Open(QStringLiteral("SELECT * FROM ") + t_.rows +
                   " WHERE NUMERO_DOC = ? AND NUMERO <> 0 AND QUANTITA > 0 AND "
                   "(RUN IS NULL OR RUN = 0) ORDER BY SQZ",
               cn_, db::adOpenKeyset, db::adLockOptimistic, {key});
    while (!rows->eof()) {
      if (CancArtt(host_, QString::number(code_), head, rows) != -1) return false;
      rows->Delete();
      rows->MoveNext();
    }
    return true;
  }

  void removeFile(const QString& designed) {
    bool exists = false;
    const QString native = insideDocumentsFolder(designed, exists);
    if (!exists) return;
    if (native.isEmpty()) {
      core::MsgErroreSect(
          core::ErrObject::from(std::runtime_error(
              QString("the attachment file " + designed + " lies outside the documents folder " +
                      core::documentsFolder() + ": it was not deleted")
                  .toStdString())),
          QStringLiteral("Sect. EseScarr()"));
      return;
    }
    QFile::remove(native);
  }

  ConversionEngine& host_;
  int code_;
  const RangeWindow& w_;
  RangeTables t_;
  db::ConnectionPtr cn_;
};

}  // namespace

void EseScarr(ConversionEngine& frmX, int ap1, qlonglong& ap11, qlonglong ap12, int ChkIP) {
  Q_UNUSED(ChkIP);
  ui::Hourglass hourglass;
  bool handled = false;
  bool complete = false;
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
    ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation, QStringLiteral("Zumel"));
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. EseScarr()"));
  }
  if (!complete && handled)
    ui::Dialogs::msgBox(core::DizionMsg(1572), ui::vbInformation, QStringLiteral("Zumel"));
}

}  // namespace docengine
