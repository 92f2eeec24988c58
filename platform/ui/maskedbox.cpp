#include "platform/ui/maskedbox.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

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

// The characters a key, a paste or a drop brings in: line breaks and other control
// characters are no text of a one-line box.
QString printable(const QString& text) {
  QString out;
  for (const QChar c : text)
    if (c.isPrint()) out += c;
  return out;
}

}  // namespace

MaskEdBox::MaskEdBox(QWidget* parent, const QString& name) : QLineEdit(parent) {
  if (!name.isEmpty()) setObjectName(name);
  connect(this, &QLineEdit::textEdited, this, [this](const QString&) {
    formatted_ = false;
    Q_EMIT boundTextEdited();
  });
  // A text set through QLineEdit's own setText or clear (the box handled as a plain line
  // edit, whose setText is not virtual) replaces the shown format too: the box must not bring
  // the older raw text back when it gets the focus. A masked box takes such a text into its
  // positions as its own setText does.
  connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
    if (rendering_) return;
    if (!mask_.isEmpty()) {
      readBack();
      return;
    }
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
  typed_.assign(slots_.size(), QChar());
  qtMask_ = qt;
  // The line edit keeps the shown text in its input mask (so that its text() is the typed
  // text with the literals, as callers read it); the box does the editing itself.
  if (mask.isEmpty()) {
    setInputMask(QString());
    QLineEdit::setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  } else {
    setInputMask(qt + QLatin1Char(';') + blank());
    maxLength_ = int(slots_.size());
  }
  setText(clip);
}

void MaskEdBox::setPromptChar(QChar prompt) {
  if (prompt.isNull()) prompt = QLatin1Char(' ');
  prompt_ = prompt;
  if (mask_.isEmpty()) return;
  const std::vector<QChar> typed = typed_;
  const bool modified = isModified();
  rendering_ = true;
  setInputMask(qtMask_ + QLatin1Char(';') + blank());
  rendering_ = false;
  typed_ = typed;
  render(0);
  setModified(modified);
}

// A space prompt is kept in the line edit as a no-break space, so that a typed space stays a
// character of the text.
QChar MaskEdBox::blank() const { return prompt_ == QLatin1Char(' ') ? QChar(0x00A0) : prompt_; }

QString MaskEdBox::Text() const {
  if (mask_.isEmpty()) return QLineEdit::text();
  QString shown = displayText();
  if (blank() != prompt_) shown.replace(blank(), prompt_);
  return shown;
}

void MaskEdBox::setText(const QString& text) {
  formatted_ = false;
  if (mask_.isEmpty()) {
    QLineEdit::setText(maxLength_ > 0 ? text.left(maxLength_) : text);
    if (!hasFocus()) applyFormat();
    return;
  }
  fill(text);
  render(0);  // typing starts at the first position, not after the prompts
  setModified(false);
}

// Fill the positions in order; a character equal to its position's literal is that literal,
// any other character goes to the next placeholder. A prompt character is an empty position,
// but a space in a position of any character is a typed space.
void MaskEdBox::fill(const QString& text) {
  typed_.assign(slots_.size(), QChar());
  int k = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (!s.placeholder) {
      if (k < text.size() && text.at(k) == s.literal) ++k;
      continue;
    }
    if (k >= text.size()) break;
    const QChar c = text.at(k++);
    if (c == prompt_ && !(c == QLatin1Char(' ') && s.kind == QLatin1Char('&'))) continue;
    typed_[i] = cased(s, c);
  }
}

// Writes the typed characters into the line edit. Its mask closes a gap within a group (the
// characters after it move back), so the box reads the result back.
void MaskEdBox::render(int cursor) {
  QString shown;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    shown += !s.placeholder ? s.literal : typed_[i].isNull() ? blank() : typed_[i];
  }
  const bool modified = isModified();
  rendering_ = true;
  if (displayText() != shown) QLineEdit::setText(shown);
  rendering_ = false;
  readBack();
  setModified(modified);
  placeCursor(cursor);
}

// The line edit's mask moves a cursor off a literal towards where it came from: coming from
// the start it stands after the literal, where the next character goes.
void MaskEdBox::placeCursor(int at) {
  at = qBound(0, at, int(slots_.size()));
  setCursorPosition(0);
  if (at > 0) setCursorPosition(at);
}

void MaskEdBox::readBack() {
  const QString shown = displayText();
  typed_.assign(slots_.size(), QChar());
  for (size_t i = 0; i < slots_.size() && i < size_t(shown.size()); ++i)
    if (slots_[i].placeholder && shown.at(qsizetype(i)) != blank())
      typed_[i] = shown.at(qsizetype(i));
}

QChar MaskEdBox::cased(const Slot& s, QChar c) const {
  if (s.caseMode > 0 || (s.caseMode == 0 && upper_)) return c.toUpper();
  if (s.caseMode < 0) return c.toLower();
  return c;
}

