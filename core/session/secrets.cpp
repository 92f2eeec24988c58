/*
 * Encrypts short texts with AES-256-GCM and opens them again, under one key kept in a file beside
 * the settings file. sealSecret gets the key through readInstallationKey, which has
 * makeInstallationKey create it when absent; openSecret asks for the same key but does not create
 * one. When the key or the cipher fails, sealing throws and opening gives an empty text. The key
 * is read from disk for each value and wiped afterwards.
 */
#include "core/session/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>
#include <stdexcept>

#include "core/session/settingsfile.h"
#include "platform/fs/fs.h"

namespace core {

namespace {

// openSecret returns whatever lacks this prefix as it stands, so after a change of name the values
// already sealed would come back undecrypted.
const QString kSealScheme = QStringLiteral("aes256gcm");
constexpr int kSealKeyBytes = 32;
constexpr int kSealNonceBytes = 12;
constexpr int kSealTagBytes = 16;

struct SealCipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using SealCipher = std::unique_ptr<EVP_CIPHER_CTX, SealCipherFree>;

// The key, read from its file; made first when `make` and there is none.
QByteArray readInstallationKey(bool make) {
  const QString file = installationKeyFile();
  if (file.isEmpty()) throw std::runtime_error("The installation key has no folder");
  if (!QFileInfo::exists(file)) {
    if (!make) return QByteArray();
    // The key is read back from the file even after making it, because another workstation may
    // have created the file first and its key is the one that counts.
    const QString failed = makeInstallationKey();
    if (!failed.isEmpty()) throw std::runtime_error(failed.toStdString());
  }
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("The installation key cannot be read");
  QByteArray key = f.readAll();
  if (key.size() != kSealKeyBytes) {
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    throw std::runtime_error("The installation key is damaged");
  }
  return key;
}

// data() detaches a shared array, so the wipe reaches the original bytes only when no copy shares
// them.
void forgetBytes(QByteArray& bytes) {
  if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
}

}  // namespace

QString installationKeyFile() {
  const QString settings = platform::fs::nativePath(settingsFilePath(QStringLiteral("C")));
  if (settings.isEmpty()) return QString();
  return QFileInfo(settings).absolutePath() + QStringLiteral("/Zumel.key");
}

QString makeInstallationKey() {
  const QString file = installationKeyFile();
  if (file.isEmpty()) return QStringLiteral("The installation key has no folder");
  // An existing file is kept whatever it holds, since a new key would make the values sealed under
  // the old one unreadable.
  if (QFileInfo::exists(file)) return QString();
  QDir().mkpath(QFileInfo(file).absolutePath());
  QByteArray key(kSealKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kSealKeyBytes) != 1)
    return QStringLiteral("No random bytes for the installation key");
  const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  QFile f(file);
  // Made owner-only before a byte is written; another workstation that made it first wins.
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) {
    forgetBytes(key);
    return QFileInfo::exists(file) ? QString()
                                   : QStringLiteral("Cannot make the installation key ") + file;
  }
  const bool written = f.write(key) == kSealKeyBytes && f.flush();
  forgetBytes(key);
  f.close();
  if (!written) {
    // A partial file left behind would count as existing from then on, and readInstallationKey
    // would refuse it as damaged each time.
    QFile::remove(file);
    return QStringLiteral("Cannot write the installation key ") + file;
  }
  return QString();
}

bool isSealedSecret(const QString& stored) {
  return stored.startsWith(kSealScheme + QLatin1Char('$'));
}

QString sealSecret(const QString& plain) {
  if (plain.isEmpty()) return QString();
  QByteArray key = readInstallationKey(true);
  // GCM loses its protection when a nonce repeats under the same key, so each call draws a new
  // one.
  QByteArray nonce(kSealNonceBytes, '\0');
  QByteArray text = plain.toUtf8();
  // GCM output is as long as its input, and the tag follows directly: 5 bytes of text give 21
  // bytes, or 28 base64 characters.
  QByteArray out(text.size() + kSealTagBytes, '\0');
  SealCipher c(EVP_CIPHER_CTX_new());
  int n = 0, tail = 0;
  // The order matters: the nonce length is set before the nonce, and the tag exists only after the
  // final step. The first failure stops the chain, and key and text are wiped before the result is
  // tested.
  const bool ok =
      c && RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kSealNonceBytes) == 1 &&
      EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceBytes, nullptr) == 1 &&
      EVP_EncryptInit_ex(c.get(), nullptr, nullptr,
                         reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
      EVP_EncryptUpdate(c.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                        reinterpret_cast<const unsigned char*>(text.constData()),
                        int(text.size())) == 1 &&
      EVP_EncryptFinal_ex(c.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) == 1 &&
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, kSealTagBytes, out.data() + text.size()) ==
          1;
  forgetBytes(key);
  forgetBytes(text);
  if (!ok) throw std::runtime_error("A secret could not be encrypted");
  return kSealScheme + QLatin1Char('$') + QString::fromLatin1(nonce.toBase64()) + QLatin1Char('$') +
         QString::fromLatin1(out.toBase64());
}

QString openSecret(const QString& stored) {
  if (stored.isEmpty()) return QString();
  if (!isSealedSecret(stored)) return stored;
  const QStringList parts = stored.split(QLatin1Char('$'));
  if (parts.size() != 3) return QString();
  const QByteArray nonce = QByteArray::fromBase64(parts[1].toLatin1());
  const QByteArray sealed = QByteArray::fromBase64(parts[2].toLatin1());
  // Checked before the subtraction below, where 15 bytes would give a length of -1.
  if (nonce.size() != kSealNonceBytes || sealed.size() < kSealTagBytes) return QString();
  QByteArray key;
  try {
    // No key is made here: a new one could not open a value sealed earlier.
    key = readInstallationKey(false);
  } catch (const std::exception&) {
    return QString();
  }
  if (key.isEmpty()) return QString();
  const int length = int(sealed.size()) - kSealTagBytes;
  QByteArray out(length, '\0');
  QByteArray tag = sealed.right(kSealTagBytes);
  SealCipher c(EVP_CIPHER_CTX_new());
  int n = 0, tail = 0;
  // The final call compares the tag, which must be set before it; until it succeeds the decrypted
  // bytes are unverified, and on failure they are wiped and not returned.
  const bool ok =
      c && EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceBytes, nullptr) == 1 &&
      EVP_DecryptInit_ex(c.get(), nullptr, nullptr,
                         reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
      EVP_DecryptUpdate(c.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                        reinterpret_cast<const unsigned char*>(sealed.constData()), length) == 1 &&
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, kSealTagBytes, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(c.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) == 1;
  forgetBytes(key);
  if (!ok) {
    forgetBytes(out);
    return QString();
  }
  const QString plain = QString::fromUtf8(out);
  forgetBytes(out);
  return plain;
}

}  // namespace core
