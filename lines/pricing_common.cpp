/*
 * Gives both pricing procedures tolerant access to their data. The caller's header is reached
 * through the list of open windows, and a missing link on the way ends as nullptr. The column
 * readers accept that nullptr, so a line without a document reads nulls and zeros instead of
 * failing. Statements run with bound values, on the article list's own connection where it has
 * one.
 */
#include "lines/pricing_common.h"

#include <QDate>
#include <QLineEdit>

#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "docengine/documents.h"
#include "lines/frmSeekA.h"
#include "pickers/selectionhosts.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"

namespace lines::pricing {

namespace db = platform::db;

db::RecordsetPtr header(const frmSeekA& w) {
  QWidget* caller = core::formAperti().find(w.callerKeyOfCode());
  pickers::SelectionCaller* host = caller ? pickers::selectionCallerOf(caller) : nullptr;
  if (!host || !host->selectionDocument() || !host->selectionDocument()->DatMov) return nullptr;
  const db::RecordsetPtr head = host->selectionDocument()->DatMov->recordset();
  if (!head || !head->isOpen() || head->bof() || head->eof()) return nullptr;
  return head;
}

QVariant at(const db::RecordsetPtr& rs, const QString& column) {
  // The row is tested before the column, because bof or eof leaves no current row to read.
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof() || !rs->fields().contains(column))
    return QVariant();
  return rs->field(column).Value();
}

double num(const db::RecordsetPtr& rs, const QString& column) {
  const QVariant v = at(rs, column);
  return v.isNull() ? 0 : v.toDouble();
}

bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

void put(QLineEdit* field, double value) { field->setText(core::CStrNum(value)); }

db::RecordsetPtr rows(const frmSeekA& w, const QString& sql, const QVariantList& values) {
  const db::RecordsetPtr list = w.DatSeekA->recordset();
  db::RecordsetPtr rs = db::Recordset::create();
  if (list && list->ActiveConnection())
    rs->Open(sql, list->ActiveConnection(), db::adOpenForwardOnly, db::adLockReadOnly, values);
  else
    rs->Open(sql, w.DatSeekA->ConnectionString(), db::adOpenForwardOnly, db::adLockReadOnly,
             values);
  return rs;
}

QString documentDay(const db::RecordsetPtr& head) {
  const QDate d = docengine::documentDate(at(head, "DATA").toString().trimmed());
  // Callers must test for the empty text: PrezCar then drops its validity condition, while
  // customerRow gives up the customer list.
  return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

}  // namespace lines::pricing
