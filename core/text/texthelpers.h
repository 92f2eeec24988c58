#pragma once
// Small text operations that many windows share: placeholders, single characters,
// apostrophes in typed texts, splitting a designed file path, listing sub-folders and
// finding a PDF file, cutting the lines of a rich-text box for printing, and a few text
// utilities.

#include <QString>
#include <QStringList>

class QLineEdit;
class QTextEdit;

namespace core {

// The text with every placeholder replaced, left to right, without re-reading what was
// inserted.
QString SSTStrng(const QString& text, const QString& placeholder, const QString& replacement);

// Every occurrence of `character` (its first character) becomes the first character of
// `replacement` (an empty replacement changes nothing).
void VrfApici1(QString& text, const QString& character, const QString& replacement);

// The typographic apostrophe (character 146 of the Windows Western code page).
inline constexpr char16_t kTypographicApostrophe = u'\u2019';

// For a text that is neither null nor blank: a leading "'" is dropped and every other "'"
// becomes the typographic apostrophe U+2019 (character 146 of the Windows Western code page).
void SostApici(QString& text);
void SostApici(QLineEdit* field);

// Splits a designed path ("C:\DIR\NAME.EXT"): the extension is the last dot and what follows,
// in upper case; at the last "\" the name is what lies between it and the extension, the
// path keeps the folder without its final "\" and nameExt becomes name + extension. A path
// without "\" keeps its text and only the extension is set. Name and extension are emptied
// first.
void SSTStrngPNE(QString& path, QString& name, QString& ext, QString& nameExt);

// The list becomes 30 entries: the names of the designed folder's sub-folders that begin with
// the prefix (any letter case; all for an empty prefix), in the file system's order, then
// empty entries. -1 done, 0 after an error was reported.
int SSTStrngDir(QStringList& list, const QString& folder, const QString& prefix);

// The designed folder (ending in "\") + name of the last ".PDF" file (any letter case) whose
// name begins with the prefix, in the file system's order: -1 found, 0 with an empty path.
int SSTStrngFil(const QString& folder, const QString& prefix, QString& path);

// Cuts the box's text into the lines in which the box shows it, one line per call: the
// caller starts with counter 0, position 0 (0-based) and line start 1 (1-based) and calls
// until the position reaches the text's length. Apostrophes met become "`" in the box's
// text. -1 when a line was produced, else 0.
int RichTextBox_FrmTxt(QTextEdit* box, int& counter, int& position, int& lineStart, QString& line);

// Sum and exclusive-or of the text's Windows Western (ANSI) codes. Mode -1: mode receives
// the sum. Mode -5: hex is the exclusive-or in two hex digits. Other modes: hex is the sum in
// at least four hex digits. For modes other than -1, mode receives the number of hex digits
// before padding.
void CalcLungBuff(const QString& text, QString& hex, int& mode);

// The text when text and suffix fit in `length`, else its first (length - suffix length)
// characters. A suffix longer than the length is a run-time error 5 (thrown).
QString TroncaStr(const QString& text, const QString& suffix, int length);

// The text padded with blanks on the right or cut to exactly `length` characters; a negative
// length is a run-time error 5 (thrown).
QString StrFissa(const QString& text, int length);

// The Windows Western (code page 1252) code of a character; 63 ("?") for characters the
// code page does not hold.
int ansiCode(QChar c);
// Text read from a Windows Western (code page 1252) file; the five codes the code page leaves
// empty stand for themselves.
QString fromAnsi(const QByteArray& bytes);

}  // namespace core
