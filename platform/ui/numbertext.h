#pragma once
// Numbers as the controls show them and as a person types them, read back into a value: the
// one reading used by the grids, the number and masked boxes, the totals boxes and the
// imports of texts written the same way.
//
// The separators are the installation's: an Italian one writes "2.280,50" (decimal comma,
// thousands point), any other "2,280.50". The controls know no country: the program installs
// where the separators come from (setNumberSeparators), read again at every use, so a change
// of company or country is seen at once.
//
// How a text reads:
//   - a sign ("-" or "+") may lead; spaces around the text are ignored; only digits and the
//     two separators may follow ("1e3", "12kg", "1 050" are no numbers);
//   - the decimal separator appears at most once, digits only after it ("1.050,5", ",50");
//   - a thousands separator must group the digits before the decimal part as a shown number
//     does: one to three digits, then groups of exactly three ("1.050", "-1.000",
//     "1.234.567,5"); anything else is no number ("10.50,5", "1.2.3");
//   - a thousands separator that does not group in threes, alone in a text without a decimal
//     separator, is the decimal point typed the other way ("1.5" and "1050.50" in Italy, "0,5"
//     in the US): the numeric keypad's point, typed into a box, means a decimal;
//   - a lone thousands separator followed by exactly three digits ("1.050" in Italy) groups, as
//     a shown number does, unless the field has three or more decimals: there a shown thousand
//     carries its decimals ("1.050,000") and "1.050" is the keypad's decimal point (1,05).
// `decimals` is the field's number of decimals; -1 when the field does not say (read as two).

#include <QChar>
#include <QString>
#include <functional>
#include <optional>

namespace platform::ui {

struct NumberSeparators {
  QChar decimal = QLatin1Char('.');
  QChar group = QLatin1Char(',');
};

// Where the separators come from; without it, the point and the comma.
void setNumberSeparators(std::function<NumberSeparators()> source);
NumberSeparators numberSeparators();

// The value of a shown or typed number with the installed separators; nothing when the text is
// no number (an empty text included).
std::optional<double> ReadNumber(const QString& text, int decimals = -1);
std::optional<double> ReadNumber(const QString& text, NumberSeparators separators,
                                 int decimals = -1);

}  // namespace platform::ui
