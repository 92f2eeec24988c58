#pragma once
// Checks of the Italian personal fiscal code (codice fiscale) and VAT number (partita IVA)
// by the published check rules of the tax administration. The windows decide what to say
// when a check fails.

#include <QString>

namespace core {

// -1 when the 16-character code's check letter is right (or the code is blank), else 0.
// Positions 1 to 15 must be digits or upper-case letters (letters that stand for digits in
// codes of namesakes count by the same tables); the 16th letter may be in either case.
int CheckCF(const QString& code);

// -1 when the 11-digit number's check digit is right (or the number is blank), else 0. The
// number comes back trimmed.
int CheckPiva(QString& number);

}  // namespace core
