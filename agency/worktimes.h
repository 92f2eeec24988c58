#pragma once
// The times of the timesheets: an entry or exit as typed in a time box ("08.30", "08:30" in
// installations whose country is "US"), the minutes of an entry/exit pair and the hours of a
// day; the year's timesheet tables.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;

namespace platform::ui {
class ToolBands;
}

namespace agency {

// True in installations whose country is "US" (month-first dates, "08:30" times).
bool usInstallation();

// The minutes after midnight of a time text: at least five characters, the separator (`sep`)
// third, hours 0 to 23 and minutes 0 to 59; none for any other text.
std::optional<int> timeMinutes(const QString& text, QChar sep = QLatin1Char('.'));
// True for a text with nothing typed in it (blanks and the boxes' prompt characters only).
bool blankTime(const QString& text);
// An entry/exit pair counts its minutes from entry to exit plus one (08.00-12.00 is 241);
// a pair with either time missing counts nothing.
int pairMinutes(const QString& entry, const QString& exit, QChar sep = QLatin1Char('.'));
// The hours and hundredths of a number of minutes, rounded to two decimals.
double hoursOf(int minutes);

// The table of year `yy` (two digits) of a timesheet family ("tbAgMov", "tbAgMovv",
// "tbAgMovCnd"); throws for a year that is not two digits.
QString yearTable(const QString& base, const QString& yy);
// The two digits of a four-digit year text ("2026" -> "26").
QString yearDigits(const QString& year);
// The date of `day` in `month` of the year whose two last digits are `yy`; null when the
// month has no such day.
QDate monthDay(int day, int month, const QString& yy);
// The weekday name of a date (Sunday = 1 in the dictionary's list).
QString weekdayName(const QDate& date);

// The years that have a timesheet day table, newest first, into the combo tool "Anno" of the
// band "Principale" of `bar` (the working year selected), without a change event.
void fillTimesheetYears(platform::ui::ToolBands* bar);
// Esc closes the timesheet windows: `close` runs and the key is taken; false for other keys.
bool escapeCloses(QKeyEvent* event, const std::function<void()>& close);

}  // namespace agency
