/*
 * Keeps a record window's list tab, grids, scroll bars and charts in step with the data and the
 * session's settings. VrfSSTab and VrfSSTab0 work as a pair and share two pieces of state on the
 * tab control itself: whether tab 0 is enabled and the tag. The first locks and writes the tag,
 * the second reads it to decide on unlocking and then empties it. Several helpers put their work
 * in a local lambda and hand it to runProcedure or runProcedureAt with a section text, so code
 * inside may simply throw. installGridFormats differs from the rest: it changes static settings of
 * DataGrid and not one grid.
 */
#include "core/windows/grids.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QValueAxis>
#include <optional>

#include "core/session/session.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/flexgrid.h"

namespace core {

namespace {

// The filter sits on the grid's viewport, because that is where an item view gets its mouse
// events. The grid is its parent and deletes it, so the plain pointer grid_ does not outlive the
// grid.
class RowDoubleClick : public QObject {
 public:
  RowDoubleClick(platform::ui::DataGrid* grid, std::function<void()> handler)
      : QObject(grid), grid_(grid), handler_(std::move(handler)) {
    grid->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    const QModelIndex index =
        grid_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // A double-click below the last row hits no index and goes on to the grid as usual.
    if (!index.isValid()) return false;
    grid_->setCurrentIndex(index);
    handler_();
    // The event is used up here, so the grid does not open a cell editor on it.
    return true;
  }

 private:
  platform::ui::DataGrid* grid_;
  std::function<void()> handler_;
};

}  // namespace

// The grid owns the new object. A second call on the same grid adds a second filter; Qt asks the
// newest first, and as it consumes row double-clicks, the earlier handler no longer runs for them.
void onRowDoubleClick(platform::ui::DataGrid* grid, std::function<void()> handler) {
  new RowDoubleClick(grid, std::move(handler));
}

namespace sql = platform::db::sql;
using platform::db::DbError;
using platform::db::FieldType;
using platform::db::Recordset;
using platform::ui::DataGrid;

namespace {

// Never returns, so callers use the pointer right after their test without an else branch.
[[noreturn]] void notSet(const QString& what) {
  throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set: ") + what);
}

// For VerifGridEdt, which catches its exceptions itself because it must look at the error number
// before deciding whether to show anything.
void report(const std::exception& e, const QString& section) {
  MsgErroreSect(ErrObject::from(e), section);
}

bool isTextBox(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w);
}

// Whether the user changed the field: text boxes and masked boxes, combo boxes, check
// boxes and data-bound lists; any other control never counts.
bool fieldChanged(const QWidget* w) {
  if (isTextBox(w)) {
    if (w->objectName().startsWith(QLatin1String("TextNom"))) return false;
    // Multi-line editors also count as changed by their document's own modified flag; a line edit
    // has DataChanged alone.
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(w); pe && pe->document()->isModified())
      return true;
    if (auto* te = qobject_cast<const QTextEdit*>(w); te && te->document()->isModified())
      return true;
    return platform::ui::DataChanged(w);
  }
  if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
      qobject_cast<const QListView*>(w))
    return platform::ui::DataChanged(w);
  return false;
}

// A number read from a grid cell or a record field, as the design's integer conversion.
int toInteger(const QVariant& v) {
  // Tested before any conversion, so that an empty field gives error 94 and not a type mismatch or
  // a silent 0.
  if (v.isNull()) throw RuntimeError(94, QStringLiteral("Invalid use of Null"));
  bool ok = false;
  const double d = v.typeId() == QMetaType::QString ? CDblNum(v.toString(), &ok) : v.toDouble(&ok);
  if (!ok) throw RuntimeError(13, QStringLiteral("Type mismatch"));
  return qRound(d);
}

// The literal of a condition value: quoted text, or a number that must read as one.
QString literal(const QString& value, const QString& quote) {
  // Quoted text is taken as it stands, spaces included; trimming applies to numbers alone.
  if (!quote.isEmpty()) return sql::quoteText(value);
  const QString t = value.trimmed();
  bool ok = false;
  // Whole numbers are tried first to keep their digits: 9007199254740993 is exact as a qlonglong
  // but not as a double. A text such as "1.050" fails here and is left to CDblNum.
  const qlonglong whole = t.toLongLong(&ok);
  if (ok) return sql::number(whole);
  const double d = CDblNum(t, &ok);
  if (!ok || t.isEmpty())
    throw RuntimeError(13,
                       QStringLiteral("Type mismatch: ") + value + QStringLiteral(" is no number"));
  return sql::number(d);
}

