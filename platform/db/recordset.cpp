/*
 * Runs a statement, keeps its rows in a store with an analysis of its columns, and lets a cursor
 * walk and re-read them; the public recordset and field calls mostly hand over to that cursor. An
 * open expands the source, tries it with the table's key added, reads the first rows, then
 * attaches the store and signals. Stores can be shared by several cursors, so a change to a stored
 * row is passed on to the others by its index in the store. Re-reads match old and new rows by
 * key, and analyses are kept in a cache behind a mutex.
 */
#include "platform/db/recordset.h"

#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>

#include "platform/db/recordset_p.h"
#include "platform/db/sql.h"

namespace platform::db {

using namespace detail;

namespace {

constexpr int kErrOpen = 3705;  // operation not allowed when the object is open

// A lone name, with at most one dot, becomes a statement: " CLIENTI " gives "SELECT * FROM
// CLIENTI". Text with inner blanks, quotes or a second dot does not match and is returned as it
// came, untrimmed.
QString expandSource(const QString& source) {
  static const QRegularExpression bareName(
      QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
  const QString s = source.trimmed();
  if (bareName.match(s).hasMatch()) return QStringLiteral("SELECT * FROM ") + s;
  return source;
}

}  // namespace

namespace detail {

// Compared with the number stored in each cache entry; once they differ, the entry no longer
// counts.
extern std::atomic<int> catalogNamesGeneration;

namespace {

// The analyses of statements over declared tables, by connection kind, catalog and text: a
// statement opened again (a row by key, a line's records) is not analysed again. An analysis
// holds while the declarations and catalogs stay as they were and the statement gives the same
// columns.
struct MetaCache {
  struct Entry {
    std::shared_ptr<const Meta> meta;
    // Field names in the order the statement gave them. The text alone is not enough to tell that
    // a "SELECT *" still gives the same columns.
    QStringList columns;
    int generation = 0;
  };
  QMutex mutex;
  QHash<QString, Entry> entries;
};
// On reaching this number the whole cache is emptied, which needs no record of which entries were
// used last.
constexpr qsizetype kCachedMetas = 512;

MetaCache& metaCache() {
  static MetaCache c;
  return c;
}

// The catalog is part of the key because the same text can name different tables in two catalogs,
// and the carried count because it decides which fields are hidden. The 0x1f separators keep
// neighbouring parts from running together.
QString metaKey(const QString& sql, const Connection& conn, int carriedKeyFields) {
  return QString::number(int(conn.backend())) + QChar(0x1f) + conn.DefaultDatabase() + QChar(0x1f) +
         QString::number(carriedKeyFields) + QChar(0x1f) + sql;
}

QStringList columnsOf(const QSqlRecord& rec) {
  QStringList names;
  names.reserve(rec.count());
  for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
  return names;
}

// Returns null on a miss, on an older generation, or when the columns differ in number, order or
// spelling. An outdated entry is left in place until keepMeta replaces it or clears the cache.
std::shared_ptr<const Meta> cachedMeta(const QString& key, const QSqlRecord& rec) {
  MetaCache& c = metaCache();
  QMutexLocker lock(&c.mutex);
  const auto it = c.entries.constFind(key);
  // The sizes are compared here so that the loop below cannot index past the stored names.
  if (it == c.entries.constEnd() || it->generation != catalogNamesGeneration.load() ||
      it->columns.size() != rec.count())
    return nullptr;
  for (int i = 0; i < rec.count(); ++i)
    if (it->columns[i] != rec.fieldName(i)) return nullptr;
  return it->meta;
}

// The generation comes from the caller, taken before the analysis began. Reading it here instead
// would mark as current an analysis made from declarations that changed while it ran.
void keepMeta(const QString& key, const QSqlRecord& rec, std::shared_ptr<const Meta> meta,
              int generation) {
  MetaCache& c = metaCache();
  QMutexLocker lock(&c.mutex);
  if (c.entries.size() >= kCachedMetas) c.entries.clear();
  c.entries.insert(key, MetaCache::Entry{std::move(meta), columnsOf(rec), generation});
}

}  // namespace

// `sql` with `keys` added at the end of its select list; empty when the statement is not a
// plain "SELECT columns FROM" (a nested statement, no FROM of its own).
QString withCarriedKey(const QString& sql, const QStringList& keys) {
  // With the key CODICE, "SELECT NOME FROM CLIENTI" is cut at " FROM " and becomes "SELECT NOME,
  // CODICE FROM CLIENTI". The keys go last so that the fields the caller asked for keep their
  // indexes.
  const qsizetype from = sql::indexOutsideQuotes(sql, u" FROM ", 0, true);
  if (from < 0) return QString();
  // The search starts at 1 to step over the statement's own SELECT at 0; another one before the
  // FROM means that this FROM may belong to a nested statement.
  if (sql::indexOutsideQuotes(QStringView(sql).left(from), u"SELECT", 1, true) >= 0)
    return QString();
  // The names are put into the text unquoted, so one that is not a plain identifier makes the
  // whole rewrite give up.
  for (const QString& k : keys)
    if (!sql::isIdentifier(k)) return QString();
  return sql.left(from) + QStringLiteral(", ") + keys.join(QStringLiteral(", ")) + sql.mid(from);
}

// Runs the statement and reads its first rows (every row when `whole`); the statement stays
// open for the rest, registered with the connection as a pending reader.
std::shared_ptr<RowStore> Cursor::read(const QString& sql, const QVariantList& params,
                                       const Connection::Ptr& conn,
                                       std::shared_ptr<const Meta> meta, bool whole,
                                       int carriedKeyFields) {
  auto st = std::make_shared<RowStore>();
  st->conn = conn;
  st->reading = std::make_unique<QSqlQuery>(conn->stream(sql, params));
  const QSqlRecord rec = st->reading->record();
  // Declared types serve the analysis alone, so they are not asked for when the caller brings one.
  const QStringList declared = meta ? QStringList() : sqliteDeclaredTypes(*st->reading);
  auto raw = std::make_shared<RawRows>(rec.count());
  // Both members refer to the same row buffer, so the rows read later through one are seen through
  // the other.
  st->raw = raw;
  st->growing = std::move(raw);
  st->readSql = sql;
  st->readParams = params;
  st->precision = st->reading->numericalPrecisionPolicy();
  st->sqliteFirst = conn->backend() == Backend::SQLite;
  st->pgFirst = conn->backend() == Backend::PostgreSQL;
  st->readUpTo(whole ? SIZE_MAX : kFirstRows);
  // Anything the analysis runs on the connection reads the rest first.
  if (st->more()) conn->keepPending(st);
  QString key;
  if (!meta) {
    // The key stays empty when the caller brought an analysis; the block that would store it is
    // then skipped as well.
    key = metaKey(sql, *conn, carriedKeyFields);
    meta = cachedMeta(key, rec);
  }
  if (!meta) {
    // Taken before the analysis, so that a declaration changed meanwhile leaves the new cache
    // entry already out of date.
    const int generation = catalogNamesGeneration.load();
    bool typesPending = false;
    auto made = analyse(sql, rec, *conn, declared, *st->raw, &typesPending);
    if (typesPending && st->more()) {
      // A column's type is that of its first value: find it among all the rows.
      st->readRest();
      // Every row has been read by now, so no type can still be pending and no flag is passed.
      made = analyse(sql, rec, *conn, declared, *st->raw, nullptr);
    }
    // With 5 fields of which 1 is carried, visible becomes 4: the field at index 4 can still serve
    // as key but is left out of the names and the count.
    if (carriedKeyFields > 0) made->visible = int(made->fields.size()) - carriedKeyFields;
    // The cache key leaves out the parameters, so an analysis that rests on the values read would
    // not hold for the next opening with others.
    if (made->fromDeclaration && made->readOnlyWhy.isEmpty()) keepMeta(key, rec, made, generation);
    meta = std::move(made);
  }
  st->meta = std::move(meta);
  return st;
}

// Gives the rows of a re-read the ids their rows had before, found by key, so that
// bookmarks taken before the re-read still lead to the same records.
void Cursor::carryIds(RowStore& fresh, const RowStore& old) {
  const Meta& m = *fresh.meta;
  // Without a key there is nothing to match rows by, and the new rows keep the ids they were read
  // with.
  if (m.keyCols.isEmpty() || old.rows.empty()) return;
  QHash<QString, qint64> ids;
  ids.reserve(qsizetype(old.rows.size()));
  for (size_t i = 0; i < old.rows.size(); ++i)
    if (old.rows[i].state == RowState::Live)
      ids.insert(old.keyText(int(i), m.keyCols), old.rows[i].id);
  // Starting from the larger of the two counters keeps a new row from taking an id that an old
  // bookmark may still name.
  qint64 next = std::max(old.nextId, fresh.nextId);
  // Stays true while each id equals kFirstId plus the row's index, the case in which an id can be
  // worked out without an index.
  bool identity = true;
  for (size_t i = 0; i < fresh.rows.size(); ++i) {
    Row& r = fresh.rows[i];
    auto it = ids.constFind(fresh.keyText(int(i), m.keyCols));
    r.id = it != ids.constEnd() ? it.value() : next++;
    identity = identity && r.id == kFirstId + qint64(i);
  }
  // Matching ids are not enough. If the old counter stood at kFirstId + 5 and 3 rows came back,
  // leaving here would let the next added row take the id of a vanished one; the code goes on and
  // keeps the higher counter.
  if (identity && old.nextId <= kFirstId + qint64(fresh.rows.size())) return;
  fresh.identityIds = false;
  fresh.nextId = next;
  fresh.idIndex.reserve(qsizetype(fresh.rows.size()));
  for (size_t i = 0; i < fresh.rows.size(); ++i) fresh.idIndex.insert(fresh.rows[i].id, int(i));
}

std::shared_ptr<RowStore> Cursor::readRows(const QString& sql, const QVariantList& values,
                                           const Connection::Ptr& conn,
                                           std::shared_ptr<const Meta> meta, bool whole) {
  // A typed statement goes through the user's reader and ignores `whole`, as all its rows have to
  // be read inside that call.
  if (!userReader) return read(sql, values, conn, std::move(meta), whole, carriedKeyFields);
  std::shared_ptr<RowStore> st;
  // Every row is read inside the reader's read: nothing of the statement runs afterwards.
  userReader->userRead(
      sql, [&] { st = read(sql, values, userReader, std::move(meta), true, carriedKeyFields); });
  // read() stored the reader as the connection; the recordset's own one replaces it, because
  // write-backs and ActiveConnection use this member.
  st->conn = conn;
  return st;
}

// Closing the previous rows comes first and may save a pending edit. The new store is attached by
// start(), after the reading has succeeded, so a failed read leaves no half-opened store behind.
void Cursor::open(const QString& src, const Connection::Ptr& conn, int cursor, int lock,
                  const QVariantList& p) {
  if (store) close();
  if (!conn)
    throw DbError(DbErrorKind::Other, err::ObjectClosed,
                  QStringLiteral("The recordset has no connection."), kRecordsetSource);
  QString sqlText = expandSource(src);
  // A statement of one table's columns without its key stays updatable: the key is carried
  // after the fields it shows.
  const QStringList carry = keyToCarry(sqlText, *conn);
  const QString keyed = carry.isEmpty() ? QString() : withCarriedKey(sqlText, carry);
  std::shared_ptr<RowStore> st;
  if (!keyed.isEmpty()) {
    // read() uses this count to hide the added fields. It must be back at 0 before the statement
    // is read as written, or a field the caller asked for would be hidden.
    carriedKeyFields = int(carry.size());
    try {
      st = readRows(keyed, p, conn, nullptr, false);
    } catch (const DbError&) {
      st.reset();  // the statement is read as it was written
    }
    carriedKeyFields = 0;
    // The keyed text is worth keeping when it made the recordset updatable. It then becomes the
    // source, so that a requery gives the same columns as the stored analysis.
    if (st && st->meta->readOnlyWhy.isEmpty())
      sqlText = keyed;
    else
      st.reset();
  }
  if (!st) st = readRows(sqlText, p, conn, nullptr, false);
  start(std::move(st), sqlText, p, cursor, lock);
}

// The store gets no connection, which is what marks it as disconnected for the rest of the code.
// The declared fields are kept, so the recordset can be closed and opened again.
void Cursor::openInMemory() {
  if (store) close();
  if (declaredFields.isEmpty())
    throw DbError(DbErrorKind::Other, criteria::InvalidArgument,
                  QStringLiteral("The recordset has no fields."), kRecordsetSource);
  auto meta = std::make_shared<Meta>();
  for (const FieldMeta& f : declaredFields) meta->addField(f);
  auto st = std::make_shared<RowStore>();
  st->meta = meta;
  start(std::move(st), QString(), {}, adOpenStatic, adLockBatchOptimistic);
}

// Shows the rows of a store just opened from the first one, without filter or sort; the rest of
// a statement read in parts is read while the event loop is idle.
void Cursor::start(std::shared_ptr<RowStore> st, const QString& src, const QVariantList& p,
                   int cursor, int lock) {
  // The signals come last, once store, view and position agree, because a slot may call straight
  // back into the recordset.
  source = src;
  params = p;
  cursorType = cursor;
  lockType = lock;
  filter = criteria::Criteria();
  sortKeys.clear();
  sortText.clear();
  attach(std::move(st));
  rebuildView();
  pos = 0;
  store->readWhenIdle();
  Q_EMIT q_->rowsReset();
  Q_EMIT q_->moveComplete(adRsnMove);
}

// Does nothing on a closed recordset. If saving the pending edit throws, the lines after it are
// not reached and the rows stay attached.
void Cursor::close() {
  if (!store) return;
  if (editMode != adEditNone) {
    // A record still locked was never released by saving: its edit is given up.
    if (holdsLocks())
      cancelUpdate();
    else
      update();
  }
  // Given up after the edit is settled, so that the record is still locked while it is being
  // saved.
  lockOwner.reset();
  detach();
  Q_EMIT q_->rowsReset();
}

// The pending edit is saved before the rows are replaced. Filter and sort are kept, unlike in
// start(), and rebuildView applies them to the new rows; without a connection that rebuild is all
// that happens.
void Cursor::requery() {
  requireOpen();
  if (editMode != adEditNone) update();
  // carryIds looks the new rows up among the old ones, so each old key has to be in the store
  // first.
  if (store->more()) store->readRest();
  if (store->conn) {
    // Bookmarks are carried over by key: every row of the new reading is needed.
    auto fresh = readRows(source, params, store->conn, store->meta, true);
    carryIds(*fresh, *store);
    attach(std::move(fresh));
  }
  rebuildView();
  pos = 0;
  Q_EMIT q_->rowsReset();
  Q_EMIT q_->moveComplete(adRsnRequery);
}

void Cursor::resync() {
  requireCurrent();
  if (!store->conn) return;
  complete();
  const Meta& m = meta();
  if (m.keyCols.isEmpty() || m.table.isEmpty())
    throw DbError::notUpdatable(
        m.readOnlyWhy.isEmpty() ? QStringLiteral("the recordset has no key") : m.readOnlyWhy,
        kRecordsetSource);
  // A new row has nothing in the database to read again, so resyncing it amounts to cancelling it.
  if (editMode == adEditAdd) {
    cancelUpdate();
    return;
  }
  // The typed changes are dropped, not saved, before the row is read; they stay dropped even if
  // the row turns out to be gone.
  editMode = adEditNone;
  edit = QVector<QVariant>();
  const int idx = view[pos];
  QVariantList keys;
  // These are the stored values, so a key typed but not yet saved does not misdirect the look-up.
  for (int c : m.keyCols) keys.append(store->value(idx, c));
  QSqlQuery q = store->conn->exec(
      QStringLiteral("SELECT ") + m.returning + QStringLiteral(" FROM ") + m.table + keyWhere(),
      keys);
  if (!q.next()) throwNoCurrent();
  QVector<QVariant>& v = store->ownValues(idx);
  // Result column j goes to field returningCols[j]: with {0, 2}, the second value lands in field 2
  // and field 1 keeps what it had.
  for (int j = 0; j < m.returningCols.size(); ++j) v[m.returningCols[j]] = q.value(j);
  q.finish();
  Q_EMIT q_->rowChanged(pos);
  Q_EMIT q_->recordChangeComplete(adRsnResynch);
  for (Cursor* c : store->cursors)
    if (c != this) c->otherChanged(idx);
}

namespace {

// A key value to look for among a store's rows: a number compares as a number.
struct KeyValue {
  QVariant value;
  // Meaningful when isNumber is true; converted once per key so that the scan over the rows need
  // not repeat it.
  qlonglong number = 0;
  bool isNumber = false;
};

// Null matches nothing, not even another null. The text "007" equals the number 7 because both
// convert to 7; when either side is no number, the texts are compared regardless of case.
bool sameKey(const QVariant& v, const KeyValue& k) {
  if (v.isNull() || k.value.isNull()) return false;
  bool ok = false;
  const qlonglong x = v.toLongLong(&ok);
  if (ok && k.isNumber) return x == k.number;
  return v.toString().compare(k.value.toString(), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool Cursor::refreshRows(const QVariantList& keys) {
  requireOpen();
  if (!store->conn || userReader) return false;
  const Meta& m = meta();
  // The re-read looks for one value in one column of the statement, hence a single key column;
  // visible >= 0 means the key was carried after the shown fields.
  if (!m.readOnlyWhy.isEmpty() || m.table.isEmpty() || m.keyCols.size() != 1 || m.visible >= 0)
    return false;
  if (editMode != adEditNone) update();
  // A key whose row is still unread would otherwise look unlisted and be added, and then come a
  // second time with the rest of the statement.
  if (store->more()) store->readRest();
  if (store->failure) return false;  // read again whole by Requery
  const int keyCol = m.keyCols.first();
  // Where each key's row is in the store (-1: not listed), in one pass from the newest rows.
  QVector<KeyValue> wanted;
  for (const QVariant& k : keys) {
    KeyValue w{k};
    w.number = k.toLongLong(&w.isNumber);
    wanted.append(w);
  }
  QVector<int> at(keys.size(), -1);
  int missing = int(keys.size());
  // For rows with keys 1 to 5 and wanted keys 5 and 4, the loop stops after two rows with `at`
  // holding 4 and 3.
  for (int idx = int(store->rows.size()) - 1; idx >= 0 && missing > 0; --idx) {
    if (store->rows[size_t(idx)].state != RowState::Live) continue;
    const QVariant k = store->value(idx, keyCol);
    for (int i = 0; i < keys.size(); ++i)
      if (at[i] < 0 && sameKey(k, wanted[i])) {
        at[i] = idx;
        --missing;
        break;
      }
  }
  // Each row through the recordset's own statement, so that a row it would no longer list
  // (or never listed) is treated as Requery would; without its closing order, as one row is
  // read by key and an order there would have the database read every row of it first.
  QString statement = source;
  // With a row limit the order decides which rows are in the result, so it has to stay.
  if (sql::splitRowLimit(source).limit.isEmpty()) {
    qsizetype order = -1;
    for (qsizetype i = sql::indexOutsideQuotes(source, u" ORDER BY ", 0, true); i >= 0;
         i = sql::indexOutsideQuotes(source, u" ORDER BY ", i + 1, true))
      order = i;
    // The last ORDER BY is cut off when no bracket closes after it, as in "SELECT A FROM T ORDER
    // BY A". In "SELECT * FROM (SELECT A FROM T ORDER BY A) X" the cut would lose the bracket, so
    // the text is kept whole.
    if (order >= 0 && !QStringView(source).mid(order).contains(QLatin1Char(')')))
      statement = source.left(order);
  }
  const QString sql = QStringLiteral("SELECT * FROM (") + statement +
                      QStringLiteral(") AS zumel_rows WHERE zumel_rows.") +
                      m.fields[keyCol].sqlColumn + QStringLiteral(" = ?");
  // Prepared once for the store, as its writes are.
  store->useSession();
  // The kept query fits one text; another source or key column means preparing again.
  if (store->refreshSql != sql) store->refresh.reset();
  store->refreshSql = sql;
  if (!m.catalog.isEmpty()) store->conn->ensureAttached(m.catalog);
  if (!store->refresh) {
    auto made = std::make_unique<QSqlQuery>(store->conn->qdb());
    made->setForwardOnly(true);
    made->setNumericalPrecisionPolicy(store->precision);
    // Throws before the query is stored, so a statement that failed to prepare is not taken up by
    // the next call.
    if (!made->prepare(sql)) throw store->conn->translate(made->lastError(), sql);
    store->refresh = std::move(made);
  }
  QSqlQuery& q = *store->refresh;
  const int n = int(m.fields.size());
  for (int i = 0; i < keys.size(); ++i) {
    // The source's own placeholders stand first in the text and the key's last: with two
    // parameters they bind at 0 and 1, and the key at 2.
    int b = 0;
    for (const QVariant& p : params) q.bindValue(b++, p);
    q.bindValue(b, keys[i]);
    if (!q.exec()) throw store->conn->translate(q.lastError(), sql);
    const int idx = at[i];
    if (!q.next()) {
      // Ends the result so that the same prepared query can run for the next key.
      q.finish();
      if (idx < 0) continue;
      // The row is marked, not erased: erasing would shift the indexes held in `at` and in the
      // views of other cursors.
      store->rows[size_t(idx)].state = RowState::Dead;
      for (Cursor* c : store->cursors)
        if (c != this) c->otherDeleted(idx);
      continue;
    }
    QVector<QVariant> v(n);
    for (int j = 0; j < n; ++j) v[j] = q.value(j);
    q.finish();
    if (idx >= 0) {
      store->rows[size_t(idx)].v = std::move(v);
      for (Cursor* c : store->cursors)
        if (c != this) c->otherChanged(idx);
    } else {
      Row row;
      row.v = std::move(v);
      const int added = store->append(std::move(row));
      for (Cursor* c : store->cursors)
        if (c != this) c->otherAdded(added);
    }
  }
  // This cursor's own view is rebuilt once after all keys, while the others were told of each row
  // as it changed.
  rebuildView();
  pos = 0;
  Q_EMIT q_->rowsReset();
  Q_EMIT q_->moveComplete(adRsnRequery);
  return true;
}

}  // namespace detail

// Deriving from Cursor lets the header declare just a name and keep the cursor's details out of
// it.
struct Recordset::Impl : Cursor {
  explicit Impl(Recordset* q) : Cursor(q) {}
};

Recordset::Recordset() : d(std::make_unique<Impl>(this)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header does
// not have.
Recordset::~Recordset() = default;

// The constructor is private, which rules out std::make_shared.
Recordset::Ptr Recordset::create() { return Ptr(new Recordset()); }

void Recordset::Open(const QString& source, const Connection::Ptr& connection, int cursorType,
                     int lockType, const QVariantList& params) {
  d->open(source, connection, cursorType, lockType, params);
}

void Recordset::Open(const QString& source, const QString& connectionString, int cursorType,
                     int lockType, const QVariantList& params) {
  d->open(source, Connection::pooled(connectionString), cursorType, lockType, params);
}

void Recordset::appendField(const QString& name, FieldType type, int size) {
  if (d->store)
    throw DbError(DbErrorKind::Other, kErrOpen,
                  QStringLiteral("Operation is not allowed when the object is open."),
                  kRecordsetSource);
  FieldMeta f;
  f.name = name;
  f.baseColumn = name;
  f.type = type;
  f.size = size;
  d->declaredFields.append(f);
}

void Recordset::setUserReader(const Connection::Ptr& reader) { d->userReader = reader; }
Connection::Ptr Recordset::userReader() const { return d->userReader; }

void Recordset::Open() { d->openInMemory(); }
void Recordset::Close() { d->close(); }
int Recordset::State() const { return d->store ? adStateOpen : adStateClosed; }

bool Recordset::bof() const { return d->bof(); }
bool Recordset::eof() const { return d->eof(); }
void Recordset::MoveFirst() { d->moveFirst(); }
void Recordset::MoveLast() { d->moveLast(); }
void Recordset::MoveNext() { d->moveNext(); }
void Recordset::MovePrevious() { d->movePrevious(); }
void Recordset::Move(long numRecords, const QVariant& start) { d->move(numRecords, start); }

long Recordset::RecordCount() const {
  d->requireOpen();
  // While the statement is still read, every row it gives is visible (a filter, a sort or a
  // change reads the rest first): the statement's count is the answer, without the rows.
  if (d->store->more() && !d->store->failure) {
    // A negative count means the statement cannot tell without its rows; the code then falls
    // through and reads them all.
    const qint64 n = d->store->rowsOfStatement();
    if (n >= 0) return long(n);
  }
  d->complete();
  return d->size();
}
// Unlike RecordCount this reads no further rows, so -1 can turn into a number once the reading has
// ended.
long Recordset::knownRecordCount() const {
  d->requireOpen();
  if (d->store->more()) {
    if (d->store->failure) return -1;
    const qint64 n = d->store->rowsOfStatement();
    return n >= 0 ? long(n) : -1;
  }
  return d->size();
}
long Recordset::AbsolutePosition() const { return d->absolutePosition(); }
void Recordset::setAbsolutePosition(long position) { d->setAbsolutePosition(position); }
QVariant Recordset::Bookmark() const { return d->bookmark(); }
void Recordset::setBookmark(const QVariant& bookmark) { d->setBookmark(bookmark); }

int Recordset::CompareBookmarks(const QVariant& a, const QVariant& b) const {
  d->requireOpen();
  const int pa = d->posOfBookmark(a), pb = d->posOfBookmark(b);
  return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// Stops at the visible count, which leaves a carried key out; a closed recordset gives an empty
// list instead of throwing.
QStringList Recordset::fieldNames() const {
  QStringList names;
  if (!d->store) return names;
  const Meta& m = d->meta();
  for (int i = 0; i < m.visibleCount(); ++i) names.append(m.fields[i].name);
  return names;
}

void Recordset::AddNew() { d->addNew(); }
void Recordset::Update() { d->update(); }
void Recordset::CancelUpdate() { d->cancelUpdate(); }
void Recordset::Delete() { d->deleteRow(); }
int Recordset::EditMode() const {
  d->requireOpen();
  return d->editMode;
}

std::shared_ptr<LockOwner> Recordset::lockOwner() const { return d->lockOwner; }
void Recordset::setLockOwner(std::shared_ptr<LockOwner> owner) { d->lockOwner = std::move(owner); }
LockKey Recordset::recordKey() const { return d->recordKey(); }
void Recordset::setWriteGuard(WriteGuard guard) { writeGuardSlot() = std::move(guard); }

bool Recordset::isUpdatable() const {
  if (!d->store || d->lockType == adLockReadOnly) return false;
  // Without a connection there is no table to write to, so the analysis has no say and edits stay
  // in memory.
  return !d->store->conn || d->meta().readOnlyWhy.isEmpty();
}

QString Recordset::updateTable() const {
  if (!d->store || !d->store->conn || !isUpdatable()) return QString();
  return d->meta().table;
}

QStringList Recordset::keyFields() const { return d->store ? d->meta().keyNames : QStringList(); }

QString Recordset::notUpdatableReason() const {
  if (!d->store) return QStringLiteral("the recordset is closed");
  if (d->lockType == adLockReadOnly) return QStringLiteral("the recordset was opened read-only");
  return d->store->conn ? d->meta().readOnlyWhy : QString();
}

void Recordset::Requery() { d->requery(); }
void Recordset::Resync() { d->resync(); }
bool Recordset::RefreshRows(const QVariantList& keys) { return d->refreshRows(keys); }

void Recordset::Find(const QString& criteria, long skipRecords, int direction,
                     const QVariant& start) {
  d->find(criteria, skipRecords, direction, start);
}

QString Recordset::Filter() const { return d->filter.text(); }
void Recordset::setFilter(const QString& criteria) { d->setFilter(criteria); }
QString Recordset::Sort() const { return d->sortText; }
void Recordset::setSort(const QString& sort) { d->setSort(sort); }

QString Recordset::Source() const { return d->source; }
QVariantList Recordset::parameters() const { return d->params; }
Connection::Ptr Recordset::ActiveConnection() const {
  return d->store ? d->store->conn : Connection::Ptr();
}
int Recordset::CursorType() const { return d->cursorType; }
int Recordset::LockType() const { return d->lockType; }

// The store, and with it the rows, is shared, as is the lock owner. Filter, sort and position are
// not taken over: the clone starts at the first row of an unfiltered view.
Recordset::Ptr Recordset::Clone() {
  d->requireOpen();
  Ptr c = create();
  Cursor& o = *c->d;
  o.source = d->source;
  o.params = d->params;
  o.cursorType = d->cursorType;
  o.lockType = d->lockType;
  o.declaredFields = d->declaredFields;
  o.lockOwner = d->lockOwner;
  o.userReader = d->userReader;
  o.attach(d->store);
  o.rebuildView();
  o.pos = 0;
  return c;
}

Recordset::Ptr Recordset::disconnectedCopy() const {
  d->requireOpen();
  // The copy gets no connection and could not fetch the rest later, so all rows are read now.
  d->complete();
  auto st = std::make_shared<RowStore>();
  const RowStore& src = *d->store;
  st->meta = src.meta;
  st->rows = src.rows;
  st->raw = src.raw;
  // A new row not yet saved is not part of the copy. Marking it keeps the indexes of the other
  // rows, which the copied view and id index rely on.
  for (Row& r : st->rows)
    if (r.state == RowState::Pending) r.state = RowState::Dead;
  st->identityIds = src.identityIds;
  st->idIndex = src.idIndex;
  st->nextId = src.nextId;
  Ptr c = create();
  Cursor& o = *c->d;
  o.source = d->source;
  o.params = d->params;
  o.cursorType = d->cursorType;
  // Read-only stays read-only; any other lock type becomes the batch kind, since edits of the copy
  // are not written to the database.
  o.lockType = d->lockType == adLockReadOnly ? adLockReadOnly : adLockBatchOptimistic;
  o.declaredFields = d->declaredFields;
  o.filter = d->filter;
  o.sortKeys = d->sortKeys;
  o.sortText = d->sortText;
  o.attach(std::move(st));
  // Replaces whatever attach set up, so that the copy shows the rows in the order they have here
  // now.
  o.view = d->view;
  // The unsaved new row is the last of the view. With 3 saved rows and the cursor on the new one
  // at 3, the view shrinks to 3 and the position ends up at EOF.
  if (d->editMode == adEditAdd && !o.view.isEmpty()) o.view.removeLast();
  o.pos = std::clamp(d->pos, -1, int(o.view.size()));
  o.hole = d->hole;
  if (o.view.isEmpty()) o.pos = 0;
  return c;
}

// The order matters: the rest is read while there is still a connection, then the statements are
// dropped before the connection they run on. Clones share the store and become disconnected with
// it.
void Recordset::disconnect() {
  d->requireOpen();
  d->complete();
  d->store->dropStatements();
  d->store->conn.reset();
}

bool Recordset::isDisconnected() const { return d->store && !d->store->conn; }

int Recordset::visibleRowCount() const {
  d->complete();
  return d->store ? d->size() : 0;
}
int Recordset::readRowCount() const { return d->store ? d->size() : 0; }
bool Recordset::hasUnreadRows() const { return d->store && d->store->more(); }
void Recordset::readMoreRows() {
  // Asks for the row just past those read: with 100 rows present, at 0 to 99, it asks for row 100,
  // which brings the next chunk.
  if (d->store) d->ensure(d->size());
}
QVariant Recordset::valueAt(int visibleRow, int column) const {
  return d->valueAt(visibleRow, column);
}
int Recordset::currentVisibleRow() const { return d->onRow() ? d->pos : -1; }
void Recordset::moveToVisibleRow(int visibleRow) {
  d->requireOpen();
  // Moving to the row already current would count as leaving it and save its pending edit, so the
  // call ends here.
  if (d->onRow() && visibleRow == d->pos) return;
  d->setAbsolutePosition(visibleRow + 1);
}

bool Recordset::isFieldWritable(int column) const {
  if (!isUpdatable() || column < 0 || column >= d->meta().fields.size()) return false;
  // A column without a base column, such as a calculated one, cannot be written back; with no
  // connection that does not matter.
  return !d->store->conn || !d->meta().fields[column].baseColumn.isEmpty();
}

// ---------------------------------------------------------------------------------------

QString Field::Name() const {
  rs_->d->requireOpen();
  return rs_->d->meta().fields[col_].name;
}
QVariant Field::Value() const { return rs_->d->value(col_); }
void Field::setValue(const QVariant& v) {
  // Checked before the value reaches the cursor, so a refused text does not start an edit.
  refuseNulText(v, Name(), kRecordsetSource);
  rs_->d->setValue(col_, v);
}
QVariant Field::OriginalValue() const { return rs_->d->originalValue(col_); }
FieldType Field::Type() const {
  rs_->d->requireOpen();
  return rs_->d->meta().fields[col_].type;
}
int Field::DefinedSize() const {
  rs_->d->requireOpen();
  return rs_->d->meta().fields[col_].size;
}

int Fields::Count() const { return rs_->d->store ? rs_->d->meta().visibleCount() : 0; }

Field Fields::operator[](int index) const {
  rs_->d->requireOpen();
  // The visible count is the limit, so a carried key cannot be reached by index.
  if (index < 0 || index >= rs_->d->meta().visibleCount())
    throw DbError::itemNotFound(QString::number(index), kRecordsetSource);
  return Field(rs_, index);
}

Field Fields::operator[](const QString& name) const {
  rs_->d->requireOpen();
  const int i = rs_->d->meta().indexOf(name);
  if (i < 0) throw DbError::itemNotFound(name, kRecordsetSource);
  return Field(rs_, i);
}

Field Fields::operator[](const char* name) const {
  rs_->d->requireOpen();
  const int i = rs_->d->meta().indexOf(name);
  if (i < 0) throw DbError::itemNotFound(QString::fromUtf8(name), kRecordsetSource);
  return Field(rs_, i);
}

// A closed recordset answers -1 here, where the index operators throw.
int Fields::indexOf(const QString& name) const {
  return rs_->d->store ? rs_->d->meta().indexOf(name) : -1;
}

}  // namespace platform::db
