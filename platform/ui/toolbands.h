#pragma once
// Bands and tools: the command bars of a window (menu bar, popup menus, tool bars, a side
// bar, the status bar) as one model addressed by names, as the windows' code expects:
// "tool X of band Y", "the tool numbered 84", "the tool at position 2 of the toolbar".
//
//   ToolBands* bar = new ToolBands(mainWindow, "ActiveBarPrc");
//   Band* menu = bar->addBand("zPrincipale", BandKind::MenuBar);
//   bar->addBand("Contratti", BandKind::Popup);
//   menu->addTool("Contratti", {.caption = "@/Contratti ", .subBand = "Contratti"});
//   bar->at("Contratti", "Clienti").setEnabled(false);
//   connect(bar, &ToolBands::toolClick, this, &PrincCC::ActiveBarPrc_ToolClick);
//
// Each band holds its own tool objects: a tool name standing in several bands is several
// objects ("twins"), each with its own caption, state and identifier; tools(name) reaches
// them all at once. Lookups by name are case-insensitive and give the first match.
//
// Presentation: a menu-bar band is a QMenuBar, a popup band a QMenu, a tool-bar band a
// QToolBar, a side bar a QDockWidget (on a QMainWindow) holding a column of child bands
// (a caption button that folds its tools, and a vertical QToolBar), a status-bar band a
// QStatusBar whose tools are panes. On a plain QWidget the bands' widgets go into the
// layout passed to the constructor (bands at the top in creation order, bottom bands and
// the status bar at the end), or stay for the caller to place when no layout is given.
//
// Object names, for code and tests that find the real widgets: a band's widget is named by
// the band's path (its name; "parent/child" for a child band), a tool's QAction and widget
// (tool-bar button, status pane, combo box, edit box, label, host box of a control) by
// "<band path>.<tool name>".
//
// Captions and tooltips are kept as the window gives them (caption() reads them back) and shown
// without the product marker "@/" (platform/ui/shown.h).
//
// ToolBands belongs to its host window: create it as the window's child (the constructors
// do) and let it go with the window.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QBoxLayout;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPoint;
class QStatusBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace platform::ui {

class Band;
class ToolBands;

enum class BandKind {
  MenuBar,    // the window's menu bar; its tools open popup bands or run commands
  Popup,      // a popup menu, opened by tools naming it as their sub-band (or popup())
  ToolBar,    // a normal tool bar
  SideBar,    // a side bar: own tools and a column of child bands
  StatusBar,  // the status bar: each tool is a pane
};

// Where a tool bar or side bar sits. Floating applies to side bars (a floating dock); a
// tool bar asked to float stays at the top.
enum class DockPosition { Top, Bottom, Left, Right, Floating };

enum class ToolType {
  Button,     // runs a command
  Check,      // a button that stays pressed (checked) until clicked again
  Combo,      // a list box: items, list index, text
  Edit,       // an edit box: text
  Label,      // a static text (its caption)
  Control,    // hosts a widget of the window (a progress bar ...)
  Separator,  // a line between groups; not counted among the tools
};

enum class ToolStyle { Default, Text, Icon, TextBesideIcon, TextUnderIcon };

// What a new tool starts with; every field can be changed later through Tool.
struct ToolSpec {
  QString caption;
  int id = 0;
  ToolType type = ToolType::Button;
  QString tag;
  QString description;
  QString toolTip;
  QString subBand;    // name or path of the band this tool opens as its popup
  QStringList items;  // combo tools
  QIcon icon;
  ToolStyle style = ToolStyle::Default;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  QWidget* control = nullptr;  // control tools: the hosted widget (see Tool::setCustom)
};

class Tool {
 public:
  ~Tool();
  Tool(const Tool&) = delete;
  Tool& operator=(const Tool&) = delete;

  const QString& name() const { return name_; }
  ToolType type() const { return type_; }
  Band* band() const { return band_; }
  QString objectName() const;  // "<band path>.<name>"

  int id() const { return id_; }
  void setId(int id) { id_ = id; }
  QString caption() const { return caption_; }
  void setCaption(const QString& caption);
  // The tool's second text (the translated title of what it opens); never shown.
  QString description() const { return description_; }
  void setDescription(const QString& text) { description_ = text; }
  QString tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }
  QString toolTip() const { return toolTip_; }  // empty when none was set
  void setToolTip(const QString& text);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // A tool held off stays disabled whatever its window enables meanwhile (its command is not
  // there); released, it is enabled, unless its window disabled it while it was held.
  void setHeldOff(bool held);
  bool heldOff() const { return heldOff_; }
  bool visible() const { return visible_; }
  void setVisible(bool on);
  bool checked() const { return checked_; }
  void setChecked(bool on);  // makes a button a check tool
  QIcon icon() const { return icon_; }
  void setIcon(const QIcon& icon);
  ToolStyle style() const { return style_; }
  void setStyle(ToolStyle style);
  QString subBand() const { return subBand_; }
  void setSubBand(const QString& band);

