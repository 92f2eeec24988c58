// A recordset's edits and their writes: AddNew, Update, CancelUpdate and Delete through the
// declared key, the write guard of the record locks, and the undo of saves rolled back.
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>

#include "platform/db/recordset_p.h"

namespace platform::db::detail {

namespace {

QVariant coerce(const QVariant& v, FieldType type) {
  if (v.isNull()) return QVariant();
  const int id = v.typeId();
  switch (type) {
    case FieldType::Text:
      if (id == QMetaType::QString || id == QMetaType::QByteArray) return v;
      return v.toString();
    case FieldType::Integer:
      if (id == QMetaType::LongLong) return v;
      if (id == QMetaType::QString) {
        bool ok = false;
        const QString s = v.toString().trimmed();
        const qlonglong n = s.toLongLong(&ok);
        if (ok) return n;
        const double d = QLocale::c().toDouble(s, &ok);
        if (ok) return d;
        return v;
      }
      if (id == QMetaType::Bool || criteria::isNumeric(v)) {
        if (id == QMetaType::Double || id == QMetaType::Float) return v;
        return v.toLongLong();
      }
      return v;
    case FieldType::Double:
      if (id == QMetaType::Double) return v;
      if (id == QMetaType::QString) {
        bool ok = false;
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        return ok ? QVariant(d) : v;
      }
      if (criteria::isNumeric(v)) return v.toDouble();
      return v;
    default:
      return v;
  }
}

// Flags are integers in the tables: a bool goes in as 1/0 on both backends.
inline void bind(QSqlQuery& q, int pos, const QVariant& v) {
  if (v.typeId() == QMetaType::Bool)
    q.bindValue(pos, v.toBool() ? 1 : 0);
  else
    q.bindValue(pos, v);
}

// A SQLite connection outside a transaction of its own that a failed statement left inside
// one (a commit that failed when the statement ended) is rolled back, so that nothing of the
// failed write stays and later statements do not join it.
void endStrayTransaction(Connection& conn) {
  if (conn.backend() != Backend::SQLite || conn.transactionLevel() > 0 || !conn.isOpen()) return;
  const QVariant h = conn.qdb().driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return;
  sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
  if (!db || sqlite3_get_autocommit(db)) return;
  try {
    conn.Execute(QStringLiteral("ROLLBACK"));
  } catch (const DbError&) {
  }
}

// The condition of a write that checks a record lock itself (PostgreSQL): a shared take of the
// advisory lock, given back at once, succeeds only while no session holds the lock. The
// uncorrelated subquery runs once, before the row is written.
QString lockFreeCondition() {
  return QStringLiteral(
      " AND (SELECT CASE WHEN pg_try_advisory_lock_shared(CAST(? AS bigint)) THEN "
      "pg_advisory_unlock_shared(CAST(? AS bigint)) ELSE false END)");
}

void bindLockKey(QSqlQuery& q, int at, qint64 key) {
  q.bindValue(at, key);
  q.bindValue(at + 1, key);
}

// Runs a write of the current row (`run(checked)` gives the rows written), first with the
// record-lock condition when the guard left it to the statement. A row so left unwritten is
// held by somebody (`refused` throws) or gone; when nobody holds it now it is written as usual.
template <typename Run>
int writeChecked(const Recordset::WriteCheck& check, Run run) {
  if (check.advisoryKey) {
    if (const int affected = run(true); affected > 0) return affected;
    if (check.refused) check.refused();
  }
  return run(false);
}

}  // namespace

Recordset::WriteGuard& writeGuardSlot() {
  static Recordset::WriteGuard guard;
  return guard;
}

void Cursor::checkWritable(int col) const {
  if (lockType == adLockReadOnly)
    throw DbError::notUpdatable(QStringLiteral("the recordset was opened read-only"),
                                kRecordsetSource);
  if (!store->conn) return;
  if (!meta().readOnlyWhy.isEmpty())
    throw DbError::notUpdatable(meta().readOnlyWhy, kRecordsetSource);
  if (col >= 0 && meta().fields[col].baseColumn.isEmpty())
    throw DbError::notUpdatable(QStringLiteral("the field %1 is not a column of the table %2")
                                    .arg(meta().fields[col].name, meta().table),
                                kRecordsetSource);
}

void Cursor::setValue(int col, const QVariant& v) {
  requireCurrent();
  checkWritable(col);
  const int n = int(meta().fields.size());
  if (editMode == adEditNone) {
    edit = store->values(view.at(pos));
    changed.fill('\0', n);
    editMode = adEditInProgress;
  }
  edit[col] = coerce(v, meta().fields[col].type);
  changed[col] = '\1';
  Q_EMIT q_->fieldChangeComplete(col);
  Q_EMIT q_->rowChanged(pos);
}

LockKey Cursor::keyOfRow(int idx) const {
  const Meta& m = meta();
  QList<QVariant> values;
  values.reserve(m.keyCols.size());
  for (int c : m.keyCols) values << store->value(idx, c);
  const QString catalog =
      m.catalog.isEmpty() && store->conn ? store->conn->DefaultDatabase().trimmed() : m.catalog;
  return LockKey{catalog, m.bareTable, LockKey::keyText(values)};
}

LockKey Cursor::recordKey() {
  requireCurrent();
  const Meta& m = meta();
  if (!store->conn || !m.readOnlyWhy.isEmpty() || m.keyCols.isEmpty())
    throw DbError::notUpdatable(m.readOnlyWhy.isEmpty()
                                    ? QStringLiteral("the recordset writes no table back")
                                    : m.readOnlyWhy,
                                kRecordsetSource);
  return keyOfRow(view.at(pos));
}

// Asks the write guard before the current row, read from the database, is written back.
Recordset::WriteCheck Cursor::guardWrite() {
  const Recordset::WriteGuard& guard = writeGuardSlot();
  if (!guard || !store->conn) return {};
  Recordset::WriteCheck check = guard(*q_);
  if (store->conn->backend() != Backend::PostgreSQL) check.advisoryKey.reset();
  return check;
}

void Cursor::addNew() {
  requireOpen();
  checkWritable(-1);
  complete();  // a new row follows every row read
  if (editMode != adEditNone) update();
  addPrevPos = pos;
  addPrevHole = hole;
  Row r;
  r.state = RowState::Pending;
  const int idx = store->append(std::move(r));
  appendToView(idx);
  pos = size() - 1;
  hole = false;
  editMode = adEditAdd;
  const int n = int(meta().fields.size());
  edit = QVector<QVariant>(n);
  changed.fill('\0', n);
  Q_EMIT q_->rowInserted(pos);
  Q_EMIT q_->moveComplete(adRsnMove);
}

Stmt& Cursor::statement(std::vector<Stmt>& list, const std::function<QString(Stmt&)>& build,
                        bool checked) {
  store->useSession();
  for (Stmt& s : list) {
    if (s.mask == changed && s.checked == checked) {
      store->prepare(s.q, s.sql);
      return s;
    }
  }
  Stmt s;
  s.mask = changed;
  s.checked = checked;
  s.sql = build(s);
  store->prepare(s.q, s.sql);
  list.push_back(std::move(s));
  return list.back();
}

// Whether a column is the table's INTEGER PRIMARY KEY (SQLite's row id under another name).
bool Cursor::isRowIdAlias(const Meta& m, const QString& column) {
  const QVector<ColumnInfo> cols = introspect(*store->conn, m.catalog, m.bareTable);
  int keys = 0;
  bool found = false;
  for (const ColumnInfo& c : cols) {
    if (!c.key) continue;
    ++keys;
    found =
        found || (c.raw.compare(column, Qt::CaseInsensitive) == 0 && c.type == FieldType::Integer &&
                  c.typeName.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
  }
  return found && keys == 1;
}

[[noreturn]] void Cursor::failed(std::vector<Stmt>& list, Stmt& s) {
  const DbError e = store->conn->translate(s.q->lastError(), s.sql);
  s.q->finish();
  endStrayTransaction(*store->conn);
  failedWith(list, s, e);
}

[[noreturn]] void Cursor::failedWith(std::vector<Stmt>& list, Stmt& s, const DbError& e) {
  // Drop the statement: after a lost connection it would stay unusable.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (&*it == &s) {
      list.erase(it);
      break;
    }
  }
  throw e;
}

