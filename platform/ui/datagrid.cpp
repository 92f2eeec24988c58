/*
 * Shows a data control's recordset in a table view whose columns, formats and edit rules belong to
 * the grid. DataGridModel lays those columns over the rows of a RecordsetModel and can add one
 * line for typing new rows. Cell text comes from displayText; an edit runs from the delegate's
 * line edit through setData to writeCell, and closeEditor then settles the cursor. The recordset's
 * current row and the view's current cell follow each other, and syncing_ keeps one move from
 * setting off the other. Changes to the column set or the add-new line must stand between the
 * model's begin and end calls.
 */
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <stdexcept>

#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/numbertext.h"
#include "platform/ui/twips.h"

namespace platform::ui {

using platform::db::DataControl;
using platform::db::DbError;
using platform::db::FieldType;
using platform::db::Recordset;
using platform::db::RecordsetModel;

namespace {

// The four defaults below are shared by every grid of the program. Being local statics, they are
// made on first use, so a setter may run early during start-up; they come back by reference so
// that the setters can replace them.
DataGrid::Formatter& defaultFormatter() {
  static DataGrid::Formatter f;
  return f;
}
DataGrid::EditText& defaultEditText() {
  static DataGrid::EditText f;
  return f;
}
DataGrid::TextReader& defaultReader() {
  static DataGrid::TextReader f;
  return f;
}
DataGrid::HeaderRoles& roles() {
  static DataGrid::HeaderRoles r;
  return r;
}

// Goes by the stored type, so a text of digits is not a number. Bool counts as one, which lets a
// yes/no field use the column's false and true texts.
bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

constexpr int kButtonWidth = 16;
constexpr int kTypeMismatch = 13;

}  // namespace

// ---------------------------------------------------------------------------------------
// The view's model: the grid's columns over the recordset model's rows.

class DataGridModel : public QAbstractTableModel {
 public:
  explicit DataGridModel(DataGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

  void setSource(RecordsetModel* source) {
    // The old source's signals are cut before the switch, so that its later deletion or changes
    // cannot reach this model.
    for (const auto& c : links_) QObject::disconnect(c);
    links_.clear();
    beginResetModel();
    source_ = source;
    if (source) {
      links_
          << connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                     [this]() { beginResetModel(); })
          << connect(source, &QAbstractItemModel::modelReset, this,
                     [this]() {
                       // Columns and the add-new line may both change with the new recordset, so
                       // they are settled while the reset is still open. Layout and cursor wait
                       // until it has ended, when the view knows the new columns and rows.
                       grid_->followFields(true);
                       grid_->followAddNewLine(false);
                       endResetModel();
                       grid_->applyColumnLayout();
                       grid_->followRecordset();
                     })
          << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                     [this](const QModelIndex&, int first, int last) {
                       // Source rows keep their numbers here, because the add-new line stands
                       // after the last of them. Both the announcing and the finishing signal are
                       // relayed, as the view needs to hear of a change before and after it.
                       beginInsertRows(QModelIndex(), first, last);
                     })
          << connect(source, &QAbstractItemModel::rowsInserted, this, [this]() { endInsertRows(); })
          << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                     [this](const QModelIndex&, int first, int last) {
                       beginRemoveRows(QModelIndex(), first, last);
                     })
          << connect(source, &QAbstractItemModel::rowsRemoved, this, [this]() { endRemoveRows(); })
          << connect(source, &QAbstractItemModel::dataChanged, this,
                     [this](const QModelIndex& tl, const QModelIndex& br) {
                       // A change in the source is passed on for whole rows, which spares mapping
                       // its columns to the grid's. Without columns there would be no valid last
                       // index.
                       if (columnCount() > 0)
                         Q_EMIT dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
                     });
    }
    grid_->followFields(true);
    grid_->followAddNewLine(false);
    endResetModel();
  }

  // Rows of the recordset read so far; the add-new line follows them.
  int sourceRows() const { return source_ ? source_->rowCount() : 0; }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // With 10 rows read and the add-new line on, this gives 11 and the line is row 10. A valid
    // parent gives 0, since a table's cells have no children.
    return parent.isValid() || !source_ ? 0 : source_->rowCount() + (grid_->addNewLine_ ? 1 : 0);
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(grid_->cols_.size());
  }
  bool canFetchMore(const QModelIndex& parent) const override {
    return !parent.isValid() && source_ && source_->canFetchMore(QModelIndex());
  }
  void fetchMore(const QModelIndex& parent) override {
    // The rows read here reach the view through the insert signals relayed in setSource, not from
    // this call.
    if (!parent.isValid() && source_) source_->fetchMore(QModelIndex());
  }

  const DataGridColumn* column(int col) const {
    return col >= 0 && col < int(grid_->cols_.size()) ? grid_->cols_[size_t(col)].get() : nullptr;
  }

  QVariant value(int row, int col) const {
    const DataGridColumn* c = column(col);
    // The add-new line, an unbound column and a row out of range all give an invalid variant,
    // which is shown as empty text.
    if (!c || !source_ || c->sourceColumn_ < 0 || row < 0 || row >= source_->rowCount())
      return QVariant();
    return source_->data(source_->index(row, c->sourceColumn_), Qt::EditRole);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return QVariant();
    const DataGridColumn* c = column(index.column());
    if (!c) return QVariant();
    switch (role) {
      case Qt::DisplayRole:
        return grid_->displayText(*c, value(index.row(), index.column()));
      case Qt::EditRole:
        return value(index.row(), index.column());
      case Qt::TextAlignmentRole: {
        if (c->alignment_ == dbgCenter) return int(Qt::AlignHCenter | Qt::AlignVCenter);
        if (c->alignment_ == dbgLeft) return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (c->alignment_ == dbgRight) return int(Qt::AlignRight | Qt::AlignVCenter);
        const QVariant v = value(index.row(), index.column());
        // Without an alignment of its own a column puts numbers right and texts left. A number
        // shown through false or true texts is a word to the user and goes left. The cell editor
        // takes its alignment from here as well.
        const bool right = isNumber(v) && c->falseText_.isEmpty() && c->trueText_.isEmpty();
        return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      }
      default:
        return QVariant();
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Rows carry no numbers: the record selectors stay narrow; the add-new line is marked.
    if (orientation == Qt::Vertical)
      return role == Qt::DisplayRole && grid_->isAddNewRow(section) ? QVariant(QStringLiteral("*"))
                                                                    : QVariant();
    const DataGridColumn* c = column(section);
    if (!c) return QVariant();
    const DataGrid::HeaderRoles& r = roles();
    if (role == Qt::DisplayRole || role == Qt::EditRole) return c->caption_;
    // The check for zero or more keeps a role number that is negative from matching. Roles that
    // match none of these are looked up among the values stored by setHeaderData.
    if (role == r.numberFormat && role >= 0) return c->format_;
    if (role == r.falseText && role >= 0) return c->falseText_;
    if (role == r.trueText && role >= 0) return c->trueText_;
    return c->headerData_.value(role);
  }

  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role) override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return false;
    DataGridColumn& c = *grid_->cols_[size_t(section)];
    const DataGrid::HeaderRoles& r = roles();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      c.setCaption(value.toString());
    else if (role == r.numberFormat && role >= 0)
      c.setNumberFormat(value.toString());
    else if (role == r.falseText && role >= 0)
      c.setFalseText(value.toString());
    else if (role == r.trueText && role >= 0)
      c.setTrueText(value.toString());
    else {
      // The setters above announce the change themselves through columnChanged; a value kept just
      // for its role has to be announced here.
      c.headerData_[role] = value;
      Q_EMIT headerDataChanged(orientation, section, section);
    }
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const DataGridColumn* c = column(index.column());
    const Recordset::Ptr rs = grid_->recordset();
    // A cell can be edited when grid and column allow it and the column is bound to a field. A
    // field that cannot be written still opens if the update hook is set and declared to write the
    // cells itself.
    if (c && grid_->allowUpdate_ && !c->locked_ && c->sourceColumn_ >= 0 && rs &&
        (rs->isFieldWritable(c->sourceColumn_) ||
         (grid_->hookWritesCells_ && grid_->beforeColUpdate_)))
      f |= Qt::ItemIsEditable;
    return f;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::EditRole) return false;
    return grid_->writeCell(index.row(), index.column(), value);
  }

  // Column set changes made by the grid.
  void beginInsert(int at) { beginInsertColumns(QModelIndex(), at, at); }
  void endInsert() { endInsertColumns(); }
  void beginRemove(int at) { beginRemoveColumns(QModelIndex(), at, at); }
  void endRemove() { endRemoveColumns(); }
  void beginReset() { beginResetModel(); }
  // The add-new line appears or goes at row `at`.
  void beginLine(bool on, int at) {
    // Called with the same value as endLine, and the grid changes addNewLine_ between the two
    // calls, so that rowCount agrees with what was announced.
    if (on)
      beginInsertRows(QModelIndex(), at, at);
    else
      beginRemoveRows(QModelIndex(), at, at);
  }
  void endLine(bool on) {
    if (on)
      endInsertRows();
    else
      endRemoveRows();
  }
  void endReset() { endResetModel(); }
  void columnDataChanged(int col) {
    // An empty table has no last row to name, so just the header is announced then.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col));
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
  }

 private:
  DataGrid* grid_;
  QPointer<RecordsetModel> source_;
  QList<QMetaObject::Connection> links_;
};

