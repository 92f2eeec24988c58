/*
 * Writes dictionary texts onto live windows and toolbars: a query selects rows, and each row names
 * a target and the text it gets. DizionForm passes each row to applyRow, which finds the control
 * and chooses an apply function by the control's name; DizionTraduz addresses toolbar tools
 * directly by band and identifier. A row that cannot be applied throws RuntimeError, which ends
 * the loop and is reported at the procedure boundary. Both share the session's CnDizion and
 * RsDizForm, and DizionForm does nothing until DizionAperto is set, as DizionTraduz does after its
 * first successful open. A property on the window stops its ordinary texts from being applied
 * again at a later show.
 */
#include "core/text/dizionform.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>
#include <optional>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizionlang.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "core/windows/formaperti.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using db::Recordset;

// Spaces and case do not matter, so " default " counts too. An empty Dizionario is not the default
// and lets the look-ups run.
bool isDefaultDictionary() {
  return session().Dizionario.trimmed().compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0;
}

using dizionlang::isItaly;
using dizionlang::languageColumn;
using dizionlang::pointerIsArrow;

// Null, empty and spaces-only values all count as blank; the loops skip such rows, so the designed
// text stays.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The run time's errors for a text that cannot be applied.
[[noreturn]] void notSupported(const QString& control) {
  throw RuntimeError(438, "Object doesn't support this property or method: " + control);
}
[[noreturn]] void outOfRange(const QString& what) {
  throw RuntimeError(9, "Subscript out of range: " + what);
}
// Null must raise an error here because QVariant::toInt would turn it into 0, which is a valid
// index: the first tab or column would get the text.
int indexOf(const QVariant& rif1, const QString& control) {
  if (rif1.isNull()) throw RuntimeError(94, "Invalid use of Null: RIF1 of " + control);
  return rif1.toInt();
}