// Vertical axes come first; the second pass finds the value axis of a chart that has it lying
// horizontally, as with horizontal bars.
QValueAxis* valueAxis(QChart* chart) {
  for (QAbstractAxis* a : chart->axes(Qt::Vertical))
    if (auto* v = qobject_cast<QValueAxis*>(a)) return v;
  for (QAbstractAxis* a : chart->axes())
    if (auto* v = qobject_cast<QValueAxis*>(a)) return v;
  return nullptr;
}

}  // namespace

void VrfSSTab(QWidget* activeControl, QTabWidget* tab) {
  auto body = [&] {
    if (!tab) notSet(QStringLiteral("tab control"));
    if (tab->count() == 0) throw RuntimeError(380, QStringLiteral("Invalid property value"));
    // The lock and the tag are set in one call: after a changed field disables tab 0 here, the
    // next test already sees it disabled and stores the field's name. On later calls the tag moves
    // to whichever control is active then, changed or not.
    if (tab->isTabEnabled(0) && activeControl && fieldChanged(activeControl))
      tab->setTabEnabled(0, false);
    // Without an active control (no widget has the focus) there is no name to keep.
    if (!tab->isTabEnabled(0) && activeControl)
      platform::ui::SetTag(tab, activeControl->objectName());
  };
  runProcedure(QStringLiteral("Sect. VrfSSTab()"), body);
}

void VrfSSTab0(int mode, QTabWidget* tab, QWidget* control) {
  // Built before the body runs, hence its own null test: mode 2 shows the control's name, and the
  // mode number when there is no control.
  const QString section = QStringLiteral("Sect. VrfSSTab0(") +
                          (mode == 2 && control ? control->objectName() : QString::number(mode)) +
                          QStringLiteral(")");
  auto body = [&] {
    if (!tab) notSet(QStringLiteral("tab control"));
    // Makes the call harmless when nothing is locked, which ListCard relies on: it calls with mode
    // 1 after each completed record change.
    if (tab->count() == 0 || !tab->isTabVisible(0) || tab->isTabEnabled(0)) return;
    if (mode == 1) {
      tab->setTabEnabled(0, true);
    } else if (mode == 2) {
      if (!control) notSet(QStringLiteral("control"));
      control->setFocus();
      // Tested again because setFocus can run focus handlers at once, and these may have unlocked
      // tab 0 already.
      if (!tab->isTabEnabled(0)) {
        const QString tag = platform::ui::Tag(tab);
        // With the tag "TextA", leaving TextA keeps the lock and leaving TextB lifts it. The empty
        // tag is tested apart, as it would otherwise equal the name of an unnamed control.
        if (tag.isEmpty() || tag != control->objectName()) tab->setTabEnabled(0, true);
      }
    }
    if (tab->isTabEnabled(0)) platform::ui::SetTag(tab, QString());
  };
  runProcedure(section, body);
}

void VerifGridEdt(platform::db::DataControl* dat, DataGrid* grid) {
  const QString section =
      QStringLiteral("Sect. VerifGridEdt() - ") + (grid ? grid->objectName() : QString());
  // Declared outside the try block so that the handler can still reach the recordset's connection.
  Recordset::Ptr rs;
  try {
    if (!dat) notSet(QStringLiteral("data control"));
    bool ok = false;
    const double tag = ValNum(dat->Tag(), &ok);
    if (!ok || tag <= 0) return;
    rs = dat->recordset();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return;
    if (rs->EditMode() != platform::db::adEditNone || (grid && grid->DataChanged())) {
      rs->Update();
      // Comes after Update on purpose: when Update throws, the grid stays marked as changed and
      // the next call tries again.
      if (grid) grid->setDataChanged(false);
    }
  } catch (const DbError& e) {
    // The provider's generic failure (E_FAIL) is passed over, as the grid reports its own.
    if (e.number() == platform::db::err::NetworkFailure) {
      // Emptied so that a later look at the connection's errors does not find the one passed over
      // here.
      if (rs && rs->ActiveConnection()) rs->ActiveConnection()->Errors().clear();
      return;
    }
    report(e, section);
  } catch (const std::exception& e) {
    report(e, section);
  }
}

