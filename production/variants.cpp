/*
 * Fills or clears VAR and VAR1 on the component rows of a bill, after a yes/no question.
 * CaricaVarianti settles the batch filter, gets the rows and hands them to one VariantLoader,
 * which looks up a stock batch for each row and remembers components that had none.
 * ScaricaVarianti walks the rows in the same way but empties both fields. Both save row by row,
 * and a Refused thrown by a helper ends the run quietly, leaving the rows already updated as they
 * are.
 */
#include "production/variants.h"

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// An orderly stop: a refused save, reported by the lock layer.
struct Refused {};

// A column that is absent or null reads as empty text, so a record without LOTTO simply means no
// batch filter.
QString trimmedField(db::Recordset& rs, const char* field) {
  if (!rs.fields().contains(QLatin1String(field))) return QString();
  const QVariant v = rs.field(QLatin1String(field)).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}

// Opens ARTICOLI.mdf in the session's PathDitta folder; a nonzero result becomes Refused, so
// callers receive an opened connection or leave through their catch.
db::ConnectionPtr articoli() {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                      QString(), cn, none) != 0)
    throw Refused{};
  return cn;
}

// The rows of bill `bill` (its key along, so that they are written back).
void openBillRows(db::RecordsetPtr& rows, const db::ConnectionPtr& cn, const QVariant& bill,
                  const QString& fields) {
  // A new recordset replaces the one `rows` held, so whatever is needed from the old one must be
  // read before this call.
  rows = db::Recordset::create();
  rows->Open(QStringLiteral("SELECT ") + fields +
                 QStringLiteral(", SQZ FROM tbDistt WHERE NUMERO = ? ORDER BY SQZ"),
             cn, db::adOpenKeyset, db::adLockOptimistic, {bill});
}

// Saves a pending edit of the current row; a refusal stops the procedure.
void savePending(const db::RecordsetPtr& rows) {
  int flag = 0;
  if (core::BlockDBAdo(1, rows, QString(), flag) != 0) throw Refused{};
}

// Holds the connection, batch table and filter for one run. The same loader serves all bills of a
// list, so its warning state adds up across load() calls and is shown once at the end.
class VariantLoader {
 public:
  VariantLoader(db::ConnectionPtr cn, int deposit, QString batch)
      : cn_(std::move(cn)), batch_(std::move(batch)) {
    table_ = docengine::parcelTable(deposit > 0 ? QString::number(deposit) : QString());
  }

  // Every row of `rows`, from its first.
  void load(const db::RecordsetPtr& rows) {
    if (rows->RecordCount() <= 0) return;
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      QVariantList params{rows->field("NUMERO1").Value()};
      QString filter;
      if (!batch_.isEmpty()) {
        filter = QStringLiteral(" AND Var = ?");
        // The parameters follow the order of the question marks: NUMERO first, then Var, because
        // the filter text is inserted after the NUMERO condition.
        params << batch_;
      }
      // The oldest batch by its date, a batch without a date first, then by its order.
      const QString date = docengine::dateSql(QStringLiteral("DATA"));
      db::RecordsetPtr batches = db::Recordset::create();
      // Only the first record of this result is used, so the ORDER BY makes the choice: of two
      // batches with equal dates and SQZ 4 and 7, the one with 4 wins.
      batches->Open(QStringLiteral("SELECT VAR, VAR1 FROM ") + table_ +
                        QStringLiteral(" WHERE NUMERO = ? AND QUANTITA > 0") + filter +
                        QStringLiteral(" AND ((VAR IS NOT NULL AND RTRIM(VAR) <> '') OR (VAR1 IS "
                                       "NOT NULL AND RTRIM(VAR1) <> '')) ORDER BY CASE WHEN ") +
                        date + QStringLiteral(" IS NULL THEN 0 ELSE 1 END, ") + date +
                        QStringLiteral(", SQZ"),
                    cn_, db::adOpenStatic, db::adLockReadOnly, params);
      if (!batches->eof()) {
        savePending(rows);
        rows->field("VAR") = batches->field("VAR").Value();
        rows->field("VAR1") = batches->field("VAR1").Value();
        rows->Update();
      } else if (!batch_.isEmpty()) {
        // Keeps the first code found. The separate warn_ flag is needed because a row with an
        // empty CODICE leaves missing_ empty although a batch was lacking.
        if (missing_.isEmpty()) missing_ = trimmedField(*rows, "CODICE");
        warn_ = true;
      }
      ui::DoEvents();
    }
  }
  bool warn() const { return warn_; }
  const QString& missing() const { return missing_; }

 private:
  db::ConnectionPtr cn_;
  QString batch_;
  QString table_;
  QString missing_;
  bool warn_ = false;
};

}  // namespace

