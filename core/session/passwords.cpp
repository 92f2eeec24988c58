/*
 * Turns typed passwords into salted PBKDF2 texts and checks typed ones against them. Hashing and
 * verifying both pass the entry through normalisedPassword and pbkdf2, while parse splits a stored
 * text back into its count, salt and hash. Values without the scheme prefix are compared as plain
 * text until they are replaced by a hash. Nothing is kept between calls, and a failing OpenSSL
 * call surfaces as std::runtime_error, which only hashPlainPasswords catches here.
 */
#include "core/session/passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QSqlQuery>
#include <QStringList>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

namespace core {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
// parse accepts only hashes of this length, so another value here would make the hashes already
// stored fail. The salt length above matters to new hashes alone, since parse takes any salt that
// is not empty.
constexpr int kHashBytes = 32;
// A stored count above this is taken as damage: verifying it would hold the log-in for
// minutes.
constexpr int kMaxIterations = 10000000;

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
  QByteArray out(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                        iterations, EVP_sha256(), kHashBytes,
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

// Equal contents, in a time that does not depend on where they differ. Both sides are
// digested first so that their lengths do not show either.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  unsigned char da[EVP_MAX_MD_SIZE];
  unsigned char db[EVP_MAX_MD_SIZE];
  unsigned int na = 0;
  unsigned int nb = 0;
  if (EVP_Digest(a.constData(), size_t(a.size()), da, &na, EVP_sha256(), nullptr) != 1 ||
      EVP_Digest(b.constData(), size_t(b.size()), db, &nb, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return na == nb && CRYPTO_memcmp(da, db, na) == 0;
}

struct Parsed {
  bool ok = false;
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

// The abort option makes a stray character fail the decoding; by default Qt skips it, and a
// damaged text would yield different bytes unnoticed.
QByteArray fromBase64Strict(const QString& text, bool& ok) {
  const auto r =
      QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  ok = bool(r);
  return r.decoded;
}

Parsed parse(const QString& stored) {
  Parsed p;
  const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != kScheme) return p;
  bool ok = false;
  p.iterations = parts[1].toInt(&ok);
  if (!ok || p.iterations < 1 || p.iterations > kMaxIterations) return p;
  bool saltOk = false;
  bool hashOk = false;
  p.salt = fromBase64Strict(parts[2], saltOk);
  p.hash = fromBase64Strict(parts[3], hashOk);
  // verifyPassword compares kHashBytes bytes without looking at the size again, so a shorter hash
  // must be refused here.
  p.ok = saltOk && hashOk && !p.salt.isEmpty() && p.hash.size() == kHashBytes;
  return p;
}

}  // namespace

// Stored hashes cover this form, so a change here would lock out existing users. " Abc1 " and
// "abc1" both give "ABC1".
QString normalisedPassword(const QString& password) { return password.trimmed().toUpper(); }

QString hashPassword(const QString& password, int iterations) {
  const QString norm = normalisedPassword(password);
  if (norm.isEmpty()) return QString();
  if (iterations < 1) iterations = kPasswordIterations;
  // parse refuses a larger count, so a hash written with one could not be verified.
  if (iterations > kMaxIterations) iterations = kMaxIterations;
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
    throw std::runtime_error("no random bytes for the password salt");
  const QByteArray hash = pbkdf2(norm.toUtf8(), salt, iterations);
  return kScheme + '$' + QString::number(iterations) + '$' + QString::fromLatin1(salt.toBase64()) +
         '$' + QString::fromLatin1(hash.toBase64());
}

bool isHashedPassword(const QString& stored) { return stored.trimmed().startsWith(kScheme + '$'); }

bool verifyPassword(const QString& typed, const QString& stored) {
  const QString norm = normalisedPassword(typed);
  const QString value = stored.trimmed();
  if (norm.isEmpty()) return value.isEmpty();
  if (value.isEmpty()) return false;
  // The prefix alone decides: a damaged hashed value ends in false and is not compared as plain
  // text.
  if (isHashedPassword(value)) {
    const Parsed p = parse(value);
    if (!p.ok) return false;
    const QByteArray hash = pbkdf2(norm.toUtf8(), p.salt, p.iterations);
    return CRYPTO_memcmp(hash.constData(), p.hash.constData(), kHashBytes) == 0;
  }
  // An older plain value: the normalised password itself.
  return sameBytes(norm.toUtf8(), value.toUtf8());
}

bool needsRehash(const QString& stored, int iterations) {
  const QString value = stored.trimmed();
  if (value.isEmpty()) return false;
  if (!isHashedPassword(value)) return true;
  const Parsed p = parse(value);
  if (iterations < 1) iterations = kPasswordIterations;
  // A stored count of 100000 against 600000 gives true; an equal or higher count gives false, so a
  // stronger hash is not replaced by a weaker one.
  return !p.ok || p.iterations < iterations;
}

void hashPlainPasswords(platform::db::Connection& connection, const QString& qualifier) {
  const QString table = qualifier + QStringLiteral(".tbUtenti");
  try {
    // The rows are collected first, and the inner block destroys the query before the first UPDATE
    // runs on the same connection. The stored text is kept untrimmed because the WHERE clause
    // compares it with the column.
    std::vector<std::pair<QVariant, QString>> plain;
    {
      QSqlQuery q = connection.exec(QStringLiteral("SELECT NUMERO, PASSWORD FROM ") + table +
                                    QStringLiteral(" WHERE PASSWORD IS NOT NULL"));
      while (q.next()) {
        const QString stored = q.value(1).toString();
        if (!stored.trimmed().isEmpty() && !isHashedPassword(stored))
          plain.emplace_back(q.value(0), stored);
      }
    }
    // An exception ends the loop, so the rows after it are not tried.
    for (const auto& [number, stored] : plain)
      connection.Execute(QStringLiteral("UPDATE ") + table +
                             QStringLiteral(" SET PASSWORD = ? WHERE NUMERO = ? AND PASSWORD = ?"),
                         {hashPassword(stored), number, stored});
  } catch (const std::exception& e) {
    qWarning("The older plain passwords could not be stored in their hashed form: %s", e.what());
  }
}

}  // namespace core
