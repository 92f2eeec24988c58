#pragma once
// Rights of the logged user: the area rights C1 to C12 of the user's tbUtenti row and the
// workstation check that guards the administration windows.
//
// The rights are read from the database at every check (never from a window or a cached
// copy), so a change saved in the users window takes effect at the next command. The
// built-in users "ADMIN" and "SERVICE" (recognised by their trimmed name, without regard to
// case; the users table keeps names unique without regard to case, so no other row can carry
// those names) pass every area right without reading the table.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace platform::db {
class Connection;
}

namespace core {

// Program code of this program's rows of tbUtenti (column SW).
inline constexpr int kUtentiSW = 4;

// User names, one rule for the users window, the log-in and every check that finds the
// logged user by name: a name is stored as typed (trimmed; values are bound, so an
// apostrophe needs no replacing), and a stored name matches a typed one without regard to
// case and with the typographic apostrophe U+2019 taken as the plain one. Earlier builds of
// the users window stored every apostrophe of a name in the typographic form; those users
// log in with either form.
//
// The stored forms that a typed name matches: the trimmed name with every apostrophe plain,
// then with every apostrophe typographic (the same text twice for a name without one).
QStringList userNameForms(const QString& name);
// The condition on NOMINATIVO that matches userNameForms(name): "NOMINATIVO IN (?, ?)" with
// the two values appended to `params`, or, without `params`, with the values written as
// quoted literals (for a condition passed on as text).
QString userNameCondition(const QString& name, QVariantList* params = nullptr);

// True when `name` (trimmed, without regard to case) is the placeholder name that the users
// window gives a new user until it is named (session().AutoCda). Such a row is not a user:
// it never logs in.
bool isPlaceholderUserName(const QString& name);
// True when `name` is a placeholder name that any company of the installation gives its new
// rows (each company's AUTOCDA, the session's, the default "NUOVO"): the log-in, which runs
// before the chosen company's flags are loaded, refuses every one of them.
bool isInstallationPlaceholderName(const QString& name);

// True when the logged user may use the area (1 to 12, column "C" + area). The user's row
// (SW = 4, NOMINATIVO matching the trimmed session().NomeUtente and, once logged in, NUMERO =
// session().NumUtente, all passed as values) is read from tbUtenti of DITTE on
// session().CnDitte, or on a fresh DITTE connection when that is not open. A refused right
// (0 or null) shows message 140, a user whose row is not there message 149 (information
// boxes, title "Zumel"); both give false. An area outside 1 to 12 shows the error box and
// gives false. A database failure shows the error box and leaves the result true, as
// designed (the window the right guards cannot open its data either).
bool VerifAreaUt(int area);

// The workstation check: 0 allowed, -1 refused.
//   mode 1: the logged user must be "ADMIN" or "SERVICE";
//   mode 2: the workstation must be the database server's host ("SERVICE" passes);
//   mode 3: as 2, without any message.
// This workstation (session().NomeHost, else the machine's name) is the server's host when
// its name is the server's name of the settings file, NomePc (line 0), without regard to
// case, or when NomePc names the local machine ("localhost", a 127.x address, "::1",
// "(local)", "."). The data source of the connection is not looked at: it may name the
// same server by an address or an alias. A refusal (modes 1 and 2) shows "L'utente non ha
// privilegi! [VerifPcUt()" or, outside Italy, "The user has no privileges! [VerifPcUt()",
// with " workstation/NomePc" for a refusal by host, and "]". A failure shows the error box
// and gives -1.
int VerifPcUt(int mode, const std::shared_ptr<platform::db::Connection>& cn);

}  // namespace core
