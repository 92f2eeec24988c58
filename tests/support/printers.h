#pragma once
// Readable values of Qt types and of named cases in GoogleTest's failure messages and test
// names.
#include <QString>
#include <QVariant>
#include <ostream>
#include <type_traits>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
  if (v.isNull())
    *os << "Null";
  else
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}

// A case of a table with a `name` prints as its name, so that a parameterised test's name is
// the same in every build. In an anonymous namespace, so that argument-dependent lookup finds
// it for the cases of a test file's own anonymous namespace (one per translation unit, unity
// batches included).
namespace {
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  if constexpr (std::is_convertible_v<decltype(c.name), QString>)
    *os << QString(c.name).toStdString();
  else
    *os << c.name;
}
}  // namespace