// ---------------------------------------------------------------------------------------
// Cell editors (a line edit for every type) and the button of button columns.

class DataGridDelegate : public QStyledItemDelegate {
 public:
  explicit DataGridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    grid_->watchEditor(edit);
    const int col = index.column();
    // textEdited comes from the user's typing and not from setText, so filling the editor with the
    // field's value does not raise the change signal.
    QObject::connect(edit, &QLineEdit::textEdited, grid_,
                     [grid = grid_, col](const QString& text) { Q_EMIT grid->change(col, text); });
    return edit;
  }

  // The view calls this again when data under an open editor changes. The start text stored on the
  // first call marks the editor as filled, and later calls return early, so half-typed text is not
  // overwritten.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = static_cast<QLineEdit*>(editor);
    // The editor keeps the text it started with: an untouched cell writes nothing.
    if (edit->property("gridStartText").isValid()) return;
    const QString text = grid_->editText(index.data(Qt::EditRole));
    edit->setText(text);
    edit->setProperty("gridStartText", text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    auto* edit = static_cast<QLineEdit*>(editor);
    // The comparison is by text, not by value: typing "5,0" over "5" is a change, while typing a
    // letter and deleting it is none.
    if (edit->text() == edit->property("gridStartText").toString()) return;
    if (!model->setData(index, edit->text(), Qt::EditRole)) {
      // Refused or cancelled: the editor shows the field's value again.
      const QString text = grid_->editText(index.data(Qt::EditRole));
      edit->setText(text);
      edit->setProperty("gridStartText", text);
    } else {
      // The written text becomes the new start text, so a second commit of the same editor does
      // not write it again.
      edit->setProperty("gridStartText", edit->text());
    }
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override {
    QRect r = option.rect;
    const DataGridColumn& c = grid_->Columns()[index.column()];
    // Leaves the strip of the button free: 16 pixels, or half of a narrow cell, so a cell 20 wide
    // gives up 10. buttonRect uses the same rule and the two have to stay in step.
    if (c.Button()) r.setRight(r.right() - std::min(kButtonWidth, r.width() / 2));
    editor->setGeometry(r);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QRect button = grid_->buttonRect(index.row(), index.column());
    // buttonRect is empty except on the current cell of a button column, so at most one button is
    // drawn.
    if (button.isEmpty()) return;
    QStyle* style = grid_->style();
    QStyleOptionButton b;
    b.initFrom(grid_->viewport());
    b.rect = button;
    b.state |= QStyle::State_Raised;
    style->drawControl(QStyle::CE_PushButtonBevel, &b, painter, grid_);
    QStyleOption arrow = b;
    arrow.rect = button.adjusted(3, 3, -3, -3);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, grid_);
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::LeftButton &&
          grid_->buttonRect(index.row(), index.column()).contains(me->position().toPoint())) {
        // A left release on the button is used up here and does not go on to the default handling.
        Q_EMIT grid_->buttonClick(index.column());
        return true;
      }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }

 private:
  DataGrid* grid_;
};

