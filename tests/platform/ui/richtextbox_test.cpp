// The rich-text box of the notes: RTF written and read back with what the notes editor
// formats, RTF of other editors, plain stored values, the bound column and the paste.
#include "platform/ui/richtextbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "platform/ui/rtf.h"

namespace {

using platform::ui::RichTextBox;

// The format of the character at `position` of the box's text.
QTextCharFormat formatAt(const RichTextBox& box, int position) {
  // QTextCursor::charFormat describes the character before the cursor, so the cursor goes one
  // place further. There must be a character at the given position.
  QTextCursor c(box.document());
  c.setPosition(position + 1);
  return c.charFormat();
}

// Blocks count from 0. The mask leaves only the horizontal part for comparison, and Qt reports a
// block without an alignment of its own as AlignLeft.
Qt::Alignment alignmentOf(const RichTextBox& box, int block) {
  return box.document()->findBlockByNumber(block).blockFormat().alignment() &
         Qt::AlignHorizontal_Mask;
}

// Each run gets a format the others lack, so a format that leaks into the next run or gets lost on
// the way is noticed.
TEST(RichTextBoxRtf, FormattedTextSurvivesWritingAndReading) {
  RichTextBox box;
  QTextCursor c(box.document());
  QTextCharFormat plain;
  c.insertText(QStringLiteral("Nota: "), plain);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  c.insertText(QStringLiteral("urgente"), bold);
  QTextCharFormat underline;
  underline.setFontUnderline(true);
  c.insertText(QStringLiteral(" sottolineato"), underline);
  // The new block comes first and its format second. The other way round the centring would fall
  // on the paragraph just written.
  c.insertBlock();
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centred);
  QTextCharFormat special;
  special.setFontItalic(true);
  special.setFontStrikeOut(true);
  special.setForeground(QColor(200, 10, 20));
  special.setFontFamilies({QStringLiteral("Courier New")});
  special.setFontPointSize(18);
  // Braces and the backslash are RTF's own syntax and è is outside ASCII, so the writer has to
  // escape them for the text to come back whole.
  c.insertText(QStringLiteral("centrato è {così}\\"), special);
  c.insertBlock();
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  c.setBlockFormat(right);
  c.insertText(QStringLiteral("a destra"), plain);

  const QString rtf = box.TextRTF();
  ASSERT_TRUE(platform::ui::isRtf(rtf)) << rtf.toStdString();

  RichTextBox back;
  back.setTextRTF(rtf);
  EXPECT_EQ(back.toPlainText(), box.toPlainText());
  EXPECT_EQ(back.document()->blockCount(), 3);
  EXPECT_FALSE(formatAt(back, 0).fontWeight() >= QFont::Bold);
  // Positions count over the whole text: "Nota: " fills 0 to 5, "urgente" 6 to 12, and the
  // underlined run starts with its blank at 13, so 14 is its first letter.
  EXPECT_TRUE(formatAt(back, 6).fontWeight() >= QFont::Bold);
  EXPECT_TRUE(formatAt(back, 14).fontUnderline());
  EXPECT_FALSE(formatAt(back, 14).fontWeight() >= QFont::Bold);
  // The first paragraph has 26 characters and a block separator, so the second starts at 27.
  // Asking the document keeps the check independent of that sum.
  const int second = back.document()->findBlockByNumber(1).position();
  const QTextCharFormat s = formatAt(back, second);
  EXPECT_TRUE(s.fontItalic());
  EXPECT_TRUE(s.fontStrikeOut());
  EXPECT_EQ(s.foreground().color(), QColor(200, 10, 20));
  EXPECT_EQ(s.font().family(), QStringLiteral("Courier New"));
  EXPECT_EQ(s.fontPointSize(), 18);
  EXPECT_EQ(alignmentOf(back, 0), Qt::AlignLeft);
  EXPECT_EQ(alignmentOf(back, 1), Qt::AlignHCenter);
  EXPECT_EQ(alignmentOf(back, 2), Qt::AlignRight);
  // Written again, the text is the same RTF.
  EXPECT_EQ(back.TextRTF(), rtf);
}

struct RtfReadCase {
  const char* name;
  const char* value;
  const char* text;  // the plain text read
  // Counts paragraphs, not shown lines: a \line break adds a line end to the plain text but no
  // block.
  int blocks;
};

class RichTextBoxReads : public ::testing::TestWithParam<RtfReadCase> {};

TEST_P(RichTextBoxReads, GivesTheTextOfTheValue) {
  const RtfReadCase& c = GetParam();
  RichTextBox box;
  // The table's texts are UTF-8, so both the value and the expected text are converted as such.
  box.setTextRTF(QString::fromUtf8(c.value));
  EXPECT_EQ(box.toPlainText(), QString::fromUtf8(c.text));
  EXPECT_EQ(box.document()->blockCount(), c.blocks);
  // Loading a value must not count as a change by the user.
  EXPECT_FALSE(box.document()->isModified());
}

