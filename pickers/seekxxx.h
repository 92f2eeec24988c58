#pragma once
// The named lookups: SeekXXX opens the code-table picker on one entry of a fixed catalogue
// (zones, provinces, nations, categories, goods groups, brands, currencies, vehicles, types,
// accounts, work centres, operators, connected users, resources, contract calls). The name
// chooses the list, its caption, the picker's Tag, the columns and search fields; the caller
// code follows from the caller's Tag and the name. A pick that the launcher delivers itself
// (its working name ends in "+", "Risorse", or any pick of a caller tagged "CRM") is copied
// into named controls of the calling window; every other confirmed pick is written by the
// picker into the window its code names.
//
//   pickers::SeekXXX(QStringLiteral("Zona - Comm.le"), this);
//   pickers::SeekXXX(QStringLiteral("*Duecento*Gruppo"), this);  // into "Duecento"

#include <QString>

#include "platform/db/fwd.h"

class QWidget;

namespace pickers {

// A lookup name with an explicit registry key in front ("*Duecento*Gruppo"): the key between
// the first and the second asterisk, trimmed, and the name after the second one. Without a
// leading asterisk the key is empty and the name is the whole text.
struct LookupName {
  QString key;
  QString name;
};
LookupName splitLookupName(const QString& text);

// The name the launcher works with: the lookup name, with a trailing "+" when the launcher
// delivers the pick itself.
QString workingName(const QString& name);

// The caller code the picker gets for a name (key removed) and the caller's Tag; `fallback`
// when no rule gives one.
QString lookupCallerCode(const QString& name, const QString& key, const QString& callerTag,
                         const QString& fallback);

// Opens the picker on the lookup `name` for `caller` (which gets the focus back at the end).
void SeekXXX(const QString& name, QWidget* caller);

// Registers the opener "SeekXXX" (arguments: the lookup name and the calling window), through
// which areas below the pickers open a named lookup.
void registerNamedLookups();

// Writes the workstations connected now (the lock registry's sessions of the connection's
// installation) into tbConness of the DITTE catalog on `cn`, replacing what it held.
void writeConnectedUsers(const platform::db::ConnectionPtr& cn);

}  // namespace pickers