QString CampiGrid(DataGrid* grid) {
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. CampiGrid() ") + (grid ? grid->objectName() : QString());
  };
  auto body = [&] {
    if (!grid) notSet(QStringLiteral("grid"));
    QStringList fields;
    const auto& cols = grid->Columns();
    for (int i = 0; i < cols.Count(); ++i) {
      const QString f = cols[i].DataField();
      if (!f.isEmpty()) fields << f;
    }
    // Columns bound to A, nothing and B give "A, B". An empty result means that no column is bound
    // or that an error was reported.
    return fields.join(QStringLiteral(", "));
  };
  return runProcedureAt(section, body, QString());
}

void QryMSFlexGrid(int mode, platform::ui::FlexGrid* grid, bool& exclude, const QString& field,
                   const QString& quote, QString& condition) {
  auto body = [&] {
    if (!grid) notSet(QStringLiteral("grid"));
    QString part;
    for (int r = 1; r < grid->Rows(); ++r) {
      QString value;
      if (mode == 609) {
        // Set anew for each row in this mode, so it also picks the word that joins this row to the
        // part before it.
        exclude = grid->TextMatrix(r, 0).trimmed() == QLatin1String("<>");
        value = grid->TextMatrix(r, 1);
      } else {
        value = grid->TextMatrix(r, 0);
      }
      // A value that is no number throws here, before `condition` is touched, so the caller's text
      // stays as it was.
      const QString lit = literal(value, quote);
      if (exclude) {
        if (!part.isEmpty()) part += QStringLiteral(" AND ");
        part += field + QStringLiteral(" <> ") + lit;
      } else {
        if (!part.isEmpty()) part += QStringLiteral(" OR ");
        part += field + QStringLiteral(" = ") + lit;
      }
    }
    // The parentheses hold the ORs together: values 5 and 7 added to "A = 1" give "A = 1 AND (F =
    // 5 OR F = 7)". Without them, rows with F = 7 would pass whatever A is.
    const QString term = QStringLiteral("(") + part + QStringLiteral(")");
    condition = condition.isEmpty() ? term : condition + QStringLiteral(" AND ") + term;
  };
  runProcedure(QStringLiteral("Sect. QryMSFlexGrid()"), body);
}

int ElabVHScroll(QScrollBar* bar, Recordset& rs, const QString& field) {
  auto body = [&] {
    if (!bar) notSet(QStringLiteral("scroll bar"));
    // A count of zero or below leaves both the bar and the recordset's position alone.
    if (rs.RecordCount() <= 0) return;
    if (!field.isEmpty()) {
      rs.MoveFirst();
      // The recordset must be sorted ascending by this field, since the first and last rows are
      // taken as the limits. Qt reduces a range whose maximum lies below its minimum to the
      // minimum.
      const int low = toInteger(rs.field(field).Value());
      rs.MoveLast();
      const int high = toInteger(rs.field(field).Value());
      bar->setRange(low, high);
    } else {
      rs.MoveLast();
      rs.MoveFirst();
      bar->setRange(1, int(rs.RecordCount()));
    }
  };
  runProcedure(QStringLiteral("Sect. ElabVHScroll()"), body);
  return 0;
}

void ApplyGridFonts(DataGrid* grid) {
  const Session& s = session();
  if (!s.GridHFontName.isEmpty()) {
    // Starts from the present font and changes family and size alone, so weight and style stay. A
    // size counts only together with a name, and one of 0 or below keeps the present size.
    QFont f = grid->horizontalHeader()->font();
    f.setFamily(s.GridHFontName);
    if (s.GridHFontSize > 0) f.setPointSizeF(s.GridHFontSize);
    grid->horizontalHeader()->setFont(f);
  }
  if (!s.GridFontName.isEmpty()) {
    QFont f = grid->font();
    f.setFamily(s.GridFontName);
    if (s.GridFontSize > 0) f.setPointSizeF(s.GridFontSize);
    grid->setFont(f);
  }
}