const RtfReadCase kRtfReads[] = {
    {"PlainText", "Consegna entro venerdì", "Consegna entro venerdì", 1},
    {"PlainTextWithCrLf", "riga uno\r\nriga due\rriga tre", "riga uno\nriga due\nriga tre", 3},
    {"PlainTextThatMentionsRtf", "il file {\\rtf} allegato", "il file {\\rtf} allegato", 1},
    {"Empty", "", "", 1},
    // As a rich-edit control writes a note: a final \par ends the last paragraph.
    {"RichEditNote",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
     "{\\*\\generator Riched20 5.50.99.2014;}\\viewkind4\\uc1\\pard\\f0\\fs20 Prima "
     "\\b riga\\b0\\par\r\nSeconda\\par\r\n}",
     "Prima riga\nSeconda", 2},
    {"EmptyParagraphsKept", "{\\rtf1 uno\\par\\par tre\\par}", "uno\n\ntre", 3},
    {"Cp1252AndUnicode", "{\\rtf1\\ansi perch\\'e9 \\'80 \\u8364? \\u-3972?x}",
     "perché € € \xEF\x81\xBCx", 1},
    {"EscapesAndSymbols", "{\\rtf1 \\{a\\}\\\\b\\tab c\\line d\\~e\\emdash f}",
     // The plain text shows a line break as a line end and a fixed blank as a blank.
     "{a}\\b\tc\nd e\xE2\x80\x94"
     "f",
     1},
    {"SkipsPicturesStylesAndInfo",
     "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\author Mario}}"
     "testo{\\pict\\pngblip 89504e47}{\\*\\unknown nascosto} fine}",
     "testo fine", 1},
    {"UnicodeSkipCount", "{\\rtf1\\uc2 a\\u233\\'3f\\'3fb}", "aéb", 1},
};

INSTANTIATE_TEST_SUITE_P(Values, RichTextBoxReads, ::testing::ValuesIn(kRtfReads),
                         [](const auto& read) { return std::string(read.param.name); });

TEST(RichTextBoxRtf, ReadsFontTableColoursAndAlignment) {
  RichTextBox box;
  // The colour table starts with an empty entry, so \cf1 means the green behind it. \fs counts
  // half points: 28 gives 14 points.
  box.setTextRTF(QStringLiteral(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fmodern Courier New;}}"
      "{\\colortbl ;\\red0\\green128\\blue0;}"
      "\\pard\\qc\\f1\\fs28\\cf1\\i verde\\i0\\cf0\\par\\pard\\qr\\ul destra\\ulnone  no\\par}"));
  EXPECT_EQ(box.toPlainText(), QStringLiteral("verde\ndestra no"));
  const QTextCharFormat green = formatAt(box, 0);
  EXPECT_EQ(green.font().family(), QStringLiteral("Courier New"));
  EXPECT_EQ(green.fontPointSize(), 14);
  EXPECT_TRUE(green.fontItalic());
  EXPECT_EQ(green.foreground().color(), QColor(0, 128, 0));
  EXPECT_EQ(alignmentOf(box, 0), Qt::AlignHCenter);
  EXPECT_EQ(alignmentOf(box, 1), Qt::AlignRight);
  EXPECT_TRUE(formatAt(box, 6).fontUnderline());
  EXPECT_FALSE(formatAt(box, 14).fontUnderline());
}

TEST(RichTextBoxEdit, TrimKeepsTheFormatOfWhatStays) {
  RichTextBox box;
  box.setTextRTF(QStringLiteral("{\\rtf1 \\par   \\b grassetto\\b0  testo  \\par\\par}"));
  // An empty paragraph and blanks stand before the bold word, and blanks and paragraphs after the
  // last one. Position 0 must still be bold afterwards, which setting the trimmed text anew as
  // plain text would lose.
  box.trimText();
  EXPECT_EQ(box.toPlainText(),
            QStringLiteral("grassetto testo"));  // the blank after \b0 ends the word
  EXPECT_TRUE(formatAt(box, 0).fontWeight() >= QFont::Bold);
}

TEST(RichTextBoxEdit, PasteInsertsPlainTextOnlyAndNeverAFileTheClipboardNames) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  file.write("contenuto del file");
  // Closing writes the content out, so a paste that followed the file's name would find text to
  // insert. The file itself stays until the object goes.
  file.close();

  RichTextBox box;
  box.setText(QStringLiteral("inizio fine"));
  QTextCursor c = box.textCursor();
  // Position 7 lies behind "inizio ". The cursor is a copy, so it has to be set back into the box
  // to take effect.
  c.setPosition(7);
  box.setTextCursor(c);
  // The clipboard takes ownership of the data, so it is not deleted here. It offers the same paste
  // as plain text, bold HTML and a file URL, and only the plain text may arrive.
  auto* data = new QMimeData;
  data->setText(file.fileName());
  data->setHtml(QStringLiteral("<b>grassetto</b>"));
  data->setUrls({QUrl::fromLocalFile(file.fileName())});
  QApplication::clipboard()->setMimeData(data);
  box.paste();
  EXPECT_EQ(box.toPlainText(), QStringLiteral("inizio ") + file.fileName() + "fine");
  // Position 7 is the first pasted character. It would be bold if the HTML had been used.
  EXPECT_FALSE(formatAt(box, 7).fontWeight() >= QFont::Bold);
}

TEST(RichTextBoxEdit, FindSelectsTheFirstOccurrenceWithoutRegardToCase) {
  RichTextBox box;
  box.setText(QStringLiteral("Alfa beta\nBETA gamma"));
  // "Alfa " takes five characters, so the first match starts at 5. The selected lower-case text
  // shows that it is not the BETA of the second line. A text that does not occur gives -1.
  EXPECT_EQ(box.Find(QStringLiteral("beta")), 5);
  EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("beta"));
  EXPECT_EQ(box.Find(QStringLiteral("delta")), -1);
}

}  // namespace
