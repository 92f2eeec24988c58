#pragma once
// The texts a window shows a person, each with the place it stands in: the window's title,
// its controls' captions and tooltips, tab titles, column headings, list items, and the
// bands and tools of its command bars. A place is named the same way every time the same
// window is made, so two openings of a window (in two languages) can be compared place by
// place. Controls a window hides are left out; the pages of a tab or stacked control are
// taken whichever is current, as the person sees them by switching.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>

#include "platform/ui/shown.h"
#include "platform/ui/toolbands.h"

namespace testsupport {

struct ShownText {
  enum Kind {
    Title,
    Caption,
    ToolTip,
    Tab,
    Column,
    Item,
    BandCaption,
    ToolCaption,
    ToolTipOfTool,
    ToolItem
  };
  QString place;    // unique within the window
  QString control;  // the object name of the control (of the command bar for tools)
  Kind kind = Caption;
  int index = -1;  // tab, column or item
  QString band;    // band path of a tool
  QString tool;    // tool name
  QString text;
  QString window;  // the window's name, where a caller notes it
};

namespace detail {

// A widget the person can see by using the window: none of its ancestors below the window
// is hidden, except pages of tab and stacked controls.
inline bool reachable(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
    const bool page = p->parentWidget() && qobject_cast<QStackedWidget*>(p->parentWidget());
    if (p->isHidden() && !page) return false;
  }
  return true;
}

// A widget of a command bar's tool bars, menus and status bar: the bar's bands and tools
// give its texts.
inline bool ofCommandBar(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w; p && p != window; p = p->parentWidget())
    if (qobject_cast<const QToolBar*>(p) || qobject_cast<const QMenuBar*>(p) ||
        qobject_cast<const QMenu*>(p) || qobject_cast<const QStatusBar*>(p))
      return true;
  return false;
}

inline QString placeOf(const QWidget* w, const QWidget* window) {
  QStringList parts;
  for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
    QString part = QString::fromLatin1(p->metaObject()->className());
    if (!p->objectName().isEmpty()) {
      part += u'"' + p->objectName() + u'"';
    } else if (const QWidget* parent = p->parentWidget()) {
      int index = 0;
      for (const QObject* sibling : parent->children()) {
        if (sibling == p) break;
        if (sibling->metaObject() == p->metaObject() && sibling->objectName().isEmpty()) ++index;
      }
      part += u'#' + QString::number(index);
    }
    parts.prepend(part);
  }
  return parts.join(u'/');
}

}  // namespace detail

inline QList<ShownText> shownTexts(QWidget* window) {
  QList<ShownText> out;
  const auto add = [&](const QWidget* w, ShownText::Kind kind, const QString& text, int index = -1,
                       const QString& suffix = QString()) {
    if (text.trimmed().isEmpty()) return;
    ShownText t;
    t.place = detail::placeOf(w, window) + suffix;
    t.control = w->objectName();
    t.kind = kind;
    t.index = index;
    t.text = text;
    out << t;
  };
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    if (!detail::reachable(w, window) || detail::ofCommandBar(w, window)) continue;
    if (w == window) add(w, ShownText::Title, w->windowTitle(), -1, QStringLiteral(":title"));
    add(w, ShownText::ToolTip, w->toolTip(), -1, QStringLiteral(":tip"));
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, ShownText::Caption, b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) add(w, ShownText::Caption, l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, ShownText::Caption, g->title());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i)
        add(w, ShownText::Item, c->itemText(i), i, QStringLiteral(":item%1").arg(i));
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
          add(w, ShownText::Tab, t->tabText(i), i, QStringLiteral(":tab%1").arg(i));
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
      QAbstractItemModel* m = v->model();
      auto* table = qobject_cast<QTableView*>(v);
      auto* tree = qobject_cast<QTreeView*>(v);
      QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
      if (header && !header->isHidden())
        for (int c = 0; c < m->columnCount(); ++c)
          if (!header->isSectionHidden(c))
            add(w, ShownText::Column, m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                c, QStringLiteral(":column%1").arg(c));
      if (qobject_cast<QListWidget*>(w))
        for (int r = 0; r < m->rowCount(); ++r)
          add(w, ShownText::Item, m->index(r, 0).data().toString(), r,
              QStringLiteral(":item%1").arg(r));
    }
  }
  for (platform::ui::ToolBands* bar : window->findChildren<platform::ui::ToolBands*>()) {
    QList<platform::ui::Band*> bands = bar->bands();
    const QString where = QStringLiteral("bar\"") + bar->objectName() + u'"';
    for (qsizetype i = 0; i < bands.size(); ++i) {
      platform::ui::Band* band = bands[i];
      bands << band->childBands();
      const auto addTool = [&](ShownText::Kind kind, const QString& text, const QString& tool,
                               const QString& suffix, int index = -1) {
        if (text.trimmed().isEmpty()) return;
        ShownText t;
        t.place = where + u'/' + band->path() + u'/' + tool + suffix;
        t.control = bar->objectName();
        t.kind = kind;
        t.band = band->path();
        t.tool = tool;
        t.index = index;
        t.text = platform::ui::ShownText(text);  // as the bar shows it
        out << t;
      };
      addTool(ShownText::BandCaption, band->caption(), QString(), QStringLiteral(":band"));
      for (platform::ui::Tool* tool : band->tools()) {
        if (!tool->visible()) continue;
        addTool(ShownText::ToolCaption, tool->caption(), tool->name(), QStringLiteral(":caption"));
        addTool(ShownText::ToolTipOfTool, tool->toolTip(), tool->name(), QStringLiteral(":tip"));
        const QStringList items = tool->items();
        for (int k = 0; k < items.size(); ++k)
          addTool(ShownText::ToolItem, items[k], tool->name(), QStringLiteral(":item%1").arg(k), k);
      }
    }
  }
  return out;
}

}  // namespace testsupport
