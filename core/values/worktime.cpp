/*
 * Converts between the clock times typed in entry fields and the date-and-time texts of a record,
 * and derives hours and a total from them. DataOraIniz sets, outside Italy, the format through
 * which DataOraVis later shows each stored time. CalcolaOre goes the other way, through one of
 * three branches: a fixed cost, a single value box or a pair of times. Each branch leaves its
 * result in one local number, from which the shared step at the end works out the total.
 */
#include "core/values/worktime.h"

#include <QDateTime>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <optional>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace {

namespace ui = platform::ui;

bool isTimeField(const EntryField* f) {
  const QString n = f->name();
  return n.startsWith(QLatin1String("MaskDal")) || n.startsWith(QLatin1String("MaskAl"));
}

QString country() { return session().IsoPaese.trimmed().toUpper(); }

[[noreturn]] void timeTypeMismatch() { throw RuntimeError(13, QStringLiteral("Type mismatch")); }

// Needs exactly `count` digits at `pos`: a text that ends too early is unreadable, not a shorter
// number, so "083" read at 2 for 2 characters gives 0 with `ok` false.
int digitsAt(const QString& s, int pos, int count, bool* ok) {
  const QString part = s.mid(pos, count);
  bool good = part.size() == count;
  for (const QChar c : part) good = good && c.isDigit();
  if (ok) *ok = good;
  return good ? part.toInt() : 0;
}

// A stored date-and-time text ("15/12/26 08:30:00", "12/15/2026 08:30 AM") as a date.
QDateTime readStored(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  const QString t = v.toString().trimmed();
  const QLocale c = QLocale::c();
  // Tried in order, and the time part settles day against month: "03/04/26 08:30:00" fits the
  // first pattern and is 3 April, while "03/04/2026 08:30 AM" fits only the third and is 4 March.
  for (const char* f : {"dd/MM/yy HH:mm:ss", "dd/MM/yyyy HH:mm:ss", "MM/dd/yyyy hh:mm AP",
                        "MM/dd/yy hh:mm AP", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
    QDateTime dt = c.toDateTime(t, QLatin1String(f));
    if (dt.isValid()) {
      // Qt places a two-digit year in the 1900s by default, so its last two digits go through
      // FullYear for the century. The yyyy patterns keep the year they read.
      if (QString(QLatin1String(f)).contains(QLatin1String("yy ")) &&
          !QString(QLatin1String(f)).contains(QLatin1String("yyyy")))
        dt = QDateTime(QDate(FullYear(dt.date().year() % 100), dt.date().month(), dt.date().day()),
                       dt.time());
      return dt;
    }
  }
  timeTypeMismatch();
}

double numberOf(const QString& text) {
  bool ok = false;
  const double v = CDblNum(text, &ok);
  return ok ? v : 0;
}

double recordNumber(platform::db::Recordset& rs, const QString& field) {
  const QVariant v = rs.field(field).Value();
  return v.isNull() ? 0 : v.toDouble();
}

}  // namespace

void DataOraIniz(const std::vector<EntryField*>& windowFields, int& length) {
  auto body = [&] {
    length = 5;
    const QString c = country();
    if (c == QLatin1String("IT")) return;
    const bool us = c == QLatin1String("US");
    const QString format = us ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("hh:mm");
    const QString mask = us ? QStringLiteral("##:## &&") : QStringLiteral("##:##");
    length = static_cast<int>(mask.size());
    for (EntryField* f : windowFields) {
      if (!f || !isTimeField(f)) continue;
      f->setFormat(format);
      f->setMask(mask);
      f->setMaxLength(length);
    }
  };
  runProcedure(QStringLiteral("Sect. DataOraIniz()"), body);
}

void DataOraVis(const std::vector<EntryField*>& windowFields, platform::db::Recordset* rs) {
  auto body = [&] {
    for (EntryField* f : windowFields) {
      if (!f || !isTimeField(f)) continue;
      // Cleared first, so that a null or blank stored time leaves the box empty instead of showing
      // the previous record's time.
      f->setText(QString());
      if (!rs || f->tag().isEmpty()) continue;
      const QVariant v = rs->field(f->tag()).Value();
      if (v.isNull() || v.toString().trimmed().isEmpty()) continue;
      QString shown = Format(readStored(v), f->format());
      if (shown.size() >= 6) shown.remove(5, 1);  // "08:30 AM" -> "08:30AM"
      f->setText(shown);
    }
  };
  runProcedure(QStringLiteral("Sect. DataOraVis()"), body);
}