void SettaColGrid(DataGrid* grid, int index1, int index2, int index3, int index4) {
  const int choice = session().PrdfCod;
  // Keeps the subscript below in bounds: a PrdfCod of 3 reads indexes[2], which is index3.
  if (choice < 1 || choice > 4) return;
  const int indexes[] = {index1, index2, index3, index4};
  const int col = indexes[choice - 1];
  if (col <= 0) return;
  if (!grid) notSet(QStringLiteral("grid"));
  grid->setLeftCol(col);
}

void VerifGrid(DataGrid* grid, int& keyAscii) {
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. VerifGrid() ") + (grid ? grid->objectName() : QString());
  };
  auto body = [&] {
    const QString& dict = session().Dizionario;
    if (dict == QLatin1String("English") || dict == QLatin1String("Spanish") ||
        dict == QLatin1String("Arabic"))
      return;
    if (keyAscii != 46) return;
    if (!grid) notSet(QStringLiteral("grid"));
    const int col = grid->Col();
    // Without a current column there is no valid subscript for Columns().
    if (col < 0) return;
    // Only the keypad's point: the point of the keyboard is the thousands point of an
    // Italian amount ("1.050"), which the number reading takes as such.
    if (!grid->KeyFromKeypad()) return;
    if (grid->Columns()[col].NumberFormat().startsWith(QLatin1Char('#'))) keyAscii = 44;
  };
  runProcedureAt(section, body);
}

int MSChartScale(QChart* chart, double largest, double smallest) {
  // Must stay ascending, as the loops below stop at the first limit that holds the value.
  static const double limits[] = {1000, 5000, 10000, 50000, 100000, 200000, 500000, 1000000};
  auto body = [&] {
    if (!chart) notSet(QStringLiteral("chart"));
    QValueAxis* axis = valueAxis(chart);
    if (!axis) notSet(QStringLiteral("value axis"));
    if (largest > 0) {
      for (double limit : limits)
        if (largest <= limit) {
          // The arguments are in units, the axis in thousands: a largest value of 7200 passes 1000
          // and 5000, stops at 10000 and gives a maximum of 10.
          axis->setMax(limit / 1000);
          break;
        }
    }
    if (smallest < 0) {
      for (double limit : limits)
        if (smallest >= -limit) {
          // A smallest value of -3000 stops at the limit 5000 and gives a minimum of -5; with no
          // negative value the minimum is not touched.
          axis->setMin(-limit / 1000);
          break;
        }
    }
    return 0;
  };
  return runProcedure(QStringLiteral("Sect. MSChartScale()"), body, -1);
}

void installGridFormats() {
  DataGrid::setDisplayFormatter(
      [](const QVariant& value, const QString& format) { return Format(value, format); });
  DataGrid::setEditConversions(
      [](const QVariant& value) -> QString {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
          return CStrNum(value.toDouble());
        return value.toString();
      },
      [](const QString& text, FieldType type,
         const QString& numberFormat) -> std::optional<QVariant> {
        // Fields that are not numbers keep the text as typed, except that a blank date becomes
        // null. A blank in a text field stays a text.
        if (type != FieldType::Integer && type != FieldType::Double && type != FieldType::Bool)
          return type == FieldType::Date && text.trimmed().isEmpty() ? QVariant() : QVariant(text);
        if (text.trimmed().isEmpty()) return QVariant();
        bool ok = false;
        const double d = CDblNum(text, &ok, FormatDecimals(numberFormat));
        // No value at all tells the grid that the text could not be read, unlike the empty
        // QVariant above, which is a valid null.
        if (!ok) return std::nullopt;
        if (type == FieldType::Double) return QVariant(d);
        if (type == FieldType::Bool) return QVariant(d != 0);
        // An integer field gets a whole number when the text is one ("12"); "12.5" is passed on as
        // a double and not cut to 12.
        return d == double(qlonglong(d)) ? QVariant(qlonglong(d)) : QVariant(d);
      });
  DataGrid::setHeaderRoles({ColumnNumberFormatRole, ColumnFalseTextRole, ColumnTrueTextRole});
}

}  // namespace core
