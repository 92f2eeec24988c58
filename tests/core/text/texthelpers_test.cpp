// The shared text helpers: placeholders, characters, apostrophes, path splitting, folder and
// file listings on a real folder tree, the lines of a rich-text box under the offscreen
// platform, and the text utilities.

#include "core/text/texthelpers.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>

#include "core/session/session.h"
#include "core/text/errbox.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/printers.h"

namespace {

namespace ui = platform::ui;

// Built from its code point, so the expected texts do not depend on how the compiler reads this
// source's encoding.
const QString kTypographic = QString(QChar(0x2019));

// ---------------------------------------------------------------- SSTStrng / VrfApici1

struct ReplaceCase {
  QString text, placeholder, replacement, expected;
};

class SSTStrngTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(SSTStrngTest, ReplacesEveryPlaceholder) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(core::SSTStrng(c.text, c.placeholder, c.replacement), c.expected);
}

// Matches are taken from left to right without overlap. In "XXX" with "XX" replaced by "X", the
// first two characters become "X" and the third stays, giving "XX"; that new pair is not replaced
// again.
INSTANTIATE_TEST_SUITE_P(
    Cases, SSTStrngTest,
    ::testing::Values(ReplaceCase{"ROSSI,MARIO,ANNA", ",", " ", "ROSSI MARIO ANNA"},
                      ReplaceCase{"SELECT * FROM tbDocXX WHERE ANNO = 'XX'", "XX", "26",
                                  "SELECT * FROM tbDoc26 WHERE ANNO = '26'"},
                      ReplaceCase{"nessun segnaposto", "XX", "26", "nessun segnaposto"},
                      // The inserted text is not read again.
                      ReplaceCase{"aXb", "X", "XX", "aXXb"}, ReplaceCase{"XXX", "XX", "X", "XX"},
                      ReplaceCase{",,", ",", "", ""}, ReplaceCase{"", ",", " ", ""}));

struct CharCase {
  QString text, character, replacement, expected;
};

class VrfApici1Test : public ::testing::TestWithParam<CharCase> {};

TEST_P(VrfApici1Test, ReplacesTheCharacter) {
  const CharCase& c = GetParam();
  // VrfApici1 changes its argument in place, and the parameter is const, so the test works on a
  // copy.
  QString text = c.text;
  core::VrfApici1(text, c.character, c.replacement);
  EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VrfApici1Test,
    ::testing::Values(CharCase{"L'uomo dell'anno", "'", kTypographic,
                               "L" + kTypographic + "uomo dell" + kTypographic + "anno"},
                      CharCase{"1234,56", ",", ".", "1234.56"},
                      CharCase{"VIA ROMA 1", " ", "_", "VIA_ROMA_1"},
                      CharCase{"senza", "'", "`", "senza"}, CharCase{"", "'", "`", ""}));

// ---------------------------------------------------------------- SostApici

struct ApiciCase {
  QString text, expected;
};

class SostApiciTest : public ::testing::TestWithParam<ApiciCase> {};

// SostApici takes either a string or a line edit; every case goes through both forms and must give
// the same text.
TEST_P(SostApiciTest, MakesApostrophesHarmless) {
  QString text = GetParam().text;
  core::SostApici(text);
  EXPECT_EQ(text, GetParam().expected);
  QLineEdit field;
  field.setText(GetParam().text);
  core::SostApici(&field);
  EXPECT_EQ(field.text(), GetParam().expected);
}

// An apostrophe at the very start is dropped, and the later ones become typographic. So "''" loses
// its first and converts its second, leaving one character, and a lone "'" leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SostApiciTest,
    ::testing::Values(ApiciCase{"'L'albero", "L" + kTypographic + "albero"},
                      ApiciCase{"dell'anno e l'altro",
                                "dell" + kTypographic + "anno e l" + kTypographic + "altro"},
                      ApiciCase{"''", kTypographic}, ApiciCase{"'", ""}, ApiciCase{"   ", "   "},
                      ApiciCase{"", ""}, ApiciCase{"ROSSI SPA", "ROSSI SPA"}));