bool startsWith(const QString& name, const char* prefix) {
  return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The window's control of that name: the window itself, a child widget, or another object
// of the window (a ToolBands, an action); names compare without regard to case.
QObject* findControl(QWidget* window, const QString& name, const QString& windowName) {
  // A row without a control's name names none (an empty name would match any child).
  if (name.isEmpty()) throw RuntimeError(730, QStringLiteral("Control '' not found"));
  // The window is tested first, under the name the rows use and under its own objectName, because
  // findChild looks only at descendants and would never return it.
  if (name.compare(windowName, Qt::CaseInsensitive) == 0 ||
      name.compare(window->objectName(), Qt::CaseInsensitive) == 0)
    return window;
  // Exact names are tried before the scan of all descendants, and widgets before other objects, so
  // a widget wins over an action of the same name. findChild respects case; only the loop below
  // ignores it.
  if (QWidget* w = window->findChild<QWidget*>(name)) return w;
  if (QObject* o = window->findChild<QObject*>(name)) return o;
  for (QObject* o : window->findChildren<QObject*>())
    if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
  throw RuntimeError(730, "Control '" + name + "' not found");
}

// Returns false when the class declares no such writable property, so callers can try the next
// way. Without the check, setProperty would store the text as a dynamic property that nothing
// displays.
bool setWritable(QObject* o, const char* property, const QString& text) {
  const int i = o->metaObject()->indexOfProperty(property);
  if (i < 0 || !o->metaObject()->property(i).isWritable()) return false;
  return o->setProperty(property, text);
}

// The order of the tests matters: a widget that is a window gets a title even if it is also a
// label or group box. In the text/title branch the condition itself does the work, so its body is
// empty. Only an object that is neither an action nor a widget, and has neither property, ends in
// error 438.
void setCaption(QObject* o, const QString& text) {
  if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) {
    w->setWindowTitle(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    b->setText(text);
  } else if (auto* l = qobject_cast<QLabel*>(o)) {
    l->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
    g->setTitle(text);
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    a->setText(text);
  } else if (auto* d = qobject_cast<QDockWidget*>(o)) {
    d->setWindowTitle(text);
  } else if (auto* t = qobject_cast<QTabWidget*>(o)) {
    // The caption of a tab control is that of its current tab; with no tabs the index is -1 and
    // nothing is set.
    if (t->currentIndex() >= 0) t->setTabText(t->currentIndex(), text);
  } else if (setWritable(o, "text", text) || setWritable(o, "title", text)) {
  } else if (auto* w2 = qobject_cast<QWidget*>(o)) {
    w2->setWindowTitle(text);  // a grid's or frame's own caption
  } else {
    notSupported(o->objectName());
  }
}

void setToolTip(QObject* o, const QString& text) {
  if (auto* w = qobject_cast<QWidget*>(o))
    w->setToolTip(text);
  else if (auto* a = qobject_cast<QAction*>(o))
    a->setToolTip(text);
  else
    notSupported(o->objectName());
}

QAbstractItemModel* modelOf(QObject* o, const QString& control) {
  auto* view = qobject_cast<QAbstractItemView*>(o);
  // notSupported never returns, so view is not null below.
  if (!view) notSupported(control);
  if (!view->model())
    throw RuntimeError(91, "Object variable or With block variable not set: " + control);
  return view->model();
}

// Header data of column `col`: models that keep no header data of their own (a recordset's
// field names) keep theirs.
void setColumnHeader(QObject* o, const QString& control, int col, const QString& text,
                     int role = Qt::DisplayRole) {
  QAbstractItemModel* m = modelOf(o, control);
  // setHeaderData tells of a bad column only by its result, so the range is checked first and a
  // wrong row becomes error 9. With 5 columns, 0 to 4 pass.
  if (col < 0 || col >= m->columnCount()) outOfRange(control + " column " + QString::number(col));
  m->setHeaderData(col, Qt::Horizontal, text, role);
}

void applyTab(QObject* o, const QString& control, int tab, const QString& text) {
  if (auto* t = qobject_cast<QTabWidget*>(o)) {
    // Qt ignores a tab index out of range; the check turns it into an error that names the control
    // and tab.
    if (tab < 0 || tab >= t->count()) outOfRange(control + " tab " + QString::number(tab));
    t->setTabText(tab, text);
  } else if (auto* bar = qobject_cast<QTabBar*>(o)) {
    if (tab < 0 || tab >= bar->count()) outOfRange(control + " tab " + QString::number(tab));
    bar->setTabText(tab, text);
  } else {
    notSupported(control);
  }
}

void applyGrid(QObject* o, const QString& control, int rif1, const QString& text) {
  // RIF1 carries both the column and the kind of text. For column 3, 3 is the caption, 103 the
  // number format, 203 the False text and 253 the True text. False and True texts thus reach only
  // columns 0 to 49, and 300 or more changes nothing.
  if (rif1 < 100) {
    setColumnHeader(o, control, rif1, text);
    return;
  }
  // Captions were handled above, so in Italy only the formats and check texts are left as
  // designed.
  if (isItaly()) return;
  if (rif1 < 200)
    setColumnHeader(o, control, rif1 - 100, text, ColumnNumberFormatRole);
  else if (rif1 < 250)
    setColumnHeader(o, control, rif1 - 200, text, ColumnFalseTextRole);
  else if (rif1 < 300)
    setColumnHeader(o, control, rif1 - 250, text, ColumnTrueTextRole);
}

void applyListHeader(QObject* o, const QString& control, int header, const QString& text) {
  // The list's column headers count from 1.
  const int col = header - 1;
  // A QTreeWidget keeps its headers in a header item; other views go through their model. Header 1
  // is column 0, and header 0 gives column -1 and so error 9.
  if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
    if (col < 0 || col >= tree->columnCount())
      outOfRange(control + " column header " + QString::number(header));
    tree->headerItem()->setText(col, text);
    return;
  }
  setColumnHeader(o, control, col, text);
}

