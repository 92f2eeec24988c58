#include "docengine/lines.h"

#include <initializer_list>
#include <memory>

#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/procedure.h"
#include "docengine/controls.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace docengine {

namespace db = platform::db;

namespace {

bool isCode(const QString& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == QLatin1String(c)) return true;
  return false;
}

bool hasField(db::Recordset& rs, const char* name) {
  return rs.fields().contains(QLatin1String(name));
}

// The defaults of an inserted row by the caller's type code.
void insertedRowDefaults(const QString& code, const QString& headerField, db::Recordset& head,
                         db::Recordset& row, RowsGrid* grid) {
  const core::Session& s = core::session();
  if (!headerField.isEmpty()) row(headerField) = head(headerField).Value();
  if (code == QLatin1String("6001")) {
    row("TIPOCONTO") = QVariant();
    row("DATACONS") = head("DATA").Value();
    return;
  }
  if (code == QLatin1String("8001")) {
    row("TIPOCONF") = head(headerField).Value();
    row("TIPOCAMPO") = QStringLiteral("C");
  }
  if (code == QLatin1String("302")) {
    row("DAREAVERE") = QStringLiteral("D");
    row("IMPORTO") = 0;
    row("IMPORTO1") = QVariant();
  }
  if (isCode(code, {"300", "302", "3007", "4001", "8000", "8001", "6001"})) return;
  if (code != QLatin1String("3102")) row("UNITA_MIS1") = QString();
  if (!isCode(code, {"400", "3002", "3102"})) row("CODICE_IVA") = double(s.PercIva);
  if (!isCode(code, {"15", "400", "3002", "3102"})) {
    row("ALIQCOD") = s.IvaCod;
    if (!head("PERC_IVA").Value().isNull()) {
      row("CODICE_IVA") = head("PERC_IVA").Value();
      row("ALIQCOD") = head("ALIQCOD").Value();
      row("PERC_IND") = head("PERC_IND").Value();
    }
  }
  if (isCode(code, {"3000", "3001"})) row("TIPO") = QStringLiteral("V");
  if (code == QLatin1String("3002") && grid) row("UNITA_MIS11") = grid->unitToolText();
  if (code == QLatin1String("15")) row("STAMPA") = 1;
  if (isCode(code, {"5", "6", "7", "3000", "3001", "4000"})) {
    row("DATACONS") = head("DATA").Value();
    const QVariant cons = head("DATACONS").Value();
    if (code != QLatin1String("5") && !cons.isNull() && !cons.toString().trimmed().isEmpty())
      row("DATACONS") = cons;
  }
  if (code == QLatin1String("400")) {
    row("NUMERO") = head("NUMERO").Value();
    row("ORD") = QVariant();
  }
  if (!isCode(code, {"3002", "3102"})) {
    row("VX00") = QVariant();
    for (int i = 1; i <= 10; ++i)
      if (hasField(row, qPrintable(QStringLiteral("VX") + QString::number(i))))
        row(QStringLiteral("VX") + QString::number(i)) = QVariant();
    if (code == QLatin1String("6")) {
      const QString ref = head("RIFVSOFF").Value().toString().trimmed();
      if (!ref.isEmpty()) row("NOTE10") = ref.left(20);
    }
  }
}

// The rows of another table tied to a document row by its SQZ, moved with the row's contents
// from `fromSqz` to `toSqz`: a supplier order's traceability rows (tbTraccOrdOF) and the notes
// of list items (tbListtNote). Each row is written through a recordset, so one that another
// workstation holds refuses the move.
void moveTiedRows(const QString& code, const db::ConnectionPtr& cn, qlonglong fromSqz,
                  qlonglong toSqz) {
  QString sql;
  if (code == QLatin1String("7"))
    sql = QStringLiteral(
        "SELECT SQZ1, SQZ, RIFORD, QUANTITA FROM tbTraccOrdOF WHERE SQZ = ? "
        "ORDER BY SQZ1");
  else if (code == QLatin1String("3007"))
    sql = QStringLiteral("SELECT ID, SQZ FROM tbListtNote WHERE SQZ = ? ORDER BY ID");
  else
    return;
  auto tied = db::Recordset::create();
  tied->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, {fromSqz});
  for (; !tied->eof(); tied->MoveNext()) {
    tied->field(QStringLiteral("SQZ")) = toSqz;
    tied->Update();
  }
  tied->Close();
}

}  // namespace