// INSERT of the assigned columns; the key the database assigns and the defaults of the
// columns not assigned come back through RETURNING.
void Cursor::insertRow() {
  const Meta& m = meta();
  const int n = int(m.fields.size());
  Stmt& s = statement(store->inserts, [&](Stmt& st) {
    QString cols, marks, ret;
    for (int i = 0; i < n; ++i) {
      const QString& column = m.fields[i].sqlColumn;
      if (column.isEmpty()) continue;
      if (!changed[i]) {
        if (!ret.isEmpty()) ret += QStringLiteral(", ");
        ret += column;
        st.returned.append(i);
        continue;
      }
      if (!cols.isEmpty()) {
        cols += QStringLiteral(", ");
        marks += QStringLiteral(", ");
      }
      cols += column;
      marks += QLatin1Char('?');
    }
    QString sqlText = QStringLiteral("INSERT INTO ") + m.table;
    if (cols.isEmpty())
      sqlText += QStringLiteral(" DEFAULT VALUES");
    else
      sqlText +=
          QStringLiteral(" (") + cols + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    // SQLite buffers RETURNING rows in a temporary table: when the columns left out are the
    // row id key and columns whose declared default is Null, the row id is enough.
    if (store->conn->backend() == Backend::SQLite) {
      int identity = -1;
      bool plain = true;
      for (int f : st.returned) {
        if (m.fields[f].identity && identity < 0)
          identity = f;
        else if (!m.fields[f].nullDefault)
          plain = false;
      }
      if (plain && identity >= 0 && !isRowIdAlias(m, m.fields[identity].baseColumn)) plain = false;
      if (plain) {
        st.returned.clear();
        st.lastIdField = identity;
        ret.clear();
      }
    }
    if (!ret.isEmpty()) sqlText += QStringLiteral(" RETURNING ") + ret;
    return sqlText;
  });
  QSqlQuery& q = *s.q;
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (changed[i]) bind(q, k++, edit.at(i));
  if (!q.exec()) failed(store->inserts, s);
  // The typed values stay in the edit until the row is final: a failure below (only a
  // statement that returns rows can fail after it ran) leaves the new row pending with
  // them, and without a key.
  QVector<QVariant> values = s.returned.isEmpty() ? std::move(edit) : edit;
  if (s.lastIdField >= 0) values[s.lastIdField] = q.lastInsertId().toLongLong();
  if (!s.returned.isEmpty()) {
    if (q.next()) {
      const int rc = int(s.returned.size());
      for (int j = 0; j < rc; ++j) values[s.returned[j]] = q.value(j);
    }
    // Outside a transaction SQLite commits the insert only when its statement runs to the
    // end: a commit refused there (the file busy, the disk full) is the insert's failure,
    // and the key it returned will be given to another row.
    while (q.next()) {
    }
    if (q.lastError().isValid()) {
      const DbError e = store->conn->translate(q.lastError(), s.sql);
      q.finish();
      endStrayTransaction(*store->conn);
      failedWith(store->inserts, s, e);
    }
  }
  q.finish();
  edit = QVector<QVariant>();
  Row& row = currentRow();
  row.v = std::move(values);
  row.state = RowState::Live;
}

