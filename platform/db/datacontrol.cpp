/*
 * Runs a control that holds a connection string and a statement, opens them as a recordset and
 * forwards that recordset's signals, and a table model that shows the same recordset to grid
 * views. Refresh() builds a new recordset and hands it to setRecordset(), whose recordsetChanged
 * signal makes each attached model drop its old links and start again in attach(). From then on
 * the model follows the recordset by signals, and edits made in a grid go back through setData()
 * as a move, a field write and a save. Database errors leave Refresh() as exceptions unless it is
 * run through attempt(), while the model catches them in its own calls and logs them.
 */
#include "platform/db/datacontrol.h"

#include <QMetaMethod>
#include <QtDebug>

#include "platform/db/dberror.h"

namespace platform::db {

// ---------------------------------------------------------------------------------------
// DataControl

struct DataControl::Impl {
  QString connectionString;
  QString recordSource;
  QVariantList params;  // bound to the record source's placeholders
  QString caption;
  QString tag;
  bool enabled = true;
  Recordset::Ptr rs;
  QList<QMetaObject::Connection> links;
  // Compared with recordSource at each Refresh to decide whether userReader still applies.
  QString userSource;  // the user's statement read through userReader
  Connection::Ptr userReader;
};

DataControl::DataControl(QObject* parent, const QString& name)
    : QObject(parent), d(std::make_unique<Impl>()) {
  setObjectName(name);
}

DataControl::~DataControl() {
  // The recordset is shared and may outlive this control, so its signals are cut before the
  // members they would reach are destroyed.
  for (const auto& c : d->links) QObject::disconnect(c);
}

QString DataControl::ConnectionString() const { return d->connectionString; }
void DataControl::setConnectionString(const QString& cs) { d->connectionString = cs; }
QString DataControl::RecordSource() const { return d->recordSource; }
// Passing an empty list also drops the values bound for an earlier statement.
void DataControl::setRecordSource(const QString& sql) { setRecordSource(sql, {}); }
void DataControl::setRecordSource(const QString& sql, const QVariantList& params) {
  d->recordSource = sql;
  d->params = params;
}
QVariantList DataControl::RecordSourceParameters() const { return d->params; }

void DataControl::setUserRecordSource(const QString& sql, const Connection::Ptr& reader) {
  d->recordSource = sql;
  // Values left from an earlier parameterised source must not be bound to this statement.
  d->params.clear();
  d->userSource = sql;
  d->userReader = reader;
}

// The new recordset replaces the shown one only as the last step, so an exception from Update() or
// Open() leaves the old rows on display.
void DataControl::Refresh() {
  // A pending edit of the rows shown is saved first, as a move would.
  if (d->rs && d->rs->isOpen()) d->rs->Update();
  // A fresh object is opened instead of reusing the old one, because other controls may still be
  // showing that one.
  Recordset::Ptr rs = Recordset::create();
  // The reader serves only the exact text it was given with. Once a Refresh finds a different
  // source the reader is dropped, and setting the old text again does not bring it back.
  if (d->userReader && d->recordSource == d->userSource)
    rs->setUserReader(d->userReader);
  else
    d->userReader.reset();
  rs->Open(d->recordSource, d->connectionString, adOpenKeyset, adLockOptimistic, d->params);
  setRecordset(rs);
}

Recordset::Ptr DataControl::recordset() const { return d->rs; }

void DataControl::setRecordset(const Recordset::Ptr& rs) {
  // Old links go first, even when the same recordset is set again; otherwise each of its signals
  // would be forwarded twice.
  for (const auto& c : d->links) QObject::disconnect(c);
  d->links.clear();
  d->rs = rs;
  if (rs) {
    Recordset* r = rs.get();
    d->links << connect(r, &Recordset::willMove, this, &DataControl::willMove)
             << connect(r, &Recordset::moveComplete, this, &DataControl::moveComplete)
             << connect(r, &Recordset::recordChangeComplete, this,
                        &DataControl::recordChangeComplete)
             << connect(r, &Recordset::fieldChangeComplete, this,
                        &DataControl::fieldChangeComplete);
  }
  // Emitted for a null recordset too, so that attached models empty themselves.
  Q_EMIT recordsetChanged();
}

QString DataControl::Caption() const { return d->caption; }
void DataControl::setCaption(const QString& c) {
  // An unchanged caption emits nothing, which also stops two sides that update each other from
  // looping.
  if (c == d->caption) return;
  d->caption = c;
  Q_EMIT captionChanged(c);
}
QString DataControl::Tag() const { return d->tag; }
void DataControl::setTag(const QString& t) { d->tag = t; }
bool DataControl::Enabled() const { return d->enabled; }

// Handlers receive showBox by reference and may clear it. With no handler connected it stays true,
// so the error is logged and true is returned.
bool DataControl::reportError(int number, const QString& description) {
  bool showBox = true;
  if (isSignalConnected(QMetaMethod::fromSignal(&DataControl::error)))
    Q_EMIT error(number, description, showBox);
  if (showBox) qWarning("%s: %d %s", qPrintable(objectName()), number, qPrintable(description));
  return showBox;
}
void DataControl::setEnabled(bool e) { d->enabled = e; }

// Only DbError is turned into the error signal; any other exception still reaches the caller.
bool DataControl::attempt(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const DbError& e) {
    reportError(e.number(), e.description());
    return false;
  }
}

// ---------------------------------------------------------------------------------------
// RecordsetModel

