#pragma once
// The masked edit box of the editing windows: a line edit with an input mask in the
// windows' own mask language, a prompt character shown in every empty position, the text
// with and without the mask's literals, a display format applied while the box has no focus,
// and the designed properties (DataField, Tag, MaxLength, the changed flag).
//
// Mask characters: "#", "0" and "9" a digit; "&" and "C" any character; "A" and "a" a
// letter or digit; "?" a letter; ">" the following characters in upper case, "<" in lower
// case; "\" makes the next character a literal; every other character (":", "-", "/", " ",
// ".", ",") is a literal shown in place. The mask "##-##-##" takes the six digits of a date
// and shows "31-12-24"; "##:## &&" a 12-hour time "08:30 AM".
//
// Text() is what the box shows (literals and prompt characters included, "31-12-__");
// ClipText() only what was typed, without literals and prompts ("3112"). A box without a
// mask is a plain text box limited to MaxLength characters. A bound box (FieldBinding)
// reads and writes its ClipText when it has a mask, its Text otherwise.
//
// Editing a masked box works as in any text box, within the mask: the cursor never stands
// after the typed text (a click in the empty part puts it at the end of the text); a typed or
// pasted character goes to the next position that takes it, inserted before the characters
// of its group (the positions between two literals) while the group has room, over them when
// it is full; a character that the position does not take is refused, not carried further;
// Backspace, Delete and cutting close the gap within the group. The box keeps the typed
// characters apart from what it shows, so a typed space stays a space whatever the prompt.
//
// An upper-case box (UpperCase) turns every typed, pasted or dropped character to upper case
// before the text changes, so a bound field always receives the text shown; values set by the
// program are shown as they are.

#include <QLineEdit>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace platform::ui {

class MaskEdBox : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString boundText READ boundText WRITE setBoundText NOTIFY boundTextEdited USER true)

 public:
  explicit MaskEdBox(QWidget* parent = nullptr, const QString& name = QString());

  QString Mask() const { return mask_; }
  void setMask(const QString& mask);
  QChar PromptChar() const { return prompt_; }
  void setPromptChar(QChar prompt);

  // The shown text; setting it accepts the text with or without the literals ("31-12-24"
  // or "311224" for "##-##-##"): characters fill the positions in order, a character equal
  // to the literal of its position is taken as that literal.
  QString Text() const;
  void setText(const QString& text);
  QString ClipText() const;

  // Display format applied to the text while the box has no focus (numbers and dates, for
  // example "#,###.#0" or "hh:mm AM/PM"), through the formatter the program installs.
  QString Format() const { return format_; }
  void setFormat(const QString& format);
  using Formatter = std::function<QString(const QString& text, const QString& format)>;
  static void setDisplayFormatter(Formatter formatter);

  bool UpperCase() const { return upper_; }
  void setUpperCase(bool upper) { upper_ = upper; }

  int MaxLength() const;
  void setMaxLength(int length);

  QString DataField() const;
  void setDataField(const QString& field);
  QString Tag() const;
  void setTag(const QString& tag);
  bool DataChanged() const { return isModified(); }
  void setDataChanged(bool changed) { setModified(changed); }

  int SelStart() const;
  void setSelStart(int start);
  int SelLength() const;
  void setSelLength(int length);

  // The mask's positions: for each shown character, whether it is a placeholder.
  int placeholderCount() const;

  // The value a bound record field receives and shows.
  QString boundText() const;
  void setBoundText(const QString& text);

 Q_SIGNALS:
  void boundTextEdited();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  struct Slot {
    bool placeholder = false;
    QChar literal;     // shown character of a literal position
    QChar kind;        // '#', '&', 'A', '?' for placeholders
    int caseMode = 0;  // 1 upper, -1 lower
  };
  void applyFormat();
  QString rawText() const;

  // The box edits itself: with a mask always, without one when it upper-cases.
  bool ownEditing() const { return !mask_.isEmpty() || upper_; }
  QChar cased(const Slot& s, QChar c) const;
  bool takes(const Slot& s, QChar c) const;
  void fill(const QString& text);  // the positions from a text, literals optional
  void render(int cursor);         // shows the typed characters, keeps the changed flag
  void readBack();                 // the typed characters from what the line edit shows
  QChar blank() const;
  int textEnd() const;  // the position after the last typed character
  int cursorEnd() const;
  void placeCursor(int at);
  void keepCursorInText();
  std::pair<int, int> groupOf(int slot) const;
  void removeSpan(int from, int to);
  // Removes the selected characters, as typing over or deleting a selection does: true when
  // there was a selection, with `pos` at its start.
  bool removeSelection(int& pos);
  // The user's edits: each one shows the result, marks the box changed and emits textEdited.
  void userInsert(const QString& text);
  void userRemove(int direction);  // -1 Backspace, 1 Delete, 0 the selection only
  void userCut();
  void finishEdit(const QString& before, int cursor, bool replacedSelection);

  QString mask_;
  QString qtMask_;
  QChar prompt_ = QLatin1Char('_');
  QString format_;
  QString raw_;  // unformatted text of a box without mask while a format is shown
  bool formatted_ = false;
  bool formatting_ = false;  // the box itself is showing or removing its format
  std::vector<Slot> slots_;
  std::vector<QChar> typed_;  // per position: the typed character, null when empty
  bool rendering_ = false;    // the box itself is writing its shown text
  bool upper_ = false;
  int maxLength_ = 0;
};

}  // namespace platform::ui