bool MaskEdBox::takes(const Slot& s, QChar c) const {
  if (!s.placeholder || !c.isPrint()) return false;
  switch (s.kind.unicode()) {
    case '#':
      return c.isDigit();
    case 'A':
      return c.isLetterOrNumber();
    case '?':
      return c.isLetter();
    default:
      return true;
  }
}

int MaskEdBox::textEnd() const {
  for (int i = int(slots_.size()) - 1; i >= 0; --i)
    if (slots_[size_t(i)].placeholder && !typed_[size_t(i)].isNull()) return i + 1;
  return 0;
}

// The end of the text as the cursor stands there: after the literals that follow it.
int MaskEdBox::cursorEnd() const {
  int at = textEnd();
  if (at == 0) return 0;
  while (at < int(slots_.size()) && !slots_[size_t(at)].placeholder) ++at;
  return at;
}

// As in any text box the cursor stands at most at the end of the text, not in the empty
// positions after it.
void MaskEdBox::keepCursorInText() {
  if (mask_.isEmpty() || hasSelectedText()) return;
  if (cursorPosition() > cursorEnd()) placeCursor(cursorEnd());
}

// The group of a placeholder: the placeholders around it up to the literals on either side.
std::pair<int, int> MaskEdBox::groupOf(int slot) const {
  int from = slot, to = slot + 1;
  while (from > 0 && slots_[size_t(from - 1)].placeholder) --from;
  while (to < int(slots_.size()) && slots_[size_t(to)].placeholder) ++to;
  return {from, to};
}

// Removes the typed characters of the positions from..to-1; within each group the characters
// after them move back to close the gap, where every one fits the position it comes to.
void MaskEdBox::removeSpan(int from, int to) {
  from = qMax(0, from);
  to = qMin(to, int(slots_.size()));
  int i = from;
  while (i < to) {
    if (!slots_[size_t(i)].placeholder) {
      ++i;
      continue;
    }
    const auto [gFrom, gTo] = groupOf(i);
    const int cutTo = qMin(to, gTo);
    std::vector<QChar> after;
    for (int j = cutTo; j < gTo; ++j)
      if (!typed_[size_t(j)].isNull()) after.push_back(typed_[size_t(j)]);
    bool fits = true;
    for (size_t n = 0; n < after.size(); ++n) fits = fits && takes(slots_[size_t(i) + n], after[n]);
    if (fits) {
      for (int j = i; j < gTo; ++j) {
        const size_t n = size_t(j - i);
        typed_[size_t(j)] = n < after.size() ? cased(slots_[size_t(j)], after[n]) : QChar();
      }
    } else {
      for (int j = i; j < cutTo; ++j) typed_[size_t(j)] = QChar();
    }
    i = gTo;
  }
}

// As the line edit does, an edit that replaced a selection counts even when the text stays
// the same (the selected empty positions of a box deleted).
void MaskEdBox::finishEdit(const QString& before, int cursor, bool replacedSelection) {
  render(cursor);
  if (displayText() == before && !replacedSelection) return;
  setModified(true);
  Q_EMIT textEdited(QLineEdit::text());
}

bool MaskEdBox::removeSelection(int& pos) {
  if (!hasSelectedText()) return false;
  pos = selectionStart();
  removeSpan(pos, pos + int(selectedText().size()));
  return true;
}

void MaskEdBox::userInsert(const QString& text) {
  if (isReadOnly()) return;
  const QString chars = printable(text);
  if (mask_.isEmpty()) {
    // An upper-case box without mask: the line edit inserts the text already in upper case.
    if (!chars.isEmpty()) insert(upper_ ? chars.toUpper() : chars);
    return;
  }
  const QString before = displayText();
  int pos = cursorPosition();
  const bool replaced = removeSelection(pos);
  pos = qMin(pos, textEnd());
  for (const QChar c : chars) {
    if (pos < int(slots_.size()) && !slots_[size_t(pos)].placeholder &&
        c == slots_[size_t(pos)].literal) {
      ++pos;  // the literal typed in its place
      continue;
    }
    int p = pos;
    while (p < int(slots_.size()) && !slots_[size_t(p)].placeholder) ++p;
    if (p >= int(slots_.size())) break;  // the box is full up to its end
    // An empty position takes the character at the first empty one of its group.
    const int gFrom = groupOf(p).first;
    while (p > gFrom && typed_[size_t(p)].isNull() && typed_[size_t(p - 1)].isNull()) --p;
    const Slot& s = slots_[size_t(p)];
    if (!takes(s, c)) continue;  // refused, as the position does not take it
    if (!typed_[size_t(p)].isNull()) {
      // Inserted before the characters of the group when it has room and they still fit
      // one position on; over the character otherwise.
      const int gTo = groupOf(p).second;
      int gap = p + 1;
      while (gap < gTo && !typed_[size_t(gap)].isNull()) ++gap;
      bool fits = gap < gTo;
      for (int j = p; fits && j < gap; ++j) fits = takes(slots_[size_t(j + 1)], typed_[size_t(j)]);
      if (fits)
        for (int j = gap; j > p; --j)
          typed_[size_t(j)] = cased(slots_[size_t(j)], typed_[size_t(j - 1)]);
    }
    typed_[size_t(p)] = cased(s, c);
    pos = p + 1;
  }
  finishEdit(before, pos, replaced);
}

