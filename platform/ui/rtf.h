#pragma once
// The rich text of notes: RTF, as the notes columns and files have always held it. The
// writer produces what the notes editor formats (font, size, bold, italic, underline,
// strikethrough, colour, paragraph alignment, paragraphs and line breaks); the reader takes
// those back, also from the RTF of other editors, skipping what it does not know (pictures,
// style sheets, document information, tables become their text). A value that does not begin
// with "{\rtf" is plain text. See docs/notes-rich-text.md.

#include <QString>

class QTextDocument;

namespace platform::ui {

// True when `value` is RTF (begins, after blanks, with "{\rtf").
bool isRtf(const QString& value);

// The document as RTF: a font table, a colour table, then one paragraph per block, each
// ended by "\par" (as rich-edit controls write it, so that their readers see no extra empty
// paragraph). Characters outside ASCII are written as "\uN?".
QString documentToRtf(const QTextDocument* document);

// Replaces the document's content with `value`: RTF read with its formatting, anything else
// as plain text (CR LF and CR read as line ends). A final "\par" ends the last paragraph and
// adds no empty one.
void setDocumentValue(QTextDocument* document, const QString& value);

}  // namespace platform::ui