// ---------------------------------------------------------------------------------------
// DataGridColumn

int DataGridColumn::ColIndex() const { return grid_->indexOf(this); }

void DataGridColumn::changed(bool layout) { grid_->columnChanged(this, layout); }

void DataGridColumn::setDataField(const QString& field) {
  if (field == field_) return;
  field_ = field;
  // A column bound by code ends the automatic column set; otherwise the next reset could replace
  // it by one column per field. Setting the same field again changes nothing and leaves that mode
  // as it was.
  grid_->autoColumns_ = false;
  changed();
}
void DataGridColumn::setCaption(const QString& caption) {
  caption_ = caption;
  changed();
}
void DataGridColumn::setNumberFormat(const QString& format) {
  format_ = format;
  changed();
}
void DataGridColumn::setFalseText(const QString& text) {
  falseText_ = text;
  changed();
}
void DataGridColumn::setTrueText(const QString& text) {
  trueText_ = text;
  changed();
}
void DataGridColumn::setShownTexts(const QHash<QString, QString>& texts) {
  shownTexts_ = texts;
  changed();
}
int DataGridColumn::WidthPixels() const {
  // A negative stored width means that none was set yet, and the header's default size stands in.
  // Zero is a real width.
  return widthPx_ >= 0 ? widthPx_ : grid_->horizontalHeader()->defaultSectionSize();
}
void DataGridColumn::setWidthPixels(int pixels) {
  widthPx_ = std::max(0, pixels);
  changed(true);
}
double DataGridColumn::Width() const { return PixelsToTwipsX(WidthPixels(), grid_); }
void DataGridColumn::setWidth(double twips) { setWidthPixels(TwipsToPixelsX(twips, grid_)); }
void DataGridColumn::setVisible(bool visible) {
  visible_ = visible;
  changed(true);
}
void DataGridColumn::setAlignment(ColumnAlignment alignment) {
  alignment_ = alignment;
  changed();
}
void DataGridColumn::setLocked(bool locked) {
  locked_ = locked;
  changed();
}
void DataGridColumn::setButton(bool button) {
  button_ = button;
  changed();
}
QVariant DataGridColumn::Value() const {
  // A column's value is that of the grid's current row; without a current cell it is an invalid
  // variant.
  const int row = grid_->Row();
  return row >= 0 ? grid_->CellValue(row, ColIndex()) : QVariant();
}
QString DataGridColumn::Text() const {
  const int row = grid_->Row();
  return row >= 0 ? grid_->CellText(row, ColIndex()) : QString();
}

// ---------------------------------------------------------------------------------------
// DataGridColumns

int DataGridColumns::Count() const { return int(grid_->cols_.size()); }

DataGridColumn& DataGridColumns::operator[](int index) const {
  // Checked before the access, and reported with the grid's name so that the message tells which
  // grid was asked.
  if (index < 0 || index >= Count())
    throw std::out_of_range("Subscript out of range: column " + std::to_string(index) + " of " +
                            grid_->objectName().toStdString());
  return *grid_->cols_[size_t(index)];
}

// Columns without a field are passed over, so an empty name finds nothing. The first match wins,
// without regard to case, and nullptr means there is none.
DataGridColumn* DataGridColumns::find(const QString& dataField) const {
  for (const auto& c : grid_->cols_)
    if (!c->field_.isEmpty() && c->field_.compare(dataField, Qt::CaseInsensitive) == 0)
      return c.get();
  return nullptr;
}

DataGridColumn& DataGridColumns::Add(int index) {
  grid_->autoColumns_ = false;
  // The reference stays good while other columns come and go, because the list holds pointers and
  // moves those, not the columns. It ends when this column is removed or the list is cleared or
  // rebuilt.
  return grid_->insertColumn(index);
}
// The subscript is used for its range check alone: a wrong index throws before anything has
// changed, and removeColumn relies on that.
void DataGridColumns::Remove(int index) {
  (void)(*this)[index];
  grid_->autoColumns_ = false;
  grid_->removeColumn(index);
}
void DataGridColumns::Clear() { grid_->clearColumns(false); }

// ---------------------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid(QWidget* parent, const QString& name)
    : QTableView(parent), columns_(this), model_(new DataGridModel(this)) {
  setObjectName(name);
  setModel(model_);
  setItemDelegate(new DataGridDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Scrolling by whole columns is what lets applyLeftCol use a count of columns as its scroll
  // value.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int logical, int, int newSize) {
            // The user widened or narrowed a column.
            if (applyingLayout_ || logical < 0 || logical >= int(cols_.size())) return;
            DataGridColumn& c = *cols_[size_t(logical)];
            // Hiding a column reports the size 0. Keeping that out preserves the width the column
            // returns to when it is shown again.
            if (c.visible_ && newSize > 0) c.widthPx_ = newSize;
          });
}