// Plain text is set so that markup characters in a dictionary text show as they are. A plain
// QComboBox that is not editable has no text property and ends in error 438.
void applyBoxText(QObject* o, const QString& text) {
  if (auto* le = qobject_cast<QLineEdit*>(o))
    le->setText(text);
  else if (auto* te = qobject_cast<QTextEdit*>(o))
    te->setPlainText(text);
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(o))
    pe->setPlainText(text);
  else if (auto* cb = qobject_cast<QComboBox*>(o); cb && cb->isEditable())
    cb->setEditText(text);
  else if (!setWritable(o, "text", text))
    notSupported(o->objectName());
}

void applyChartTitle(QObject* o, const QString& text) {
  if (setWritable(o, "title", text)) return;
  // A chart view: the chart is the scene's object with a title.
  if (auto* view = qobject_cast<QGraphicsView*>(o); view && view->scene()) {
    for (QGraphicsItem* item : view->scene()->items()) {
      QGraphicsObject* go = item->toGraphicsObject();
      // Only items without a parent are considered, so the title of an object nested inside the
      // chart is not taken for the chart's own. The first one that accepts the text ends the
      // search.
      if (go && !item->parentItem() && setWritable(go, "title", text)) return;
    }
  }
  notSupported(o->objectName());
}

// Row 0 of a flex grid (a control offering Rows and setTextMatrix) or of an item view.
void applyFlexHeader(QObject* o, const QString& control, int col, const QString& text) {
  // The flex grid is recognised by what its meta-object offers, not by its class. setTextMatrix
  // must therefore be a slot or invokable, with exactly this normalised signature, or the control
  // is treated as an item view.
  const int rowsIndex = o->metaObject()->indexOfProperty("Rows");
  if (rowsIndex >= 0 && o->metaObject()->indexOfMethod("setTextMatrix(int,int,QString)") >= 0) {
    if (o->property("Rows").toInt() < 1) return;
    QMetaObject::invokeMethod(o, "setTextMatrix", Q_ARG(int, 0), Q_ARG(int, col),
                              Q_ARG(QString, text));
    return;
  }
  QAbstractItemModel* m = modelOf(o, control);
  // Without a row there is no header to write. This test comes before the column check, so an
  // empty grid raises no error even for a column out of range.
  if (m->rowCount() < 1) return;
  if (col < 0 || col >= m->columnCount()) outOfRange(control + " column " + QString::number(col));
  m->setData(m->index(0, col), text);
}

void applyToolText(QObject* o, const QString& control, const QVariant& band, const QVariant& tool,
                   bool tooltip, const QString& text) {
  auto* bar = qobject_cast<ui::ToolBands*>(o);
  if (!bar) notSupported(control);
  // The tool is taken by reference, so the text lands on the toolbar's own tool and not on a copy.
  ui::Tool& t = bar->at(band.toString().trimmed(), tool.toString().trimmed());
  if (tooltip)
    t.setToolTip(text);
  else
    t.setCaption(text);
}

void applyRow(QWidget* window, const QString& windowName, const QString& objj, bool tooltip,
              const QVariant& rif1, const QVariant& rif2, const QVariant& rif3,
              const QString& text) {
  QObject* o = findControl(window, objj, windowName);
  // Tooltip rows for tabs, lists, boxes and charts fail their prefix tests and fall through to the
  // control's general tooltip. A Grid row with a null or negative RIF1 falls through too and
  // addresses the grid itself. Grid and MSHFG rows with an index ignore the tooltip flag.
  if (startsWith(objj, "SSTab") && !tooltip) {
    applyTab(o, objj, indexOf(rif1, objj), text);
  } else if (startsWith(objj, "Grid") && !rif1.isNull() && rif1.toInt() >= 0) {
    applyGrid(o, objj, rif1.toInt(), text);
  } else if (startsWith(objj, "ActiveBar")) {
    applyToolText(o, objj, rif2, rif3, tooltip, text);
  } else if (startsWith(objj, "ListView") && !tooltip) {
    applyListHeader(o, objj, indexOf(rif1, objj), text);
  } else if (startsWith(objj, "Text") && !tooltip) {
    applyBoxText(o, text);
  } else if (startsWith(objj, "MSChart") && !tooltip) {
    applyChartTitle(o, text);
  } else if (startsWith(objj, "MSHFG")) {
    applyFlexHeader(o, objj, indexOf(rif1, objj), text);
  } else if (tooltip) {
    setToolTip(o, text);
  } else {
    setCaption(o, text);
  }
}

