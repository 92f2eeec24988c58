#include "core/values/fiscal.h"

#include <exception>

#include "core/text/errbox.h"
#include "core/text/procedure.h"

namespace core {

namespace {

// Value of a character in an odd position (1, 3, ..., 15): the same for a digit and for the
// letter of the same rank (0 and A, 1 and B, ...).
constexpr int kOddValues[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// The rank of a digit (0-9) or upper-case letter (0-25); -1 for any other character.
int rankOf(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'Z') return u - u'A';
  return -1;
}

}  // namespace

int CheckCF(const QString& code) {
  auto body = [&] {
    if (code.trimmed().isEmpty()) return -1;
    if (code.size() != 16) return 0;
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
      const int rank = rankOf(code.at(i));
      if (rank < 0) return 0;
      // i is 0-based: even i is an odd position of the standard.
      sum += (i % 2 == 0) ? kOddValues[rank] : rank;
    }
    const QChar expected(u'A' + sum % 26);
    return code.at(15).toUpper() == expected ? -1 : 0;
  };
  return runProcedure(QStringLiteral("Sect. CheckCF()"), body, 0);
}

int CheckPiva(QString& number) {
  auto body = [&] {
    number = number.trimmed();
    if (number.isEmpty()) return -1;
    if (number.size() != 11) return 0;
    for (QChar c : number)
      if (c.unicode() < u'0' || c.unicode() > u'9') return 0;
    int total = 0;
    for (int i = 0; i < 10; ++i) {
      const int digit = number.at(i).unicode() - u'0';
      if (i % 2 == 0) {
        total += digit;
      } else {
        const int doubled = digit * 2;
        total += doubled > 9 ? doubled - 9 : doubled;
      }
    }
    const int check = (10 - total % 10) % 10;
    return number.at(10).unicode() - u'0' == check ? -1 : 0;
  };
  return runProcedure(QStringLiteral("Sect. CheckPiva()"), body, 0);
}

}  // namespace core
