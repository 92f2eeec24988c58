#pragma once
// Stored user passwords (column PASSWORD of tbUtenti).
//
// A password is stored as a salted one-way hash of its normalised form (trimmed, upper
// case), in a text that names its own scheme:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
// (PBKDF2-HMAC-SHA256, 16 bytes of salt, 32 bytes of hash: about 90 characters). An empty
// stored value means "no password". Any other stored value is an older plain password (the
// normalised text itself); it is still accepted, and needsRehash() tells the caller to store
// the hashed form after the next successful log-in. The two cannot be confused: a plain value
// is upper case, the hashed form starts with the lower-case "pbkdf2-sha256$".

#include <QString>

#include "platform/db/fwd.h"

namespace core {

// Iterations of new hashes. Stored hashes with fewer iterations still verify; needsRehash()
// reports them so that they are brought up to this count.
inline constexpr int kPasswordIterations = 600000;

// The form that is hashed and compared: trimmed, upper case.
QString normalisedPassword(const QString& password);

// The stored form of a password: an empty text when the normalised password is empty (no
// password), else a fresh salted hash. `iterations` below 1 gives kPasswordIterations.
QString hashPassword(const QString& password, int iterations = kPasswordIterations);

// True when the typed password matches the stored value: an entry empty after trimming
// matches an empty stored value; otherwise the normalised entry must match the hash, or,
// for an older plain value, the plain text. Comparisons take the same time whatever the
// position of the first difference. A damaged hashed value matches nothing.
bool verifyPassword(const QString& typed, const QString& stored);

// True when the stored value is in the hashed form (well formed or not).
bool isHashedPassword(const QString& stored);

// True when a stored value that has just been verified should be replaced by
// hashPassword(typed): an older plain value, or a hash with fewer iterations than
// `iterations`. An empty stored value (no password) needs nothing.
bool needsRehash(const QString& stored, int iterations = kPasswordIterations);

// Replaces every older plain value of the users' table (tbUtenti of the catalog that
// `qualifier` names on the connection) by its hashed form, so that no stored password stays
// readable as it was typed; a row changed meanwhile is left to its next log-in. Run when the
// catalog is brought up to date. A failure is noted on the program's error output; a value it
// left plain is hashed at the next update or at that user's log-in.
void hashPlainPasswords(platform::db::Connection& connection, const QString& qualifier);

}  // namespace core
