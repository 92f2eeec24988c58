#pragma once
// Gives the session back the language it had when the guard was made: a test that plays the
// users of several languages (asUserOf) leaves the next one the language it found.

#include <QString>

#include "core/session/session.h"
#include "tests/support/user_language.h"

namespace testsupport {

class LanguageGuard {
 public:
  LanguageGuard()
      : dictionary_(core::session().Dizionario),
        column_(core::session().ColLingua),
        open_(core::session().DizionAperto) {}
  ~LanguageGuard() {
    core::Session& s = core::session();
    s.Dizionario = dictionary_;
    s.ColLingua = column_;
    s.DizionAperto = open_;
  }
  LanguageGuard(const LanguageGuard&) = delete;
  LanguageGuard& operator=(const LanguageGuard&) = delete;

 private:
  QString dictionary_;
  QString column_;
  bool open_;
};

}  // namespace testsupport
