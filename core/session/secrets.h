#pragma once
// Secrets kept in tables (the password of a counterparty's web address, INTERPASS): stored
// encrypted with AES-256-GCM under the installation's key, never as plain text. The stored
// form names its scheme:
//   "aes256gcm$<nonce, base64>$<cipher text and tag, base64>"
// (a fresh 12-byte nonce per value, a 16-byte tag). Any other non-empty stored value is an
// older plain value: it is still read as it stands, and the caller stores the sealed form when
// the row is next saved (isSealedSecret tells them apart).
//
// The installation key is 32 random bytes in the owner-only file "Zumel.key" beside the
// settings file Zumel.ini (the installation's ALTRO folder): made by the installation's set-up,
// or at the first need in an older installation; never in the code, the database or a log.
// Every workstation of the installation reads the same file, so a value sealed on one is
// opened on the others.

#include <QString>

namespace core {

// The sealed form of `plain`; an empty text stays empty. Throws std::runtime_error when the
// key cannot be read or made.
QString sealSecret(const QString& plain);
// The plain text of a stored value: the sealed form opened, an older plain value as it is, an
// empty text for an empty value. A sealed value that does not open (another installation's
// key, a damaged text) gives an empty text.
QString openSecret(const QString& stored);
// True when the stored value is in the sealed form.
bool isSealedSecret(const QString& stored);

// The native path of the installation key file.
QString installationKeyFile();
// Makes the installation key when there is none (owner-only). An empty text when the key is
// there afterwards, else what went wrong.
QString makeInstallationKey();

}  // namespace core