void CaricaVarianti(qlonglong bill, int deposit, db::RecordsetPtr& rows,
                    const db::RecordsetPtr& list) {
  db::ConnectionPtr own;
  try {
    // 1. The batch filter: the passed record's LOTTO, unless the rows are the caller's own.
    QString batch, note;
    // Must run before openBillRows, which puts the bill's rows in place of the record that carries
    // LOTTO.
    if (bill != 0 && rows && rows->isOpen() && !rows->eof() && !rows->bof())
      batch = trimmedField(*rows, "LOTTO");
    if (!batch.isEmpty())
      note = core::kCrLf + core::kCrLf + QLatin1Char('[') + core::DizionMsg(980) + QLatin1Char(']');
    // 2. The question.
    if (ui::Dialogs::msgBox(core::DizionMsg(982) + note, ui::vbYesNo | ui::vbQuestion,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
    // 3. The rows.
    ui::Hourglass busy;
    const QString fields = QStringLiteral("NUMERO1, CODICE, VAR, VAR1");
    if (bill > 0) {
      own = articoli();
      openBillRows(rows, own, bill, fields);
    }
    // 4. The batches of every row.
    VariantLoader loader(own ? own : articoli(), deposit, batch);
    if (bill == -1) {
      if (!own) own = articoli();
      if (list && list->isOpen() && list->RecordCount() > 0) {
        for (list->MoveFirst(); !list->eof(); list->MoveNext()) {
          openBillRows(rows, own, list->field("NUMERO").Value(), fields);
          loader.load(rows);
        }
        // 5. Back to the first article.
        list->MoveFirst();
      }
    } else {
      loader.load(rows);
      if (rows->RecordCount() > 0) rows->MoveFirst();
    }
    // 6. The components without a batch of the code asked for.
    if (loader.warn()) {
      // The hourglass object is still alive in this scope, so the pointer is restored before the
      // message waits for an answer.
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(1107) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
                              loader.missing() + QLatin1Char(']'),
                          ui::vbExclamation, QStringLiteral("Zumel"));
    }
  } catch (const Refused&) {
  } catch (const std::exception& e) {
    ui::restorePointer();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. CaricaVarianti()"));
  }
}

void ScaricaVarianti(qlonglong bill, db::RecordsetPtr& rows, const QString& caption) {
  try {
    if (ui::Dialogs::msgBox(
            core::DizionMsg(3) + core::kCrLf + QLatin1Char('[') + caption + QLatin1Char(']'),
            ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zumel")) != ui::vbYes)
      return;
    ui::Hourglass busy;
    if (bill > 0) openBillRows(rows, articoli(), bill, QStringLiteral("VAR, VAR1"));
    // With a bill number of 0 or less the caller's recordset is used as passed, and it may be
    // null.
    if (!rows || rows->RecordCount() <= 0) return;
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      savePending(rows);
      rows->field("VAR") = QString();
      rows->field("VAR1") = QString();
      rows->Update();
      ui::DoEvents();
    }
    rows->MoveFirst();
  } catch (const Refused&) {
  } catch (const std::exception& e) {
    ui::restorePointer();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ScaricaVarianti()"));
  }
}

}  // namespace production