  // Combo tools. The list index counts from 0; -1 means no item is selected.
  QStringList items() const;
  void setItems(const QStringList& items);
  void addItem(const QString& item);
  // An item shown as `item` that stands for `stored` (a coded list's entry, storeditems.h).
  void addItem(const QString& item, const QString& stored);
  void clearItems();
  int listCount() const;
  QString listItem(int index) const;
  int listIndex() const;
  void setListIndex(int index);
  // Combo: the selected item's text (setting it selects the item of that text, or none);
  // edit: the box's text; label and others: the caption.
  QString text() const;
  void setText(const QString& text);
  // Combo: the value the item at `index` or the selected item stands for (its stored text,
  // else its own text), and the selection of the item standing for a value (or none).
  QString listStored(int index) const;
  QString storedText() const;
  void setStoredText(const QString& stored);

  // Control tools: the hosted widget, shown inside the tool. Assigning a widget makes any
  // tool a control tool; a widget taken out again (another widget, nullptr, the tool
  // removed) goes back to the host window, hidden.
  QWidget* custom() const;
  void setCustom(QWidget* control);

  // The action carrying the tool's state in its band's widget (for a widget tool in a menu or
  // tool bar a QWidgetAction), and the tool's own widget: the button of a tool-bar or status
  // tool, the combo, edit, label or host box; nullptr for a menu item.
  QAction* action() const;
  QWidget* widget() const;

  // As if the user clicked the tool: emits toolClick when the tool is enabled and runs a
  // command (buttons and check tools).
  void click();

 private:
  friend class Band;
  friend class ToolBands;
  Tool(Band* band, const QString& name, const ToolSpec& spec);
  void build(QAction* before);  // creates the presentation in the band's widget
  void unbuild();               // removes it (the hosted control is given back)
  void applyStyle();
  void applyWidgetState();
  void linkSubBand();  // gives the tool its sub-band's menu once that band exists
  void emitChange();

  Band* band_;
  QString name_;
  ToolType type_;
  int id_;
  QString caption_, description_, tag_, toolTip_, subBand_;
  QString labelText_;  // a label tool's text, kept apart from the caption it shows
  QIcon icon_;
  ToolStyle style_;
  bool enabled_, visible_, checked_;
  QStringList pendingItems_;
  QPointer<QWidget> custom_;
  QPointer<QAction> action_;
  QPointer<QWidget> widget_;
  bool ownWidget_ = false;  // the widget stands directly in a menu bar or status bar
  bool heldOff_ = false;
  bool wanted_ = true;  // the state the window gave, shown once the tool is not held off
};

// Several tool objects addressed together: the twins of one name in every band, the tool at
// a position of the toolbar's tool list. Setters change each one; getters read the first.
class ToolSet {
 public:
  ToolSet() = default;
  explicit ToolSet(QList<Tool*> tools) : tools_(std::move(tools)) {}
  const QList<Tool*>& list() const { return tools_; }
  bool isEmpty() const { return tools_.isEmpty(); }
  int size() const { return int(tools_.size()); }
  Tool* first() const { return tools_.isEmpty() ? nullptr : tools_.first(); }

  QString caption() const;
  void setCaption(const QString& caption);
  void setDescription(const QString& text);
  void setToolTip(const QString& text);
  bool enabled() const;
  void setEnabled(bool on);
  bool visible() const;
  void setVisible(bool on);
  void setChecked(bool on);
  void setIcon(const QIcon& icon);

 private:
  QList<Tool*> tools_;
};

class Band {
 public:
  ~Band();
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  const QString& name() const { return name_; }
  QString path() const;  // "name", or "parent/name" for a child band
  BandKind kind() const { return kind_; }
  Band* parentBand() const { return parent_; }
  ToolBands* toolBands() const { return owner_; }

  QString caption() const { return caption_; }
  void setCaption(const QString& caption);
  bool visible() const { return visible_; }
  void setVisible(bool on);
  DockPosition dockPosition() const { return dock_; }
  void setDockPosition(DockPosition dock);

  // Tools. Positions count from 0 and skip separators.
  Tool* addTool(const QString& name, const ToolSpec& spec = {});
  void addSeparator();
  void removeTool(Tool* tool);
  int toolCount() const;
  Tool* toolAt(int position) const;       // nullptr when out of range
  Tool* tool(const QString& name) const;  // nullptr when absent
  Tool* toolById(int id) const;           // nullptr when absent
  Tool& at(const QString& name) const;    // throws std::out_of_range when absent
  QList<Tool*> tools() const;