DataGrid::~DataGrid() {
  // The handlers use members that are destroyed with this class, before QObject's own destructor
  // would drop the connections.
  for (const auto& c : controlLinks_) QObject::disconnect(c);
}

void DataGrid::setDataSource(DataControl* control) {
  for (const auto& c : controlLinks_) QObject::disconnect(c);
  controlLinks_.clear();
  RecordsetModel* old = source_;
  control_ = control;
  // The grid makes this model and deletes the previous one itself; the control is merely referred
  // to.
  source_ = control ? new RecordsetModel(control, this) : nullptr;
  if (control) {
    // The recordset's moves move the grid; a saved or undone row clears the changed flag.
    controlLinks_ << connect(source_, &RecordsetModel::currentRowChanged, this, [this](int) {
      followRecordset();
    }) << connect(control, &DataControl::recordChangeComplete, this, [this](int reason) {
      using namespace platform::db;
      // These reasons mean that the row was saved, undone or read again, so nothing typed is left
      // pending. A plain move does not clear the flag.
      if (reason == adRsnUpdate || reason == adRsnAddNew || reason == adRsnUndoUpdate ||
          reason == adRsnUndoAddNew || reason == adRsnRequery)
        setDataChanged(false);
    }) << connect(control, &DataControl::recordsetChanged, this, [this]() {
      setDataChanged(false);
    });
  }
  model_->setSource(source_);
  // The old source goes after the view's model has switched to the new one, so the reset does not
  // run over a deleted model.
  delete old;
  applyColumnLayout();
  followRecordset();
}

DataControl* DataGrid::DataSource() const { return control_; }
RecordsetModel* DataGrid::recordsetModel() const { return source_; }

Recordset::Ptr DataGrid::recordset() const {
  // Gives a null pointer without a control. A recordset can also be there but closed, which is why
  // callers test both.
  return control_ ? control_->recordset() : Recordset::Ptr();
}

void DataGrid::ClearFields() { clearColumns(true); }

int DataGrid::indexOf(const DataGridColumn* column) const {
  for (size_t i = 0; i < cols_.size(); ++i)
    if (cols_[i].get() == column) return int(i);
  return -1;
}

DataGridColumn& DataGrid::insertColumn(int index) {
  // An index out of range is pulled in: -1 inserts at the front, and 99 in a grid of 3 columns
  // appends.
  index = std::clamp(index, 0, int(cols_.size()));
  model_->beginInsert(index);
  auto* c = new DataGridColumn(this);
  cols_.insert(cols_.begin() + index, std::unique_ptr<DataGridColumn>(c));
  model_->endInsert();
  applyColumnLayout();
  return *c;
}

void DataGrid::removeColumn(int index) {
  model_->beginRemove(index);
  cols_.erase(cols_.begin() + index);
  model_->endRemove();
  applyColumnLayout();
}

// Empties the column set inside one reset. With backToFields the grid returns to one column per
// field, which followFields builds at once; without it the grid stays empty until code adds
// columns. The reset loses the current cell, so followRecordset sets it again at the end.
void DataGrid::clearColumns(bool backToFields) {
  model_->beginReset();
  cols_.clear();
  autoColumns_ = backToFields;
  followFields(true);
  model_->endReset();
  applyColumnLayout();
  followRecordset();
}

// Binds the columns to the recordset's fields; a grid without columns of its own gets one
// per field.
void DataGrid::followFields(bool rebuild) {
  const Recordset::Ptr rs = recordset();
  const QStringList names = rs && rs->isOpen() ? rs->fieldNames() : QStringList();
  if (autoColumns_ && rebuild) {
    // Keep what code set on columns of the same fields (formats, widths).
    QStringList current;
    for (const auto& c : cols_) current << c->field_;
    // The names must match in order and spelling. One added field, A,B becoming A,B,C, rebuilds
    // all three columns and drops their settings. A closed recordset has no names and leaves an
    // automatic grid without columns.
    if (current != names) {
      cols_.clear();
      for (const QString& n : names) {
        auto c = std::unique_ptr<DataGridColumn>(new DataGridColumn(this));
        c->field_ = n;
        c->caption_ = n;
        cols_.push_back(std::move(c));
      }
    }
  }
  for (const auto& c : cols_) {
    // Bound afresh each time, since a field's position can change between recordsets. A column
    // whose field is not found stays at -1: its cells are empty and cannot be edited.
    c->sourceColumn_ = -1;
    if (c->field_.isEmpty()) continue;
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(c->field_, Qt::CaseInsensitive) == 0) {
        c->sourceColumn_ = i;
        break;
      }
  }
}

void DataGrid::columnChanged(DataGridColumn* column, bool layout) {
  const int col = indexOf(column);
  if (col < 0) return;
  // The second test catches a column whose field was just emptied: it still has its old binding,
  // which has to be undone.
  if (!column->field_.isEmpty() || column->sourceColumn_ >= 0) followFields(false);
  model_->columnDataChanged(col);
  if (layout) applyColumnLayout();
  viewport()->update();
}

void DataGrid::applyColumnLayout() {
  // The resizes made below raise sectionResized like a user's drag; the flag keeps them from being
  // taken for one.
  QScopedValueRollback<bool> guard(applyingLayout_, true);
  for (int i = 0; i < int(cols_.size()); ++i) {
    const DataGridColumn& c = *cols_[size_t(i)];
    setColumnHidden(i, !c.visible_);
    // The width of a hidden column waits in widthPx_ and is set once the column is shown.
    if (c.widthPx_ >= 0 && c.visible_) setColumnWidth(i, c.widthPx_);
  }
}

