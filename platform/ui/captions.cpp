/*
 * Ties labels to the fields they name and resizes labels placed by hand once their text outgrows
 * them. SetCaption hangs a CaptionLink under the label, which filters the events of the label, its
 * parent and its fields. A field's show and hide events show or hide the label, while events of
 * the label and its parent lead to FitCaption. The way back from field to label is a dynamic
 * property on the field, read by CaptionOf.
 */
#include "platform/ui/captions.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace platform::ui {

namespace {

const char* const kCaptionProperty = "zumelCaption";

// The widest word of a caption and the room its frame and margins take.
int widestWord(const QLabel* l) {
  const QFontMetrics fm(l->font());
  int widest = 0;
  for (const QString& word : l->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    widest = std::max(widest, fm.horizontalAdvance(word));
  return widest;
}
// Frame and contents margins are the difference of the two widths, and the label's margin counts
// on both sides: 100 wide with a contents rect of 98 and a margin of 2 gives 6.
int chrome(const QLabel* l) { return l->width() - l->contentsRect().width() + 2 * l->margin(); }

bool placedByHand(const QLabel* l) { return l->parentWidget() && !l->parentWidget()->layout(); }

// Keeps a caption with its fields: shown and hidden with them, fitted to its text whenever
// it is shown or its text changed (a label's new text asks its parent for a new layout).
class CaptionLink : public QObject {
 public:
  explicit CaptionLink(QLabel* caption) : QObject(caption), caption_(caption) {
    caption->installEventFilter(this);
    if (QWidget* parent = caption->parentWidget()) parent->installEventFilter(this);
  }
  void add(QWidget* field) {
    if (!field || fields_.contains(field)) return;
    fields_ << field;
    field->setProperty(kCaptionProperty, QVariant::fromValue<QObject*>(caption_));
    field->installEventFilter(this);
  }
  // The caption follows fields hidden before they were named.
  void follow() {
    if (allHidden()) caption_->hide();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!caption_) return false;
    if (watched == caption_) {
      if (event->type() == QEvent::Show) FitCaption(caption_);
    } else if (watched == caption_->parentWidget()) {
      if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        FitCaption(caption_);
    } else if (event->type() == QEvent::ShowToParent) {
      // The ToParent events tell of the field itself being shown or hidden, not of its window, so
      // closing the window leaves the caption's state alone.
      caption_->show();
    } else if (event->type() == QEvent::HideToParent) {
      follow();
    }
    return false;
  }

 private:
  bool allHidden() const {
    // Deleted fields are skipped as null pointers. A caption whose fields are all gone counts as
    // hidden; one that was given no fields does not.
    for (const QPointer<QWidget>& f : fields_)
      if (f && !f->isHidden()) return false;
    return !fields_.isEmpty();
  }
  QPointer<QLabel> caption_;
  QList<QPointer<QWidget>> fields_;
};

}  // namespace

QLabel* newCaption(QWidget* parent, const QString& name, const QString& caption,
                   std::initializer_list<QWidget*> fields) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  SetCaption(label, fields);
  return label;
}

void SetCaption(QLabel* caption, std::initializer_list<QWidget*> fields) {
  if (!caption) return;
  auto* link = caption->findChild<CaptionLink*>(QString(), Qt::FindDirectChildrenOnly);
  if (!link) link = new CaptionLink(caption);
  for (QWidget* f : fields) link->add(f);
  // Asked after the whole list is added, so a hidden first field does not hide a caption whose
  // second field is shown.
  link->follow();
}

QLabel* CaptionOf(const QWidget* field) {
  if (!field) return nullptr;
  return qobject_cast<QLabel*>(field->property(kCaptionProperty).value<QObject*>());
}

void PlaceBeside(QLabel* caption, const QWidget* field) {
  if (!caption || !field) return;
  constexpr int kGap = 4;
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const int width = caption->sizeHint().width();
  caption->setGeometry(field->x() - kGap - width, field->y(), width, field->height());
}

void PlaceAbove(QLabel* caption, const QWidget* field) {
  if (!caption || !field) return;
  caption->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  const QSize hint = caption->sizeHint();
  caption->setGeometry(field->x(), field->y() - hint.height() - 1,
                       std::max(field->width(), hint.width()), hint.height());
}

bool CaptionFits(const QLabel* caption) {
  if (!caption || caption->text().isEmpty()) return true;
  if (caption->wordWrap())
    return widestWord(caption) + chrome(caption) <= caption->width() &&
           caption->heightForWidth(caption->width()) <= caption->height();
  const QSize hint = caption->sizeHint();
  return hint.width() <= caption->width() && hint.height() <= caption->height();
}

void FitCaption(QLabel* caption) {
  if (!caption || !placedByHand(caption) || CaptionFits(caption)) return;
  // A box 30 high with a line spacing of 14 holds two lines and wraps; one 20 high holds one line
  // and grows instead. The max keeps the division from meeting zero.
  const int lines = caption->height() / std::max(1, QFontMetrics(caption->font()).lineSpacing());
  if (!caption->wordWrap() && lines >= 2) caption->setWordWrap(true);
  QRect r = caption->geometry();
  int width = r.width();
  int height = r.height();
  if (caption->wordWrap()) {
    // The width is settled first, because the height of wrapped text depends on it.
    width = std::max(width, widestWord(caption) + chrome(caption));
    height = std::max(height, caption->heightForWidth(width));
  } else {
    const QSize hint = caption->sizeHint();
    width = std::max(width, hint.width());
    height = std::max(height, hint.height());
  }
  // The right edge stays put: left 56 and width 40 end at 95, and growing to 50 moves the left to
  // 46.
  if (caption->alignment() & Qt::AlignRight)
    r.setLeft(r.right() + 1 - width);
  else
    r.setWidth(width);
  r.setHeight(height);
  caption->setGeometry(r);
}

}  // namespace platform::ui
