// The .docx bookmark filler and the smallest .docx and .xlsx packages, read back from the saved
// files with QuaZip and an XML reader (and with LibreOffice when it is installed).
#include "platform/office/docx.h"

#include <gtest/gtest.h>
#include <quazip/quazip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "tests/support/office_reader.h"
#include "tests/support/printers.h"
#include "tests/support/waits.h"

using platform::office::DocxDocument;
using platform::office::DocxParagraph;
using platform::office::DocxPiece;

namespace {

// What a saved document holds, read with a zip and an XML reader of its own: the text of each
// paragraph, the bookmarks and, for every text run, whether it is bold.
struct SavedDocx {
  // Only the text inside w:t elements, joined run by run. A tab stored outside w:t does not appear
  // here.
  QStringList paragraphs;
  QStringList bookmarks;
  QStringList boldTexts;
  QStringList zipEntries;
};

// Elements are matched by their name with the w: prefix, so a document that bound the namespace to
// another prefix would read as empty. If the zip does not open, zipEntries stays empty and the
// comparison in the test fails.
SavedDocx readSavedDocx(const QString& path) {
  SavedDocx out;
  QuaZip zip(path);
  if (zip.open(QuaZip::mdUnzip)) out.zipEntries = zip.getFileNameList();
  zip.close();
  QXmlStreamReader reader(
      platform::office::readPackageEntry(path, QStringLiteral("word/document.xml")));
  bool bold = false;
  QString run;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      if (reader.qualifiedName() == u"w:p") out.paragraphs.append(QString());
      if (reader.qualifiedName() == u"w:r") {
        // The flag is cleared at the start of each run. Otherwise a bold run would make the next
        // ones bold, and so would a w:b in the properties of a paragraph, which come before its
        // runs.
        bold = false;
        run.clear();
      }
      // The mere presence of w:b counts as bold; its value is not looked at.
      if (reader.qualifiedName() == u"w:b") bold = true;
      if (reader.qualifiedName() == u"w:bookmarkStart") {
        out.bookmarks.append(reader.attributes().value(QStringLiteral("w:name")).toString());
      }
      if (reader.qualifiedName() == u"w:t") {
        // readElementText moves the reader to the end of w:t, so the loop goes on after the text
        // and does not meet it again.
        const QString text = reader.readElementText();
        run += text;
        // Needs a w:p already seen, since last() must not be called on an empty list.
        out.paragraphs.last() += text;
      }
    } else if (reader.isEndElement() && reader.qualifiedName() == u"w:r" && bold) {
      // Decided at the end of the run, when both its formatting and its whole text are known. A
      // run with several w:t elements gives one entry.
      out.boldTexts.append(run);
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return out;
}

// A letter: "Spett.le " then the bold bookmark NOMIN_CF over a ten-character placeholder, the
// point bookmark DATA, and XYZ over two runs "ab" + "cd".
QList<DocxParagraph> letter() {
  // A piece holds its text, its bookmark name and whether it is bold. Empty text with a name makes
  // a point bookmark. The saved paragraphs read "Spett.le XXXXXXXXXX " and "Rif. ab"; the expected
  // values of the tests below build on these, so a change here means changing them too.
  return {
      {DocxPiece{"Spett.le ", {}, false}, DocxPiece{"XXXXXXXXXX", "NOMIN_CF", true},
       DocxPiece{" ", {}, false}, DocxPiece{{}, "DATA", false}},
      {DocxPiece{"Rif. ", {}, false}, DocxPiece{"ab", "XYZ", false}},
  };
}

class DocxTest : public ::testing::Test {
 protected:
  // Each test gets its own folder and a fresh letter, so it may save over path freely. If the
  // letter cannot be written, the ASSERT keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("lettera.docx"));
    QString error;
    ASSERT_TRUE(platform::office::writeDocx(path, letter(), &error)) << error.toStdString();
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(DocxTest, ListsAndReadsTheBookmarksInDocumentOrder) {
  DocxDocument document;
  QString error;
  ASSERT_TRUE(document.open(path, &error)) << error.toStdString();
  EXPECT_EQ(document.bookmarks(), (QStringList{"NOMIN_CF", "DATA", "XYZ"}));
  EXPECT_EQ(document.bookmarkText(QStringLiteral("NOMIN_CF")), QStringLiteral("XXXXXXXXXX"));
  // Bookmark names are found whatever their case.
  EXPECT_EQ(document.bookmarkText(QStringLiteral("nomin_cf")), QStringLiteral("XXXXXXXXXX"));
  // A point bookmark has empty text, so the text cannot tell whether a bookmark exists;
  // hasBookmark answers that.
  EXPECT_EQ(document.bookmarkText(QStringLiteral("DATA")), QString());
  EXPECT_TRUE(document.hasBookmark(QStringLiteral("DATA")));
  EXPECT_FALSE(document.hasBookmark(QStringLiteral("NESSUNO")));
  // text() puts a newline between paragraphs and none after the last. The blank before it is the
  // run that follows NOMIN_CF.
  EXPECT_EQ(document.text(), QStringLiteral("Spett.le XXXXXXXXXX \nRif. ab"));
}

struct TypeCase {
  const char* name;
  QString bookmark;
  QString typed;
  // What typeOver returns: whether the bookmark exists, not whether the document changed. The case
  // with empty text expects true and an unchanged letter.
  bool found;
  QStringList paragraphs;  // of the saved file
  QStringList bookmarks;   // left in it
  QStringList boldTexts;
};

class DocxTypeOverTest : public DocxTest, public ::testing::WithParamInterface<TypeCase> {};

// The results are read from the saved file by the separate reader above, so an error shared by
// typeOver and bookmarkText could not hide. The save also runs when the bookmark is missing, and
// must then leave the letter as it was.
TEST_P(DocxTypeOverTest, TypesOverTheBookmarkAndSaves) {
  const TypeCase& c = GetParam();
  DocxDocument document;
  QString error;
  ASSERT_TRUE(document.open(path, &error)) << error.toStdString();
  EXPECT_EQ(document.typeOver(c.bookmark, c.typed), c.found);
  ASSERT_TRUE(document.save(&error)) << error.toStdString();
  const SavedDocx saved = readSavedDocx(path);
  EXPECT_EQ(saved.paragraphs, c.paragraphs);
  EXPECT_EQ(saved.bookmarks, c.bookmarks);
  EXPECT_EQ(saved.boldTexts, c.boldTexts);
  // The order counts as well as the names: a save must neither add, drop nor move entries of the
  // package.
  EXPECT_EQ(saved.zipEntries,
            (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));
}

// Typing over a bookmark uses it up: its name is gone from the saved file, while the others stay.
// The text typed at DATA is not bold, because the run before it is the plain blank and not the
// bold placeholder. In TabsAndBlanksKept the outer blanks survive, so "Rif. " and " a" give two
// blanks in a row; the tab is absent from the expected text because the reader collects w:t only.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocxTypeOverTest,
    ::testing::Values(
        // The bold run takes the text and stays bold; the blank run after it stays a blank.
        TypeCase{"KeepsTheRunFormatting",
                 "NOMIN_CF",
                 "ROSSI S.P.A.",
                 true,
                 {"Spett.le ROSSI S.P.A. ", "Rif. ab"},
                 {"DATA", "XYZ"},
                 {"ROSSI S.P.A."}},
        // A point bookmark: a new run, formatted as the run before it.
        TypeCase{"PointBookmarkGetsARun",
                 "DATA",
                 "16-12-26",
                 true,
                 {"Spett.le XXXXXXXXXX 16-12-26", "Rif. ab"},
                 {"NOMIN_CF", "XYZ"},
                 {"XXXXXXXXXX"}},
        TypeCase{"TabsAndBlanksKept",
                 "XYZ",
                 " a\tb ",
                 true,
                 {"Spett.le XXXXXXXXXX ", "Rif.  ab "},
                 {"NOMIN_CF", "DATA"},
                 {"XXXXXXXXXX"}},
        // Typing nothing changes nothing, the bookmark stays.
        TypeCase{"EmptyTextKeepsTheBookmark",
                 "NOMIN_CF",
                 "",
                 true,
                 {"Spett.le XXXXXXXXXX ", "Rif. ab"},
                 {"NOMIN_CF", "DATA", "XYZ"},
                 {"XXXXXXXXXX"}},
        TypeCase{"MissingBookmark",
                 "NESSUNO",
                 "x",
                 false,
                 {"Spett.le XXXXXXXXXX ", "Rif. ab"},
                 {"NOMIN_CF", "DATA", "XYZ"},
                 {"XXXXXXXXXX"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// In the pieces writeDocx takes, a bookmark name belongs to a single piece, so it cannot span
// paragraphs. The test therefore writes a small valid package first and then swaps in its own
// document.xml.
TEST_F(DocxTest, ABookmarkOverSeveralRunsAndParagraphsBecomesOneRun) {
  const QString wide = dir.filePath(QStringLiteral("larga.docx"));
  QString error;
  // The bookmark BLOCCO starts in the first paragraph and ends in the third.
  ASSERT_TRUE(platform::office::writeDocx(
      wide, {{DocxPiece{"Uno ", {}, false}, DocxPiece{"due", {}, true}}}, &error));
  platform::office::Package package;
  ASSERT_TRUE(platform::office::readPackage(wide, &package, &error));
  // The end of a bookmark carries no name, only the id 7 that pairs it with its start. BLOCCO
  // covers "due", " tre", the whole second paragraph and "cinque"; "Uno " and " sei" lie outside
  // it.
  const QByteArray body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
      "<w:p><w:r><w:t>Uno </w:t></w:r><w:bookmarkStart w:id=\"7\" w:name=\"BLOCCO\"/>"
      "<w:r><w:rPr><w:b/></w:rPr><w:t>due</w:t></w:r><w:r><w:t xml:space=\"preserve\"> "
      "tre</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>quattro</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>cinque</w:t></w:r><w:bookmarkEnd w:id=\"7\"/><w:r><w:t "
      "xml:space=\"preserve\"> sei</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>sette</w:t></w:r></w:p><w:sectPr/></w:body></w:document>";
  package.entries.insert(QStringLiteral("word/document.xml"), body);
  ASSERT_TRUE(platform::office::writePackage(wide, package, &error));

  DocxDocument document;
  ASSERT_TRUE(document.open(wide, &error)) << error.toStdString();
  // Inside a bookmark a paragraph end reads as a carriage return, whereas text() uses a newline.
  EXPECT_EQ(document.bookmarkText(QStringLiteral("BLOCCO")),
            QStringLiteral("due tre\rquattro\rcinque"));
  ASSERT_TRUE(document.typeOver(QStringLiteral("BLOCCO"), QStringLiteral("DUE")));
  ASSERT_TRUE(document.save(&error));
  const SavedDocx saved = readSavedDocx(wide);
  // The covered paragraph ends go with the covered text, so what stood before and after the
  // bookmark meets in one paragraph: "Uno " + "DUE" + " sei". Four paragraphs become two, and
  // "sette" is untouched.
  EXPECT_EQ(saved.paragraphs, (QStringList{"Uno DUE sei", "sette"}));
  EXPECT_TRUE(saved.bookmarks.isEmpty());
  // The new run takes the formatting of the first run it replaces, the bold "due". The plain runs
  // after it have no say.
  EXPECT_EQ(saved.boldTexts, QStringList{"DUE"});
}

// Three kinds of refusal: a file that is no zip, a file that is not there, and a sound package
// that holds a workbook. The same object then opens the letter, so a failed open must not spoil it
// for later use.
TEST_F(DocxTest, RefusesWhatIsNoWordDocumentAndAFailedSaveKeepsTheFile) {
  const QString notZip = dir.filePath(QStringLiteral("testo.docx"));
  QFile file(notZip);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("solo testo");
  file.close();
  DocxDocument document;
  QString error;
  EXPECT_FALSE(document.open(notZip, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(document.open(dir.filePath(QStringLiteral("manca.docx")), &error));
  const QString workbook = dir.filePath(QStringLiteral("foglio.xlsx"));
  ASSERT_TRUE(platform::office::writeXlsx(workbook, {}, &error));
  EXPECT_FALSE(document.open(workbook, &error));

  // Saving into a folder that does not exist fails and the document keeps its own file.
  ASSERT_TRUE(document.open(path, &error));
  ASSERT_TRUE(document.typeOver(QStringLiteral("NOMIN_CF"), QStringLiteral("ROSSI")));
  EXPECT_FALSE(document.saveAs(dir.filePath(QStringLiteral("manca/lettera.docx")), &error));
  // The typed text lived only in memory. NOMIN_CF is still in the file, so neither typeOver nor
  // the failed saveAs touched it.
  EXPECT_EQ(readSavedDocx(path).bookmarks, (QStringList{"NOMIN_CF", "DATA", "XYZ"}));
}

// A package whose XML would not be read again is not written: the file keeps what it held.
TEST_F(DocxTest, APackageThatWouldNotReadAgainIsNotWritten) {
  platform::office::Package package;
  QString error;
  ASSERT_TRUE(platform::office::readPackage(path, &package, &error)) << error.toStdString();
  // Taken before the attempt, so the comparison below covers every byte of the entry and not just
  // that it can still be read.
  const QByteArray before = platform::office::readPackageEntry(path, "word/document.xml");
  package.entries.insert(QStringLiteral("word/document.xml"), "<w:document><w:body><w:p>");
  EXPECT_FALSE(platform::office::writePackage(path, package, &error));
  // The message must name the entry at fault, as a package holds several.
  EXPECT_TRUE(error.contains(QStringLiteral("word/document.xml"))) << error.toStdString();
  EXPECT_EQ(platform::office::readPackageEntry(path, "word/document.xml"), before);
  // Half of a character typed into a bookmark is left out, and the document saves.
  DocxDocument document;
  ASSERT_TRUE(document.open(path, &error));
  // 0xD83D is the first half of a surrogate pair and has no UTF-8 form by itself. Left in the text
  // it could make the XML unreadable, and the save would be refused as above.
  ASSERT_TRUE(
      document.typeOver(QStringLiteral("NOMIN_CF"), QStringLiteral("ROSSI") + QChar(0xD83D)));
  ASSERT_TRUE(document.save(&error)) << error.toStdString();
  // NOMIN_CF is gone, which shows that the rest of the typed text was accepted and not the whole
  // call ignored.
  EXPECT_EQ(readSavedDocx(path).bookmarks, (QStringList{"DATA", "XYZ"}));
}

// The list of entries has no shared strings part, so the texts must sit in the sheet itself. The
// rows differ in length: the second has one cell, and nothing is written for B2.
TEST(XlsxWriterTest, WritesTheRowsAsTextCells) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("MODELLO.XLSX"));
  QString error;
  ASSERT_TRUE(platform::office::writeXlsx(path, {{"Codice", "Descrizione"}, {"A1 & <b>"}}, &error));
  QuaZip zip(path);
  ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
  EXPECT_EQ(zip.getFileNameList(),
            (QStringList{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                         "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml"}));
  QXmlStreamReader reader(
      platform::office::readPackageEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
  QStringList cells;
  while (!reader.atEnd()) {
    reader.readNext();
    // The list takes the address of a cell, then its text, so one comparison checks both the place
    // and the content. "A1 & <b>" comes back whole only if the writer escaped the ampersand and
    // the brackets.
    if (reader.isStartElement() && reader.name() == u"c") {
      cells.append(reader.attributes().value(QStringLiteral("r")).toString());
    }
    if (reader.isStartElement() && reader.name() == u"t") cells.append(reader.readElementText());
  }
  EXPECT_FALSE(reader.hasError());
  EXPECT_EQ(cells, (QStringList{"A1", "Codice", "B1", "Descrizione", "A2", "A1 & <b>"}));
}

// LibreOffice reads the filled document as text.
TEST_F(DocxTest, OpensInLibreOffice) {
  const QString office = testsupport::officeReader();
  // Without an office program there is nothing to compare, and the test ends here as passed, not
  // as skipped.
  if (office.isEmpty()) return;
  DocxDocument document;
  QString error;
  ASSERT_TRUE(document.open(path, &error));
  ASSERT_TRUE(document.typeOver(QStringLiteral("NOMIN_CF"), QStringLiteral("ROSSI")));
  ASSERT_TRUE(document.save(&error));
  const QString out = testsupport::convertWithOffice(office, path, QStringLiteral("txt:Text"),
                                                     dir.filePath(QStringLiteral("out")));
  QFile text(out);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  // The phrase crosses two runs, the plain "Spett.le " and the bold ROSSI, so they must follow
  // each other with nothing between. Looking for the phrase alone leaves out of account how the
  // converter writes line ends or the start of the file.
  EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(QStringLiteral("Spett.le ROSSI")));
}

}  // namespace