// The current cell follows the recordset's current row.
void DataGrid::followRecordset() {
  // The move came from the grid itself, which already stands where it wants to be.
  if (syncing_) return;
  const Recordset::Ptr rs = recordset();
  int row = rs && rs->isOpen() ? rs->currentVisibleRow() : -1;
  // Past the last row the cursor stands on the add-new line.
  if (row < 0 && addNewLine_ && rs && rs->isOpen() && rs->eof()) row = model_->sourceRows();
  QScopedValueRollback<bool> guard(syncing_, true);
  if (row < 0 || row >= model_->rowCount() || cols_.empty()) {
    // Without a row to stand on the current cell is cleared. syncing_ is set by then, so
    // currentChanged does not answer by moving the recordset.
    if (currentIndex().isValid()) selectionModel()->clearCurrentIndex();
    return;
  }
  // The column survives a change of row: the current cell's, else the one last used, else the
  // first.
  int col = currentIndex().isValid() ? currentIndex().column() : col_;
  if (col < 0 || col >= int(cols_.size())) col = 0;
  if (currentIndex().row() != row || currentIndex().column() != col)
    setCurrentIndex(model_->index(row, col));
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The base class first commits and closes an editor still open on the previous cell.
  QTableView::currentChanged(current, previous);
  if (current.isValid()) col_ = current.column();
  // Moves within a row leave the recordset alone. With syncing_ set the recordset led the move or
  // the grid is putting the cursor back, so it must not be moved again.
  if (!syncing_ && current.isValid() && current.row() != previous.row()) {
    const Recordset::Ptr rs = recordset();
    // While rows are being removed the view may name a row the recordset no longer has.
    if (rs && rs->isOpen() && (current.row() < rs->readRowCount() || isAddNewRow(current.row()))) {
      try {
        QScopedValueRollback<bool> guard(syncing_, true);
        // Announced before the move, since leaving a changed row is what saves or refuses its
        // pending edit.
        if (DataChanged()) Q_EMIT beforeUpdate();
        if (isAddNewRow(current.row()))
          moveRecordsetPastEnd();
        else
          rs->moveToVisibleRow(current.row());
      } catch (const DbError& e) {
        // The row could not be left (its pending edit was refused): stay on it.
        reportError(e.number(), e.description());
        // The first guard ended with the try block. This one lets the cursor return to the old row
        // without another attempt to move the recordset.
        QScopedValueRollback<bool> guard(syncing_, true);
        if (previous.isValid()) setCurrentIndex(previous);
        return;
      }
    }
  }
  if (current != previous) Q_EMIT rowColChange(previous.row(), previous.column());
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Only the opening of an editor asks the hook (the view also calls here for open editors).
  const bool opening = index.isValid() && state() != EditingState &&
                       (model_->flags(index) & Qt::ItemIsEditable) &&
                       (trigger == AllEditTriggers || (editTriggers() & trigger));
  // The hook runs before the view opens anything, so a cancel leaves the cell as it was.
  // AllEditTriggers is what the plain edit(index) call passes, so opening by code asks the hook as
  // well.
  if (opening && beforeColEdit_ && trigger != NoEditTriggers) {
    bool cancel = false;
    beforeColEdit_(index.column(), cancel);
    if (cancel) return false;
  }
  const bool opened = QTableView::edit(index, trigger, event);
  // Remembered for closeEditor, which reports this column in afterColEdit.
  if (opening && opened) editingCol_ = index.column();
  return opened;
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Taken and cleared at the start, because the moves below can open the next editor, and that one
  // stores its own column here.
  const int edited = editingCol_;
  editingCol_ = -1;
  // The signal follows the editor's own closing (and the cursor's moves it asks for).
  auto announce = qScopeGuard([&] {
    if (edited >= 0) Q_EMIT afterColEdit(edited);
  });
  // After a cancelled or refused value the cursor stays on the cell.
  if (cancelled_) {
    // The flag is set by writeCell while the editor's text is committed, and serves for one
    // closing. Dropping the next or previous hint is what holds the cursor after a Tab.
    cancelled_ = false;
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem)
      hint = QAbstractItemDelegate::NoHint;
  }
  if (newRowMade_) {
    // The editor stood on the add-new line, which moved down past the new row: it closes there,
    // and the cursor goes onto the new row (then on to the next cell after a Tab).
    newRowMade_ = false;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    moveOntoNewRow();
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem) {
      // The step is counted from the new row, where the cursor has just been put. After a Tab in
      // column 0 the cursor goes to the next cell of that row, and an editor opens there if the
      // cell can be edited.
      const QModelIndex next = moveCursor(
          hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
      if (next.isValid()) {
        setCurrentIndex(next);
        if (next.flags() & Qt::ItemIsEditable) edit(next);
      }
    }
    return;
  }
  QTableView::closeEditor(editor, hint);
}

// With the current cell on the add-new line the recordset has no current row.
void DataGrid::moveRecordsetPastEnd() {
  const Recordset::Ptr rs = recordset();
  if (!rs || !rs->isOpen() || rs->eof()) return;
  // Goes by way of the last row, so one more step leaves the recordset past its end from wherever
  // it stood. A refused move throws to currentChanged, which puts the cursor back.
  rs->MoveLast();
  if (!rs->eof()) rs->MoveNext();
}

void DataGrid::moveOntoNewRow() {
  const Recordset::Ptr rs = recordset();
  const QModelIndex cur = currentIndex();
  // The user went to another cell meanwhile: the cursor stays there.
  if (!rs || !rs->isOpen() || (cur.isValid() && !isAddNewRow(cur.row()))) return;
  const int row = rs->currentVisibleRow();
  if (row < 0 || row >= model_->rowCount() || cols_.empty()) return;
  const int col = std::clamp(cur.isValid() ? cur.column() : col_, 0, int(cols_.size()) - 1);
  // The recordset already stands on the new row, so the cursor moves without moving it again.
  QScopedValueRollback<bool> guard(syncing_, true);
  setCurrentIndex(model_->index(row, col));
}