  // Child bands: in a side bar, folding sections; elsewhere popups scoped to this band.
  Band* addChildBand(const QString& name, const QString& caption = QString());
  Band* childBand(const QString& name) const;  // nullptr when absent
  QList<Band*> childBands() const;

  // The band's outermost widget: QMenuBar, QMenu, QToolBar, QStatusBar, the side bar's
  // dock (or its content on a plain widget), a side-bar section's container.
  QWidget* widget() const;
  QMenu* menu() const;  // popup bands and popup child bands
  // Shows a popup band at a global position.
  void popup(const QPoint& globalPos);

 private:
  friend class Tool;
  friend class ToolBands;
  enum class Host { MenuBar, Menu, ToolBar, StatusBar };
  Band(ToolBands* owner, Band* parent, const QString& name, BandKind kind, const QString& caption,
       DockPosition dock);
  void build();
  QWidget* ensureCorner();  // the menu bar's box for widget tools
  QWidget* actionContainer() const;
  int widgetIndexOf(const Tool* tool) const;  // among the tools standing as own widgets

  ToolBands* owner_;
  Band* parent_;
  QString name_;
  BandKind kind_;
  QString caption_;
  DockPosition dock_;
  bool visible_ = true;
  Host host_ = Host::ToolBar;
  std::vector<std::unique_ptr<Tool>> tools_;
  std::vector<std::unique_ptr<Band>> children_;
  QPointer<QWidget> outer_;  // see widget()
  QPointer<QMenuBar> menuBar_;
  QPointer<QMenu> menu_;
  QPointer<QToolBar> toolBar_;  // tool bars, side-bar own tools, side-bar sections
  QPointer<QStatusBar> statusBar_;
  QPointer<QWidget> corner_;      // menu bar's widget tools
  QPointer<QToolButton> header_;  // side-bar section's caption button
  QPointer<QBoxLayout> column_;   // side bar's column of own tools and sections
};

class ToolBands : public QObject {
  Q_OBJECT
 public:
  // Bands in the main window's menu bar, tool-bar areas, docks and status bar.
  explicit ToolBands(QMainWindow* window, const QString& objectName = QString());
  // Bands of a window's own command bar, placed in `layout` (or by the caller when null).
  ToolBands(QWidget* host, QBoxLayout* layout, const QString& objectName = QString());
  ~ToolBands() override;

  QWidget* host() const;
  QMainWindow* mainWindow() const { return mainWindow_; }

  Band* addBand(const QString& name, BandKind kind, const QString& caption = QString(),
                DockPosition dock = DockPosition::Top);
  // A band by name, or a child band by "parent/child"; a bare name not found among the
  // top bands finds the first child band of that name.
  Band* band(const QString& nameOrPath) const;    // nullptr when absent
  Band& bandAt(const QString& nameOrPath) const;  // throws std::out_of_range
  QList<Band*> bands() const;                     // top bands in creation order

  Tool* tool(const QString& band, const QString& tool) const;  // nullptr when absent
  Tool* toolById(const QString& band, int id) const;
  Tool* toolAt(const QString& band, int position) const;
  // Throws std::out_of_range naming the band or tool that is missing.
  Tool& at(const QString& band, const QString& tool) const;

  // The toolbar's tool list: every tool name once, in the order first added to any band
  // (separators excluded). A position gives all the twins of that name.
  int toolCount() const { return int(order_.size()); }
  ToolSet toolAt(int position) const;
  ToolSet tools(const QString& name) const;  // every band, child bands included
  ToolSet toolsById(int id) const;

  // Lays the bands out again after captions, pictures or visibility changed.
  void RecalcLayout();

 Q_SIGNALS:
  // A button or check tool was clicked: the band's path and the tool's name.
  void toolClick(const QString& band, const QString& tool);
  // The user chose an item of a combo tool or typed in an edit tool.
  void toolChange(const QString& band, const QString& tool);

 private:
  friend class Band;
  friend class Tool;
  void placeBand(Band* band);
  void noteTool(const QString& name);
  void forgetTool(const QString& name);
  void forEachTool(const std::function<void(Tool*)>& fn) const;
  Band* findBandDeep(const QString& name) const;
  QMenu* menuFor(const Band* from, const QString& subBand) const;

  QPointer<QWidget> host_;
  QMainWindow* mainWindow_ = nullptr;
  QPointer<QBoxLayout> layout_;
  int topIndex_ = 0;  // where the next top band goes in layout_
  std::vector<std::unique_ptr<Band>> bands_;
  QStringList order_;  // the toolbar's tool list (names as first given)
};

}  // namespace platform::ui
