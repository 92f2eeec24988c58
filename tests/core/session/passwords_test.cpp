// Stored user passwords: salted hashes of the normalised password, older plain values still
// accepted, and which stored values are to be replaced after a successful log-in.

#include "core/session/passwords.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/data/schema.h"
#include "platform/db/schema.h"
#include "tests/support/printers.h"

namespace {

// Few iterations for the table cases; the default count is checked on its own.
constexpr int kFew = 1000;

TEST(Passwords, StoredForm) {
  const QString h = core::hashPassword("  Segreto!1 ");
  const QRegularExpression form(
      "^pbkdf2-sha256\\$600000\\$[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=$");
  EXPECT_TRUE(form.match(h).hasMatch()) << h.toStdString();
  EXPECT_TRUE(core::verifyPassword("segreto!1", h));
  EXPECT_FALSE(core::needsRehash(h));

  // Fresh salt each time: the same password never gives the same stored text.
  const QString again = core::hashPassword("Segreto!1", kFew);
  EXPECT_NE(again, core::hashPassword("Segreto!1", kFew));
  EXPECT_TRUE(core::isHashedPassword(again));
  EXPECT_FALSE(core::isHashedPassword("SEGRETO!1"));

  // No password stays no password.
  EXPECT_EQ(core::hashPassword("   "), QString());

  // The stored form fits the users table's password column.
  core::registerSchema();
  const auto* t = platform::db::schema::find("tbUtenti", "DITTE");
  ASSERT_TRUE(t);
  int width = -1;
  for (const auto& c : t->columns)
    if (c.name == "PASSWORD") width = c.size;
  EXPECT_GE(width, h.size());
}

struct VerifyCase {
  const char* label;
  const char* typed;
  const char* stored;  // "#" + text: the hash of that text
  bool matches;
};

QString storedOf(const char* stored) {
  const QString s = QString::fromUtf8(stored);
  return s.startsWith('#') ? core::hashPassword(s.mid(1), kFew) : s;
}

TEST(Passwords, Verify) {
  const QString good = core::hashPassword("Segreto", kFew);
  const QStringList parts = good.split('$');
  const std::vector<VerifyCase> cases = {
      {"hash, other case and blanks", " segreto  ", "#Segreto", true},
      {"hash, one letter off", "segret0", "#Segreto", false},
      {"hash, a prefix of the password", "segret", "#Segreto", false},
      {"hash, accented capitals", "perch\xc3\xa9", "#PERCH\xc3\x89", true},
      {"hash, empty entry", "", "#Segreto", false},
      {"no password, empty entry", "  ", "", true},
      {"no password, blanks stored", "", "   ", true},
      {"no password, an entry", "x", "", false},
      {"plain, other case", " segreto", "SEGRETO", true},
      {"plain, padded as a fixed field", "segreto", "SEGRETO        ", true},
      {"plain, longer entry", "SEGRETOX", "SEGRETO", false},
      {"plain, shorter entry", "SEGRET", "SEGRETO", false},
      {"plain text that looks like the scheme", "pbkdf2-sha256", "PBKDF2-SHA256", true},
  };
  for (const VerifyCase& c : cases)
    EXPECT_EQ(core::verifyPassword(QString::fromUtf8(c.typed), storedOf(c.stored)), c.matches)
        << c.label;

  // Damaged hashed values match nothing, not even the right password.
  const std::vector<QString> damaged = {
      parts[0] + "$0$" + parts[2] + "$" + parts[3],
      parts[0] + "$99999999999$" + parts[2] + "$" + parts[3],
      parts[0] + "$abc$" + parts[2] + "$" + parts[3],
      parts[0] + "$1000$" + parts[2] + "$" + parts[3].left(20),
      parts[0] + "$1000$!!$" + parts[3],
      parts[0] + "$1000$" + parts[2],
      good + "$x",
  };
  for (const QString& d : damaged) {
    EXPECT_FALSE(core::verifyPassword("Segreto", d)) << d.toStdString();
    EXPECT_TRUE(core::needsRehash(d)) << d.toStdString();
  }
}

TEST(Passwords, NeedsRehash) {
  const std::vector<std::pair<QString, bool>> cases = {
      {QString(), false},                           // no password
      {"SEGRETO", true},                            // older plain value
      {core::hashPassword("Segreto", kFew), true},  // fewer iterations than now
  };
  for (const auto& [stored, expected] : cases)
    EXPECT_EQ(core::needsRehash(stored), expected) << stored.toStdString();
  const QString h = core::hashPassword("Segreto", kFew);
  EXPECT_FALSE(core::needsRehash(h, kFew));  // up to date for that count
  EXPECT_TRUE(core::needsRehash(h, kFew + 1));
}

}  // namespace