void Cursor::updateRow() {
  const Recordset::WriteCheck check = guardWrite();
  const Meta& m = meta();
  const int n = int(m.fields.size());
  const int idx = view.at(pos);
  auto run = [&](bool checked) {
    Stmt& s = statement(
        store->updates,
        [&](Stmt&) -> QString {
          QString sets;
          for (int i = 0; i < n; ++i) {
            if (!changed[i]) continue;
            if (!sets.isEmpty()) sets += QStringLiteral(", ");
            sets += m.fields[i].sqlColumn + QStringLiteral(" = ?");
          }
          return QStringLiteral("UPDATE ") + m.table + QStringLiteral(" SET ") + sets + keyWhere() +
                 (checked ? lockFreeCondition() : QString());
        },
        checked);
    QSqlQuery& q = *s.q;
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (changed[i]) bind(q, k++, edit.at(i));
    for (int c : m.keyCols) bind(q, k++, store->value(idx, c));
    if (checked) bindLockKey(q, k, *check.advisoryKey);
    if (!q.exec()) failed(store->updates, s);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
  };
  if (writeChecked(check, run) == 0)
    throw DbError(DbErrorKind::RecordGone, err::RecordGone,
                  QStringLiteral("The row was deleted or changed by another user: nothing was "
                                 "saved."),
                  kRecordsetSource);
  applyEdit(idx);
}

