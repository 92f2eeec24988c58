#pragma once
// How the pickers' tables compare a lookup name or a Tag: equal to a text (case-sensitive),
// beginning with it or ending with it.

#include <QString>

namespace pickers {

enum class TagIs { Equal, BeginsWith, EndsWith };

struct TagRule {
  TagIs is;
  const char* text;
};

inline bool tagMatches(const QString& tag, const TagRule& r) {
  const QString text = QString::fromUtf8(r.text);
  switch (r.is) {
    case TagIs::Equal:
      return tag == text;
    case TagIs::BeginsWith:
      return tag.startsWith(text);
    case TagIs::EndsWith:
      return tag.endsWith(text);
  }
  return false;
}

}  // namespace pickers