void DataGrid::setAllowAddNew(bool allow) {
  allowAddNew_ = allow;
  followAddNewLine(true);
}

void DataGrid::setAddNewHook(AddNewRow hook) {
  // A hook can bring up the add-new line over a recordset that is not updatable, and clearing it
  // can take the line away, so the line is worked out again.
  addNewHook_ = std::move(hook);
  followAddNewLine(true);
}

bool DataGrid::isAddNewRow(int row) const {
  // Rows count from 0, so the number of source rows is also the row of the line after them.
  return addNewLine_ && source_ && row >= 0 && row == model_->sourceRows();
}

int DataGrid::AddNewMode() const {
  // Asked first, because during the write the cursor still stands on the add-new line and the test
  // below would report that instead.
  if (writingNew_) return dbgAddNewPending;
  const int row = Row();
  if (row < 0) return dbgNoAddNew;
  if (isAddNewRow(row)) return dbgAddNewCurrent;
  const Recordset::Ptr rs = recordset();
  // After the first value the new row is an ordinary row to the view. It counts as pending while
  // the recordset is still adding and stands on the current row.
  if (addNewLine_ && rs && rs->isOpen() && rs->EditMode() == platform::db::adEditAdd &&
      rs->currentVisibleRow() == row)
    return dbgAddNewPending;
  return dbgNoAddNew;
}

// The add-new line is shown while new rows can be typed: asked for, updates allowed, and a
// recordset that takes new rows (or a hook that makes them).
void DataGrid::followAddNewLine(bool announce) {
  const Recordset::Ptr rs = recordset();
  const bool want = allowAddNew_ && allowUpdate_ && source_ && rs && rs->isOpen() &&
                    (addNewHook_ || rs->isUpdatable());
  if (want == addNewLine_) return;
  // The caller is inside a model reset, where a separate row insert or removal must not be
  // announced; the new count is seen when the reset ends.
  if (!announce) {
    addNewLine_ = want;
    return;
  }
  // The position depends on the source rows alone, so it is the same before and after the flag
  // changes.
  model_->beginLine(want, model_->sourceRows());
  addNewLine_ = want;
  model_->endLine(want);
  // A recordset already past its last row had no cell to show until now; the cursor can go onto
  // the new line.
  if (want) followRecordset();
}

int DataGrid::Col() const {
  if (cols_.empty()) return -1;
  const QModelIndex cur = currentIndex();
  // Without a current cell the remembered column answers, so -1 means that the grid has no
  // columns.
  return cur.isValid() ? cur.column() : std::max(col_, 0);
}

void DataGrid::setCol(int col) {
  if (col < 0 || col >= int(cols_.size())) return;
  // Kept even when there is no current row, so that followRecordset later puts the cursor into
  // this column.
  col_ = col;
  const int row = Row();
  if (row >= 0) setCurrentIndex(model_->index(row, col));
}

int DataGrid::Row() const {
  const QModelIndex cur = currentIndex();
  return cur.isValid() ? cur.row() : -1;
}

void DataGrid::setRow(int row) {
  // The add-new line is a valid target, as rowCount includes it. The change of cell moves the
  // recordset through currentChanged.
  if (row < 0 || row >= model_->rowCount() || cols_.empty()) return;
  setCurrentIndex(model_->index(row, Col() >= 0 ? Col() : 0));
}

int DataGrid::LeftCol() const {
  if (cols_.empty()) return -1;
  // A wish that could not be carried out yet is reported as if it had been, so code reads back
  // what it set.
  if (wantedLeftCol_ >= 0) return wantedLeftCol_;
  const int logical = horizontalHeader()->logicalIndexAt(0);
  return logical >= 0 ? logical : 0;
}

void DataGrid::setLeftCol(int col) {
  if (col < 0 || col >= int(cols_.size())) return;
  wantedLeftCol_ = col;
  // A hidden grid has no final geometry to scroll by; showEvent carries out the wish later.
  if (isVisible()) applyLeftCol();
}

void DataGrid::applyLeftCol() {
  const int col = wantedLeftCol_;
  wantedLeftCol_ = -1;
  if (col < 0 || col >= int(cols_.size())) return;
  // Brings the scroll bar's range up to date first; an old, shorter range would cut the value set
  // below.
  updateGeometries();
  // Per-item scrolling: the scroll value counts the shown columns before the first one.
  QHeaderView* h = horizontalHeader();
  int before = 0;
  // Goes by the order on screen, which may differ from the column numbers. With columns 0 to 3 in
  // order and column 1 hidden, column 3 gives 2.
  for (int v = 0; v < h->visualIndex(col); ++v)
    if (!h->isSectionHidden(h->logicalIndex(v))) ++before;
  horizontalScrollBar()->setValue(before);
}

void DataGrid::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  if (wantedLeftCol_ >= 0) applyLeftCol();
}

void DataGrid::setAllowUpdate(bool allow) {
  allowUpdate_ = allow;
  followAddNewLine(true);
  viewport()->update();
}

// The qualified name is needed: inside the class the plain one would find this method again
// instead of the free function.
bool DataGrid::DataChanged() const { return platform::ui::DataChanged(this); }
void DataGrid::setDataChanged(bool changed) { SetDataChanged(this, changed); }

void DataGrid::setFormatter(Formatter formatter) {
  formatter_ = std::move(formatter);
  viewport()->update();
}
void DataGrid::setDisplayFormatter(Formatter formatter) {
  // Used by grids without a formatter of their own. Unlike setFormatter this repaints nothing, so
  // open grids show the change at their next painting.
  defaultFormatter() = std::move(formatter);
}
void DataGrid::setEditConversions(EditText editText, TextReader reader) {
  defaultEditText() = std::move(editText);
  defaultReader() = std::move(reader);
}
void DataGrid::setHeaderRoles(const HeaderRoles& r) { roles() = r; }
DataGrid::HeaderRoles DataGrid::headerRoles() { return roles(); }
void DataGrid::setBeforeColUpdate(BeforeColUpdate hook) { beforeColUpdate_ = std::move(hook); }
void DataGrid::setBeforeColEdit(BeforeColEdit hook) { beforeColEdit_ = std::move(hook); }
void DataGrid::setKeyPressHook(KeyPress hook) { keyHook_ = std::move(hook); }

