// The deletion of a contract with everything that hangs on it: its service rows, attachments
// and e-mail addresses, and in every year's tables its activity reports (with their rows and
// attachments) and its service calls, then the contract itself. All of it goes in one
// transaction or nothing does: a record another workstation holds, or any failure, stops the
// deletion with the step's name (and the holder) and leaves every table as it was. The
// attachment files the system made go only once the transaction has committed.

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include "contracts/frmCContratti.h"
#include "core/data/dbopen.h"
#include "core/data/lockerror.h"
#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/listcard.h"
#include "office/docfiles.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// A step of the deletion failed; what it reported is shown already when `shown`.
struct StepFailed {
  bool shown;
};

// The two-digit years of the activity-row and call tables of the catalog, newest first.
QStringList yearsOf(const db::ConnectionPtr& cn) {
  static const QRegularExpression kYearTable(QStringLiteral("^tb(movv|chiam)(\\d\\d)$"),
                                             QRegularExpression::CaseInsensitiveOption);
  QSet<QString> years;
  for (const QString& name : core::tablesOfCatalog(cn)) {
    const QRegularExpressionMatch m = kYearTable.match(name);
    if (m.hasMatch()) years.insert(m.captured(2));
  }
  QStringList out(years.begin(), years.end());
  std::sort(out.begin(), out.end(), std::greater<QString>());
  return out;
}

class ContractDeletion {
 public:
  ContractDeletion(db::ConnectionPtr cn, qlonglong number)
      : cn_(std::move(cn)), number_(number), tables_(core::tablesOfCatalog(cn_)) {}

  // The deletion inside the caller's transaction; throws StepFailed or DbError.
  void run() {
    step_ = QStringLiteral("Lock record");
    if (core::lockKeysForTransaction(cn_, QStringLiteral("tbContratti"), {number_}) != 0)
      throw StepFailed{true};
    step_ = QStringLiteral("Services-Articles");
    remove(QStringLiteral("tbElencoServ"), QStringLiteral("NUMERO_DOC"), number_);
    step_ = QStringLiteral("Adds documents");
    attachments(QStringLiteral("600"), QString(), number_);
    step_ = QStringLiteral("E-Mail");
    remove(QStringLiteral("tbEmail"), QStringLiteral("CODICE"), number_);
    step_ = QStringLiteral("Activities, Calls");
    for (const QString& yy : yearsOf(cn_)) {
      const QString heads = QStringLiteral("tbMov") + yy;
      if (exists(heads)) {
        QList<qlonglong> reports;
        QSqlQuery q = cn_->exec(QStringLiteral("SELECT NUMERO_DOC FROM ") + heads +
                                    QStringLiteral(" WHERE NUMERO_DOC1 = ?"),
                                {number_});
        while (q.next()) reports << q.value(0).toLongLong();
        q.finish();
        for (qlonglong report : reports) {
          if (exists(QStringLiteral("tbMovv") + yy))
            remove(QStringLiteral("tbMovv") + yy, QStringLiteral("NUMERO_DOC"), report);
          attachments(QStringLiteral("602"), yy, report);
          remove(heads, QStringLiteral("NUMERO_DOC"), report);
        }
      }
      if (exists(QStringLiteral("tbChiam") + yy))
        remove(QStringLiteral("tbChiam") + yy, QStringLiteral("NUMERO_DOC"), number_);
    }
    step_ = QStringLiteral("Lock record");
    remove(QStringLiteral("tbContratti"), QStringLiteral("NUMERO_DOC"), number_);
  }

  const QString& step() const { return step_; }

 private:
  bool exists(const QString& table) const {
    for (const QString& t : tables_)
      if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
  }

  // Deletes the rows of `table` whose `column` is `value`, once they are locked.
  void remove(const QString& table, const QString& column, qlonglong value) {
    const QString where = column + QStringLiteral(" = ?");
    core::writeLockedRows(cn_, table, where, {value}, [&] {
      cn_->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where,
                   {value});
    });
  }

  // The attachment rows of a record (the contract's own have no kind, an activity report's
  // the two digits of its year), in the transaction; their files follow its commit.
  void attachments(const QString& area, const QString& kind, qlonglong key) {
    if (office::DocCmdCancC(area, core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                            QStringLiteral("tbDocc"), kind, key, QString()) != 0)
      throw StepFailed{true};
  }

  db::ConnectionPtr cn_;
  qlonglong number_;
  QStringList tables_;
  QString step_;
};

}  // namespace

void frmCContratti::CancContratto() {
  core::runProcedure(QStringLiteral("Sect. CancContratto()"), [&] {
    if (!hasContract()) {
      core::ListCard::showMessage(5);
      return;
    }
    if (!core::ListCard::askMessage(985)) return;
    if (DatMov->recordset()->field("STATO0").Value().toInt() == 0 &&
        !core::ListCard::askMessage(992))
      return;
    // The card gives its contract up first: the deletion takes its own locks.
    if (SSTab1->Tab() == 1) {
      SSTab1->setTab(0);
      if (SSTab1->Tab() != 0 || !hasContract()) return;
    }
    const qlonglong number = currentNumber();
    ui::Hourglass wait;
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr,
                        core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"), QString(), cn,
                        none) != 0)
      return;
    GridMov->setEnabled(false);
    ContractDeletion deletion(cn, number);
    bool deleted = false;
    {
      db::TransactionScope tx(cn);
      try {
        deletion.run();
        tx.commit();
        deleted = true;
      } catch (const StepFailed&) {
        tx.rollback();
      } catch (const db::DbError& e) {
        tx.rollback();
        const QString section = QStringLiteral("[ ") + deletion.step() + QStringLiteral(" ]");
        int lockFlag = 0;
        if (e.kind() == db::DbErrorKind::LockConflict)
          core::MsgErroreBlocco(cn, core::ErrObject::from(e), lockFlag, section);
        else
          core::MsgErroreSect(core::ErrObject::from(e), section);
      } catch (const std::exception& e) {
        tx.rollback();
        core::MsgErroreSect(core::ErrObject::from(e),
                            QStringLiteral("[ ") + deletion.step() + QStringLiteral(" ]"));
      }
    }
    cn->Close();
    GridMov->setEnabled(true);
    if (!deleted) return;
    const db::RecordsetPtr list = DatMov->recordset();
    list->Requery();
    Segnalibro = QVariant();
    if (list->RecordCount() > 0) {
      list->MoveLast();
      Segnalibro = list->Bookmark();
    }
  });
}

}  // namespace contracts
