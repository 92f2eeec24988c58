/*
 * Holds the one Session and the remote settings reader, both created on first use.
 */
#include "core/session.h"

namespace core {

namespace {
Session& instance() {
  static Session s;
  return s;
}
RemoteSettingsReader& reader() {
  static RemoteSettingsReader r;
  return r;
}
}  // namespace

Session& session() { return instance(); }

Session& resetSession() {
  // Assigns into the same object, so references from session() stay valid; the reader is kept.
  instance() = Session();
  return instance();
}

void Session::setDataDrive(const QString& letter) {
  UnitaRete = letter.left(1).toUpper();
  PathBase = UnitaRete + ":\\VADIZA\\";
  PathAltro = PathBase + "ALTRO\\";
}

void Session::setCompany(const QString& companyCode) {
  // Builds on PathBase, so setDataDrive must run first; a later drive change leaves PathDitta as
  // it was.
  PathDitta = PathBase + "DITTE\\DITTA" + companyCode + "\\";
}

bool Session::isBuiltInUser() const {
  const QString u = NomeUtente.trimmed().toUpper();
  return u == QLatin1String("ADMIN") || u == QLatin1String("SERVICE");
}

void setRemoteSettingsReader(RemoteSettingsReader r) { reader() = std::move(r); }
const RemoteSettingsReader& remoteSettingsReader() { return reader(); }

}  // namespace core
