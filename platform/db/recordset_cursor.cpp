// A recordset's view over its rows: moves, bookmarks, Filter, Sort and Find, and the rows that
// other recordsets over the same rows add, change or delete.
#include <algorithm>

#include "platform/db/recordset_p.h"

namespace platform::db::detail {

// While the cursor stands on a hole, both bof() and eof() are false. On an empty view without a
// hole both are true.
bool Cursor::bof() const {
  requireOpen();
  return !hole && (pos < 0 || view.isEmpty());
}

bool Cursor::eof() const {
  requireOpen();
  // Reaching the end of the rows read is not yet the end of the statement, so more rows are asked
  // for before the answer is given.
  if (!hole && pos >= size()) ensure(pos);
  return !hole && (pos >= size() || view.isEmpty());
}

// Reads the statement's rest, or up to view position p (a chunk at least).
void Cursor::complete() const {
  if (!store) return;
  if (store->failure) throw *store->failure;
  if (store->more()) store->readUpTo(SIZE_MAX);
}

void Cursor::ensure(long p) const {
  // The size test comes before the failure test, so rows already read stay reachable after the
  // statement broke off. It also returns early for a negative p, which keeps the size_t conversion
  // below from wrapping.
  if (!store || p < size()) return;
  if (store->failure) throw *store->failure;
  if (!store->more()) return;
  // With 128 rows read and p = 128 this asks for max(129, 4224) = 4224 rows.
  store->readUpTo(std::max(size_t(p) + 1, store->raw->count() + kChunkRows));
}

// Rows [first, end) were read: the view (every row in reading order) shows them too.
void Cursor::rowsRead(int first, int end) {
  for (int i = first; i < end; ++i) view.append(i);
  if (inverseValid) {
    inverse.resize(end, -1);
    for (int i = first; i < end; ++i) inverse[i] = i;
  }
  Q_EMIT q_->rowsAppended(first, end - 1);
}

void Cursor::readingEnded() { Q_EMIT q_->readingEnded(); }

void Cursor::attach(std::shared_ptr<RowStore> s) {
  // The argument is held by value, so detaching cannot destroy the store even when it is the one
  // already attached.
  detach();
  store = std::move(s);
  store->cursors.append(this);
}

void Cursor::detach() {
  // The store keeps plain pointers to its cursors, so a cursor must leave the list before it goes
  // away. The filter and the sort are not reset here.
  if (store) store->cursors.removeOne(this);
  store.reset();
  view.clear();
  inverse.clear();
  inverseValid = false;
  editMode = adEditNone;
  edit.clear();
  hole = false;
  pos = 0;
}

// The inverse map is built on demand and then answers each lookup directly. A row the view does
// not show gives -1.
int Cursor::posOf(int idx) {
  if (!inverseValid) {
    inverse.fill(-1, qsizetype(store->rows.size()));
    for (int i = 0; i < size(); ++i) inverse[view[i]] = i;
    inverseValid = true;
  }
  return idx < inverse.size() ? inverse[idx] : -1;
}

void Cursor::appendToView(int idx) {
  view.append(idx);
  if (inverseValid) {
    // The row must already be in the store, because the map is sized by the store's rows.
    if (inverse.size() <= idx) inverse.resize(qsizetype(store->rows.size()), -1);
    inverse[idx] = size() - 1;
  }
}

void Cursor::removeFromView(int p) {
  view.remove(p);
  // Every row after p has moved up by one, so the map is stale and the next posOf() builds it
  // anew.
  inverseValid = false;
}

// Leaves pos alone: the callers must set it afterwards, as the old position means nothing in the
// new view.
void Cursor::rebuildView() {
  view.clear();
  view.reserve(qsizetype(store->rows.size()));
  const auto& rows = store->rows;
  const RowStore& st = *store;
  // Only the columns the filter names are made into values, not the whole row.
  int row = 0;
  // The row is captured by reference, so one function serves the whole loop below.
  const criteria::Criteria::ValueOf valueOf = [&st, &row](int column) {
    return st.value(row, column);
  };
  for (row = 0; row < int(rows.size()); ++row) {
    if (rows[size_t(row)].state != RowState::Live) continue;
    if (!filter.isEmpty() && !filter.matches(valueOf)) continue;
    view.append(row);
  }
  if (!sortKeys.isEmpty()) {
    // The sort keys' values are made once per row, not at every comparison.
    const auto keys = sortKeys;
    const int nk = int(keys.size());
    // Slots go by store index, not view position, since sorting shuffles the view: with two keys,
    // row 5 has slots 10 and 11.
    std::vector<QVariant> kv(rows.size() * size_t(nk));
    for (int i : view)
      for (int k = 0; k < nk; ++k)
        kv[size_t(i) * size_t(nk) + size_t(k)] = st.value(i, keys[k].column);
    // The view was filled in store order, so a stable sort leaves rows with equal keys in that
    // order.
    std::stable_sort(view.begin(), view.end(), [&kv, &keys, nk](int a, int b) {
      for (int k = 0; k < nk; ++k) {
        const int c = criteria::compareForSort(kv[size_t(a) * size_t(nk) + size_t(k)],
                                               kv[size_t(b) * size_t(nk) + size_t(k)]);
        if (c != 0) return keys[k].descending ? c > 0 : c < 0;
      }
      return false;
    });
  }
  inverseValid = false;
  hole = false;
}

criteria::ColumnOf Cursor::columnOf() const {
  const Meta* m = store->meta.get();
  // The function holds a bare pointer to the meta data and must not outlive the store's hold on
  // it.
  return [m](const QString& name) { return m->indexOf(name); };
}

QVariant Cursor::value(int col) {
  requireCurrent();
  if (editMode != adEditNone) return edit.at(col);
  return store->value(view.at(pos), col);
}

QVariant Cursor::originalValue(int col) {
  requireCurrent();
  return store->value(view.at(pos), col);
}

void Cursor::beforeMove() {
  requireOpen();
  Q_EMIT q_->willMove();
  // An exception from the save leaves before moved() is reached, so the move itself does not
  // happen.
  if (editMode != adEditNone) update();
}

void Cursor::moved(int newPos, int reason) {
  pos = std::clamp(newPos, -1, size());
  // Moving to the last row of an empty view passes -1; position 0 makes bof() and eof() both true.
  if (view.isEmpty()) pos = 0;
  hole = false;
  Q_EMIT q_->moveComplete(reason);
}

void Cursor::moveFirst() {
  beforeMove();
  moved(0, adRsnMoveFirst);
}

void Cursor::moveLast() {
  beforeMove();
  complete();
  moved(size() - 1, adRsnMoveLast);
}

void Cursor::moveNext() {
  requireOpen();
  if (!hole && eof()) throwNoCurrent();
  beforeMove();
  // After a deletion the following row has slid into pos, so stepping off a hole keeps the number.
  ensure(hole ? pos : pos + 1);
  moved(hole ? pos : pos + 1, adRsnMoveNext);
}

void Cursor::movePrevious() {
  requireOpen();
  if (!hole && bof()) throwNoCurrent();
  beforeMove();
  // The row before a hole is at pos - 1 too, so no special case is needed.
  moved(pos - 1, adRsnMovePrevious);
}

// Resolves a start argument (bookmark or adBookmark* constant) to a view position;
// `fromHole` tells that the position is that of a deleted current row.
int Cursor::startPosition(const QVariant& start, bool* fromHole, bool* isCurrent) {
  *fromHole = false;
  *isCurrent = false;
  if (!start.isNull() && start.isValid()) {
    bool ok = false;
    const qlonglong n = start.toLongLong(&ok);
    if (!ok) throwInvalidBookmark();
    if (n == adBookmarkFirst) return 0;
    if (n == adBookmarkLast) {
      complete();
      return size() - 1;
    }
    if (n != adBookmarkCurrent) return posOfBookmark(start);
  }
  *isCurrent = true;
  *fromHole = hole;
  return pos;
}

void Cursor::move(long n, const QVariant& start) {
  requireOpen();
  bool fromHole = false, isCurrent = false;
  int base = startPosition(start, &fromHole, &isCurrent);
  if (isCurrent && !fromHole) {
    if (view.isEmpty() || (bof() && n <= 0) || (eof() && n >= 0)) throwNoCurrent();
  }
  beforeMove();
  // A move may have saved a new row; positions do not change on saving.
  long target;
  // From a hole at 3, n = 1 gives 3, n = 2 gives 4 and n = -1 gives 2.
  if (fromHole)
    target = n > 0 ? base + n - 1 : base + n;
  else
    target = base + n;
  if (fromHole && n == 0) target = base;
  ensure(target);
  moved(int(std::clamp<long>(target, -1, size())), adRsnMove);
}

long Cursor::absolutePosition() const {
  requireOpen();
  if (hole || view.isEmpty()) return adPosUnknown;
  if (pos < 0) return adPosBOF;
  if (pos >= size()) return adPosEOF;
  return pos + 1;
}

void Cursor::setAbsolutePosition(long p) {
  requireOpen();
  // Positions count from 1 here. Reading comes first so that the range check sees the rows up to
  // p, and a bad position is refused before an edit is saved.
  ensure(p - 1);
  if (p < 1 || p > size())
    throw DbError(DbErrorKind::Other, criteria::InvalidArgument,
                  QStringLiteral("The position %1 is out of range.").arg(p), kRecordsetSource);
  beforeMove();
  moved(int(p - 1), adRsnMove);
}

int Cursor::posOfBookmark(const QVariant& b) {
  bool ok = false;
  const qlonglong id = b.toLongLong(&ok);
  if (!ok) throwInvalidBookmark();
  const int idx = store->indexOfId(id);
  if (idx < 0 || store->rows[size_t(idx)].state == RowState::Dead) throwInvalidBookmark();
  // A live row hidden by the filter has no position, and its bookmark is refused as well.
  const int p = posOf(idx);
  if (p < 0) throwInvalidBookmark();
  return p;
}

QVariant Cursor::bookmark() {
  requireCurrent();
  // The id belongs to the row, not its place, so it holds through a new sort.
  return QVariant(qlonglong(currentRow().id));
}

void Cursor::setBookmark(const QVariant& b) {
  requireOpen();
  posOfBookmark(b);  // refuse an unknown bookmark before saving anything
  beforeMove();
  // Looked up again because signal handlers and the save have run since the first check.
  moved(posOfBookmark(b), adRsnMove);
}

void Cursor::otherAdded(int idx) {
  const int oldSize = size();
  // The new row goes last, whatever the filter or sort says.
  appendToView(idx);
  if (!hole && pos >= oldSize) pos = size();  // at EOF it stays at EOF
  Q_EMIT q_->rowInserted(size() - 1);
}

void Cursor::otherChanged(int idx) {
  const int p = posOf(idx);
  if (p >= 0) Q_EMIT q_->rowChanged(p);
}

void Cursor::otherDeleted(int idx) {
  const int p = posOf(idx);
  if (p < 0) return;
  // Deleting the current row drops its pending edit and leaves a hole. If the hole is already
  // there, the row after it goes and pos stays.
  if (p == pos && !hole) {
    editMode = adEditNone;
    edit = QVector<QVariant>();
    hole = true;
  } else if (p < pos) {
    // With pos 5 and row 2 deleted, the same row is now at 4; a cursor at EOF stays at EOF.
    --pos;
  }
  removeFromView(p);
  Q_EMIT q_->rowRemoved(p);
}

void Cursor::find(const QString& text, long skip, int direction, const QVariant& start) {
  requireOpen();
  complete();
  const criteria::Criteria c = criteria::Criteria::parse(text, columnOf(), true);
  bool fromHole = false, isCurrent = false;
  // The criteria and the start are resolved before beforeMove(), so a bad one throws with the edit
  // still unsaved.
  int p = startPosition(start, &fromHole, &isCurrent);
  const bool forward = direction != adSearchBackward;
  beforeMove();
  if (isCurrent) {
    if (fromHole)
      p = forward ? p : p - 1;
    else if (forward && pos < 0)
      p = 0;
    else if (!forward && pos >= size())
      p = size() - 1;
  }
  // A skip of 0 tests the starting row itself, 1 begins with its neighbour in the search
  // direction.
  p += int(forward ? skip : -skip);
  const RowStore& st = *store;
  const criteria::Criteria::ValueOf valueOf = [&](int column) { return st.value(view[p], column); };
  if (forward) {
    for (p = std::max(p, 0); p < size(); ++p)
      if (c.matches(valueOf)) break;
  } else {
    for (p = std::min(p, size() - 1); p >= 0; --p)
      if (c.matches(valueOf)) break;
  }
  // Without a match p has run to size() going forward, or to -1 going backward, which leaves the
  // cursor at EOF or BOF.
  moved(p, adRsnMove);
}

void Cursor::setFilter(const QString& text) {
  requireOpen();
  // All rows must be in first, because rowsRead() appends new rows unfiltered and in reading
  // order.
  complete();
  criteria::Criteria c = criteria::Criteria::parse(text, columnOf(), false);
  if (editMode != adEditNone) update();
  filter = std::move(c);
  rebuildView();
  pos = 0;
  Q_EMIT q_->rowsReset();
  Q_EMIT q_->moveComplete(adRsnMove);
}

void Cursor::setSort(const QString& text) {
  requireOpen();
  complete();
  QVector<criteria::SortKey> keys = criteria::parseSort(text, columnOf());
  if (editMode != adEditNone) update();
  // The store index survives the reordering, so the cursor can follow its row. From a hole, BOF or
  // EOF it goes to the first row.
  const int current = onRow() ? view[pos] : -1;
  sortKeys = std::move(keys);
  sortText = text.trimmed();
  rebuildView();
  const int p = current >= 0 ? posOf(current) : -1;
  pos = p >= 0 ? p : 0;
  Q_EMIT q_->rowsReset();
  Q_EMIT q_->moveComplete(adRsnMove);
}

QVariant Cursor::valueAt(int visibleRow, int column) const {
  ensure(visibleRow);
  // Out of range gives an invalid value instead of an error, though ensure() can still throw a
  // failed read.
  if (!store || visibleRow < 0 || visibleRow >= size()) return QVariant();
  if (visibleRow == pos && !hole && editMode != adEditNone) return edit.value(column);
  return store->value(view[visibleRow], column);
}

}  // namespace platform::db::detail
