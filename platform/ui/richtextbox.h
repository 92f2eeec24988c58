#pragma once
// The rich-text box of the notes: a QTextEdit whose value is RTF (platform/ui/rtf.h), so
// that a data control binds it to a notes column as the notes have always been kept
// (FieldBinding reads and writes the user property TextRTF; a stored value that is not RTF
// is shown as plain text). The selection's format is read and set as the notes editor's
// tools need it, a paste inserts plain text only, and the displayed line of a character
// position is asked as the document-row writer cuts the text.

#include <QString>
#include <QTextEdit>

class QColor;
class QFont;
class QMimeData;

namespace platform::ui {

class RichTextBox : public QTextEdit {
  Q_OBJECT
  Q_PROPERTY(QString TextRTF READ TextRTF WRITE setTextRTF USER true)
 public:
  explicit RichTextBox(QWidget* parent = nullptr);

  // The text with its formatting, as RTF; setting it reads RTF, or plain text for a value
  // that is not RTF, and leaves the document unmodified.
  QString TextRTF() const;
  void setTextRTF(const QString& value);
  // The plain text; setting it replaces the text without formatting.
  QString Text() const { return toPlainText(); }
  void setText(const QString& text);

  // A locked box shows its text and takes no typing.
  bool Locked() const { return isReadOnly(); }
  void setLocked(bool locked) { setReadOnly(locked); }
  QString Tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }

  // The selection's format (at the cursor when nothing is selected).
  bool SelBold() const;
  void setSelBold(bool on);
  bool SelUnderline() const;
  void setSelUnderline(bool on);
  Qt::Alignment SelAlignment() const;
  void setSelAlignment(Qt::Alignment alignment);
  // Font name, size, bold, italic, underline, strikethrough and colour of the selection.
  void setSelFont(const QFont& font, const QColor& color);
  QFont SelFont() const;
  QColor SelColor() const;

  // The displayed line (from 0) that holds the character at `position`.
  int GetLineFromChar(int position) const;
  // Selects the first occurrence of `text` from the start of the text, without regard to
  // case; its position, or -1 when it is not there.
  int Find(const QString& text);
  // Removes blanks and line ends at the start and the end of the text, keeping the format
  // of what stays.
  void trimText();

 protected:
  // A paste takes the clipboard's plain text only: no formatting, pictures or files named
  // by the clipboard.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  QString tag_;
};

}  // namespace platform::ui
