/*
 * Builds the text items a report run takes from the session's arrays: formulas, selection
 * conditions and name+value parameters. The builders return or extend plain strings, and
 * clearReportArrays() blanks the shared arrays afterwards.
 */
#include "print/rptinputs.h"

#include <QDate>

#include "core/session/session.h"

namespace print {

QString dateFormula(const QString& name, const QDate& date) {
  return name + QStringLiteral("+Date(") + QString::number(date.year()) + QLatin1Char(',') +
         QString::number(date.month()) + QLatin1Char(',') + QString::number(date.day()) +
         QLatin1Char(')');
}

qlonglong codeNumber(const QString& text) {
  const QString t = text.trimmed();
  qsizetype end = 0;
  // One sign and then digits are kept, so "-12/A" gives -12; a text with no leading digits gives 0
  // because the conversion fails.
  if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+'))) ++end;
  while (end < t.size() && t[end].isDigit()) ++end;
  return t.left(end).toLongLong();
}

QString formulaText(QString text) {
  // With inner apostrophes replaced, the two added below are the only straight ones.
  text.replace(QLatin1Char('\''), QChar(0x2019));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

void addCondition(QString& selection, const QString& condition) {
  if (!selection.isEmpty()) selection += QStringLiteral(" AND ");
  selection += condition;
}

void addParameter(RptTexts10& params, const QString& name, const QString& value) {
  for (QString& item : params)
    if (item.isEmpty()) {
      item = name + QLatin1Char('+') + value;
      return;
    }
}

void clearReportArrays() {
  core::Session& s = core::session();
  for (auto* a : {&s.StmpTabelle, &s.StmpFormule, &s.StmpSort})
    for (QString& t : *a) t.clear();
  for (QString& t : s.StmpParam) t.clear();
}

}  // namespace print
