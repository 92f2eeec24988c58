#include "platform/ui/maskedbox.h"

#include <QFocusEvent>

#include "platform/ui/controls.h"

namespace platform::ui {

namespace {

MaskEdBox::Formatter& displayFormatter() {
  static MaskEdBox::Formatter formatter;
  return formatter;
}

// Characters that mean something in Qt's own input-mask language and must be escaped to
// be shown as literals.
bool isQtMaskChar(QChar c) {
  static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
  return meta.contains(c);
}

}  // namespace

MaskEdBox::MaskEdBox(QWidget* parent, const QString& name) : QLineEdit(parent) {
  if (!name.isEmpty()) setObjectName(name);
  connect(this, &QLineEdit::textEdited, this, [this](const QString&) {
    formatted_ = false;
    Q_EMIT boundTextEdited();
  });
  // A text set through QLineEdit's own setText (the box handled as a plain line edit, whose
  // setText is not virtual) replaces the shown format too: the box must not bring the older
  // raw text back when it gets the focus.
  connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
    if (formatting_ || !formatted_) return;
    formatted_ = false;
    if (!hasFocus()) applyFormat();
  });
}

void MaskEdBox::setMask(const QString& mask) {
  const QString clip = mask_.isEmpty() ? rawText() : ClipText();
  mask_ = mask;
  slots_.clear();
  formatted_ = false;
  QString qt;
  int caseMode = 0;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    Slot s;
    if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
      caseMode = c == QLatin1Char('>') ? 1 : -1;
      qt += c;
      continue;
    }
    if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      s.literal = mask.at(++i);
      qt += QLatin1Char('\\');
      qt += s.literal;
      slots_.push_back(s);
      continue;
    }
    s.caseMode = caseMode;
    switch (c.unicode()) {
      case '#':
      case '0':
      case '9':
        s.placeholder = true;
        s.kind = QLatin1Char('#');
        qt += QLatin1Char('0');
        break;
      case '&':
      case 'C':
        s.placeholder = true;
        s.kind = QLatin1Char('&');
        qt += QLatin1Char('x');
        break;
      case 'A':
      case 'a':
        s.placeholder = true;
        s.kind = QLatin1Char('A');
        qt += QLatin1Char('n');
        break;
      case '?':
        s.placeholder = true;
        s.kind = QLatin1Char('?');
        qt += QLatin1Char('a');
        break;
      default:
        s.literal = c;
        if (isQtMaskChar(c)) qt += QLatin1Char('\\');
        qt += c;
    }
    slots_.push_back(s);
  }
  if (mask.isEmpty()) {
    setInputMask(QString());
    QLineEdit::setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  } else {
    setInputMask(qt + QLatin1Char(';') + prompt_);
    maxLength_ = int(slots_.size());
  }
  setText(clip);
}

void MaskEdBox::setPromptChar(QChar prompt) {
  if (prompt.isNull()) prompt = QLatin1Char(' ');
  prompt_ = prompt;
  if (!mask_.isEmpty()) setMask(mask_);
}

QString MaskEdBox::Text() const {
  if (mask_.isEmpty()) return QLineEdit::text();
  return displayText();
}

void MaskEdBox::setText(const QString& text) {
  formatted_ = false;
  if (mask_.isEmpty()) {
    QLineEdit::setText(maxLength_ > 0 ? text.left(maxLength_) : text);
    if (!hasFocus()) applyFormat();
    return;
  }
  // Fill the positions in order; a character equal to its position's literal is that
  // literal, any other character goes to the next placeholder.
  QString shown;
  int k = 0;
  for (const Slot& s : slots_) {
    if (!s.placeholder) {
      if (k < text.size() && text.at(k) == s.literal) ++k;
      shown += s.literal;
      continue;
    }
    if (k < text.size()) {
      QChar c = text.at(k++);
      if (s.caseMode > 0) c = c.toUpper();
      if (s.caseMode < 0) c = c.toLower();
      shown += c;
    } else {
      shown += prompt_;
    }
  }
  QLineEdit::setText(shown);
  setCursorPosition(0);  // typing starts at the first position, not after the prompts
}

QString MaskEdBox::ClipText() const {
  if (mask_.isEmpty()) return rawText();
  const QString shown = displayText();
  QString clip;
  for (int i = 0; i < int(slots_.size()) && i < shown.size(); ++i) {
    if (!slots_[size_t(i)].placeholder) continue;
    const QChar c = shown.at(i);
    if (c != prompt_) clip += c;
  }
  return clip;
}

void MaskEdBox::setFormat(const QString& format) {
  format_ = format;
  setProperty("Format", format);  // read by code that sees the box as any bound control
  if (!hasFocus()) applyFormat();
}

void MaskEdBox::setDisplayFormatter(Formatter formatter) {
  displayFormatter() = std::move(formatter);
}

int MaskEdBox::MaxLength() const { return maxLength_; }

void MaskEdBox::setMaxLength(int length) {
  maxLength_ = length;
  if (mask_.isEmpty()) QLineEdit::setMaxLength(length > 0 ? length : 32767);
}

QString MaskEdBox::DataField() const { return platform::ui::DataField(this); }
void MaskEdBox::setDataField(const QString& field) { platform::ui::SetDataField(this, field); }
QString MaskEdBox::Tag() const { return platform::ui::Tag(this); }
void MaskEdBox::setTag(const QString& tag) { platform::ui::SetTag(this, tag); }

int MaskEdBox::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void MaskEdBox::setSelStart(int start) {
  deselect();
  setCursorPosition(start);
}

int MaskEdBox::SelLength() const { return int(selectedText().size()); }

void MaskEdBox::setSelLength(int length) { setSelection(SelStart(), length); }

int MaskEdBox::placeholderCount() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.placeholder ? 1 : 0;
  return n;
}

QString MaskEdBox::boundText() const { return mask_.isEmpty() ? rawText() : ClipText(); }

void MaskEdBox::setBoundText(const QString& text) {
  if (boundText() == text) return;
  setText(text);
}

QString MaskEdBox::rawText() const { return formatted_ ? raw_ : QLineEdit::text(); }

void MaskEdBox::applyFormat() {
  if (!mask_.isEmpty() || format_.isEmpty() || !displayFormatter()) return;
  const QString raw = rawText();
  if (raw.trimmed().isEmpty()) return;
  const QString shown = displayFormatter()(raw, format_);
  raw_ = raw;
  formatted_ = true;
  const bool modified = isModified();
  formatting_ = true;
  QLineEdit::setText(shown);
  formatting_ = false;
  setModified(modified);
}

void MaskEdBox::focusInEvent(QFocusEvent* event) {
  if (formatted_) {
    const bool modified = isModified();
    formatted_ = false;
    formatting_ = true;
    QLineEdit::setText(raw_);
    formatting_ = false;
    setModified(modified);
  }
  QLineEdit::focusInEvent(event);
}

void MaskEdBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  applyFormat();
}

}  // namespace platform::ui