RecordsetModel::RecordsetModel(DataControl* control, QObject* parent)
    : QAbstractTableModel(parent), control_(control) {
  if (control) connect(control, &DataControl::recordsetChanged, this, &RecordsetModel::attach);
  // The control may already show a recordset, for which no recordsetChanged will come. A null
  // control gives an empty model.
  attach();
}

// Takes the counts afresh between the begin and end calls, as Qt requires when the whole shape of
// a model changes. A closed recordset counts as zero columns.
void RecordsetModel::reset() {
  beginResetModel();
  rows_ = rs_ ? rs_->readRowCount() : 0;
  cols_ = rs_ && rs_->isOpen() ? rs_->fields().Count() : 0;
  // Captions set for the columns stay while the same fields are shown.
  if (!header_.isEmpty() && (!rs_ || rs_->fieldNames() != headerFields_)) header_.clear();
  endResetModel();
}

// Moves the model's links to the control's present recordset. The counts rows_ and cols_ hold what
// views have been told, so each handler changes rows_ only inside the matching begin/end pair.
void RecordsetModel::attach() {
  for (const auto& c : links_) QObject::disconnect(c);
  links_.clear();
  rs_ = control_ ? control_->recordset() : Recordset::Ptr();
  if (rs_) {
    Recordset* r = rs_.get();
    links_ << connect(r, &Recordset::rowsReset, this, &RecordsetModel::reset)
           << connect(r, &Recordset::rowChanged, this,
                      [this](int row) {
                        // A row not yet announced to views, or a model without columns, has no
                        // valid index to report.
                        if (row >= 0 && row < rows_ && cols_ > 0)
                          Q_EMIT dataChanged(index(row, 0), index(row, cols_ - 1));
                      })
           << connect(r, &Recordset::rowInserted, this,
                      [this](int row) {
                        beginInsertRows(QModelIndex(), row, row);
                        ++rows_;
                        endInsertRows();
                      })
           << connect(r, &Recordset::rowsAppended, this,
                      [this](int, int last) {
                        // Rows up to `last` may have been announced already, for instance by a
                        // reset. With rows_ at 100, a last of 99 is ignored, while a last of 149
                        // inserts rows 100 to 149 and makes rows_ 150.
                        if (last < rows_) return;
                        beginInsertRows(QModelIndex(), rows_, last);
                        rows_ = last + 1;
                        endInsertRows();
                      })
           << connect(r, &Recordset::rowRemoved, this,
                      [this](int row) {
                        beginRemoveRows(QModelIndex(), row, row);
                        --rows_;
                        endRemoveRows();
                      })
           << connect(r, &Recordset::moveComplete, this,
                      [this](int) { Q_EMIT currentRowChanged(rs_->currentVisibleRow()); });
  }
  reset();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so any valid parent counts zero.
  return parent.isValid() ? 0 : rows_;
}

bool RecordsetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && rs_ && rs_->hasUnreadRows();
}

void RecordsetModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !rs_) return;
  try {
    // The new rows are not counted here: the rowsAppended handler announces them.
    rs_->readMoreRows();
  } catch (const DbError& e) {
    qWarning("RecordsetModel: %s", e.what());
  }
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_;
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
  if (!rs_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return QVariant();
  return rs_->valueAt(index.row(), index.column());
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    const auto col = header_.constFind(section);
    if (col != header_.constEnd()) {
      // Captions are stored under DisplayRole whichever of the two roles set them, so a request
      // for EditRole must look there as well.
      const int key = role == Qt::EditRole ? int(Qt::DisplayRole) : role;
      const auto v = col->constFind(key);
      if (v != col->constEnd()) return *v;
    }
  }
  if (role != Qt::DisplayRole) return QVariant();
  // Row headers count from 1: section 0 shows 1.
  if (orientation == Qt::Vertical) return section + 1;
  if (!rs_) return QVariant();
  const QStringList names = rs_->fieldNames();
  return section >= 0 && section < names.size() ? QVariant(names[section]) : QVariant();
}

bool RecordsetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= cols_) return false;
  // The field names are noted with the first entry only; reset() compares them later to decide
  // whether the captions still belong to these columns.
  if (header_.isEmpty()) headerFields_ = rs_ ? rs_->fieldNames() : QStringList();
  header_[section][role == Qt::EditRole ? int(Qt::DisplayRole) : role] = value;
  Q_EMIT headerDataChanged(orientation, section, section);
  return true;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (!readOnly_ && rs_ && rs_->isFieldWritable(index.column())) f |= Qt::ItemIsEditable;
  return f;
}

// Emits no dataChanged itself; views hear of the change through the rowChanged link made in
// attach().
bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!rs_ || !index.isValid() || role != Qt::EditRole || readOnly_) return false;
  try {
    // The move must come first, since the field is then written on the recordset's current row.
    rs_->moveToVisibleRow(index.row());
    rs_->field(index.column()).setValue(value);
    rs_->Update();
    return true;
  } catch (const DbError& e) {
    // The edit stays pending in the recordset, so nothing typed is lost.
    qWarning("RecordsetModel: %s", e.what());
    return false;
  }
}

void RecordsetModel::setReadOnly(bool readOnly) { readOnly_ = readOnly; }

DataControl* RecordsetModel::control() const { return control_; }

bool RecordsetModel::moveTo(int row) {
  if (!rs_) return false;
  try {
    rs_->moveToVisibleRow(row);
    return true;
  } catch (const DbError& e) {
    qWarning("RecordsetModel: %s", e.what());
    return false;
  }
}

}  // namespace platform::db
