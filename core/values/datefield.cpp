/*
 * Checks dates typed into entry fields and grid cells, and supplies the number conversions that
 * masked and bound fields use. Both checks end in ReadDateText, which takes the order of day and
 * month from the session's country at each call, so the session must be filled first. They add
 * separators to bare digits before calling it. A refused entry field may be overwritten with the
 * session's login date, whereas a grid cell is only reported.
 */
#include "core/values/datefield.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/numbertext.h"

namespace core {

namespace ui = platform::ui;

namespace {

bool isUs() {
  return session().IsoPaese.trimmed().compare(QLatin1String("US"), Qt::CaseInsensitive) == 0;
}

bool allDigits(const QString& s) {
  // An empty part counts as no digits, so ReadDateText refuses a text such as "31//24".
  if (s.isEmpty()) return false;
  for (const QChar c : s)
    if (!c.isDigit()) return false;
  return true;
}

// The value a date check works on: what the box shows, or nothing for a masked box in which
// no character was typed.
QString fieldValue(QLineEdit* field) {
  if (auto* box = qobject_cast<ui::MaskEdBox*>(field)) {
    if (box->Mask().isEmpty()) return box->Text();
    return box->ClipText().trimmed().isEmpty() ? QString() : box->Text();
  }
  return field->text();
}

QString typedChars(QLineEdit* field) {
  if (auto* box = qobject_cast<ui::MaskEdBox*>(field)) return box->ClipText();
  return field->text();
}

}  // namespace

int FullYear(int twoDigits) { return twoDigits < 50 ? 2000 + twoDigits : 1900 + twoDigits; }

QDate ReadDateText(const QString& text) {
  const QString t = text.trimmed();
  QStringList parts = t.split(QRegularExpression(QStringLiteral("[/\\-.]")));
  if (parts.size() != 3) return QDate();
  for (const QString& p : parts)
    if (!allDigits(p) || p.size() > 4) return QDate();
  if (parts[0].size() > 2 || parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4))
    return QDate();
  int day = parts[0].toInt();
  int month = parts[1].toInt();
  // For "12/31/24" in the US the parts arrive as day 12 and month 31 and are swapped here. An
  // impossible day such as 31 February gives an invalid QDate below.
  if (isUs()) std::swap(day, month);
  int year = parts[2].toInt();
  if (parts[2].size() == 2) year = FullYear(year);
  return QDate(year, month, day);
}

int VerifMaskData(QLineEdit* field, bool yearFlag, int yearOrMode, bool force) {
  if (!field) return 0;
  const Session& s = session();
  // Values 0 to 2 select a mode; other values are a year and imply mode 0. With yearFlag set, even
  // 0 to 2 are compared as year digits further down.
  const bool isMode = yearOrMode >= 0 && yearOrMode <= 2;
  const int mode = isMode ? yearOrMode : 0;
  const QString value = fieldValue(field);
  const bool blank = value.trimmed().isEmpty();

  bool valid = false;
  // The lambda lets a failed check leave with valid still false, so all refusals meet in the one
  // message below it.
  [&] {
    if (!blank && typedChars(field).trimmed().size() < 6) return;  // too short
    if (!force) {
      // An unchanged field passes without being parsed, except in mode 1. A blank one passes in
      // mode 1 without yearFlag; `force` switches off both shortcuts, and a blank value is then
      // refused as no date.
      if (mode != 1 && !ui::DataChanged(field)) {
        valid = true;
        return;
      }
      if (mode == 1 && !yearFlag && blank) {
        valid = true;
        return;
      }
    }
    QDate date;
    const QString v = value.trimmed();
    // The separator must be the third character, so "1/02/24" is refused. Six bare digits get
    // dashes first: "311224" is read as "31-12-24".
    if (v.size() > 2 && (v.at(2) == QLatin1Char('/') || v.at(2) == QLatin1Char('-'))) {
      date = ReadDateText(v);
    } else if (allDigits(v) && v.size() == 6) {
      date = ReadDateText(v.left(2) + QLatin1Char('-') + v.mid(2, 2) + QLatin1Char('-') + v.mid(4));
    }
    if (!date.isValid()) return;
    // With UtService set, a readable date is enough: the year, range and journal checks below are
    // skipped.
    if (s.UtService) {
      valid = true;
      return;
    }
    if ((yearFlag || !isMode) && date.year() % 100 != yearOrMode % 100) {
      if (yearFlag) return;
      ui::Dialogs::msgBox(DizionMsg(133), ui::vbInformation);
    }
    const int thisYear = QDate::currentDate().year();
    if (date.year() < thisYear - 70 || date.year() > thisYear + 70) return;
    const QString digits = typedChars(field).trimmed();
    if (digits.size() == 6 && allDigits(digits)) {
      const int month = (isUs() ? digits.mid(0, 2) : digits.mid(2, 2)).toInt();
      if (month < 1 || month > 12) return;
    }
    if (yearFlag && s.PNota && s.PNotaDataLimite.isValid() && date <= s.PNotaDataLimite)
      ui::Dialogs::msgBox(DizionMsg(221), ui::vbExclamation);
    valid = true;
  }();
  if (valid) return -1;

  ui::Dialogs::msgBox(DizionMsg(222), ui::vbInformation);
  if (mode != 1 && mode != 2) {
    if (auto* box = qobject_cast<ui::MaskEdBox*>(field))
      box->setText(s.DataLogin);
    else
      field->setText(s.DataLogin);  // a masked line edit fills its positions the same way
    // A field bound to a record takes the working date too, not the date refused.
    Q_EMIT field->textEdited(field->text());
    // The selection has to follow setText, which clears it.
    field->setSelection(0, 8);
    field->setFocus();
  }
  return 0;
}

