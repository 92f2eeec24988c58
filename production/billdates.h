#pragma once
// The six-character dates of the bills ("ddmmyy", in the order of the working date) as dates.

#include <QDate>
#include <QString>

namespace production {

// The text with the mask "0#-##-##" read as the country writes dates (an empty or wrong one:
// an invalid date).
QDate billDate(const QString& text);

}  // namespace production