void MaskEdBox::userRemove(int direction) {
  if (isReadOnly()) return;
  const QString before = displayText();
  int pos = cursorPosition();
  const bool replaced = removeSelection(pos);
  if (!replaced && direction < 0) {
    int p = qMin(pos, int(slots_.size())) - 1;
    while (p >= 0 && !slots_[size_t(p)].placeholder) --p;
    if (p < 0) return;
    removeSpan(p, p + 1);
    pos = p;
  } else if (!replaced && direction > 0) {
    int p = pos;
    while (p < int(slots_.size()) && !slots_[size_t(p)].placeholder) ++p;
    if (p >= int(slots_.size())) return;
    removeSpan(p, p + 1);
  }
  finishEdit(before, qMin(pos, textEnd()), replaced);
}

void MaskEdBox::userCut() {
  if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return;
  copy();
  if (mask_.isEmpty())
    del();
  else
    userRemove(0);
}

void MaskEdBox::keyPressEvent(QKeyEvent* event) {
  if (!ownEditing() || isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  if (event == QKeySequence::Paste) {
    userInsert(QGuiApplication::clipboard()->text());
    return;
  }
  if (mask_.isEmpty()) {
    // Without mask only the text is upper-cased; the line edit does the rest.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const QString text = printable(event->text());
    if (!command && !text.isEmpty() && text != text.toUpper()) {
      userInsert(text);
      return;
    }
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event == QKeySequence::Cut) {
    userCut();
    return;
  }
  if (event == QKeySequence::Undo || event == QKeySequence::Redo) return;
  if (event == QKeySequence::DeleteStartOfWord) {
    if (!hasSelectedText()) cursorWordBackward(true);
    userRemove(0);
    return;
  }
  if (event == QKeySequence::DeleteEndOfWord) {
    if (!hasSelectedText()) cursorWordForward(true);
    userRemove(0);
    return;
  }
  if (event == QKeySequence::DeleteEndOfLine) {
    if (!hasSelectedText()) end(true);
    userRemove(0);
    return;
  }
  if (event == QKeySequence::DeleteCompleteLine) {
    selectAll();
    userRemove(0);
    return;
  }
  if (event->key() == Qt::Key_Backspace) {
    userRemove(-1);
    return;
  }
  if (event->key() == Qt::Key_Delete && !(event->modifiers() & Qt::ShiftModifier)) {
    userRemove(1);
    return;
  }
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  const QString text = printable(event->text());
  if (!command && !text.isEmpty()) {
    userInsert(text);
    return;
  }
  // Moving, selecting and copying as the line edit does; the cursor stays within the text.
  QLineEdit::keyPressEvent(event);
  keepCursorInText();
}

void MaskEdBox::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  keepCursorInText();
}

void MaskEdBox::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  keepCursorInText();
}

// The menu's editing commands go through the box's own editing.
void MaskEdBox::contextMenuEvent(QContextMenuEvent* event) {
  if (!ownEditing()) {
    QLineEdit::contextMenuEvent(event);
    return;
  }
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* a : menu->actions()) {
    const QString name = a->objectName();
    if (name == QLatin1String("edit-paste")) {
      a->disconnect(SIGNAL(triggered(bool)));
      connect(a, &QAction::triggered, this,
              [this] { userInsert(QGuiApplication::clipboard()->text()); });
    } else if (name == QLatin1String("edit-cut")) {
      a->disconnect(SIGNAL(triggered(bool)));
      connect(a, &QAction::triggered, this, [this] { userCut(); });
    } else if (name == QLatin1String("edit-delete") && !mask_.isEmpty()) {
      a->disconnect(SIGNAL(triggered(bool)));
      connect(a, &QAction::triggered, this, [this] { userRemove(0); });
    } else if ((name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")) &&
               !mask_.isEmpty()) {
      a->setEnabled(false);
    }
  }
  menu->popup(event->globalPos());
}

void MaskEdBox::dropEvent(QDropEvent* event) {
  if (!ownEditing() || isReadOnly() || !event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  deselect();
  setCursorPosition(cursorPositionAt(event->position().toPoint()));
  userInsert(event->mimeData()->text());
  event->acceptProposedAction();
}

void MaskEdBox::inputMethodEvent(QInputMethodEvent* event) {
  if (!ownEditing() || isReadOnly() || !event->preeditString().isEmpty() ||
      event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  userInsert(event->commitString());
  event->accept();
}

QString MaskEdBox::ClipText() const {
  if (mask_.isEmpty()) return rawText();
  QString clip;
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].placeholder && !typed_[i].isNull()) clip += typed_[i];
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
