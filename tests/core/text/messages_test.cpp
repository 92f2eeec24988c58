// The message lookup in the dictionary and the common error box, before and after the
// dictionary is open.

#include "core/data/dbopen.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "tests/support/core_fixture.h"

namespace {

using coretest::CoreDbTest;
using platform::db::Connection;
using platform::db::Recordset;
namespace ui = platform::ui;

// Each test starts with the dictionary closed and calls openDictionary() at the point where it
// wants the lookups to switch over, so one test can compare both states.
class MessagesTest : public CoreDbTest {
 protected:
  // Opens the dictionary with a few rows, as the start-up does.
  void openDictionary() {
    core::Session& s = core::session();
    Connection::Ptr cn;
    Recordset::Ptr none;
    // A failed ASSERT_EQ leaves only this helper, not the calling test: the session then keeps its
    // closed state and the test goes on.
    ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "DIZIONARI.mdf", QString(), cn, none),
              0);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (NUMERO, STRINGA1, STRINGA2) VALUES (?, ?, ?)");
    cn->Execute(insert.arg("tbMessage"),
                {154, QStringLiteral("Errore N°"), QStringLiteral("Error No.")});
    // Each "&" must come back as a line break, the trailing one too: "Riga uno&riga due&" is read
    // as "Riga uno\r\nriga due\r\n".
    cn->Execute(insert.arg("tbMessage"),
                {9999, QStringLiteral("Riga uno&riga due&"), QStringLiteral("Line one&line two&")});
    cn->Execute(insert.arg("tbMessage"),
                {42, QStringLiteral("Solo italiano"), QStringLiteral("   ")});
    cn->Execute(insert.arg("tbMessageStmp"),
                {5, QStringLiteral("Stampa cinque"), QStringLiteral("Print five")});
    cn->Execute(insert.arg("tbMessageStmp"), {6, QStringLiteral("  "), QStringLiteral("  ")});
    cn->Execute("INSERT INTO tbMenu (NUMERO, STRINGA1, STRINGA2) VALUES (?, ?, ?)",
                {7, QStringLiteral("Menu sette"), QStringLiteral("Menu seven")});
    // The lookups read the connection and the flag from the session, so both are set, and only
    // once the rows are in.
    s.CnDizion = cn;
    s.DizionAperto = true;
  }
};

TEST_P(MessagesTest, LookupByNumberRange) {
  core::Session& s = core::session();
  // While the dictionary is closed the country selects the wording; once it is open, ColLingua
  // does.
  s.IsoPaese = QStringLiteral("US");
  EXPECT_EQ(core::DizionMsg(154), "Startup Error (Microsoft Windows) No.");
  s.IsoPaese = QStringLiteral("IT");
  EXPECT_EQ(core::DizionMsg(154), "Errore di avvio (Microsoft Windows) N°");
  EXPECT_EQ(core::DizionMsg(9999), ">Messagge not found - Ref.9999<");

  openDictionary();
  struct Case {
    int number;
    const char* column;
    const char* expected;
  };
  // The number selects the table: 10005 is row 5 of tbMessageStmp (10005 - 10000) and 20007 is row
  // 7 of tbMenu (20007 - 20000), while smaller numbers, 9999 included, stay in tbMessage. Row 42
  // shows that blanks in one column do not fall back to the other language.
  const std::vector<Case> cases = {
      {9999, "1", "Riga uno\r\nriga due\r\n"},
      {9999, "2", "Line one\r\nline two\r\n"},
      {10005, "2", "Print five"},
      {20007, "1", "Menu sette"},
      {154, "2", "Error No."},
      {42, "2", ">Messagge not found - Ref.42<"},        // blanks only in the user's column
      {10006, "1", ">Messagge not found - Ref.10006<"},  // the number as the caller gave it
      {20008, "1", ">Messagge not found - Ref.20008<"},
      {5, "1", ">Messagge not found - Ref.5<"},  // tbMessage, not tbMessageStmp
  };
  for (const auto& c : cases) {
    // "1" reads STRINGA1 and "2" reads STRINGA2.
    s.ColLingua = QString::fromLatin1(c.column);
    EXPECT_EQ(core::DizionMsg(c.number), QString::fromUtf8(c.expected))
        << c.number << " column " << c.column;
  }
  // A missing number is answered by the returned text alone; a box belongs to a failing query.
  EXPECT_TRUE(boxes().empty());
}

TEST_P(MessagesTest, ErrorBox) {
  core::Session& s = core::session();
  // The padding blanks must not reach the box, which shows "(User MARIO)".
  s.NomeUtente = QStringLiteral("MARIO          ");
  // Error number 0 means no error: the result is 0 and nothing is shown, where a real error gives
  // -1.
  EXPECT_EQ(core::MsgErrore(core::ErrObject{0, "X", "Y"}), 0);
  EXPECT_TRUE(boxes().empty());

  EXPECT_EQ(core::MsgErrore(core::ErrObject{13, "Zumel", "Type mismatch"}), -1);
  EXPECT_EQ(core::MsgErroreSect(core::ErrObject{13, "Zumel", "Type mismatch"}, "Sect. Prova()"),
            -1);
  openDictionary();
  s.ColLingua = QStringLiteral("1");
  EXPECT_EQ(core::MsgErroreSect(core::ErrObject{13, "Zumel", "Type mismatch"}, "Sect. Prova()"),
            -1);
  // Boxes 0 and 1 were shown with the dictionary closed, so they have the English label and no
  // user. Box 2 takes message 154 from column 1 and adds the user. The size is asserted first
  // because the indexing below relies on it.
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[0].text, "Error No. 13\r\nSource: Zumel\r\nType mismatch");
  EXPECT_EQ(boxes()[1].text, "Error No. 13\r\nSource: Zumel\r\nType mismatch\r\nSect. Prova()");
  EXPECT_EQ(boxes()[2].text,
            "Errore N° 13 (User MARIO)\r\nSource: Zumel\r\nType mismatch\r\nSect. Prova()");
  for (const auto& b : boxes()) {
    EXPECT_EQ(b.buttons, ui::vbOKOnly);
    EXPECT_EQ(b.title, ui::Dialogs::programTitle());
  }

  // A database error keeps its designed number.
  const platform::db::DbError e(platform::db::DbErrorKind::CommandError,
                                platform::db::err::CommandError, "bad", "Provider");
  // The cast hides the static type, so from() has to recover the database error's number and
  // source from a plain std::exception reference.
  const core::ErrObject err = core::ErrObject::from(static_cast<const std::exception&>(e));
  EXPECT_EQ(err.Number, platform::db::err::CommandError);
  EXPECT_EQ(err.Source, "Provider");
}

TEST_P(MessagesTest, BrokenDictionaryFallsBackWithoutLooping) {
  openDictionary();
  core::Session& s = core::session();
  // The session still counts the dictionary as open, so the lookup reaches the query and fails
  // there.
  s.CnDizion->Execute("DROP TABLE tbMessage");
  EXPECT_EQ(core::DizionMsg(9999), ">Messagge not found - Ref.9999<");
  // Reporting the failure needs message 154 from the same dropped table; exactly one box shows
  // that this second failure does not report itself in turn.
  ASSERT_EQ(boxes().size(), 1u);
  // The failing lookup's own box cannot read message 154 either.
  EXPECT_TRUE(boxes()[0].text.startsWith("Errore di avvio (Microsoft Windows) N° "))
      << boxes()[0].text.toStdString();
}

ZUMEL_BOTH_BACKENDS(MessagesTest);

}  // namespace
