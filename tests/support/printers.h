#pragma once
// Readable values of Qt types in GoogleTest's failure messages.
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
  if (v.isNull())
    *os << "Null";
  else
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
