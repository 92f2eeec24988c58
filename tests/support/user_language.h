// The language the logged user works in, switched within a test as the log-in sets it, and
// given back as it was when the test ends.
#pragma once

#include <QString>

#include "core/session/session.h"

namespace testsupport {

class UserLanguage {
 public:
  UserLanguage()
      : dictionary_(core::session().Dizionario),
        column_(core::session().ColLingua),
        open_(core::session().DizionAperto) {}
  ~UserLanguage() {
    core::Session& s = core::session();
    s.Dizionario = dictionary_;
    s.ColLingua = column_;
    s.DizionAperto = open_;
  }
  UserLanguage(const UserLanguage&) = delete;
  UserLanguage& operator=(const UserLanguage&) = delete;

  // "Default" (Italian) or "English".
  static void speak(const QString& dictionary) {
    core::Session& s = core::session();
    s.Dizionario = dictionary;
    s.ColLingua =
        dictionary == QLatin1String("English") ? QStringLiteral("2") : QStringLiteral("1");
  }

 private:
  QString dictionary_;
  QString column_;
  bool open_;
};

}  // namespace testsupport
