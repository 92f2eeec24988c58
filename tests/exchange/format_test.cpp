// What an exchange file holds for a value, and what a value read from a file does to its column.

#include "exchange/format.h"

#include <gtest/gtest.h>

#include "core/session/session.h"
#include "exchange/kinds.h"

namespace {

using exchange::LayoutField;

// Builds a layout field with just what a test cares about. The declared length and the real length
// get the same number, so no case here covers a field where the two differ. The strings go through
// Latin-1, so pass plain ASCII names and masks.
LayoutField fieldOf(const char* campo, const char* type, int colonna, int length,
                    const char* formato = "", const char* integrat = "") {
  LayoutField f;
  f.campo = QString::fromLatin1(campo);
  f.type = QString::fromLatin1(type);
  f.colonna = colonna;
  f.lunghezza = length;
  f.lungreale = length;
  f.formato = QString::fromLatin1(formato);
  f.integrat = QString::fromLatin1(integrat);
  return f;
}

// The last argument of exportText selects separated output: the values come out unpadded although
// the fields are 40 wide. A null value still takes its place as an empty text, which gives the two
// adjacent semicolons, and three fields give three separators because the last one is closed too.
TEST(ExchangeFormat, ASeparatedLineEndsWithItsSeparatorAndWritesNumbersWithAComma) {
  const QList<LayoutField> f = {fieldOf("NOMINATIVO", "C", 1, 40), fieldOf("LOCALITA", "C", 1, 40),
                                fieldOf("SCONTO", "N", 1, 11)};
  const QStringList texts = {exchange::exportText(f[0], QStringLiteral("ROSSI"), false, true),
                             exchange::exportText(f[1], QVariant(), false, true),
                             exchange::exportText(f[2], 12.5, false, true)};
  EXPECT_EQ(exchange::separatedLine(texts, QStringLiteral(";")), QStringLiteral("ROSSI;;12,5;"));
}

// Columns count from 1, so the field at column 11 starts at index 10. ROSSI is padded to 10
// characters and MILANO is cut to its 5. These 15 characters plus 180 trailing blanks make up the
// 195 expected.
TEST(ExchangeFormat, FixedColumnsLandAtTheirPositionsAndKeepTheBlanksThatRemain) {
  const QList<LayoutField> f = {fieldOf("NOMINATIVO", "C", 1, 10), fieldOf("LOCALITA", "C", 11, 5)};
  const QStringList texts = {exchange::exportText(f[0], QStringLiteral("ROSSI"), false, false),
                             exchange::exportText(f[1], QStringLiteral("MILANO"), false, false)};
  const QString line = exchange::fixedLine(f, texts);
  EXPECT_EQ(line.size(), 195);
  EXPECT_EQ(line, QStringLiteral("ROSSI     MILAN") + QString(180, u' '));
}

struct ValueCase {
  const char* formato;
  int length;
  QVariant value;
  bool boolean;
  const char* written;
};

class ExportValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExportValue, IsWrittenAsTheFileWantsIt) {
  // Set before each case so that the result does not hang on the country the session held before.
  core::session().IsoPaese = QStringLiteral("IT");
  const ValueCase& c = GetParam();
  const LayoutField f = fieldOf("VALORE", "N", 1, c.length, c.formato);
  EXPECT_EQ(exchange::exportText(f, c.value, c.boolean, false), QString::fromLatin1(c.written));
}

INSTANTIATE_TEST_SUITE_P(Table, ExportValue,
                         ::testing::Values(ValueCase{"Z", 11, 0, false, " "},
                                           ValueCase{"Z", 11, 0.5, false, ",5"},
                                           ValueCase{"", 11, -0.25, false, "-,25"},
                                           ValueCase{"", 20, 1234567.125, false, "1234567,125"},
                                           ValueCase{"", 11, 3.0, false, "3"},
                                           ValueCase{"W0000000.00", 11, 12.5, false, "000001250"},
                                           ValueCase{"X0", 6, 42, false, "000042"},
                                           ValueCase{"X@", 6, 42, false, "    42"},
                                           ValueCase{"", 11, 1, true, "T"},
                                           ValueCase{"", 11, 0, true, "F"}));

