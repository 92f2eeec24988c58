/*
 * Supplies the small conversions that the analyses build their queries from, turning table names,
 * stored date texts and typed window values into SQL pieces or bound values, and registers all the
 * analyses. registerBiAnalyses has to run before the first run, or ElabProces finds no function
 * for a number.
 */
#include "office/bi_common.h"

#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/values/datefield.h"
#include "docengine/documents.h"
#include "office/frmStatBI.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace office::bi {

BiQuery biQuery(const QString& procedure, const QString& database, const QStringList& logFirst) {
  BiQuery q;
  q.procedure = procedure;
  q.database = database;
  q.logFirst = logFirst;
  return q;
}

QString catalog(const QString& family) {
  QString name = family;
  core::ElabNomeDB(name, core::session().PathDitta);
  return name;
}

QString dateIso(const QString& table, const QString& column) {
  // dateSql checks the column's name and gives the installation's order.
  const QString plain = docengine::dateSql(column);
  // The text from dateSql has to begin with exactly this head: it is cut off and put back with the
  // table in front of the column.
  const QString head = QStringLiteral("ZDATE(");
  if (!platform::db::sql::isIdentifier(table))
    throw std::invalid_argument("invalid table name: " + table.toStdString());
  return head + table + u'.' + plain.mid(head.size());
}

QString dateShown(const QString& qualifiedColumn, int yearDigits) {
  return QStringLiteral("substr(") + qualifiedColumn + QStringLiteral(", 1, 2) || '/' || substr(") +
         qualifiedColumn + QStringLiteral(", 3, 2) || '/' || substr(") + qualifiedColumn +
         QStringLiteral(", 5, ") + QString::number(yearDigits) + u')';
}

QDate maskDate(const platform::ui::MaskEdBox* box) {
  // A partly filled box counts as empty and gives a null date, which isoValue turns into a null
  // value.
  if (maskDigits(box).size() < 6) return {};
  return core::ReadDateText(box->Text().trimmed());
}

QVariant isoValue(const QDate& date) {
  return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

QString yearSuffix(const QString& year) { return year.trimmed().right(2); }

qlonglong typedNumber(const QString& text) {
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok);
  // Zero, negative, overflowing and non-numeric input all give 0.
  return ok && n > 0 ? n : 0;
}

void information(const QString& text) {
  platform::ui::Dialogs::msgBox(text, platform::ui::vbInformation,
                                platform::ui::Dialogs::programTitle());
}

void registerBiAnalyses() {
  registerInvoiceAnalyses();
  registerOrderAnalyses();
  registerMasterAnalyses();
  registerBankAnalysis();
}

}  // namespace office::bi
