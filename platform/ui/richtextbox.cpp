/*
 * Wraps QTextEdit so that its value travels as RTF while pasted text comes in plain. Loading and
 * reading the value go through setDocumentValue and documentToRtf on the box's own document, and
 * both text setters clear the modified flag afterwards, so that only later edits count as changes.
 * The selection methods work on the format at the cursor. GetLineFromChar, Find and trimText use
 * document positions, where a paragraph end counts as one character.
 */
#include "platform/ui/richtextbox.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/ui/rtf.h"

namespace platform::ui {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setTabChangesFocus(false);
}

QString RichTextBox::TextRTF() const { return documentToRtf(document()); }

void RichTextBox::setTextRTF(const QString& value) {
  setDocumentValue(document(), value);
  document()->setModified(false);
  moveCursor(QTextCursor::Start);
}

void RichTextBox::setText(const QString& text) {
  QString plain = text;
  // The pair goes first; the other way round "\r\n" would turn into two line ends.
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  setPlainText(plain);
  document()->setModified(false);
}

bool RichTextBox::SelBold() const { return currentCharFormat().fontWeight() >= QFont::Bold; }

void RichTextBox::setSelBold(bool on) { setFontWeight(on ? QFont::Bold : QFont::Normal); }

bool RichTextBox::SelUnderline() const { return currentCharFormat().fontUnderline(); }

void RichTextBox::setSelUnderline(bool on) { setFontUnderline(on); }

Qt::Alignment RichTextBox::SelAlignment() const {
  const Qt::Alignment a = textCursor().blockFormat().alignment();
  if (a & Qt::AlignHCenter) return Qt::AlignHCenter;
  if (a & Qt::AlignRight) return Qt::AlignRight;
  if (a & Qt::AlignJustify) return Qt::AlignJustify;
  return Qt::AlignLeft;
}

void RichTextBox::setSelAlignment(Qt::Alignment alignment) { setAlignment(alignment); }

void RichTextBox::setSelFont(const QFont& font, const QColor& color) {
  QTextCharFormat f;
  f.setFontFamilies({font.family()});
  if (font.pointSizeF() > 0) f.setFontPointSize(font.pointSizeF());
  f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
  f.setFontItalic(font.italic());
  f.setFontUnderline(font.underline());
  f.setFontStrikeOut(font.strikeOut());
  if (color.isValid()) f.setForeground(color);
  mergeCurrentCharFormat(f);
}

QFont RichTextBox::SelFont() const {
  // Properties the text does not set itself come from the document's default font.
  return currentCharFormat().font().resolve(document()->defaultFont());
}

QColor RichTextBox::SelColor() const {
  const QTextCharFormat f = currentCharFormat();
  // Text without a colour of its own is drawn in the palette's text colour.
  return f.foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text)
                                               : f.foreground().color();
}

int RichTextBox::GetLineFromChar(int position) const {
  QTextDocument* doc = document();
  doc->documentLayout();  // lays the document out for the box's width
  int line = 0;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    const int lines = layout ? layout->lineCount() : 0;
    // A block's length includes its paragraph end, and the last block also takes positions past
    // the end of the text.
    if (position < block.position() + block.length() || !block.next().isValid()) {
      if (!layout || lines == 0) return line;
      for (int i = 0; i < lines; ++i) {
        const QTextLine l = layout->lineAt(i);
        // A line's length does not count the paragraph end, so that position falls to the last
        // line. With three lines in the first block, the second line of the next block gives 3 + 1
        // = 4.
        if (position - block.position() < l.textStart() + l.textLength() || i == lines - 1)
          return line + i;
      }
    }
    // A block without laid-out lines still counts as one.
    line += qMax(lines, 1);
  }
  return line;
}

int RichTextBox::Find(const QString& text) {
  const QTextCursor found = document()->find(text, 0);
  if (found.isNull()) return -1;
  setTextCursor(found);
  return found.selectionStart();
}

void RichTextBox::trimText() {
  QTextDocument* doc = document();
  const QString text = doc->toPlainText();
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  qsizetype start = 0;
  while (start < end && text.at(start).isSpace()) ++start;
  if (start == 0 && end == text.size()) return;
  QTextCursor c(doc);
  // The end is cut first, so that `start` still points at the right character: in "  ab " end is 4
  // and start 2, and cutting from 4 moves nothing before it. The edit block makes both cuts one
  // undo step.
  c.beginEditBlock();
  c.setPosition(int(end));
  c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  c.setPosition(0);
  c.setPosition(int(start), QTextCursor::KeepAnchor);
  c.removeSelectedText();
  c.endEditBlock();
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const {
  return source && source->hasText();
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  QString text = source->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  textCursor().insertText(text);
  ensureCursorVisible();
}

}  // namespace platform::ui
