#pragma once
// The session of a user of another dictionary language: what the log-in sets for a user whose
// "Dizionario" in the users window is `dictionary` ("Default", "English", "Spanish", "Arabic"),
// so that one test plays a user of each language on the same installation.

#include <QString>

#include "core/session/session.h"

namespace testsupport {

inline void asUserOf(const char* dictionary) {
  core::Session& s = core::session();
  s.Dizionario = QString::fromLatin1(dictionary);
  const QString d = s.Dizionario.toLower();
  s.ColLingua = d == QLatin1String("english")   ? QStringLiteral("2")
                : d == QLatin1String("spanish") ? QStringLiteral("3")
                : d == QLatin1String("arabic")  ? QStringLiteral("4")
                                                : QStringLiteral("1");
}

}  // namespace testsupport