QString Cursor::keyWhere() const {
  QString w = QStringLiteral(" WHERE ");
  const Meta& m = meta();
  for (int i = 0; i < m.keyCols.size(); ++i) {
    if (i) w += QStringLiteral(" AND ");
    w += m.fields[m.keyCols[i]].sqlColumn + QStringLiteral(" = ?");
  }
  return w;
}

void Cursor::applyEdit(int idx) {
  // The edit began as a copy of the whole row: a row as read takes it as its values.
  if (store->asRead(idx) && edit.size() == store->raw->columns()) {
    store->rows[size_t(idx)].v = edit;
    return;
  }
  QVector<QVariant>& v = store->ownValues(idx);
  const int n = int(changed.size());
  for (int i = 0; i < n; ++i)
    if (changed[i]) v[i] = edit.at(i);
}

void Cursor::update() {
  requireOpen();
  if (editMode == adEditNone) return;
  complete();  // the write runs on the connection
  const bool adding = editMode == adEditAdd;
  if (store->conn) {
    // Only a save inside a transaction can be undone later, by its rollback.
    const bool inTransaction = store->conn->transactionLevel() > 0;
    SavedEdit saved;
    if (inTransaction) saved = savedEdit();
    if (adding)
      insertRow();
    else
      updateRow();
    if (inTransaction) undoOnRollback(std::move(saved));
  } else {
    if (adding) {
      Row& row = currentRow();
      row.v = std::move(edit);
      row.state = RowState::Live;
    } else {
      applyEdit(view.at(pos));
    }
  }
  editMode = adEditNone;
  edit = QVector<QVariant>();
  const int idx = view[pos];
  Q_EMIT q_->rowChanged(pos);
  Q_EMIT q_->recordChangeComplete(adding ? adRsnAddNew : adRsnUpdate);
  for (Cursor* c : store->cursors)
    if (c != this) adding ? c->otherAdded(idx) : c->otherChanged(idx);
}

SavedEdit Cursor::savedEdit() {
  SavedEdit sv;
  sv.idx = view[pos];
  // A row as read keeps its values in the read (a save gives the row values of its own): its
  // undo only gives those up again.
  if (!store->asRead(sv.idx)) sv.values = store->rows[size_t(sv.idx)].v;
  sv.state = currentRow().state;
  sv.mode = editMode;
  sv.edit = edit;
  sv.changed = changed;
  sv.addPrevPos = addPrevPos;
  sv.addPrevHole = addPrevHole;
  return sv;
}

// Keeps a save for its transaction's end; the cursor waits once per transaction.
void Cursor::undoOnRollback(SavedEdit saved) {
  if (undoConn != store->conn.get()) {
    undo.clear();
    undoConn = store->conn.get();
    std::weak_ptr<Recordset> self = q_->weak_from_this();
    std::weak_ptr<RowStore> rows = store;
    Cursor* cursor = this;
    store->conn->onTransactionEnd([self, rows, cursor](bool committed) {
      const std::shared_ptr<Recordset> alive = self.lock();
      if (!alive) return;
      std::vector<SavedEdit> saves;
      saves.swap(cursor->undo);
      cursor->undoConn = nullptr;
      const std::shared_ptr<RowStore> st = rows.lock();
      if (committed || !st) return;
      for (auto it = saves.rbegin(); it != saves.rend(); ++it) cursor->undoSave(st.get(), *it);
    });
  }
  undo.push_back(std::move(saved));
}