// Either way one character replaces one, so the text keeps its length. The expected typographic
// apostrophe lies outside Latin-1, hence fromUtf8.
TEST(ExchangeFormat, ApostrophesBecomeTypographicOnesOrBlanks) {
  EXPECT_EQ(exchange::replaceApostrophes(QStringLiteral("D'ANGELO"), false),
            QString::fromUtf8("D’ANGELO"));
  EXPECT_EQ(exchange::replaceApostrophes(QStringLiteral("D'ANGELO"), true),
            QStringLiteral("D ANGELO"));
}

// When leave is true the column must stay untouched, and value is then an unused placeholder.
struct ImportCase {
  const char* campo;
  const char* type;
  bool boolean;
  const char* text;
  bool leave;
  QVariant value;
};

class ImportValue : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportValue, GivesTheColumnItsValueOrLeavesIt) {
  const ImportCase& c = GetParam();
  // The namespace is needed here: inside the test, a bare ImportValue names the fixture class.
  const exchange::ImportValue v =
      exchange::importValue(fieldOf(c.campo, c.type, 1, 20), QString::fromUtf8(c.text), c.boolean);
  EXPECT_EQ(v.leave, c.leave) << c.campo << " " << c.text;
  if (!c.leave) {
    EXPECT_EQ(v.value, c.value) << c.campo << " " << c.text;
  }
}

// The column name matters as well as the type: among the C fields, NOMINATIVO and DESCRIZION are
// put in capitals, LOCALITA keeps its case, and PART_IVA is filled with zeros to 11 characters.
// Empty text also differs: it gives 11 blanks for PART_IVA, 0 for a number, and leaves LOCALITA
// alone. An unknown boolean word such as VERO leaves the column rather than counting as false.
INSTANTIATE_TEST_SUITE_P(
    Table, ImportValue,
    ::testing::Values(ImportCase{"FLAG", "N", true, "1", false, 1},
                      ImportCase{"FLAG", "N", true, "T", false, 1},
                      ImportCase{"FLAG", "N", true, "-1", false, 1},
                      ImportCase{"FLAG", "N", true, "F", false, 0},
                      ImportCase{"FLAG", "N", true, "VERO", true, {}},
                      ImportCase{"PART_IVA", "C", false, "", false, QString(11, u' ')},
                      ImportCase{"PART_IVA", "C", false, "1234", false, "00000001234"},
                      ImportCase{"SCONTO", "N", false, "1,5", false, 1.5},
                      ImportCase{"SCONTO", "N", false, "", false, 0.0},
                      ImportCase{"SCONTO", "N", false, "1.234,5", false, 1.234},
                      ImportCase{"NOMINATIVO", "C", false, "rossi", false, "ROSSI"},
                      ImportCase{"DESCRIZION", "C", false, "vite", false, "VITE"},
                      ImportCase{"LOCALITA", "C", false, "", true, {}},
                      ImportCase{"LOCALITA", "C", false, "Milano", false, "Milano"}));

TEST(ExchangeFormat, ALeadingFieldIsSkippedWhateverTheStartNumber) {
  // Both start numbers must give the same two texts: the leading 7 is dropped, and the closing
  // semicolon adds no empty third one.
  for (int start : {1, 5}) {
    exchange::Layout l;
    l.separated = true;
    l.separator = QStringLiteral(";");
    l.inizcamp = start;
    l.fields = {fieldOf("NOMINATIVO", "C", 1, 40), fieldOf("LOCALITA", "C", 1, 40)};
    EXPECT_EQ(exchange::lineFields(l, QStringLiteral("7;ROSSI;MILANO;")),
              (QStringList{"ROSSI", "MILANO"}))
        << start;
  }
}

// TWO has only two semicolons and is dropped, while text after the third, as for ETA, is ignored.
// The # line before the first field is passed over, but the one after the fields ends the list, so
// LATE is not offered although its line is well formed.
TEST(ExchangeFormat, AFieldListFileOffersOnlyLinesWithThreeSemicolons) {
  const QList<exchange::CatalogField> f = exchange::fileFields(
      {"# the fields", "NOME;C;30;", "TWO;C;10", "ETA;N;3; the age", "# the end", "LATE;C;5;"}, 51);
  EXPECT_EQ(f, (QList<exchange::CatalogField>{{"NOME", "C", 30}, {"ETA", "N", 3}}));
}

}  // namespace