// U+2019 lies outside Latin-1, but the Windows ANSI code page 1252 has it at 0x92, which is 146.
TEST(SostApici, TheTypographicApostropheIsAnsiCode146) {
  EXPECT_EQ(core::ansiCode(kTypographic.at(0)), 146);
}

// ---------------------------------------------------------------- SSTStrngPNE

struct PathCase {
  QString path;
  QString folder, name, ext, nameExt;
};

class SSTStrngPNETest : public ::testing::TestWithParam<PathCase> {};

TEST_P(SSTStrngPNETest, SplitsThePath) {
  const PathCase& c = GetParam();
  // The path is both input and output: it comes back as the folder. The "old" values reveal which
  // outputs a call leaves alone; without a backslash nameExt keeps "old", while name and ext are
  // overwritten.
  QString path = c.path, name = "old", ext = "old", nameExt = "old";
  core::SSTStrngPNE(path, name, ext, nameExt);
  EXPECT_EQ(path, c.folder);
  EXPECT_EQ(name, c.name);
  EXPECT_EQ(ext, c.ext);
  EXPECT_EQ(nameExt, c.nameExt);
}

// The extension starts at the last dot after the last backslash and comes back in capitals with
// its dot. "fattura.2026.pdf" therefore splits into "fattura.2026" and ".PDF", and nameExt is
// joined from these two, so it has the capitals as well. The folder loses its closing backslash,
// even for a drive root: "C:".
INSTANTIATE_TEST_SUITE_P(
    Cases, SSTStrngPNETest,
    ::testing::Values(PathCase{"C:\\VADIZA\\STAMPE\\fattura.2026.pdf", "C:\\VADIZA\\STAMPE",
                               "fattura.2026", ".PDF", "fattura.2026.PDF"},
                      PathCase{"C:\\LOGO.Bmp", "C:", "LOGO", ".BMP", "LOGO.BMP"},
                      // A dot in a folder name is not an extension of a file without one.
                      PathCase{"C:\\DATI.OLD\\LEGGIMI", "C:\\DATI.OLD", "LEGGIMI", "", "LEGGIMI"},
                      // Without "\" only the extension is set.
                      PathCase{"archivio.txt", "archivio.txt", "", ".TXT", "old"},
                      PathCase{"archivio", "archivio", "", "", "old"},
                      // A blank path only empties name and extension.
                      PathCase{"   ", "   ", "", "", "old"}, PathCase{"", "", "", "", "old"}));

// ---------------------------------------------------------------- folders and files

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // From here on a path such as "C:\ARCH" resolves inside the temporary folder, so the tests
    // work on a real but private tree.
    platform::fs::setRoot(tmp.path());
    // With the script running, a box is recorded for shown() instead of waiting for a user.
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  // The dialog script and the root are not members of the fixture and would outlive it, so they
  // are put back for the tests that follow.
  void TearDown() override {
    ui::Dialogs::stopScript();
    platform::fs::setRoot(QString());
  }
  void makeDir(const QString& rel) { ASSERT_TRUE(QDir(tmp.path()).mkpath(rel)); }
  void makeFile(const QString& rel) {
    // Opening for writing is enough to create the file, which stays empty and is closed when f
    // goes out of scope.
    QFile f(tmp.path() + "/" + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The names of a native folder in the order the file system gives them.
  QStringList readdirOrder(const QString& rel) {
    // The order is left unsorted on purpose: the helpers under test keep the file system's order,
    // and which entries fall within a limit or come last depends on it.
    QStringList out;
    DIR* d = opendir(QFile::encodeName(tmp.path() + "/" + rel).constData());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
      const QString n = QFile::decodeName(e->d_name);
      if (n != "." && n != "..") out << n;
    }
    closedir(d);
    return out;
  }
  // The folder is deleted with the fixture object, after TearDown() has already released the root.
  QTemporaryDir tmp;
};