void CalcolaOre(EntryField& start, EntryField& end, const QString& dateText,
                platform::db::Recordset* rs, QTabWidget* tab, QString& fieldName,
                const QString* costControlValue, long minHours, QWidget* window) {
  QString step = QStringLiteral("Verifing ...");
  auto section = [&]() -> QString { return QStringLiteral("Sect. CalcolaOre() ") + step; };
  auto body = [&] {
    if (tab && tab->currentIndex() == 0) return;
    bool forzaVal = false;
    std::optional<bool> minimumApplied;  // empty: no minimum mark
    // Tested at the start because fieldName is also an output: an untagged pair of times
    // overwrites it with the hours. The false set here makes the cost step write OREMINFATT as 0
    // when no minimum is applied; for other fields an empty mark leaves that column alone.
    if (fieldName == QLatin1String("DURATA")) {
      const QVariant v = rs ? rs->field("FORZAVAL").Value() : QVariant();
      forzaVal = !v.isNull() && v.toBool();
      minimumApplied = false;
    }
    double hours = 0;
    bool toCost = true;
    if (fieldName == QLatin1String("COSTOFIX")) {
      hours = numberOf(start.text());
    } else if (!fieldName.isEmpty() && fieldName == start.dataField()) {
      // A value box: the duration or the rate.
      const double boxValue = numberOf(start.text());
      // An unchanged value ends the procedure here, before the total is recalculated or the title
      // marked.
      if (rs) {
        const QVariant held = rs->field(start.dataField()).Value();
        if (!held.isNull() && held.toDouble() == boxValue) return;
      }
      // With a minimum of 2, an entry of 1.5 becomes 2 in the box and is read back below. An entry
      // of 0 stays 0, and a set FORZAVAL keeps the entry as typed.
      if (!forzaVal && minHours > boxValue && boxValue > 0) {
        start.setText(CStrNum(minHours));
        minimumApplied = true;
      }
      hours = numberOf(start.text());
    } else {
      const bool tagged = !start.tag().isEmpty();
      if (tagged) {
        if (!rs) return;
        if (start.text().isEmpty() && rs->field(start.tag()).isNull()) return;
        if (end.text().isEmpty() && rs->field(end.tag()).isNull()) return;
      } else if (start.text().isEmpty() || end.text().isEmpty()) {
        return;
      }
      const QString c = country();
      const bool us = c == QLatin1String("US");
      const QString st = start.text(), et = end.text();
      const int h1 = static_cast<int>(ValNum(st.left(2), nullptr));
      const int h2 = static_cast<int>(ValNum(et.left(2), nullptr));
      const int m1 = static_cast<int>(ValNum(st.mid(2, 2), nullptr));
      const int m2 = static_cast<int>(ValNum(et.mid(2, 2), nullptr));
      const int maxHour = us ? 12 : 24;
      // Other countries skip this check; an hour outside the clock then fails in readTime with
      // error 13 instead of this message.
      if ((c == QLatin1String("IT") || us) && (h1 > maxHour || h2 > maxHour)) {
        ui::Dialogs::msgBox(DizionMsg(223), ui::vbInformation);
        start.setFocus();
        return;
      }
      if (m1 > 60 || m2 > 60) {
        ui::Dialogs::msgBox(DizionMsg(223), ui::vbInformation);
        start.setFocus();
        return;
      }
      step = QStringLiteral("Fix dates ...");
      if (us) {
        // Four characters are a time without its half of the day: "0830" becomes "0830AM". The
        // capitals set below matter because readTime accepts only "AM" and "PM".
        if (start.text().size() == 4) start.setText(start.text() + QStringLiteral("AM"));
        if (end.text().size() == 4) end.setText(end.text() + QStringLiteral("AM"));
      }
      start.setText(start.text().toUpper());
      end.setText(end.text().toUpper());

      step = QStringLiteral("Insert value ...");
      const QString day = dateText.isEmpty() ? session().DataLogin : dateText;
      bool okA = false, okB = false, okC = false;
      // The day must start with six digits without separators: 15 December 2026 is "151226", but
      // "121526" for the US.
      const int a = digitsAt(day, 0, 2, &okA), b = digitsAt(day, 2, 2, &okB),
                y = digitsAt(day, 4, 2, &okC);
      if (!okA || !okB || !okC) timeTypeMismatch();
      const QDate date = us ? QDate(FullYear(y), a, b) : QDate(FullYear(y), b, a);
      if (!date.isValid()) timeTypeMismatch();
      // Each time as a clock time and as the text stored for it.
      auto readTime = [&](const QString& t, QString& stored) {
        bool okH = false, okM = false;
        const int h = digitsAt(t, 0, 2, &okH), m = digitsAt(t, 2, 2, &okM);
        if (!okH || !okM) timeTypeMismatch();
        if (us) {
          const QString ap = t.mid(4, 2);
          if (h > 12 || (ap != QLatin1String("AM") && ap != QLatin1String("PM")))
            timeTypeMismatch();
          stored = t.left(2) + QLatin1Char(':') + t.mid(2, 2) + QLatin1Char(' ') + ap;
          // The remainder turns 12 AM into hour 0 and 12 PM into 12, while 01 PM becomes 13. The
          // stored text keeps the hour as typed.
          const QTime time(h % 12 + (ap == QLatin1String("PM") ? 12 : 0), m);
          if (!time.isValid()) timeTypeMismatch();
          return time;
        }
        const QTime time(h, m);
        if (!time.isValid()) timeTypeMismatch();
        stored = time.toString(QStringLiteral("HH:mm:ss"));
        return time;
      };
      QString startText, endText;
      const QTime t1 = readTime(start.text(), startText);
      const bool endBlank = end.text().trimmed().isEmpty();
      const QTime t2 = endBlank ? QTime() : readTime(end.text(), endText);
      // Joined with a time, these give shapes that readStored parses; a change here needs a
      // matching pattern there.
      const QString dayText = us ? date.toString(QStringLiteral("MM/dd/yyyy"))
                                 : date.toString(QStringLiteral("dd/MM/yy"));
      const QString startStored = dayText + QLatin1Char(' ') + startText;
      const QString endStored = dayText + QLatin1Char(' ') + endText;
      if (tagged) {
        // Leaving here when both texts are unchanged also skips the hours, the total and the title
        // mark.
        if (rs->field(start.tag()).Value().toString() == startStored &&
            rs->field(end.tag()).Value().toString() == endStored)
          return;
        rs->field(start.tag()) = startStored;
        rs->field(end.tag()) = endStored;
      }
      ui::DoEvents();
      step = QStringLiteral("Calculate Hours ...");
      // Without an end, or with both boxes on one record field, there is no interval to measure:
      // the total is skipped, but the title is still marked.
      if (endBlank || (tagged && start.tag() == end.tag())) {
        toCost = false;
      } else {
        // From 08:30 to 09:15 is 45 minutes, so 0.75 hours; 20 minutes give 0.3333. A minimum of 1
        // raises 0.75 to 1, while zero or negative hours are not raised.
        const long long minutes = QDateTime(date, t1).secsTo(QDateTime(date, t2)) / 60;
        hours = Arrotonda(static_cast<double>(minutes) / 60.0, 4);
        if (minHours > hours && hours > 0 && !forzaVal) {
          hours = static_cast<double>(minHours);
          minimumApplied = true;
        }
        if (tagged) {
          if (!fieldName.isEmpty()) rs->field(fieldName) = hours;
        } else {
          fieldName = CStrNum(hours);
        }
      }
    }
    if (toCost && costControlValue && rs) {
      if (minimumApplied) rs->field("OREMINFATT") = *minimumApplied ? 1 : 0;
      const double costoRis = recordNumber(*rs, QStringLiteral("COSTORIS"));
      // Worked out only while the cost text is blank, so a cost already shown is not replaced.
      if (costoRis != 0 && costControlValue->trimmed().isEmpty()) {
        double rate = costoRis, factor = hours;
        // For the rate box the number carried down is the rate itself, so the hours come from the
        // record's DURATA.
        if (fieldName == QLatin1String("COSTORIS")) {
          rate = hours;
          factor = recordNumber(*rs, QStringLiteral("DURATA"));
        }
        // Only the product is rounded; the fixed cost is added as stored. A rate of 25 for 1.5
        // hours with a fixed cost of 10 gives 47.5.
        rs->field("TOTXXX") =
            Arrotonda(rate * factor, session().NumDec) + recordNumber(*rs, "COSTOFIX");
      }
    }
    if (window && !window->windowTitle().endsWith(QLatin1String("+++")))
      window->setWindowTitle(window->windowTitle() + QStringLiteral(" +++"));
    ui::DoEvents();
  };
  runProcedureAt(section, body);
}

}  // namespace core
