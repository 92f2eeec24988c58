#pragma once
// Format: numbers and dates written with the display patterns of the program's controls and
// reports ("#,###.#0", "000", "0#-##-##", "hh:mm", "dd/mm/yy", "hh:mm AM/PM" ...).
//
// Numbers: "0" a digit always shown, "#" a digit shown when significant, "." the decimal
// point (the first one), "," between integer placeholders the thousands grouping, "%" the
// value times 100, "\x" and "..." literals, every other character a literal; up to three
// sections separated by ";" (positive; negative, written without its own minus; zero).
// The value is rounded half away from zero on its decimal text, as Arrotonda does. Like the
// original run time, "#" placeholders alone write nothing for a zero integer part (0 with
// "#,###" is an empty text, 0.5 with "#,###.#0" is ",50"), and the decimal separator is
// written even when no fractional digit follows. Named formats: "General Number", "Fixed",
// "Standard", "Percent".
//
// Separators: the Italian decimal comma and thousands point for the country "IT", the point
// and comma elsewhere; `invariant` forces the point and comma whatever the country (texts
// written into SQL, files and exports).
//
// Dates and times: d dd ddd dddd, m mm mmm mmmm (minutes right after h/hh or before s/ss),
// y yy yyyy, h hh, n nn, s ss, AM/PM am/pm A/P a/p (a 12-hour clock), "/" and ":".
// Month and day names are Italian for the country "IT", English elsewhere.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace core {

QString Format(double value, const QString& pattern, bool invariant = false);
// A number written with the given decimal point and thousands separator (for callers that
// choose the separators by a rule of their own, as the export formats do).
QString FormatNumber(double value, const QString& pattern, QChar point, QChar group);
QString Format(const QDateTime& value, const QString& pattern);
QString Format(const QDate& value, const QString& pattern);
QString Format(const QTime& value, const QString& pattern);
// A variant: dates and times as dates, numbers (and texts that read as numbers) as numbers,
// a null or empty value as an empty text, any other text unchanged.
QString Format(const QVariant& value, const QString& pattern, bool invariant = false);

}  // namespace core
