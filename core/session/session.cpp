#include "core/session/session.h"

#include <QCoreApplication>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace core {

namespace {

// Left to the process, never destroyed: its connections go with the application (below).
Session* sessionObject = nullptr;

// The session's recordsets and connections are closed and let go when the application object
// ends, whichever way the program got there (a start-up that stopped, the event loop left with
// connections still open): later, at the end of the process, the database drivers may be gone
// already and freeing a connection then crashes.
void releaseConnectionsAtExit() {
  if (sessionObject) sessionObject->releaseConnections();
}

Session& instance() {
  if (!sessionObject) {
    sessionObject = new Session;
    qAddPostRoutine(releaseConnectionsAtExit);
  }
  return *sessionObject;
}

RemoteSettingsReader& reader() {
  static RemoteSettingsReader r;
  return r;
}

// Closes a connection, ignoring a failure: the connection is let go either way.
void closeQuietly(const std::shared_ptr<platform::db::Connection>& cn) {
  if (!cn) return;
  try {
    cn->Close();
  } catch (...) {
  }
}

}  // namespace

Session& session() { return instance(); }

Session& resetSession() {
  instance() = Session();
  return instance();
}

void Session::releaseConnections() {
  RsDizForm.reset();
  RsDizMsg.reset();
  RsDizMemo.reset();
  DizionAperto = false;
  for (auto* cn : {&CnDizion, &CnDitte, &CnFiscMg}) {
    closeQuietly(*cn);
    cn->reset();
  }
}

void Session::setDataDrive(const QString& letter) {
  UnitaRete = letter.left(1).toUpper();
  PathBase = UnitaRete + ":\\VADIZA\\";
  PathAltro = PathBase + "ALTRO\\";
}

void Session::setCompany(const QString& companyCode) {
  PathDitta = PathBase + "DITTE\\DITTA" + companyCode + "\\";
}

bool Session::isBuiltInUser() const {
  const QString u = NomeUtente.trimmed().toUpper();
  return u == QLatin1String("ADMIN") || u == QLatin1String("SERVICE");
}

void setRemoteSettingsReader(RemoteSettingsReader r) { reader() = std::move(r); }
const RemoteSettingsReader& remoteSettingsReader() { return reader(); }

}  // namespace core
