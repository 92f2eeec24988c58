#pragma once
// The data control of a window (named "Dat" + table, as DatMov): a connection string, a
// record source, the recordset it shows, caption and tag. Several controls may show one
// recordset. Widgets bind to it with platform::ui::FieldBinding; grids show it through
// RecordsetModel.

#include <QAbstractTableModel>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/db/recordset.h"

namespace platform::db {

class DataControl : public QObject {
  Q_OBJECT
 public:
  explicit DataControl(QObject* parent = nullptr, const QString& name = QString());
  ~DataControl() override;

  QString ConnectionString() const;
  void setConnectionString(const QString& cs);
  QString RecordSource() const;
  void setRecordSource(const QString& sql);
  // A statement whose values are bound to its "?" placeholders: every Refresh binds them
  // again, until another record source is set.
  void setRecordSource(const QString& sql, const QVariantList& params);
  QVariantList RecordSourceParameters() const;
  // A statement a user typed as the record source: while it stays the record source, every
  // Refresh reads it through `reader` (Recordset::setUserReader).
  void setUserRecordSource(const QString& sql, const Connection::Ptr& reader);
  // Opens RecordSource on ConnectionString (a pooled connection) as a new recordset.
  void Refresh();
  Recordset::Ptr recordset() const;
  // Shows a recordset opened elsewhere (the designed "Set Dat.Recordset = rs").
  void setRecordset(const Recordset::Ptr& rs);
  QString Caption() const;
  void setCaption(const QString& c);
  QString Tag() const;
  void setTag(const QString& t);
  bool Enabled() const;
  void setEnabled(bool e);
  // Reports an error of the control (a refused change of a bound field ...) through the error
  // signal. True when the default box is still wanted afterwards (no handler cleared it);
  // the database layer has no box of its own, so that case is a warning in the log.
  bool reportError(int number, const QString& description);
  // Runs a move, save or refresh of the control's rows (`operation`); a database error it
  // raises goes to the error signal with its number and text (reportError) instead of on to
  // the caller. False when the operation failed.
  bool attempt(const std::function<void()>& operation);

 Q_SIGNALS:
  // Forwarded from the recordset shown (willMove: its current row is about to be left).
  void willMove();
  void moveComplete(int reason);
  void recordChangeComplete(int reason);
  void fieldChangeComplete(int column);
  void recordsetChanged();
  void captionChanged(const QString& caption);
  // The control's error event: a change the user made through a bound field was refused by
  // the recordset (the record is locked elsewhere, the recordset is read-only ...), or a
  // move, save or refresh run through attempt() failed, with the designed number and its
  // text. `showBox` comes set; a handler that shows its own box
  // clears it. Connected handlers run directly, in order.
  void error(int number, const QString& description, bool& showBox);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// A table model over a data control's recordset, for grids: one column per field, one row
// per visible row read so far (the rows grow as the recordset reads its statement's rest:
// when the view asks for more, and while the event loop is idle); the grid's current row follows
// the recordset and the other way round through moveTo(). Edits write the field and save the row.
class RecordsetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit RecordsetModel(DataControl* control, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Horizontal header data of a column, any role: a caption (Qt::DisplayRole or EditRole)
  // is shown in place of the field's name. Kept per column position until the recordset
  // shown changes its fields.
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  void setReadOnly(bool readOnly);
  DataControl* control() const;
  // Moves the recordset to a visible row (saving a pending edit); false when that failed.
  bool moveTo(int row);

 Q_SIGNALS:
  // The recordset's current visible row after a move (-1 at BOF/EOF).
  void currentRowChanged(int row);

 private:
  void attach();
  void reset();
  QPointer<DataControl> control_;
  Recordset::Ptr rs_;
  bool readOnly_ = false;
  int rows_ = 0;  // rows as last announced to views
  int cols_ = 0;
  QStringList headerFields_;                 // the fields the header data was set for
  QHash<int, QHash<int, QVariant>> header_;  // column -> role -> value
  QList<QMetaObject::Connection> links_;
};

}  // namespace platform::db