int Spazz1(const QString& vrf, const QString& headerField, const QString& keyField,
           const db::RecordsetPtr& header, const db::RecordsetPtr& rows, int gridPosition,
           RowsGrid* grid) {
  const QString code = vrf.trimmed();
  const QString key = keyField.trimmed().isEmpty() ? QStringLiteral("SQZ") : keyField.trimmed();
  db::ConnectionPtr cn;
  // The insertion joins a transaction open on the rows' connection (a posting that adds a
  // row); otherwise it has one of its own.
  std::unique_ptr<db::TransactionScope> tx;
  auto giveUp = [&] {
    const bool joined = tx && tx->joined();
    // A joined transaction is marked: its owner's commit then rolls the insertion back.
    if (tx) tx->rollback();
    tx.reset();
    // The rows as they are stored: every change of the insertion was rolled back.
    if (rows->EditMode() != db::adEditNone) rows->CancelUpdate();
    try {
      rows->Requery();
    } catch (const std::exception&) {
      // A joined transaction that the server refused serves nothing more before its end.
      if (!joined) throw;
    }
  };
  const int result = core::runProcedureBox(QStringLiteral("Sect. Spazz1()"), [&] {
    try {
      const bool atEnd = rows->bof() || rows->eof();
      const qlonglong r = atEnd ? 0 : rows->field(key).toLongLong();
      cn = rows->ActiveConnection();
      tx = std::make_unique<db::TransactionScope>(cn);
      rows->AddNew();
      if (!headerField.isEmpty()) rows->field(headerField) = header->field(headerField).Value();
      rows->Update();
      if (r != 0 && rows->RecordCount() > 1) {
        // Contents move down one row while the keys stay: each row from the new last one up
        // to the current one takes the contents of the row before it.
        auto copy = rows->disconnectedCopy();
        copy->MoveLast();
        copy->MovePrevious();
        rows->MoveLast();
        while (!rows->bof() && !copy->bof() && rows->field(key).toLongLong() != r) {
          if (core::CopiaRecord(10, rows, copy, key, 0) != 0) {
            giveUp();
            return -1;
          }
          rows->Update();
          moveTiedRows(code, cn, copy->field(key).toLongLong(), rows->field(key).toLongLong());
          rows->MovePrevious();
          copy->MovePrevious();
        }
        if (code != QLatin1String("300") && core::CopiaRecord(5, rows, rows, key, 0) != 0) {
          giveUp();
          return -1;
        }
      }
      if (!code.isEmpty()) {
        insertedRowDefaults(code, headerField, *header, *rows, grid);
        rows->Update();
      }
      const qlonglong inserted = rows->field(key).toLongLong();
      tx->commit();
      tx.reset();
      // The commit is where a busy database refuses: only now is the row really there.
      rows->Requery();
      rows->Find(key + QStringLiteral(" = ") + QString::number(inserted));
      if (!code.isEmpty() && gridPosition != 0 && code != QLatin1String("302") && grid) {
        if (isCode(code, {"3000", "3001"}))
          grid->scroll(0, 2, 1, gridPosition);
        else
          grid->scroll(2, 3, 1, gridPosition);
        if (code != QLatin1String("3007")) grid->focusRowsBar();
      }
      return 0;
    } catch (...) {
      giveUp();
      throw;
    }
  });
  return result;
}

void CancRecMov(int mode, const db::RecordsetPtr& rows) {
  core::runProcedure(QStringLiteral("Sect. CancRecMov()"), [&] {
    if (rows->bof() || rows->eof()) return;
    QVariant following;
    if (mode > 0 && rows->RecordCount() > 1) {
      const QVariant here = rows->Bookmark();
      rows->MoveNext();
      if (!rows->eof()) following = rows->field(QStringLiteral("SQZ")).Value();
      rows->setBookmark(here);
    }
    int lockFlag = 0;
    if (core::BlockDBAdo(3, rows, QString(), lockFlag) != 0) return;
    if (mode == 10) rows->Requery();
    if (!following.isNull()) {
      rows->MoveFirst();
      rows->Find(QStringLiteral("SQZ = ") + QString::number(following.toLongLong()));
      if (!rows->eof()) return;
    }
    if (rows->RecordCount() > 0) rows->MoveLast();
  });
}

void SettCursA(db::Recordset& rows, RowsGrid& grid) {
  core::runProcedure(QStringLiteral("Sect. SettCursA()"), [&] {
    if (!grid.isEnabled()) return;
    if (rows.RecordCount() > 0) rows.MoveLast();
    const bool kinds =
        grid.firstColumnField().compare(QLatin1String("TIPO"), Qt::CaseInsensitive) == 0;
    const int findA = core::session().FindA;
    int column = kinds ? 0 : 1;
    if (findA == 1 || findA == 61)
      column = kinds ? 1 : 2;
    else if (findA == 2 || findA == 62)
      column = kinds ? 2 : 3;
    grid.setColumn(column);
    grid.setFocus();
  });
}

}  // namespace docengine
