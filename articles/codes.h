#pragma once
// The codes of new articles: the placeholder (the configured AutoCda followed by the article's
// number), the automatic code of a chosen length and the code pattern. A number is never cut
// to fit a width: a number wider than its width keeps all its digits and the code grows, so
// that two articles never get one code because their numbers share their leading digits.

#include <QString>

namespace articles {

// The code pattern of `autoCda` applied to article `number`: an AutoCda whose characters 6 to
// 15 are blank has none (AutoCda followed by the number); otherwise characters 1 to 5 are a
// prefix, characters 6 to 10 the number mask (its trimmed length the digits, leading zeros),
// characters 11 to 15 a suffix, each trimmed and joined.
QString AutoCodArt(const QString& autoCda, qlonglong number);

// True when `autoCda` holds a code pattern (characters 6 to 15 not blank).
bool hasCodePattern(const QString& autoCda);

// The automatic code of the card's "Auto" box: `prefix` trimmed and the number right-aligned
// with leading zeros in (length - the prefix's length) digits when that width is above 2;
// otherwise `prefix` followed by the number.
QString automaticCode(const QString& prefix, qlonglong number, int length);

}  // namespace articles