// A value for a statement text that the opener runs: an integer edition code as an invariant
// number, anything else through the quoting helper.
QString editionLiteral(const QString& edition) {
  // "4" and " 4 " both become the number 4; "4A" fails the conversion and is quoted.
  bool ok = false;
  const qlonglong n = edition.trimmed().toLongLong(&ok);
  return ok ? db::sql::number(n) : db::sql::quote(edition);
}

// Set on a window once its ordinary texts of the program's edition were applied.
constexpr char kTextsApplied[] = "zumelWindowTexts";

// Gives a window its texts as it first shows (applyWindowTextsAtFirstShow).
class WindowTextsAtShow : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Installed on the application, the filter sees events of every kind, so the cheap type test
    // comes first. It returns false on each path, so the window still receives its Show event.
    if (event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QDialog*>(watched);
    // Qt's own dialogs (message boxes, file choosers) have no window texts of the program.
    if (window && !window->objectName().isEmpty() &&
        !window->objectName().startsWith(QLatin1String("qt_")))
      applyWindowTexts(window);
    return false;
  }
};

}  // namespace

void applyWindowTextsAtFirstShow() {
  // One filter per application object (a test may make the application again).
  static QPointer<QObject> installed;
  QCoreApplication* app = QCoreApplication::instance();
  // The filter is a child of the application and dies with it, which clears the QPointer. A second
  // call for the same application does nothing, while a new application gets its own filter.
  if (!app || (installed && installed->parent() == app)) return;
  installed = new WindowTextsAtShow(app);
  app->installEventFilter(installed);
}

void applyWindowTexts(QWidget* window) {
  // A window never marked has no such property, which reads as false. DizionForm sets the mark, so
  // later Show events of the window stop here.
  if (!window || window->property(kTextsApplied).toBool()) return;
  DizionForm(kWindowTextsEdition, FormAperti::windowName(window), window);
}

void windowAppliesItsOwnTexts(QWidget* window) {
  // Sets the mark without applying anything. It holds back applyWindowTexts only: a direct call of
  // DizionForm does not look at it.
  if (window) window->setProperty(kTextsApplied, true);
}

void DizionForm(int edition, const QString& windowName, QWidget* window, const QString& variant) {
  Session& s = session();
  // These exits come before the mark is set, so a window shown while the dictionary is closed can
  // still take its texts at a later show.
  if (!window || !s.DizionAperto || isDefaultDictionary()) return;
  // Marked before the rows are read, so a pass that fails midway is not repeated at the next show.
  // A pass for a variant leaves the mark alone, as the ordinary texts are still due.
  if (edition == kWindowTextsEdition && variant.trimmed().isEmpty())
    window->setProperty(kTextsApplied, true);
  // The hourglass only when nothing else shows one: a caller's hourglass stays after this.
  std::optional<ui::Hourglass> busy;
  if (pointerIsArrow()) busy.emplace();
  // Declared outside body because section captures it by reference: the error text then names the
  // control of the row in hand, or none if the query itself failed.
  QString objj;
  auto section = [&]() -> QString {
    return "Sect. DizionForm()" + kCrLf + "[Category: " + windowName + " Ref. " + objj + "]";
  };
  auto body = [&] {
    // Reopens a missing or closed connection; if the opener gives anything but 0, the pass ends
    // with the designed texts in place.
    if (!s.CnDizion || !s.CnDizion->isOpen()) {
      Recordset::Ptr none;
      if (ApriDBAdo(nullptr, nullptr, s.PathAltro + "DIZIONARI.mdf", QString(), s.CnDizion, none) !=
          0)
        return;
    }
    const bool withVariant = !variant.trimmed().isEmpty();
    // A column name cannot be a bound parameter, so the language column goes into the statement
    // text while the values are bound. The loop reads fields by position: 0 text, 1 OBJJ, 2
    // TOOLTIPTEXT, 3 to 5 RIF1 to RIF3.
    QString sql = "SELECT " + languageColumn() +
                  ", OBJJ, TOOLTIPTEXT, RIF1, RIF2, RIF3 FROM tbForm WHERE SW = ? AND "
                  "CATEGORIA = ? AND ";
    sql +=
        withVariant ? QStringLiteral("ORD = ?") : QStringLiteral("(ORD IS NULL OR TRIM(ORD) = '')");
    // When two rows address the same target, the one with the higher NUMERO is applied last and
    // stays.
    sql += QStringLiteral(" ORDER BY NUMERO");
    // The values must follow the order of the question marks: SW, CATEGORIA, then ORD when there
    // is a variant.
    QVariantList params{edition, windowName};
    if (withVariant) params << variant;
    s.RsDizForm = Recordset::create();
    s.RsDizForm->Open(sql, s.CnDizion, db::adOpenForwardOnly, db::adLockReadOnly, params);
    // The holder keeps the rows only, so it never outlives the dictionary connection.
    s.RsDizForm->disconnect();
    const Recordset::Ptr rs = s.RsDizForm;
    for (; !rs->eof(); rs->MoveNext()) {
      const QVariant text = rs->field(0).Value();
      // Skipped before the control is looked up, so a row without text raises no error even if its
      // control does not exist.
      if (blank(text)) continue;
      objj = rs->field(1).toString().trimmed();
      applyRow(window, windowName, objj, rs->field(2).Value().toBool(), rs->field(3).Value(),
               rs->field(4).Value(), rs->field(5).Value(), text.toString());
    }
  };
  runProcedureAt(section, body);
}