// The transaction a save was written in was rolled back: the row is as before the save and,
// when nothing else is being edited, the save's edit is pending again on the current row.
void Cursor::undoSave(RowStore* st, const SavedEdit& sv) {
  if (store.get() != st || sv.idx < 0 || sv.idx >= int(st->rows.size())) return;
  Row& row = st->rows[size_t(sv.idx)];
  if (row.state == RowState::Dead) return;  // deleted since, in the same transaction
  const bool adding = sv.mode == adEditAdd;
  row.v = sv.values;
  row.state = sv.state;
  if (adding) {
    for (Cursor* c : st->cursors)
      if (c != this) c->otherDeleted(sv.idx);
  } else {
    for (Cursor* c : st->cursors)
      if (c != this) c->otherChanged(sv.idx);
  }
  const int p = posOf(sv.idx);
  if (p >= 0 && editMode == adEditNone) {
    pos = p;
    hole = false;
    editMode = sv.mode;
    edit = sv.edit;
    changed = sv.changed;
    addPrevPos = sv.addPrevPos;
    addPrevHole = sv.addPrevHole;
  } else if (adding && p >= 0) {
    row.state = RowState::Dead;
    removeFromView(p);
    if (p < pos) --pos;
  }
  Q_EMIT q_->rowsReset();
  Q_EMIT q_->moveComplete(adRsnMove);
}

void Cursor::cancelUpdate() {
  requireOpen();
  if (editMode == adEditNone) return;
  if (editMode == adEditInProgress) {
    editMode = adEditNone;
    edit = QVector<QVariant>();
    Q_EMIT q_->rowChanged(pos);
    Q_EMIT q_->recordChangeComplete(adRsnUndoUpdate);
    return;
  }
  dropPendingRow();
  pos = addPrevPos;
  hole = addPrevHole;
  Q_EMIT q_->recordChangeComplete(adRsnUndoAddNew);
  Q_EMIT q_->moveComplete(adRsnMove);
}

void Cursor::dropPendingRow() {
  currentRow().state = RowState::Dead;
  const int p = pos;
  removeFromView(p);
  editMode = adEditNone;
  edit = QVector<QVariant>();
  Q_EMIT q_->rowRemoved(p);
}

void Cursor::deleteRow() {
  requireCurrent();
  checkWritable(-1);
  complete();
  if (editMode == adEditAdd) {
    dropPendingRow();
    pos = size();
    hole = true;
    Q_EMIT q_->recordChangeComplete(adRsnDelete);
    return;
  }
  Row& row = currentRow();
  if (store->conn) {
    const Recordset::WriteCheck check = guardWrite();
    const Meta& m = meta();
    store->useSession();
    auto run = [&](bool checked) {
      std::unique_ptr<QSqlQuery>& stmt = checked ? store->checkedDel : store->del;
      QString& sql = checked ? store->checkedDelSql : store->delSql;
      if (!stmt)
        sql = QStringLiteral("DELETE FROM ") + m.table + keyWhere() +
              (checked ? lockFreeCondition() : QString());
      QSqlQuery& q = store->prepare(stmt, sql);
      int k = 0;
      for (int c : m.keyCols) bind(q, k++, store->value(view.at(pos), c));
      if (checked) bindLockKey(q, k, *check.advisoryKey);
      if (!q.exec()) {
        const DbError e = store->conn->translate(q.lastError(), sql);
        stmt.reset();
        throw e;
      }
      const int affected = q.numRowsAffected();
      q.finish();
      return affected;
    };
    if (writeChecked(check, run) == 0)
      throw DbError(DbErrorKind::RecordGone, err::RecordGone,
                    QStringLiteral("The row was already deleted by another user."),
                    kRecordsetSource);
  }
  editMode = adEditNone;
  edit = QVector<QVariant>();
  row.state = RowState::Dead;
  const int idx = view[pos];
  const int p = pos;
  removeFromView(p);
  hole = true;
  Q_EMIT q_->rowRemoved(p);
  Q_EMIT q_->recordChangeComplete(adRsnDelete);
  for (Cursor* c : store->cursors)
    if (c != this) c->otherDeleted(idx);
}

}  // namespace platform::db::detail