TEST_F(FolderTest, SSTStrngDirTakesAtMostThirtyMatchingSubFolders) {
  // Three-digit padding gives DITTA001 to DITTA040, ten more than the list can hold.
  for (int i = 1; i <= 40; ++i)
    makeDir(QStringLiteral("VADIZA/DITTE/DITTA%1").arg(i, 3, 10, QChar('0')));
  // Two entries that must be left out: a folder with another prefix, and a file whose name does
  // have the prefix.
  makeDir("VADIZA/DITTE/ALTRO");
  makeFile("VADIZA/DITTE/DITTA.TXT");
  QStringList list = {"stale"};
  // The folder and the prefix are in lower case while the names on disk are in capitals, so both
  // must match regardless of case. The old entry "stale" must not survive.
  EXPECT_EQ(core::SSTStrngDir(list, "C:\\vadiza\\ditte\\", "ditta"), -1);
  ASSERT_EQ(list.size(), 30);
  QStringList expected;
  // The expected list repeats the rule by hand: prefix, no dot (which drops DITTA.TXT), and the
  // first 30 in native order.
  for (const QString& n : readdirOrder("VADIZA/DITTE"))
    if (n.startsWith("DITTA") && !n.contains('.') && expected.size() < 30) expected << n;
  EXPECT_EQ(list, expected);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(FolderTest, SSTStrngDirFillsFromTheStartAndLeavesTheRestEmpty) {
  makeDir("ARCH/ANNO2025");
  makeDir("ARCH/ANNO2026");
  makeDir("ARCH/VECCHI");
  QStringList list;
  EXPECT_EQ(core::SSTStrngDir(list, "C:\\ARCH", "ANNO"), -1);
  ASSERT_EQ(list.size(), 30);
  // Sorted before comparing, because the order of the two folders depends on the file system.
  QStringList got = list.mid(0, 2);
  got.sort();
  EXPECT_EQ(got, QStringList({"ANNO2025", "ANNO2026"}));
  // The list has 30 places even for two matches; callers find the end by the empty strings, not by
  // the size.
  for (int i = 2; i < 30; ++i) EXPECT_TRUE(list[i].isEmpty()) << i;

  // An empty prefix takes every sub-folder.
  EXPECT_EQ(core::SSTStrngDir(list, "C:\\ARCH", ""), -1);
  got = list.mid(0, 3);
  got.sort();
  EXPECT_EQ(got, QStringList({"ANNO2025", "ANNO2026", "VECCHI"}));
}

TEST_F(FolderTest, SSTStrngDirReportsAFolderOnAnUnmappedDrive) {
  // An unmapped drive makes the folder unreachable, which is different from a folder without
  // matches: the call returns 0 and shows a box, yet the list still gets its 30 places.
  platform::fs::unmapDrive('Q');
  QStringList list;
  EXPECT_EQ(core::SSTStrngDir(list, "Q:\\NIENTE\\", "X"), 0);
  EXPECT_EQ(list.size(), 30);
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_TRUE(ui::Dialogs::shown()[0].text.contains("Sect. SSTStrngDir() [Q:\\NIENTE\\]"))
      << ui::Dialogs::shown()[0].text.toStdString();
  // The drive mapping is not part of what TearDown() restores, so it is reset here.
  platform::fs::resetDrive('Q');
}

TEST_F(FolderTest, SSTStrngFilReturnsTheLastMatchingPdf) {
  makeDir("PDF");
  // Only the first two names satisfy both the prefix "FT" and the extension, whose case does not
  // matter. The others fail by extension, by prefix or by having no extension at all.
  for (const char* n : {"FT0001.pdf", "ft0002.PDF", "FT0003.txt", "DDT0001.pdf", "FT0004"})
    makeFile(QStringLiteral("PDF/") + n);
  makeDir("PDF/FT0005.PDF");  // a folder, not a file
  // "Last" means last in native order, not by name, so either of the two files may be the right
  // answer.
  QString last;
  for (const QString& n : readdirOrder("PDF"))
    if ((n == "FT0001.pdf" || n == "ft0002.PDF")) last = n;
  QString path = "stale";
  EXPECT_EQ(core::SSTStrngFil("C:\\pdf\\", "FT", path), -1);
  // The result is the folder as the caller wrote it plus the name as spelled on disk.
  EXPECT_EQ(path, "C:\\pdf\\" + last);

  EXPECT_EQ(core::SSTStrngFil("C:\\pdf\\", "DDT", path), -1);
  EXPECT_EQ(path, "C:\\pdf\\DDT0001.pdf");

  // Finding nothing is no error: the result is 0, the previous path is cleared and no box appears.
  // FT0003 below has the prefix but is a .txt, so it ends the same way.
  EXPECT_EQ(core::SSTStrngFil("C:\\pdf\\", "BOLLA", path), 0);
  EXPECT_TRUE(path.isEmpty());
  EXPECT_EQ(core::SSTStrngFil("C:\\pdf\\", "FT0003", path), 0);
  EXPECT_TRUE(path.isEmpty());
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

// ---------------------------------------------------------------- RichTextBox_FrmTxt

// All the lines of a box, as the printing loop asks for them.
QStringList allLines(QTextEdit& box) {
  QStringList lines;
  // These three carry the reading state from one call to the next, so they live outside the loop
  // and start at 0, 0 and 1.
  int counter = 0, position = 0, lineStart = 1;
  // Measured once before the loop; this stays valid although the calls change apostrophes in the
  // box, since each is replaced by a single character.
  const int length = static_cast<int>(box.toPlainText().size());
  // The bound ends the test if position should ever stop advancing.
  for (int guard = 0; guard < 1000; ++guard) {
    QString line;
    // -1 means that a line was delivered, possibly an empty one, so the return value decides and
    // not the text.
    if (core::RichTextBox_FrmTxt(&box, counter, position, lineStart, line) == -1) lines << line;
    if (position >= length) break;
  }
  return lines;
}

TEST(RichTextBoxFrmTxt, GivesOneLinePerParagraphOfAWideBox) {
  QTextEdit box;
  // Without wrapping each paragraph is one line whatever the widget's size, and the empty
  // paragraph still counts as a line.
  box.setLineWrapMode(QTextEdit::NoWrap);
  box.setPlainText("Prima riga\nSeconda riga\n\nQuarta");
  EXPECT_EQ(allLines(box), QStringList({"Prima riga", "Seconda riga", "", "Quarta"}));
}

TEST(RichTextBoxFrmTxt, CutsWrappedLinesWhereTheBoxWrapsThem) {
  QTextEdit box;
  box.setLineWrapMode(QTextEdit::FixedColumnWidth);
  // Ten columns hold "aaaa bbbb " exactly: the blank at the wrap stays with the first line, while
  // the line break after "dddd" belongs to no line.
  box.setLineWrapColumnOrWidth(10);
  box.setPlainText("aaaa bbbb cccc dddd\nee");
  const QStringList lines = allLines(box);
  EXPECT_EQ(lines, QStringList({"aaaa bbbb ", "cccc dddd", "ee"}));
}

TEST(RichTextBoxFrmTxt, TurnsApostrophesIntoBackQuotes) {
  QTextEdit box;
  box.setLineWrapMode(QTextEdit::NoWrap);
  box.setPlainText("L'anno\ndell'uomo");
  EXPECT_EQ(allLines(box), QStringList({"L`anno", "dell`uomo"}));
  // The replacement is made in the box itself, not just in the lines handed out.
  EXPECT_EQ(box.toPlainText(), "L`anno\ndell`uomo");
}

TEST(RichTextBoxFrmTxt, AnEmptyBoxGivesNoLine) {
  QTextEdit box;
  int counter = 0, position = 0, lineStart = 1;
  // A non-empty start value shows that the call clears the line even when it has none to give.
  QString line = "x";
  EXPECT_EQ(core::RichTextBox_FrmTxt(&box, counter, position, lineStart, line), 0);
  EXPECT_TRUE(line.isEmpty());
  EXPECT_EQ(counter, 0);
}

// ---------------------------------------------------------------- CalcLungBuff

struct BuffCase {
  QString text;
  int mode;
  QString hex;  // expected hexadecimal text ("-" when untouched)
  int modeAfter;
};

class CalcLungBuffTest : public ::testing::TestWithParam<BuffCase> {};

TEST_P(CalcLungBuffTest, SumsAndCombinesTheCodes) {
  const BuffCase& c = GetParam();
  QString hex = "-";
  int mode = c.mode;
  core::CalcLungBuff(c.text, hex, mode);
  EXPECT_EQ(hex, c.hex);
  EXPECT_EQ(mode, c.modeAfter);
}

// Mode 0 sums the codes: 65 + 66 = 131, written as "0083". Mode -5 combines them by exclusive or:
// 65 xor 66 = 3, written as "03". Mode -1 leaves the text alone and returns the sum in mode.
// Otherwise mode comes back as the count of hexadecimal digits without leading zeros, at least 1.
// Four digits are a minimum: 600 times 122 is 73200, or "11DF0", with mode 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcLungBuffTest,
    ::testing::Values(BuffCase{"AB", 0, "0083", 2}, BuffCase{"AB", -5, "03", 1},
                      BuffCase{"AB", -1, "-", 131}, BuffCase{"", 0, "0000", 1},
                      BuffCase{"", -5, "00", 1}, BuffCase{"ABC", 7, "00C6", 2},
                      BuffCase{QString(600, QChar('z')), 0, "11DF0", 5},
                      // ANSI codes: the typographic apostrophe 146, the euro sign 128.
                      BuffCase{QString(QChar(0x2019)), -1, "-", 146},
                      BuffCase{QString(QChar(0x20AC)) + QChar(0xE8), -1, "-", 128 + 232},
                      BuffCase{QString(QChar(0x2019)) + "A", -5, "D3", 2}));

// ---------------------------------------------------------------- TroncaStr / StrFissa

struct CutCase {
  QString text, suffix;
  int length;
  QString expected;
};

class TroncaStrTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(TroncaStrTest, LeavesRoomForTheSuffix) {
  const CutCase& c = GetParam();
  EXPECT_EQ(core::TroncaStr(c.text, c.suffix, c.length), c.expected);
}

// The length includes the suffix, but the suffix is not appended: 10 - 3 leaves 7 characters of
// text. A suffix as long as the length leaves none.
INSTANTIATE_TEST_SUITE_P(Cases, TroncaStrTest,
                         ::testing::Values(CutCase{"ABCDEFGH", "...", 10, "ABCDEFG"},
                                           CutCase{"ABCDEFG", "...", 10, "ABCDEFG"},
                                           CutCase{"ABC", "...", 10, "ABC"},
                                           CutCase{"ABCDEF", "", 4, "ABCD"},
                                           CutCase{"ABCDEF", "...", 3, ""}));

TEST(TroncaStr, ASuffixLongerThanTheLengthIsARunTimeError) {
  // Here 3 - 4 would leave a negative count. The error is caught by hand because its number is
  // checked too, which EXPECT_THROW alone does not allow.
  try {
    core::TroncaStr("ABCDEF", "....", 3);
    FAIL() << "no error";
  } catch (const core::RuntimeError& e) {
    EXPECT_EQ(e.number(), 5);
  }
}

struct FixCase {
  QString text;
  int length;
  QString expected;
};

class StrFissaTest : public ::testing::TestWithParam<FixCase> {};

TEST_P(StrFissaTest, PadsOrCuts) {
  EXPECT_EQ(core::StrFissa(GetParam().text, GetParam().length), GetParam().expected);
}

// Short text is filled with blanks on the right and long text loses its end, so the result has
// exactly the requested length; 0 is valid and gives an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, StrFissaTest,
                         ::testing::Values(FixCase{"ABC", 5, "ABC  "}, FixCase{"ABCDEF", 3, "ABC"},
                                           FixCase{"ABC", 3, "ABC"}, FixCase{"", 2, "  "},
                                           FixCase{"ABC", 0, ""}));

TEST(StrFissa, ANegativeLengthIsARunTimeError) {
  EXPECT_THROW(core::StrFissa("ABC", -1), core::RuntimeError);
}

}  // namespace
