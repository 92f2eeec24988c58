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

#include <QLineEdit>
#include <QString>
#include <functional>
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

 private:
  struct Slot {
    bool placeholder = false;
    QChar literal;     // shown character of a literal position
    QChar kind;        // '#', '&', 'A', '?' for placeholders
    int caseMode = 0;  // 1 upper, -1 lower
  };
  void applyFormat();
  QString rawText() const;

  QString mask_;
  QChar prompt_ = QLatin1Char('_');
  QString format_;
  QString raw_;  // unformatted text of a box without mask while a format is shown
  bool formatted_ = false;
  bool formatting_ = false;  // the box itself is showing or removing its format
  std::vector<Slot> slots_;
  int maxLength_ = 0;
};

}  // namespace platform::ui