void DizionTraduz(const QString& edition, ui::ToolBands* toolbar) {
  Session& s = session();
  if (isDefaultDictionary()) return;
  const QString path = s.PathAltro + "DIZIONARI.mdf";
  // Both tables are read with the same three columns, so one loop serves both passes with MENU, ID
  // and text at positions 0 to 2.
  const QString columns = "SELECT MENU, ID, " + languageColumn() + " FROM ";
  const QString where = " WHERE SW = " + editionLiteral(edition);
  auto body = [&] {
    // Captions from tbMenu, then description texts from tbToolbar, of the tool of band MENU
    // whose identifier is ID.
    for (int pass = 0; pass < 2; ++pass) {
      const QString from = pass == 0
                               ? QString(QStringLiteral("tbMenu") + where + " ORDER BY NUMERO")
                               : QStringLiteral("tbToolbar") + where + " ORDER BY MENU, ID";
      if (ApriDBAdo(nullptr, nullptr, path, columns + from, s.CnDizion, s.RsDizForm) != 0) return;
      // Set once the first open succeeds and before any row is applied, so a bad toolbar row does
      // not keep DizionForm from working on the windows.
      if (pass == 0) s.DizionAperto = true;
      const Recordset::Ptr rs = s.RsDizForm;
      for (; !rs->eof(); rs->MoveNext()) {
        const QVariant band = rs->field(0).Value();
        const QVariant id = rs->field(1).Value();
        const QVariant text = rs->field(2).Value();
        if (blank(band) || id.isNull() || blank(text)) continue;
        // A null toolbar is an error only once a row has a text to give; if every row is skipped,
        // the pass ends normally.
        if (!toolbar)
          throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
        const QString bandName = band.toString().trimmed();
        ui::Tool* tool = toolbar->bandAt(bandName).toolById(id.toInt());
        if (!tool)
          outOfRange("tool " + QString::number(id.toInt()) + " of band '" + bandName + "'");
        if (pass == 0)
          tool->setCaption(text.toString());
        else
          tool->setDescription(text.toString());
      }
    }
    // The layout is recalculated once, after both passes. An opener failure or a bad row leaves
    // body earlier, so this step is then not reached.
    if (toolbar) toolbar->RecalcLayout();
    ui::DoEvents();
  };
  runProcedure(QStringLiteral("Sect. DizionTraduz()"), body);
}

}  // namespace core
