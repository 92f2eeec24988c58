/*
 * Converts typed times into minutes and hours, and two-digit years into table names and dates.
 * pairMinutes builds on blankTime and timeMinutes, and its result is in the unit hoursOf expects.
 * Unreadable times yield no value or zero, whereas a malformed year throws.
 */
#include "agency/worktimes.h"

#include <QKeyEvent>
#include <stdexcept>

#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/windows.h"
#include "platform/ui/toolbands.h"

namespace agency {

bool usInstallation() {
  return core::session().IsoPaese.trimmed().toUpper() == QLatin1String("US");
}

// Characters after the fifth are ignored. "08.30" gives 8 * 60 + 30 = 510.
std::optional<int> timeMinutes(const QString& text, QChar sep) {
  const QString t = text.trimmed();
  if (t.size() < 5 || t.at(2) != sep) return std::nullopt;
  bool okH = false, okM = false;
  const QString hh = t.left(2), mm = t.mid(3, 2);
  for (const QString& part : {hh, mm})
    for (const QChar c : part)
      if (!c.isDigit()) return std::nullopt;
  const int h = hh.toInt(&okH), m = mm.toInt(&okM);
  if (!okH || !okM || h > 23 || m > 59) return std::nullopt;
  return h * 60 + m;
}

bool blankTime(const QString& text) {
  for (const QChar c : text)
    if (c.isLetterOrNumber()) return false;
  return true;
}

// A half-typed time such as "0_.__" is not blank but fails to parse, so the pair still counts 0.
int pairMinutes(const QString& entry, const QString& exit, QChar sep) {
  if (blankTime(entry) || blankTime(exit)) return 0;
  const std::optional<int> in = timeMinutes(entry, sep), out = timeMinutes(exit, sep);
  if (!in || !out) return 0;
  return *out - *in + 1;
}

// Dividing by 60.0 keeps the fraction: 241 minutes are 4.0167, rounded to 4.02.
double hoursOf(int minutes) { return core::Arrotonda(minutes / 60.0, 2); }

// The year becomes part of a table name, which SQL cannot take as a parameter, so anything but two
// digits is refused.
QString yearTable(const QString& base, const QString& yy) {
  if (yy.size() != 2 || !yy.at(0).isDigit() || !yy.at(1).isDigit())
    throw std::invalid_argument("not a two-digit year: " + yy.toStdString());
  return base + yy;
}

QString yearDigits(const QString& year) { return year.trimmed().right(2); }

// "26" gives 2026 and "75" gives 2075 - 100 = 1975.
QDate monthDay(int day, int month, const QString& yy) {
  const int year = 2000 + yy.toInt();
  // The two-digit years 50 to 99 are those of the last century, as everywhere else.
  const int full = yy.toInt() >= 50 ? year - 100 : year;
  return QDate(full, month, day);
}

// Sunday is 7 in Qt, and 7 % 7 + 1 = 1; Saturday is 6 and becomes 7.
QString weekdayName(const QDate& date) {
  // Qt counts from Monday = 1; the dictionary's list from Sunday = 1.
  return core::MonthDayName(94, date.dayOfWeek() % 7 + 1);
}

void fillTimesheetYears(platform::ui::ToolBands* bar) {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    // "length" stands for the design's Len, on the names as the program spells them.
    core::ELabAnnTbs(QStringLiteral("CONTRATTI"),
                     QStringLiteral("SubString(Name, 1, 8) = 'tbAgMovv' AND length(Name) > 8"));
    // Keeps the bar's signals blocked until the procedure ends, so filling the combo does not look
    // like a user's choice.
    const QSignalBlocker quiet(bar);
    core::ActBarAnn(bar, core::kBand, QStringLiteral("Anno"), core::session().AnniTab);
  });
}

bool escapeCloses(QKeyEvent* event, const std::function<void()>& close) {
  if (event->key() != Qt::Key_Escape) return false;
  event->accept();
  close();
  return true;
}

}  // namespace agency