QVariant DataGrid::CellValue(int row, int col) const { return model_->value(row, col); }

QString DataGrid::CellText(int row, int col) const {
  // Read through the model, so the text is the one the cell shows. A cell out of range gives an
  // invalid index and so an empty text.
  return model_->data(model_->index(row, col), Qt::DisplayRole).toString();
}

QRect DataGrid::buttonRect(int row, int col) const {
  if (col < 0 || col >= int(cols_.size()) || !cols_[size_t(col)]->button_) return QRect();
  const QModelIndex index = model_->index(row, col);
  if (!index.isValid() || index != currentIndex()) return QRect();
  const QRect cell = visualRect(index);
  if (cell.isEmpty()) return QRect();
  const int w = std::min(kButtonWidth, cell.width() / 2);
  // The right edge of a rectangle is its last pixel, hence the + 1: a cell from 100 with width 80
  // ends at 179, and its button covers 164 to 179.
  return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

QString DataGrid::displayText(const DataGridColumn& column, const QVariant& value) const {
  if (value.isNull()) return QString();
  const Formatter& f = formatter_ ? formatter_ : defaultFormatter();
  if (isNumber(value)) {
    if (!column.falseText_.isEmpty() || !column.trueText_.isEmpty()) {
      // Zero takes the false text and any other number the true text. If that one is empty the
      // number is formatted as usual: with "No" and no true text, 0 shows "No" and 1 shows as a
      // number.
      const QString& text = value.toDouble() == 0 ? column.falseText_ : column.trueText_;
      if (!text.isEmpty()) return text;
    }
    if (f) return f(value, column.format_);
    // Fifteen digits hide the rounding of binary fractions, so the sum of 0.1 and 0.2 shows as
    // 0.3.
    return value.typeId() == QMetaType::Double ? QLocale().toString(value.toDouble(), 'g', 15)
                                               : value.toString();
  }
  // Texts are shown as they are, unless the column formats them or shows them by its table.
  if (!column.shownTexts_.isEmpty()) {
    // The table's keys have to be trimmed and in upper case to be found: " ab " is looked up as
    // "AB". A value without an entry goes on to the format.
    const auto shown = column.shownTexts_.constFind(value.toString().trimmed().toUpper());
    if (shown != column.shownTexts_.constEnd()) return *shown;
  }
  if (f && !column.format_.isEmpty()) return f(value, column.format_);
  return value.toString();
}

QString DataGrid::editText(const QVariant& value) const {
  if (value.isNull()) return QString();
  if (const EditText& f = defaultEditText()) return f(value);
  // Written as the grid reads it back: no grouping, the installed decimal separator.
  if (value.typeId() == QMetaType::Double)
    return QLocale::c()
        .toString(value.toDouble(), 'f', QLocale::FloatingPointShortest)
        .replace(QLatin1Char('.'), numberSeparators().decimal);
  return value.toString();
}

std::optional<QVariant> DataGrid::readText(const QString& text, FieldType type,
                                           const QString& numberFormat) const {
  // Two empty results must be kept apart: no value at all means the text cannot be read, while an
  // invalid variant means an empty cell. A reader set by the program replaces the rules below
  // altogether.
  if (const TextReader& f = defaultReader()) return f(text, type, numberFormat);
  const QString t = text.trimmed();
  switch (type) {
    case FieldType::Integer:
    case FieldType::Double:
    case FieldType::Bool: {
      // An emptied number cell becomes an empty value, not zero.
      if (t.isEmpty()) return QVariant();
      const std::optional<double> read = ReadNumber(t);
      if (!read) return std::nullopt;
      const double d = *read;
      if (type == FieldType::Double) return QVariant(d);
      if (type == FieldType::Bool) return QVariant(d != 0);
      // A whole number goes on as an integer, 3 as 3. A fraction typed into an integer field, 3.5,
      // stays a double and is not rounded here.
      return d == double(qlonglong(d)) ? QVariant(qlonglong(d)) : QVariant(d);
    }
    case FieldType::Date:
      return t.isEmpty() ? QVariant() : QVariant(text);
    default:
      return QVariant(text);
  }
}

bool DataGrid::writeCell(int row, int col, const QVariant& edited) {
  // Cleared on entry, so closeEditor sees the outcome of this write and not of an earlier one.
  cancelled_ = false;
  if (col < 0 || col >= int(cols_.size())) return false;
  DataGridColumn& c = *cols_[size_t(col)];
  const Recordset::Ptr rs = recordset();
  if (c.sourceColumn_ < 0 || !rs || !rs->isOpen()) return false;
  // A value typed into the add-new line makes its row first. Until the editor has closed the
  // cursor stays where it is (the editor is still open on the line).
  const bool fromAddNew = isAddNewRow(row);
  QScopedValueRollback<bool> pending(writingNew_, fromAddNew);
  std::optional<QScopedValueRollback<bool>> hold;
  // Holds to the end of the method, so the recordset's move onto its new row does not pull the
  // cursor off the line under the open editor.
  if (fromAddNew) hold.emplace(syncing_, true);
  bool ownRow = false;
  if (fromAddNew) {
    if (!startNewRow(col, edited, rs, ownRow)) {
      cancelled_ = true;
      return false;
    }
    // From here on the value is written like one in an existing row, into the row just made.
    row = rs->currentVisibleRow();
  }
  // A refused value: a row the grid started for it is dropped again.
  auto refuse = [&] {
    cancelled_ = true;
    // ownRow is set for rows made by the grid's own AddNew; a row made by the window's hook is
    // left to the window. The edit mode is asked because the row may have been saved or dropped
    // meanwhile.
    if (ownRow && rs->isOpen() && rs->EditMode() == platform::db::adEditAdd) {
      QScopedValueRollback<bool> guard(syncing_, true);
      rs->CancelUpdate();
      newRowMade_ = false;
    }
    return false;
  };
  try {
    {
      QScopedValueRollback<bool> guard(syncing_, true);
      // The field is read and written on the recordset's current row, so the recordset has to
      // stand on the edited row first. A refused move ends in the catch below.
      rs->moveToVisibleRow(row);
    }
    platform::db::Field f = rs->field(c.sourceColumn_);
    QVariant value = edited;
    // Text from an editor is converted to the field's type; a value of another type, set by code,
    // goes on as it is.
    if (edited.typeId() == QMetaType::QString) {
      const std::optional<QVariant> read = readText(edited.toString(), f.Type(), c.format_);
      if (!read) {
        reportError(kTypeMismatch, QStringLiteral("Type mismatch"));
        return refuse();
      }
      value = *read;
    }
    const QVariant old = f.Value();
    bool cancel = false;
    // The hook runs after the conversion and before the write, so it sees the converted value
    // beside the old one and can still cancel.
    if (beforeColUpdate_) beforeColUpdate_(col, old, value, cancel);
    if (cancel) return refuse();
    f.setValue(value);
    // Reached after the field has taken the value; a refused write leaves the flag as it was.
    setDataChanged(true);
  } catch (const DbError& e) {
    reportError(e.number(), e.description());
    return refuse();
  }
  // Raised outside the try block, so a DbError from a handler is not taken for a refusal of a
  // value already written.
  Q_EMIT afterColUpdate(col);
  return true;
}

// Makes the row for a value typed into the add-new line: the window's hook, or the grid's own
// AddNew; true with the recordset on the new row.
bool DataGrid::startNewRow(int col, const QVariant& edited, const Recordset::Ptr& rs,
                           bool& ownRow) {
  try {
    if (addNewHook_) {
      if (!addNewHook_(col, edited)) return false;
    } else {
      rs->AddNew();
      // Set once AddNew has succeeded. If a handler of onAddNew then throws, the catch knows there
      // is a row to drop; if AddNew itself fails there is none.
      ownRow = true;
      Q_EMIT onAddNew();
    }
  } catch (const DbError& e) {
    reportError(e.number(), e.description());
    if (ownRow && rs->isOpen() && rs->EditMode() == platform::db::adEditAdd) rs->CancelUpdate();
    return false;
  }
  // The caller writes into the recordset's current visible row, so a hook that reports success
  // without leaving one counts as a failure.
  if (!rs->isOpen() || rs->currentVisibleRow() < 0) return false;
  // Tells closeEditor to move the cursor from the add-new line onto this row.
  newRowMade_ = true;
  return true;
}

void DataGrid::reportError(int number, const QString& description) {
  // A window connected to the error signal handles the error itself; the message box appears when
  // nothing is connected.
  if (isSignalConnected(QMetaMethod::fromSignal(&DataGrid::error)))
    Q_EMIT error(number, description);
  else
    Dialogs::msgBox(description, vbExclamation);
}

void DataGrid::watchEditor(QWidget* editor) { editor->installEventFilter(this); }

// Gives the key-press hook a typed character; true when the event was replaced or dropped.
bool DataGrid::applyKeyHook(QObject* target, QKeyEvent* event) {
  // Keys without a single character of text, such as the arrows, pass by the hook. Enter and
  // Backspace carry a control character and do reach it. The flag keeps a replaced key from being
  // offered again.
  if (!keyHook_ || inKeyHook_ || event->text().size() != 1) return false;
  const int typed = event->text().at(0).unicode();
  int key = typed;
  {
    QScopedValueRollback<bool> keypad(keypadKey_, event->modifiers().testFlag(Qt::KeypadModifier));
    // The hook answers through the number: left alone the key goes on as typed, 0 drops it, and
    // another code replaces it. keypadKey_ holds for the length of this call.
    keyHook_(key);
  }
  if (key == typed) return false;
  event->accept();
  if (key == 0) return true;
  const QChar ch(key);
  // Qt's codes for letter keys are those of the capitals, so the event for "a" carries the code of
  // "A" and the text "a".
  QKeyEvent replaced(QEvent::KeyPress, ch.toUpper().unicode(), event->modifiers(), QString(ch));
  QScopedValueRollback<bool> guard(inKeyHook_, true);
  // The base class is called directly for the grid. An open editor gets the new event by way of
  // eventFilter, where inKeyHook_ lets it through.
  if (target == this)
    QTableView::keyPressEvent(&replaced);
  else
    QCoreApplication::sendEvent(target, &replaced);
  return true;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
  // Only a plain F2 edits the cell: with Shift, Ctrl or Alt it is the window's command key
  // (the item view would take any F2 as its edit key).
  if (event->key() == Qt::Key_F2 &&
      (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    event->ignore();
    return;
  }
  if (applyKeyHook(this, event)) return;
  // A key that opens an editor is passed on to it: the hook has seen it already.
  QScopedValueRollback<bool> guard(inKeyHook_, true);
  QTableView::keyPressEvent(event);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
  // Open editors take keys without the grid's keyPressEvent, so the hook meets them here.
  // Returning true keeps the original key from the editor.
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched) &&
      applyKeyHook(watched, static_cast<QKeyEvent*>(event)))
    return true;
  return QTableView::eventFilter(watched, event);
}

}  // namespace platform::ui
