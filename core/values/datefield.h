#pragma once
// Date fields of the editing windows: the check of a typed date, and the masked edit box
// seen through the entry-field interface of the work-time procedures.

#include <QDate>
#include <QString>

#include "core/values/worktime.h"

class QLineEdit;

namespace platform::ui {
class MaskEdBox;
}

namespace core {

// The year of a two-digit year by the program-wide window: 00-49 are 2000-2049, 50-99 are
// 1950-1999 (the window of the ZDATE function that SQL compares dates with).
int FullYear(int twoDigits);

// A date text as the country writes it: "31/12/24", "31-12-2024" (month first for the
// country "US"); two-digit years 00-49 are 2000-2049. Null when it is no date.
QDate ReadDateText(const QString& text);

// Checks a date field. `yearOrMode` is a mode 0, 1 or 2, or the two last digits of the
// working year. -1 valid, 0 invalid: message 222 and, unless the mode is 1 or 2, the field
// shows the working date again (selected, with the focus). `yearFlag` makes a date of
// another year invalid; without it a year argument only warns (message 133). With the year
// flag and the accounting journal, a date on or before the journal's limit warns (221).
int VerifMaskData(QLineEdit* field, bool yearFlag, int yearOrMode, bool force);

// A grid cell's date as the six digits its "0#-##-##" mask keeps, in the country's order; empty
// when the text is no such date.
QString DateCellDigits(const QString& text);
// Checks a date typed into a grid cell before it is saved: true when blank or a date; false
// after message 222.
bool VerifGridDate(const QVariant& value);

// The masked edit box as an entry field: its typed characters, tag, bound field, format.
class MaskEdBoxField : public EntryField {
 public:
  explicit MaskEdBoxField(platform::ui::MaskEdBox* box) : box_(box) {}
  QString name() const override;
  QString text() const override;
  void setText(const QString& text) override;
  QString tag() const override;
  QString dataField() const override;
  QString format() const override;
  void setFormat(const QString& format) override;
  void setMask(const QString& mask) override;
  void setMaxLength(int length) override;
  void setFocus() override;

 private:
  platform::ui::MaskEdBox* box_;
};

// Makes the masked boxes show their display format with the program's Format, and bound text
// boxes show and read numbers the regional way.
void InstallDisplayFormats();

}  // namespace core
