#pragma once
// Work-time entry: the start-time ("MaskDal...") and end-time ("MaskAl...") fields of the
// activity, service-call, contact and processing-sheet windows, prepared for the country,
// filled from the stored times, and turned into stored date-and-time texts, hours and the
// labour cost of the record.
//
// The procedures work on the fields through EntryField, which the masked edit box and the
// plain number boxes of the windows implement.

#include <QString>
#include <vector>

class QTabWidget;
class QWidget;

namespace platform::db {
class Recordset;
}

namespace core {

class EntryField {
 public:
  virtual ~EntryField() = default;
  virtual QString name() const = 0;
  // The entered value: the typed characters without the mask's separators ("0830",
  // "0830AM"), or a number box's text.
  virtual QString text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual QString tag() const = 0;        // record field holding the date and time, or empty
  virtual QString dataField() const = 0;  // bound record field, or empty
  virtual QString format() const = 0;
  virtual void setFormat(const QString& format) = 0;
  virtual void setMask(const QString& mask) = 0;
  virtual void setMaxLength(int length) = 0;
  virtual void setFocus() = 0;
};

// Prepares the window's time fields for the country (no change for "IT"); `length` receives
// the mask length, 5 or 8.
void DataOraIniz(const std::vector<EntryField*>& windowFields, int& length);

// Clears every time field and shows the record's stored times in it.
void DataOraVis(const std::vector<EntryField*>& windowFields, platform::db::Recordset* rs);

// Checks the pair of times, stores them in the record, works out the hours (with the
// contract's minimum billable hours) and the labour cost; see the window callers.
// `costControl` null means no cost calculation; `costControlValue` is its current text.
void CalcolaOre(EntryField& start, EntryField& end, const QString& dateText,
                platform::db::Recordset* rs, QTabWidget* tab, QString& fieldName,
                const QString* costControlValue, long minHours, QWidget* window);

}  // namespace core