// The methods from here on forward to the box without a null check and never delete it, so the box
// must exist for as long as the adapter is used.
QString MaskEdBoxField::name() const { return box_->objectName(); }
QString MaskEdBoxField::text() const { return box_->ClipText(); }
void MaskEdBoxField::setText(const QString& text) { box_->setText(text); }
QString MaskEdBoxField::tag() const { return box_->Tag(); }
QString MaskEdBoxField::dataField() const { return box_->DataField(); }
QString MaskEdBoxField::format() const { return box_->Format(); }
void MaskEdBoxField::setFormat(const QString& format) { box_->setFormat(format); }
void MaskEdBoxField::setMask(const QString& mask) { box_->setMask(mask); }
void MaskEdBoxField::setMaxLength(int length) { box_->setMaxLength(length); }
void MaskEdBoxField::setFocus() { box_->setFocus(); }

void InstallDisplayFormats() {
  ui::setNumberSeparators([] { return NumberSeparatorsOfSession(); });
  ui::MaskEdBox::setDisplayFormatter([](const QString& text, const QString& format) {
    bool ok = false;
    // The number of decimals in the format guides the reading; a text that is no number is shown
    // as it stands.
    const double v = CDblNum(text, &ok, FormatDecimals(format));
    return ok ? Format(v, format) : text;
  });
  ui::FieldBinding::setNumberConversions(
      [](double value) { return CStrNum(value); },
      [](const QString& text, const QWidget* widget) -> std::optional<double> {
        const int decimals = widget ? FormatDecimals(widget->property("Format").toString()) : -1;
        bool ok = false;
        const double v = CDblNum(text, &ok, decimals);
        return ok ? std::optional<double>(v) : std::nullopt;
      });
}

QString DateCellDigits(const QString& text) {
  QString digits;
  for (const QChar c : text.trimmed())
    if (c.isDigit()) digits += c;
  // Eight digits from "31-12-2024" are refused, because the mask keeps six. The digits return in
  // the order typed: "31-12-24" gives "311224".
  if (digits.size() != 6) return QString();
  const QDate date = ReadDateText(digits.left(2) + QLatin1Char('-') + digits.mid(2, 2) +
                                  QLatin1Char('-') + digits.mid(4));
  return date.isValid() ? digits : QString();
}

bool VerifGridDate(const QVariant& value) {
  if (value.isNull() || value.toString().trimmed().isEmpty()) return true;
  if (!DateCellDigits(value.toString()).isEmpty()) return true;
  ui::Dialogs::msgBox(DizionMsg(222), ui::vbInformation);
  return false;
}

}  // namespace core
