// Secrets kept in tables: sealed under the installation key in its owner-only file, opened
// again, older plain values read as they are, damaged or foreign values opened to nothing.

#include "core/session/secrets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/fs/fs.h"

namespace {

// Maps drive C to a fresh temporary folder, so a test starts without an installation key. Sealing
// the first value creates the key file, and opening a value depends on that same file. TearDown
// removes the mapping, since it is held outside the fixture.
class Secrets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    platform::fs::mapDrive(QLatin1Char('C'), root.path());
  }
  void TearDown() override { platform::fs::unmapDrive(QLatin1Char('C')); }
  QTemporaryDir root;
};

TEST_F(Secrets, ASealedValueOpensAndTheKeyFileIsTheOwnersOnly) {
  EXPECT_FALSE(QFileInfo::exists(core::installationKeyFile()));
  const QString sealed = core::sealSecret(QStringLiteral("segreto"));
  ASSERT_TRUE(QFileInfo::exists(core::installationKeyFile()));
  EXPECT_EQ(QFileInfo(core::installationKeyFile()).absolutePath(),
            QFileInfo(platform::fs::nativePath(QStringLiteral("C:\\VadizA\\Altro\\Zumel.ini")))
                .absolutePath());
  const QFileDevice::Permissions p = QFile::permissions(core::installationKeyFile());
  EXPECT_TRUE(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
  for (auto others : {QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ReadOther,
                      QFileDevice::WriteOther, QFileDevice::ExeOwner})
    EXPECT_FALSE(p.testFlag(others));
  EXPECT_TRUE(core::isSealedSecret(sealed));
  EXPECT_FALSE(sealed.contains(QStringLiteral("segreto")));
  EXPECT_EQ(core::openSecret(sealed), "segreto");
  // A fresh nonce each time: the same text never seals to the same value.
  EXPECT_NE(core::sealSecret(QStringLiteral("segreto")), sealed);
  // Asking for a key when one exists must leave it in place: the value sealed before still opens
  // on the next line.
  EXPECT_TRUE(core::makeInstallationKey().isEmpty());
  EXPECT_EQ(core::openSecret(sealed), "segreto");
}

TEST_F(Secrets, PlainEmptyDamagedAndForeignValues) {
  const QString sealed = core::sealSecret(QStringLiteral("segreto"));
  struct Case {
    const char* name;
    QString stored;
    QString opened;
  };
  QString flipped = sealed;
  // The third character from the end becomes A, or B if it was A already, so it differs whatever
  // it was while the length stays the same; only the content can betray the change.
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == QLatin1Char('A') ? 'B' : 'A';
  const Case cases[] = {
      {"older plain value", QStringLiteral("vecchia"), QStringLiteral("vecchia")},
      {"empty", QString(), QString()},
      {"tampered", flipped, QString()},
      {"cut", sealed.left(sealed.size() - 8), QString()},
      {"no parts", QStringLiteral("aes256gcm$xyz"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::openSecret(c.stored), c.opened);
  }
  // Empty text is stored as empty, the counterpart of the empty row above.
  EXPECT_TRUE(core::sealSecret(QString()).isEmpty());
  // Another installation's key opens nothing.
  ASSERT_TRUE(QFile::remove(core::installationKeyFile()));
  // With the file gone a new key is made, and the value sealed under the old one must open to
  // nothing.
  EXPECT_TRUE(core::makeInstallationKey().isEmpty());
  EXPECT_TRUE(core::openSecret(sealed).isEmpty());
}

}  // namespace
