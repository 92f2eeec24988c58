// The module layout tables: the letters' background pictures, the module and note file paths,
// and the engine's statements with their values bound, on both backends.

#include "print/layout.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "print/module.h"
#include "tests/support/core_fixture.h"

namespace {

// Checks how a module letter, the session's paths and the user's language turn into picture names,
// file paths, column names and SQL. The first tests need no database: they call the functions and
// compare text. The database tests fill the module tables, build a statement, run it with its
// parameters through rows() and look at the columns by position. All of them depend on the one
// shared session, so tests that change it outside a fixture save the old values and put them back.
struct LetterCase {
  const char* name;
  QChar letter;
  QString background;
};

// Holds no state of its own; it exists so that each letter is reported as a separate test.
class ModuleLetters : public ::testing::TestWithParam<LetterCase> {};

TEST_P(ModuleLetters, HaveTheirBackgroundPicture) {
  EXPECT_EQ(print::backgroundName(GetParam().letter), GetParam().background);
}

// R and W both give an empty name, for different reasons: one letter has no picture, the other is
// not a module letter. The accented letter is written as its code point, so it does not depend on
// the encoding of the source.
INSTANTIATE_TEST_SUITE_P(Cases, ModuleLetters,
                         ::testing::Values(LetterCase{"Invoice", QChar('F'), "MODFATT"},
                                           LetterCase{"Withholding", QChar('G'), "MODFATTRA"},
                                           LetterCase{"NonConformity", QChar(0x00DA), "MODNC"},
                                           LetterCase{"Envelope", QChar('B'), "MODBUST"},
                                           LetterCase{"ReceiptHasNone", QChar('R'), ""},
                                           LetterCase{"NotALetter", QChar('W'), ""}));

TEST(ModulePaths, FolderFollowsTheCountry) {
  core::Session& s = core::session();
  // The session is shared by the whole test program, so the three values changed here are kept for
  // the end.
  const QString shared = s.PathCondivisa, company = s.PathDitta, country = s.IsoPaese;
  s.PathCondivisa = QStringLiteral("C:\\VADIZA\\CONDIVISA\\");
  s.PathDitta = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA001\\");
  s.IsoPaese = QStringLiteral("IT");
  // The path joins the shared folder, the last folder of the company path (DITTA001), the modules
  // folder and the picture name.
  EXPECT_EQ(print::backgroundPath(QChar('F')),
            QStringLiteral("C:\\VADIZA\\CONDIVISA\\DITTA001\\MODULI\\MODFATT.bmp"));
  // The blanks around the article code are dropped before it becomes a file name.
  EXPECT_EQ(print::articleNotePath(QStringLiteral(" ART1 ")),
            QStringLiteral("C:\\VADIZA\\CONDIVISA\\DITTA001\\IMMAGINI\\ART1.txt"));
  // For US the modules folder gains the country as a suffix; for IT it has none.
  s.IsoPaese = QStringLiteral("US");
  EXPECT_EQ(print::backgroundPath(QChar('F')),
            QStringLiteral("C:\\VADIZA\\CONDIVISA\\DITTA001\\MODULI-US\\MODFATT.bmp"));
  // A letter without a picture gives an empty path, not the path of the folder.
  EXPECT_TRUE(print::backgroundPath(QChar('T')).isEmpty());
  // The checks above are EXPECTs, which do not leave the test, so the session is put back even
  // when one of them fails.
  s.PathCondivisa = shared;
  s.PathDitta = company;
  s.IsoPaese = country;
}

// A column name cannot be bound as a value and has to be part of the statement's text. Anything
// but one of the four known numbers therefore falls back to STRINGA1, including an empty setting
// and text that merely begins with a valid digit.
TEST(ModuleStatements, LanguageColumnIsOneOfTheFour) {
  EXPECT_EQ(print::languageColumn(QStringLiteral("3")), QStringLiteral("STRINGA3"));
  EXPECT_EQ(print::languageColumn(QStringLiteral("1; DROP TABLE tbModuli")),
            QStringLiteral("STRINGA1"));
  EXPECT_EQ(print::languageColumn(QString()), QStringLiteral("STRINGA1"));
}

class LayoutDbTest : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    coretest::CoreDbTest::SetUp();
    print::registerModule();
    // Makes STRINGA2 the user's language column, which is why the tests expect Invoice and the
    // capital letters.
    core::session().ColLingua = QStringLiteral("2");
    cn = inst->open(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
  }
  // Runs a statement with its parameters and copies the rows out, so that a test can check their
  // number first and then index them. Values keep the column order of the select.
  QList<QVariantList> rows(const print::BoundStatement& st) {
    QList<QVariantList> out;
    QSqlQuery q = cn->exec(st.sql, st.params);
    while (q.next()) {
      QVariantList r;
      for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
      out << r;
    }
    return out;
  }
  // The XIMPOSTAZ database of the current company, where the tests insert the module rows and the
  // statements read them.
  platform::db::ConnectionPtr cn;
};

