/*
 * Builds menus, tool bars, side bars and status bars from a tree of bands and tools, and keeps
 * each tool's state apart from the Qt objects that present it. ToolBands owns the top bands, and a
 * Band owns its tools and child bands. A tool's build makes an action, and a widget where one is
 * needed, to suit the host its band chose, so the band is built first. Setters record the value
 * and pass it on to the Qt objects that exist. User input comes back through the toolClick and
 * toolChange signals of ToolBands, with the band's path and the tool's name.
 */
#include "platform/ui/toolbands.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <stdexcept>

#include "platform/ui/shown.h"
#include "platform/ui/storeditems.h"

namespace platform::ui {

namespace {

// A combo tool's items: shown without the product marker, each keeping its text as given.
void addItems(QComboBox* cb, const QStringList& items) {
  // The text as given goes into Qt::UserRole, apart from StoredTextRole, so the two kinds of item
  // data never overwrite each other. "@/Zumel" is listed as "Zumel" and read back as "@/Zumel" by
  // designedItem.
  for (const QString& item : items) cb->addItem(ShownText(item), item);
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

Qt::ToolBarArea toolBarArea(DockPosition d) {
  switch (d) {
    case DockPosition::Bottom:
      return Qt::BottomToolBarArea;
    case DockPosition::Left:
      return Qt::LeftToolBarArea;
    case DockPosition::Right:
      return Qt::RightToolBarArea;
    default:
      // Top and Floating both end here, since a tool bar gets no floating placement from this
      // code.
      return Qt::TopToolBarArea;
  }
}

Qt::DockWidgetArea dockArea(DockPosition d) {
  switch (d) {
    case DockPosition::Top:
      return Qt::TopDockWidgetArea;
    case DockPosition::Bottom:
      return Qt::BottomDockWidgetArea;
    case DockPosition::Right:
      return Qt::RightDockWidgetArea;
    // Floating gets the left area too: a dock widget must be added to some area before placeBand
    // can float it.
    default:
      return Qt::LeftDockWidgetArea;
  }
}

Qt::Orientation orientationOf(DockPosition d) {
  return d == DockPosition::Left || d == DockPosition::Right ? Qt::Vertical : Qt::Horizontal;
}

// Only makes the exception; the caller throws it.
std::out_of_range missing(const QString& what) { return std::out_of_range(what.toStdString()); }

// A hosted control leaves its tool: it goes back to the window, hidden.
void giveBack(QWidget* control, QWidget* host) {
  if (!control) return;
  control->hide();
  // While hosted, the control is a child of the tool's wrapper widget and would be destroyed with
  // it. The new parent takes it out first.
  control->setParent(host);
}

}  // namespace

// ---- Tool ---------------------------------------------------------------------------------

Tool::Tool(Band* band, const QString& name, const ToolSpec& spec)
    : band_(band),
      name_(name),
      type_(spec.control ? ToolType::Control : spec.type),
      id_(spec.id),
      caption_(spec.caption),
      description_(spec.description),
      tag_(spec.tag),
      toolTip_(spec.toolTip),
      subBand_(spec.subBand),
      icon_(spec.icon),
      style_(spec.style),
      enabled_(spec.enabled),
      visible_(spec.visible),
      checked_(spec.checked),
      pendingItems_(spec.items),
      custom_(spec.control) {}

Tool::~Tool() = default;

QWidget* Tool::custom() const { return custom_; }
QAction* Tool::action() const { return action_; }
QWidget* Tool::widget() const { return widget_; }

// Joins the band's path and the tool's name: tool "Open" in band "File" under "Main" is
// "Main/File.Open".
QString Tool::objectName() const { return band_->path() + QLatin1Char('.') + name_; }

// Works in three steps: the content widget by tool type, its place by the band's host, then the
// recorded state. The new action goes in front of `before`, or at the end when that is null. It
// overwrites action_ and widget_ without deleting what they held, so a caller that rebuilds must
// keep the old ones and delete them itself.
void Tool::build(QAction* before) {
  ToolBands* owner = band_->owner_;
  const QString objName = objectName();
  const bool isWidgetTool = type_ == ToolType::Combo || type_ == ToolType::Edit ||
                            type_ == ToolType::Label || type_ == ToolType::Control;

  QWidget* w = nullptr;
  switch (type_) {
    case ToolType::Combo: {
      auto* cb = new QComboBox;
      addItems(cb, pendingItems_);
      // A combo box selects the first item it receives, so the selection is taken back: a new list
      // starts with none.
      cb->setCurrentIndex(-1);
      // activated here and textEdited below are sent for user input only, so values set by the
      // program cause no toolChange.
      QObject::connect(cb, &QComboBox::activated, owner, [this](int) { emitChange(); });
      w = cb;
      break;
    }
    case ToolType::Edit: {
      auto* le = new QLineEdit;
      QObject::connect(le, &QLineEdit::textEdited, owner, [this](const QString&) { emitChange(); });
      w = le;
      break;
    }
    case ToolType::Label:
      w = new QLabel(ShownText(caption_));
      break;
    case ToolType::Control: {
      w = new QWidget;
      auto* box = new QHBoxLayout(w);
      box->setContentsMargins(0, 0, 0, 0);
      // The layout makes the control a child of the wrapper. It is shown explicitly because a
      // control that was given back earlier was hidden. Without a control the tool is an empty
      // wrapper.
      if (custom_) {
        box->addWidget(custom_);
        custom_->show();
      }
      break;
    }
    default:
      break;
  }
  if (w) w->setObjectName(objName);

  ownWidget_ = false;
  widget_ = nullptr;
  switch (band_->host_) {
    case Band::Host::Menu:
    case Band::Host::ToolBar: {
      QWidget* container = band_->actionContainer();
      if (w) {
        // The widget action owns its default widget and deletes it, so ownWidget_ stays false here
        // and unbuild deletes the action alone.
        auto* wa = new QWidgetAction(container);
        wa->setDefaultWidget(w);
        action_ = wa;
      } else {
        action_ = new QAction(container);
      }
      container->insertAction(before, action_);
      // A tool bar makes a button for a plain action, and widgetForAction finds it. A menu makes
      // none, so there widget_ stays null for a plain action.
      if (band_->host_ == Band::Host::ToolBar)
        widget_ = band_->toolBar_->widgetForAction(action_);
      else
        widget_ = w;
      break;
    }
    case Band::Host::MenuBar: {
      if (isWidgetTool) {
        // A menu bar takes only actions, so combo, edit, label and control tools stand in a row in
        // its corner. Their action is never inserted in the bar; it belongs to the widget and
        // carries the tool's state.
        QWidget* corner = band_->ensureCorner();
        auto* row = static_cast<QHBoxLayout*>(corner->layout());
        row->insertWidget(band_->widgetIndexOf(this), w);
        action_ = new QAction(w);
        widget_ = w;
        ownWidget_ = true;
      } else {
        action_ = new QAction(band_->menuBar_);
        band_->menuBar_->insertAction(before, action_);
      }
      break;
    }
    case Band::Host::StatusBar: {
      // A status bar shows widgets, not actions, so a tool without a content widget gets one here:
      // a sunken line for a separator, otherwise a button driven by its action.
      if (!w) {
        if (type_ == ToolType::Separator) {
          auto* line = new QFrame;
          line->setFrameShape(QFrame::VLine);
          line->setFrameShadow(QFrame::Sunken);
          w = line;
          action_ = new QAction(w);
        } else {
          auto* b = new QToolButton;
          action_ = new QAction(b);
          b->setDefaultAction(action_);
          b->setAutoRaise(true);
          w = b;
        }
        w->setObjectName(objName);
      } else {
        action_ = new QAction(w);
      }
      band_->statusBar_->insertWidget(band_->widgetIndexOf(this), w);
      widget_ = w;
      ownWidget_ = true;
      break;
    }
  }

  // This names the button a tool bar made for the action; content widgets already have their name.
  if (widget_ && widget_->objectName().isEmpty()) widget_->setObjectName(objName);
  action_->setObjectName(objName);
  if (type_ == ToolType::Separator) {
    action_->setSeparator(true);
  } else {
    action_->setText(ShownText(caption_));
    // Tool buttons take their text from the icon text, menus from the text, so both are set.
    action_->setIconText(ShownText(caption_));
    if (!toolTip_.isEmpty()) action_->setToolTip(ShownText(toolTip_));
    action_->setIcon(icon_);
    // The action must be checkable for a check to show, so a plain button that starts checked is
    // made checkable as well. This comes before setChecked.
    action_->setCheckable(type_ == ToolType::Check || checked_);
    action_->setChecked(checked_);
    // The connections are made after the initial check state is set, so building sends no signals.
    // On a click QAction emits toggled before triggered, so checked_ already holds the new state
    // when toolClick reaches its handlers.
    if (type_ == ToolType::Button || type_ == ToolType::Check) {
      QObject::connect(action_, &QAction::triggered, owner,
                       [this, owner]() { Q_EMIT owner->toolClick(band_->path(), name_); });
      QObject::connect(action_, &QAction::toggled, owner, [this](bool on) { checked_ = on; });
    }
  }
  action_->setEnabled(enabled_);
  action_->setVisible(visible_);
  applyWidgetState();
  applyStyle();
  // Linking comes last because it needs the action and any button in place. If the sub-band does
  // not exist yet nothing happens, and the link is made when the band is added.
  linkSubBand();
}

// The order matters: the hosted control leaves before its wrapper is destroyed, and a widget the
// tool owns is noted before the pointers are cleared. Elsewhere the widget goes with its action,
// so only owned widgets are deleted separately.
void Tool::unbuild() {
  if (type_ == ToolType::Control && custom_) giveBack(custom_, band_->owner_->host());
  QWidget* own = ownWidget_ ? widget_.data() : nullptr;
  delete action_.data();
  delete own;
  action_ = nullptr;
  widget_ = nullptr;
  ownWidget_ = false;
}

void Tool::applyWidgetState() {
  if (!widget_) return;
  widget_->setEnabled(enabled_);
  // A button without a tooltip of its own keeps the one Qt derives from the action's text; setting
  // an empty one would wipe it out.
  if (!toolTip_.isEmpty() || type_ != ToolType::Button) widget_->setToolTip(ShownText(toolTip_));
  // Widgets standing directly in a menu bar or status bar follow the tool's visibility
  // here; in menus and tool bars the action hides them.
  if (ownWidget_) widget_->setVisible(visible_);
}

void Tool::applyStyle() {
  if (!action_) return;
  // Menu entries have no button style: the text is shown in any case, and the style only decides
  // whether the icon appears beside it.
  if (band_->host_ == Band::Host::Menu) {
    action_->setIconVisibleInMenu(style_ != ToolStyle::Text);
    return;
  }
  auto* b = qobject_cast<QToolButton*>(widget_.data());
  if (!b) return;
  Qt::ToolButtonStyle s = Qt::ToolButtonTextBesideIcon;
  switch (style_) {
    case ToolStyle::Text:
      s = Qt::ToolButtonTextOnly;
      break;
    case ToolStyle::Icon:
      s = Qt::ToolButtonIconOnly;
      break;
    case ToolStyle::TextUnderIcon:
      s = Qt::ToolButtonTextUnderIcon;
      break;
    case ToolStyle::TextBesideIcon:
      s = Qt::ToolButtonTextBesideIcon;
      break;
    case ToolStyle::Default:
      // Default follows the tool bar the button stands in. In a status bar there is none, so the
      // button keeps text beside icon.
      if (band_->toolBar_ && band_->host_ == Band::Host::ToolBar)
        s = band_->toolBar_->toolButtonStyle();
      break;
  }
  b->setToolButtonStyle(s);
}

// May be called any number of times: adding a band calls it for every tool in the tree, so a tool
// may name a sub-band that is added later. A tool already linked to the right menu is left alone,
// and status bar tools take no menu.
void Tool::linkSubBand() {
  if (!action_ || subBand_.isEmpty() || band_->host_ == Band::Host::StatusBar) return;
  QMenu* m = band_->owner_->menuFor(band_, subBand_);
  if (!m || action_->menu() == m) return;
  action_->setMenu(m);
  if (auto* b = qobject_cast<QToolButton*>(widget_.data()))
    b->setPopupMode(QToolButton::InstantPopup);
}

void Tool::emitChange() { Q_EMIT band_->owner_->toolChange(band_->path(), name_); }

void Tool::setCaption(const QString& caption) {
  caption_ = caption;
  if (!action_ || type_ == ToolType::Separator) return;
  action_->setText(ShownText(caption));
  action_->setIconText(ShownText(caption));
  if (auto* l = qobject_cast<QLabel*>(widget_.data())) l->setText(ShownText(caption));
}

void Tool::setToolTip(const QString& text) {
  toolTip_ = text;
  if (action_) action_->setToolTip(ShownText(text));
  if (widget_) widget_->setToolTip(ShownText(text));
}

// wanted_ is what was asked for, enabled_ what applies. While the tool is held off,
// setEnabled(true) gives wanted_ true and enabled_ false, and the request takes effect once the
// hold ends.
void Tool::setEnabled(bool on) {
  wanted_ = on;
  enabled_ = on && !heldOff_;
  if (action_) action_->setEnabled(enabled_);
  if (widget_) widget_->setEnabled(enabled_);
}

void Tool::setHeldOff(bool held) {
  // Repeating the same state must do nothing: a second hold would set wanted_ back to true and
  // forget a setEnabled(false) made since the first.
  if (held == heldOff_) return;
  // Once its command is there the tool is on, unless its window turns it off meanwhile.
  if (held) wanted_ = true;
  heldOff_ = held;
  setEnabled(wanted_);
}

void Tool::setVisible(bool on) {
  visible_ = on;
  if (action_) action_->setVisible(on);
  // Only widgets standing directly in a menu bar corner or status bar need this; in menus and tool
  // bars the action shows or hides its own.
  if (ownWidget_ && widget_) widget_->setVisible(on);
  // A tool bar shows and hides its buttons when it lays them out: do it now, so that the
  // state reads back at once.
  if (band_->toolBar_ && band_->toolBar_->layout()) band_->toolBar_->layout()->activate();
}

void Tool::setChecked(bool on) {
  checked_ = on;
  if (!action_) return;
  // An unchecked button becomes checkable the first time it is checked and stays so. setChecked
  // emits toggled but not triggered, so no toolClick follows.
  if (on) action_->setCheckable(true);
  action_->setChecked(on);
}

void Tool::setIcon(const QIcon& icon) {
  icon_ = icon;
  if (action_) action_->setIcon(icon);
}

void Tool::setStyle(ToolStyle style) {
  style_ = style;
  applyStyle();
}

void Tool::setSubBand(const QString& band) {
  subBand_ = band;
  // linkSubBand returns at once for an empty name, so the menu has to be removed here. A name that
  // matches no menu leaves the present one in place.
  if (action_ && band.isEmpty()) action_->setMenu(static_cast<QMenu*>(nullptr));
  linkSubBand();
}

namespace {
// Null for a tool that is not a combo, so the list methods below do nothing or report an empty
// list. A combo box hosted by a Control tool is not found either, as widget_ is then its wrapper.
QComboBox* comboOf(const QPointer<QWidget>& w) { return qobject_cast<QComboBox*>(w.data()); }
// Item `index` as the window gave it (the list shows it without the product marker); an item
// put straight into the list is its own text.
QString designedItem(const QComboBox* cb, int index) {
  // Items added with a stored text have nothing in this role, so they too are read back by their
  // shown text.
  const QVariant given = cb->itemData(index);
  return given.isValid() ? given.toString() : cb->itemText(index);
}
}  // namespace

QStringList Tool::items() const {
  QStringList out;
  if (QComboBox* cb = comboOf(widget_))
    for (int i = 0; i < cb->count(); ++i) out << designedItem(cb, i);
  return out;
}

// Replaces the whole list and leaves nothing selected, whatever was current before.
void Tool::setItems(const QStringList& items) {
  if (QComboBox* cb = comboOf(widget_)) {
    cb->clear();
    addItems(cb, items);
    cb->setCurrentIndex(-1);
  }
}

void Tool::addItem(const QString& item) {
  if (QComboBox* cb = comboOf(widget_)) {
    // The index is read before adding because the first item of an empty list becomes current: it
    // is -1 here, 0 after addItem, and -1 again once restored.
    const int index = cb->currentIndex();
    cb->addItem(ShownText(item), item);
    cb->setCurrentIndex(index);  // adding never selects
  }
}

void Tool::clearItems() {
  if (QComboBox* cb = comboOf(widget_)) cb->clear();
}

int Tool::listCount() const {
  QComboBox* cb = comboOf(widget_);
  return cb ? cb->count() : 0;
}

// The second text goes in as item data for the stored-text methods, and the shown text is used as
// it is. With "Aperto" shown and "open" stored, text() gives "Aperto" and storedText() gives
// "open".
void Tool::addItem(const QString& item, const QString& stored) {
  if (QComboBox* cb = comboOf(widget_)) {
    const int index = cb->currentIndex();
    addStoredItem(cb, item, stored);
    cb->setCurrentIndex(index);
  }
}

// Throws std::out_of_range for a tool that is not a combo as well as for a bad index; -1 counts as
// bad here.
QString Tool::listStored(int index) const {
  QComboBox* cb = comboOf(widget_);
  if (!cb || index < 0 || index >= cb->count())
    throw missing("List index " + QString::number(index) + " out of range in tool " + objectName());
  // The full name is needed because the member storedText() hides the free function inside this
  // class.
  return platform::ui::storedText(cb, index);
}

// Tools other than combos have no separate stored form, so their plain text serves.
QString Tool::storedText() const {
  if (QComboBox* cb = comboOf(widget_)) return currentStored(cb);
  return text();
}

void Tool::setStoredText(const QString& stored) {
  if (QComboBox* cb = comboOf(widget_)) {
    // A text that stands for no item, an empty one included, clears the selection instead of
    // keeping the old choice.
    if (!selectStored(cb, stored)) cb->setCurrentIndex(-1);
  } else {
    setText(stored);
  }
}

QString Tool::listItem(int index) const {
  QComboBox* cb = comboOf(widget_);
  if (!cb || index < 0 || index >= cb->count())
    throw missing("List index " + QString::number(index) + " out of range in tool " + objectName());
  return designedItem(cb, index);
}

int Tool::listIndex() const {
  QComboBox* cb = comboOf(widget_);
  return cb ? cb->currentIndex() : -1;
}

void Tool::setListIndex(int index) {
  QComboBox* cb = comboOf(widget_);
  if (!cb) return;
  // Here -1 is allowed and means no selection. With three items -1 to 2 are accepted and 3 throws.
  // A tool that is not a combo ignores the call before any check.
  if (index < -1 || index >= cb->count())
    throw missing("List index " + QString::number(index) + " out of range in tool " + objectName());
  cb->setCurrentIndex(index);
}

// For a combo the designed text is returned only while the displayed text is that of the current
// item; a text typed over it is returned as typed. Tools that are neither combo, edit nor label
// answer with their caption, which setText changes in turn.
QString Tool::text() const {
  if (QComboBox* cb = comboOf(widget_)) {
    const int index = cb->currentIndex();
    return index >= 0 && cb->currentText() == cb->itemText(index) ? designedItem(cb, index)
                                                                  : cb->currentText();
  }
  if (auto* le = qobject_cast<QLineEdit*>(widget_.data())) return le->text();
  // A label tool shows its caption and keeps a text of its own (a value the window reads back).
  if (type_ == ToolType::Label) return labelText_;
  return caption_;
}

void Tool::setText(const QString& text) {
  if (QComboBox* cb = comboOf(widget_)) {
    // The text as given to the list is searched first, then the shown one, both ignoring case, so
    // "@/Zumel" and "zumel" each select the item shown as "Zumel". No match gives -1 and clears
    // the selection.
    const int given = cb->findData(text, Qt::UserRole, Qt::MatchFixedString);
    cb->setCurrentIndex(given >= 0 ? given : cb->findText(text, Qt::MatchFixedString));
  } else if (auto* le = qobject_cast<QLineEdit*>(widget_.data())) {
    le->setText(text);
  } else if (type_ == ToolType::Label) {
    labelText_ = text;
  } else {
    setCaption(text);
  }
}

// Turns a tool of any type into one that hosts `control`, or swaps the control it hosts. Giving
// the same control again changes nothing.
void Tool::setCustom(QWidget* control) {
  if (type_ == ToolType::Control && custom_ == control) return;
  // build overwrites these members, so the old objects are kept here for deletion afterwards. The
  // old control is also given back first, or it would be destroyed with its wrapper.
  QPointer<QAction> oldAction = action_;
  QPointer<QWidget> oldWidget = widget_;
  const bool oldOwn = ownWidget_;
  if (type_ == ToolType::Control && custom_) giveBack(custom_, band_->owner_->host());
  type_ = ToolType::Control;
  custom_ = control;
  // The new presentation goes in front of the old one, which then goes away: the tool keeps
  // its place in the band.
  build(oldAction);
  delete oldAction.data();
  // A widget that the tool did not own has already gone with its action.
  if (oldOwn) delete oldWidget.data();
}

// Acts as a user's click would: a check tool toggles, then toolClick is sent. Disabled tools,
// tools that open a menu and types without a click are passed over.
void Tool::click() {
  if (!enabled_ || !action_) return;
  if (type_ != ToolType::Button && type_ != ToolType::Check) return;
  if (action_->menu()) return;
  action_->trigger();
}

// ---- ToolSet ------------------------------------------------------------------------------

QString ToolSet::caption() const { return first() ? first()->caption() : QString(); }
// A set treats several tools as one: setters reach each of them, while getters answer for the
// first. An empty set ignores setters and reads as an empty caption, disabled and invisible.
void ToolSet::setCaption(const QString& c) {
  for (Tool* t : tools_) t->setCaption(c);
}
void ToolSet::setDescription(const QString& text) {
  for (Tool* t : tools_) t->setDescription(text);
}
void ToolSet::setToolTip(const QString& text) {
  for (Tool* t : tools_) t->setToolTip(text);
}
bool ToolSet::enabled() const { return first() && first()->enabled(); }
void ToolSet::setEnabled(bool on) {
  for (Tool* t : tools_) t->setEnabled(on);
}
bool ToolSet::visible() const { return first() && first()->visible(); }
void ToolSet::setVisible(bool on) {
  for (Tool* t : tools_) t->setVisible(on);
}
void ToolSet::setChecked(bool on) {
  for (Tool* t : tools_) t->setChecked(on);
}
void ToolSet::setIcon(const QIcon& icon) {
  for (Tool* t : tools_) t->setIcon(icon);
}

// ---- Band ---------------------------------------------------------------------------------

Band::Band(ToolBands* owner, Band* parent, const QString& name, BandKind kind,
           const QString& caption, DockPosition dock)
    : owner_(owner), parent_(parent), name_(name), kind_(kind), caption_(caption), dock_(dock) {}

Band::~Band() = default;

// Joins the names from the top band down with "/", the form that ToolBands::band() accepts and
// that the signals carry.
QString Band::path() const { return parent_ ? parent_->path() + QLatin1Char('/') + name_ : name_; }

// The parent decides before the kind does: a child of a side bar becomes a foldable section with
// its own tool bar, any other child a menu. Only top bands reach the switch. Afterwards host_
// tells tools how to present themselves, and outer_ is the widget to place, show or hide.
void Band::build() {
  QWidget* host = owner_->host();
  const QString objName = path();
  if (parent_ && parent_->kind_ == BandKind::SideBar) {
    // A section of the side bar: a caption button that folds the section's tools.
    auto* section = new QWidget(host);
    auto* col = new QVBoxLayout(section);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    header_ = new QToolButton(section);
    header_->setText(ShownText(caption_));
    header_->setCheckable(true);
    header_->setChecked(true);
    header_->setAutoRaise(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toolBar_ = new QToolBar(ShownText(caption_), section);
    toolBar_->setOrientation(Qt::Vertical);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setMovable(false);
    col->addWidget(header_);
    col->addWidget(toolBar_);
    QObject::connect(header_, &QToolButton::toggled, toolBar_, &QWidget::setVisible);
    // The column ends with a stretch, so inserting at count - 1 puts the section above it. With
    // the tool bar and the stretch there, count is 2 and the first section goes to index 1, the
    // next to 2.
    parent_->column_->insertWidget(parent_->column_->count() - 1, section);
    outer_ = section;
    host_ = Host::ToolBar;
  } else if (parent_ || kind_ == BandKind::Popup) {
    menu_ = new QMenu(ShownText(caption_), host);
    outer_ = menu_;
    host_ = Host::Menu;
  } else {
    switch (kind_) {
      case BandKind::MenuBar:
        menuBar_ = new QMenuBar(host);
        outer_ = menuBar_;
        host_ = Host::MenuBar;
        break;
      case BandKind::ToolBar:
        toolBar_ = new QToolBar(ShownText(caption_), host);
        toolBar_->setOrientation(orientationOf(dock_));
        outer_ = toolBar_;
        host_ = Host::ToolBar;
        break;
      case BandKind::SideBar: {
        auto* content = new QWidget(host);
        column_ = new QVBoxLayout(content);
        column_->setContentsMargins(0, 0, 0, 0);
        column_->setSpacing(0);
        toolBar_ = new QToolBar(ShownText(caption_), content);
        toolBar_->setOrientation(Qt::Vertical);
        toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolBar_->setMovable(false);
        toolBar_->hide();  // shown with its first tool
        column_->addWidget(toolBar_);
        column_->addStretch(1);
        content->setWindowTitle(ShownText(caption_));
        // In a main window the side bar is a dock widget around the content, without a close
        // button; elsewhere the content stands alone. placeBand relies on this when it casts
        // outer_ to a dock widget.
        if (QMainWindow* mw = owner_->mainWindow()) {
          auto* dock = new QDockWidget(ShownText(caption_), mw);
          dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
          dock->setWidget(content);
          content->setObjectName(objName + QStringLiteral(".content"));
          outer_ = dock;
        } else {
          outer_ = content;
        }
        host_ = Host::ToolBar;
        break;
      }
      case BandKind::StatusBar:
        statusBar_ = new QStatusBar(host);
        outer_ = statusBar_;
        host_ = Host::StatusBar;
        break;
      case BandKind::Popup:
        break;
    }
  }
  outer_->setObjectName(objName);
}

QWidget* Band::actionContainer() const {
  if (host_ == Host::Menu) return menu_;
  if (host_ == Host::MenuBar) return menuBar_;
  return toolBar_;
}

// The corner row is made when the first widget tool arrives, and later ones share it. Its layout
// is always the QHBoxLayout made here, which Tool::build relies on in its cast.
QWidget* Band::ensureCorner() {
  if (!corner_) {
    corner_ = new QWidget(menuBar_);
    auto* row = new QHBoxLayout(corner_);
    row->setContentsMargins(0, 0, 0, 0);
    corner_->setObjectName(path() + QStringLiteral(".corner"));
    menuBar_->setCornerWidget(corner_, Qt::TopRightCorner);
  }
  return corner_;
}

// Counts the widgets that stand directly in the corner or status bar before this tool. In a menu
// bar with a button, an edit, a button and a combo, the combo gets 1, since buttons there are
// plain actions. A tool being replaced stops at itself, so its new widget lands in front of the
// old one.
int Band::widgetIndexOf(const Tool* tool) const {
  int index = 0;
  for (const auto& t : tools_) {
    if (t.get() == tool) break;
    if (t->ownWidget_ && t->widget_) ++index;
  }
  return index;
}

void Band::setCaption(const QString& caption) {
  caption_ = caption;
  const QString shown = ShownText(caption);
  if (header_) header_->setText(shown);
  if (menu_) menu_->setTitle(shown);
  // The tool bar of a side bar section keeps its title, because the section's header button is
  // what shows the caption.
  if (toolBar_ && !header_) toolBar_->setWindowTitle(shown);
  if (kind_ == BandKind::SideBar && outer_) {
    outer_->setWindowTitle(shown);
    if (auto* dock = qobject_cast<QDockWidget*>(outer_.data()))
      if (dock->widget()) dock->widget()->setWindowTitle(shown);
  }
}

void Band::setVisible(bool on) {
  visible_ = on;
  if (menu_) {
    if (!on) menu_->hide();  // a popup shows only when opened
    return;
  }
  if (outer_) outer_->setVisible(on);
}

void Band::setDockPosition(DockPosition dock) {
  dock_ = dock;
  // A child band records the position but stays where its parent is.
  if (parent_) return;
  QMainWindow* mw = owner_->mainWindow();
  if (kind_ == BandKind::ToolBar && toolBar_) {
    if (mw) {
      mw->addToolBar(toolBarArea(dock), toolBar_);
      toolBar_->setVisible(visible_);
    } else {
      toolBar_->setOrientation(orientationOf(dock));
    }
  } else if (kind_ == BandKind::SideBar) {
    // Only a band built in a main window has a dock widget, so mw is set whenever this branch
    // runs.
    if (auto* d = qobject_cast<QDockWidget*>(outer_.data())) {
      if (dock == DockPosition::Floating) {
        d->setFloating(true);
      } else {
        d->setFloating(false);
        mw->addDockWidget(dockArea(dock), d);
      }
    }
  }
}

Tool* Band::addTool(const QString& name, const ToolSpec& spec) {
  // The tool joins the list before it is built, because widgetIndexOf looks for it there. Tools
  // are held by pointer, so the one returned stays valid as others are added, until it is removed.
  tools_.push_back(std::unique_ptr<Tool>(new Tool(this, name, spec)));
  Tool* t = tools_.back().get();
  t->build(nullptr);
  // Separators have no name to look up, so they stay out of the window-wide order of names.
  if (t->type_ != ToolType::Separator) owner_->noteTool(name);
  if (kind_ == BandKind::SideBar && !parent_ && toolBar_) toolBar_->show();
  return t;
}

// Its empty name is never matched: lookups and counts pass over separators.
void Band::addSeparator() { addTool(QString(), ToolSpec{.type = ToolType::Separator}); }

void Band::removeTool(Tool* tool) {
  for (auto it = tools_.begin(); it != tools_.end(); ++it) {
    if (it->get() != tool) continue;
    // The name is copied because erase destroys the tool. forgetTool has to run after that, as it
    // checks whether any tool of this name is left. A tool of another band is not found and
    // nothing happens.
    const QString name = tool->name_;
    const bool counted = tool->type_ != ToolType::Separator;
    tool->unbuild();
    tools_.erase(it);
    if (counted) owner_->forgetTool(name);
    return;
  }
}

int Band::toolCount() const {
  int n = 0;
  for (const auto& t : tools_)
    if (t->type_ != ToolType::Separator) ++n;
  return n;
}

// Positions skip separators: with Open, a separator and Save, position 1 is Save and position 2
// gives null.
Tool* Band::toolAt(int position) const {
  if (position < 0) return nullptr;
  for (const auto& t : tools_) {
    if (t->type_ == ToolType::Separator) continue;
    if (position-- == 0) return t.get();
  }
  return nullptr;
}

Tool* Band::tool(const QString& name) const {
  for (const auto& t : tools_)
    if (t->type_ != ToolType::Separator && sameName(t->name_, name)) return t.get();
  return nullptr;
}

Tool* Band::toolById(int id) const {
  for (const auto& t : tools_)
    if (t->type_ != ToolType::Separator && t->id_ == id) return t.get();
  return nullptr;
}

// For callers that require the tool: it throws std::out_of_range where tool() returns null.
Tool& Band::at(const QString& name) const {
  Tool* t = tool(name);
  if (!t) throw missing("Tool '" + name + "' not found in band '" + path() + "'");
  return *t;
}

QList<Tool*> Band::tools() const {
  QList<Tool*> out;
  for (const auto& t : tools_)
    if (t->type_ != ToolType::Separator) out << t.get();
  return out;
}

// Children of a side bar are sections with tool bars, all others popup menus, also below a
// section. Tools that already name the new band are linked to its menu at the end.
Band* Band::addChildBand(const QString& name, const QString& caption) {
  children_.push_back(std::unique_ptr<Band>(
      new Band(owner_, this, name, kind_ == BandKind::SideBar ? BandKind::ToolBar : BandKind::Popup,
               caption, dock_)));
  Band* b = children_.back().get();
  b->build();
  owner_->forEachTool([](Tool* t) { t->linkSubBand(); });
  return b;
}

// Looks at direct children only; ToolBands::band() searches deeper.
Band* Band::childBand(const QString& name) const {
  for (const auto& b : children_)
    if (sameName(b->name_, name)) return b.get();
  return nullptr;
}

QList<Band*> Band::childBands() const {
  QList<Band*> out;
  for (const auto& b : children_) out << b.get();
  return out;
}

QMenu* Band::menu() const { return menu_; }
QWidget* Band::widget() const { return outer_; }

void Band::popup(const QPoint& globalPos) {
  if (menu_) menu_->popup(globalPos);
}

// ---- ToolBands ----------------------------------------------------------------------------

ToolBands::ToolBands(QMainWindow* window, const QString& objectName)
    : QObject(window), host_(window), mainWindow_(window) {
  setObjectName(objectName);
}

// For a host that is not a main window, bands go into `layout`; when it is null the caller places
// each band's widget. If the host turns out to be a main window, its own areas are used and the
// layout is ignored.
ToolBands::ToolBands(QWidget* host, QBoxLayout* layout, const QString& objectName)
    : QObject(host), host_(host), mainWindow_(qobject_cast<QMainWindow*>(host)), layout_(layout) {
  setObjectName(objectName);
}

ToolBands::~ToolBands() = default;

QWidget* ToolBands::host() const { return host_; }

Band* ToolBands::addBand(const QString& name, BandKind kind, const QString& caption,
                         DockPosition dock) {
  bands_.push_back(std::unique_ptr<Band>(new Band(this, nullptr, name, kind, caption, dock)));
  Band* b = bands_.back().get();
  b->build();
  placeBand(b);
  // Tools added earlier may have named this band as their sub-band and are still waiting for its
  // menu.
  forEachTool([](Tool* t) { t->linkSubBand(); });
  return b;
}

// Popups are never placed, since they appear only when opened. In a main window each kind goes to
// its native area; otherwise the layout takes the bands.
void ToolBands::placeBand(Band* band) {
  QWidget* w = band->outer_;
  if (band->kind_ == BandKind::Popup || !w) return;
  if (QMainWindow* mw = mainWindow_) {
    // A second menu bar or status bar of the same window goes into a tool bar of its own.
    auto wrap = [&](Qt::ToolBarArea area) {
      auto* holder = new QToolBar(mw);
      holder->setMovable(false);
      holder->addWidget(w);
      mw->addToolBar(area, holder);
    };
    switch (band->kind_) {
      case BandKind::MenuBar:
        // menuWidget() only looks, whereas menuBar() would create a menu bar and make this test
        // fail every time.
        if (!mw->menuWidget())
          mw->setMenuBar(band->menuBar_);
        else
          wrap(Qt::TopToolBarArea);
        break;
      case BandKind::ToolBar:
        mw->addToolBar(toolBarArea(band->dock_), band->toolBar_);
        break;
      case BandKind::SideBar: {
        auto* dock = static_cast<QDockWidget*>(w);
        mw->addDockWidget(dockArea(band->dock_), dock);
        // The dock was added to the left area above, which is where it belongs once it stops
        // floating.
        if (band->dock_ == DockPosition::Floating) dock->setFloating(true);
        break;
      }
      case BandKind::StatusBar: {
        // statusBar() would create one: look for another status bar the window already has.
        bool other = false;
        // The band's own status bar is already a child of the window, as build gave it that
        // parent, so it must not count as another one.
        for (QStatusBar* sb : mw->findChildren<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
          if (sb != band->statusBar_) other = true;
        if (!other)
          mw->setStatusBar(band->statusBar_);
        else
          wrap(Qt::BottomToolBarArea);
        break;
      }
      case BandKind::Popup:
        break;
    }
    return;
  }
  QBoxLayout* layout = layout_;
  if (!layout) return;  // the caller places band->widget()
  // The layout has one menu bar slot. A further menu bar is placed as a row, by its dock position,
  // like a tool bar.
  if (band->kind_ == BandKind::MenuBar && !layout->menuBar()) {
    layout->setMenuBar(w);
    return;
  }
  if (band->kind_ == BandKind::StatusBar) {
    layout->addWidget(w);
    return;
  }
  if (band->dock_ == DockPosition::Bottom) {
    // Bottom bands go above a status bar already placed.
    int index = layout->count();
    // The band takes the index of the topmost status bar, pushing it down. With content at 0 and a
    // status bar at 1, count is 2 but the band goes to 1.
    for (const auto& b : bands_)
      if (b->kind_ == BandKind::StatusBar && b->outer_) {
        const int at = layout->indexOf(b->outer_);
        if (at >= 0 && at < index) index = at;
      }
    layout->insertWidget(index, w);
    return;
  }
  // The index moves on with every band placed here, so these bands stand in the order they were
  // added, above the content they were inserted before.
  layout->insertWidget(topIndex_++, w);
}

// Tries a top band's name first, then a path, then any nested band's name. "Main/File/Recent"
// starts at "Main" and goes down one child per part. A text with a slash that leads nowhere gives
// null and is not searched for deeper.
Band* ToolBands::band(const QString& nameOrPath) const {
  for (const auto& b : bands_)
    if (sameName(b->name_, nameOrPath)) return b.get();
  if (nameOrPath.contains(QLatin1Char('/'))) {
    const QStringList parts = nameOrPath.split(QLatin1Char('/'));
    Band* b = nullptr;
    for (const auto& top : bands_)
      if (sameName(top->name_, parts.first())) b = top.get();
    for (int i = 1; b && i < parts.size(); ++i) b = b->childBand(parts[i]);
    return b;
  }
  return findBandDeep(nameOrPath);
}

// Goes depth first and returns the first match, so when two parents have children of the same name
// only a path can tell them apart. Top bands themselves are not compared, as band() has already
// done so.
Band* ToolBands::findBandDeep(const QString& name) const {
  std::function<Band*(const Band*)> walk = [&](const Band* b) -> Band* {
    for (const auto& c : b->children_) {
      if (sameName(c->name_, name)) return c.get();
      if (Band* found = walk(c.get())) return found;
    }
    return nullptr;
  };
  for (const auto& b : bands_)
    if (Band* found = walk(b.get())) return found;
  return nullptr;
}

Band& ToolBands::bandAt(const QString& nameOrPath) const {
  Band* b = band(nameOrPath);
  if (!b) throw missing("Band '" + nameOrPath + "' not found");
  return *b;
}

QList<Band*> ToolBands::bands() const {
  QList<Band*> out;
  for (const auto& b : bands_) out << b.get();
  return out;
}

Tool* ToolBands::tool(const QString& band, const QString& tool) const {
  Band* b = this->band(band);
  return b ? b->tool(tool) : nullptr;
}

Tool* ToolBands::toolById(const QString& band, int id) const {
  Band* b = this->band(band);
  return b ? b->toolById(id) : nullptr;
}

Tool* ToolBands::toolAt(const QString& band, int position) const {
  Band* b = this->band(band);
  return b ? b->toolAt(position) : nullptr;
}

// Throws std::out_of_range when either the band or the tool is missing, unlike tool(), which
// returns null for both.
Tool& ToolBands::at(const QString& band, const QString& tool) const {
  return bandAt(band).at(tool);
}

// Visits a band's tools before those of its children, separators included, so callers filter those
// out where they matter. The lists are walked directly: `fn` must not add or remove tools or
// bands.
void ToolBands::forEachTool(const std::function<void(Tool*)>& fn) const {
  std::function<void(const Band*)> walk = [&](const Band* b) {
    for (const auto& t : b->tools_) fn(t.get());
    for (const auto& c : b->children_) walk(c.get());
  };
  for (const auto& b : bands_) walk(b.get());
}

// Positions count distinct names, not tools. With Open and Save in a menu and Open again in a tool
// bar, the order is Open, Save, and position 0 gives both Open tools. Out of range gives an empty
// set.
ToolSet ToolBands::toolAt(int position) const {
  if (position < 0 || position >= order_.size()) return ToolSet();
  return tools(order_[position]);
}

ToolSet ToolBands::tools(const QString& name) const {
  QList<Tool*> out;
  forEachTool([&](Tool* t) {
    if (t->type_ != ToolType::Separator && sameName(t->name_, name)) out << t;
  });
  return ToolSet(out);
}

ToolSet ToolBands::toolsById(int id) const {
  QList<Tool*> out;
  forEachTool([&](Tool* t) {
    if (t->type_ != ToolType::Separator && t->id_ == id) out << t;
  });
  return ToolSet(out);
}

// A name keeps the place of its first tool, however many bands repeat it.
void ToolBands::noteTool(const QString& name) {
  for (const QString& n : order_)
    if (sameName(n, name)) return;
  order_ << name;
}

void ToolBands::forgetTool(const QString& name) {
  // The name stays as long as any band still has a tool of it. If it is dropped and added again
  // later, it goes to the end.
  if (!tools(name).isEmpty()) return;
  for (int i = 0; i < order_.size(); ++i)
    if (sameName(order_[i], name)) {
      order_.removeAt(i);
      return;
    }
}

// A child of the tool's own band is preferred over a band of the same name elsewhere. A band that
// is not a menu gives null, so the tool stays unlinked.
QMenu* ToolBands::menuFor(const Band* from, const QString& subBand) const {
  Band* b = from ? from->childBand(subBand) : nullptr;
  if (!b) b = band(subBand);
  return b ? b->menu_.data() : nullptr;
}

// Lays out again at once instead of waiting for Qt's next event pass. Each band comes before its
// children, and the host's layout goes last, when the bands have reported their new sizes.
void ToolBands::RecalcLayout() {
  std::function<void(Band*)> walk = [&](Band* b) {
    if (b->corner_) b->corner_->adjustSize();
    if (b->outer_) {
      b->outer_->updateGeometry();
      if (b->outer_->layout()) b->outer_->layout()->activate();
    }
    if (b->menuBar_) b->menuBar_->adjustSize();
    for (const auto& c : b->children_) walk(c.get());
  };
  for (const auto& b : bands_) walk(b.get());
  if (host_ && host_->layout()) host_->layout()->activate();
}

}  // namespace platform::ui