TEST_P(LayoutDbTest, StatementsReadTheirRowsWithValuesBound) {
  cn->Execute(
      QStringLiteral("INSERT INTO tbMConf1 (CNT1, TOTMOD, STRINGA1, STRINGA2) VALUES "
                     "('F', 2, 'Fattura', 'Invoice')"));
  // Letter R has two modules, of which only the second has CORRISPETT set (-1), so asking for the
  // receipt module must skip number 1.
  cn->Execute(
      QStringLiteral("INSERT INTO tbMConf (CNT1, MODD, PRVW, TIPOSTAMP1, NUMCOPIE, POLLICI, "
                     "CORRISPETT) VALUES ('F', 1, -1, 'Ufficio', 1, 12, 0), ('R', 1, 0, "
                     "'', 1, 11, 0), ('R', 2, 0, 'Cassa', 1, 11, -1)"));
  // Inserted out of order on purpose. CNT0 puts a first; b and c tie on CNT0 and CNT1, and
  // INIZIO_COL 1 before 5 puts c ahead of b. The fourth row belongs to module 2 and must stay out.
  cn->Execute(QStringLiteral(
      "INSERT INTO tbModuli (MODD, CNT1, CNT0, CNT2, CNT3, STRINGA1, STRINGA2, INIZIO_COL) VALUES "
      "(1, 'F', 2, -1, 'E', 'b', 'B', 5), (1, 'F', 1, -1, 'T', 'a', 'A', 9), "
      "(1, 'F', 2, -1, 'E', 'c', 'C', 1), (2, 'F', 1, -1, 'T', 'x', 'X', 0)"));
  cn->Execute(QStringLiteral("INSERT INTO tbMQtaLett (QTA, LETT) VALUES (3, 'C')"));

  const auto letter = rows(print::letterStatement(QStringLiteral("F")));
  ASSERT_EQ(letter.size(), 1);
  EXPECT_EQ(letter[0][0].toInt(), 2);
  EXPECT_EQ(letter[0][1].toString(), QStringLiteral("Invoice"));
  // The text is bound as one value, so its quotes do not end the string and no letter matches it.
  EXPECT_TRUE(rows(print::letterStatement(QStringLiteral("F' OR '1'='1"))).isEmpty());

  const auto first = rows(print::firstModuleStatement(QStringLiteral("F")));
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(first[0][3].toString(), QStringLiteral("Ufficio"));
  // The second argument asks for the receipt module, and the first column of the result is its
  // number, 2.
  const auto receipt = rows(print::firstModuleStatement(QStringLiteral("R"), true));
  ASSERT_EQ(receipt.size(), 1);
  EXPECT_EQ(receipt[0][0].toInt(), 2);

  EXPECT_EQ(rows(print::moduleStatement(QStringLiteral("F"), 1)).size(), 1);
  const auto fields = rows(print::fieldsStatement(QStringLiteral("F"), 1));
  ASSERT_EQ(fields.size(), 3);
  // In the order CNT0, CNT1, INIZIO_COL, with the caption of the user's language beside.
  EXPECT_EQ(fields[0][7].toString(), QStringLiteral("a"));
  EXPECT_EQ(fields[1][7].toString(), QStringLiteral("c"));
  EXPECT_EQ(fields[2][7].toString(), QStringLiteral("b"));
  // Column 7 holds the base caption and column 8 the one in the user's language.
  EXPECT_EQ(fields[2][8].toString(), QStringLiteral("B"));

  const auto digit = rows(print::digitLetterStatement(3));
  ASSERT_EQ(digit.size(), 1);
  EXPECT_EQ(digit[0][0].toString(), QStringLiteral("C"));
}

// Neither an empty setting nor an unknown text may reach the statement as a column, so both give
// SQZ.
TEST_P(LayoutDbTest, RowOrderWithoutAListEntryIsTheEntryOrder) {
  EXPECT_EQ(print::rowOrderColumn(QString()), QStringLiteral("SQZ"));
  EXPECT_EQ(print::rowOrderColumn(QStringLiteral("Codice di altra lingua")), QStringLiteral("SQZ"));
}

// The row order and the document language of the print settings are coded entries stored in
// one form; whichever language they were written in, a user of either language gets the same
// column and language code.
TEST_P(LayoutDbTest, CodedSettingsReadTheSameInEveryLanguage) {
  core::Session& s = core::session();
  // Both session values change in each case below and are put back at the end.
  const QString column = s.ColLingua, language = s.Dizionario;
  auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
  // The dictionary has to be stored in the database before DizionAC(1) is called, since the
  // lookups in the cases depend on it. An empty result here means that it loaded without an error.
  ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
  ASSERT_EQ(core::DizionAC(1), 0);
  struct Case {
    const char* column;  // the reader's language column
    const char* stored;
    const char* order;     // rowOrderColumn
    const char* language;  // printLanguageCode
  };
  // Each text is read both as a row order and as a language, and usually fits only one. Inglese is
  // no row order, so that falls back to SQZ while the language is EN; Codice gives a column and no
  // language code. Alternate code, written in English, still gives CODICE1 to a reader of column
  // 1.
  const Case cases[] = {
      {"1", "Codice", "CODICE", ""},
      {"1", "CODICE", "CODICE", ""},  // the print settings pass it in upper case
      {"2", "Descrizione", "DESCRIZION", ""},
      {"2", "Description", "DESCRIZION", ""},
      {"1", "Alternate code", "CODICE1", ""},
      {"2", "Inglese", "SQZ", "EN"},
      {"1", "English", "SQZ", "EN"},
      {"2", "Tedesco", "SQZ", "DE"},
      {"2", "Default", "SQZ", ""},
  };
  for (const Case& c : cases) {
    s.ColLingua = QString::fromLatin1(c.column);
    // The dictionary name has to agree with the language column, so the two change together.
    s.Dizionario =
        c.column == QLatin1String("2") ? QStringLiteral("English") : QStringLiteral("Default");
    const QString stored = QString::fromLatin1(c.stored);
    EXPECT_EQ(print::rowOrderColumn(stored), QString::fromLatin1(c.order)) << c.column << c.stored;
    EXPECT_EQ(print::printLanguageCode(stored), QString::fromLatin1(c.language))
        << c.column << c.stored;
  }
  // Pairs with the DizionAC(1) above, so later tests do not start with this dictionary in use.
  core::DizionAC(0);
  s.ColLingua = column;
  s.Dizionario = language;
}

ZUMEL_BOTH_BACKENDS(LayoutDbTest);

}  // namespace
