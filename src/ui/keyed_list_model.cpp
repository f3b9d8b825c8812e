/*
 * Applies new lists of keyed rows to a Qt item model in place, so views keep their state. setRows
 * and replaceRows both end in replaceRange, which removes, moves, inserts and updates rows step by
 * step; appendRows adds a page at the end, and resetRows swaps the list in one go. Rows are
 * matched by key alone, and a value only decides whether dataChanged goes out. Each change of the
 * row count sits between Qt's begin and end calls, and the counters in _stats follow it.
 */
#include "keyed_list_model.h"

#include <QSet>

KeyedListModel::KeyedListModel(QStringList fieldRoles, QObject* parent)
    : QAbstractListModel(parent), _fieldRoles(std::move(fieldRoles)) {}

namespace {
// Keeps the first row of each key in the given order: a, b, a gives a, b. `seen` is also a result:
// it ends up holding every key kept.
QList<KeyedListModel::Row> unique(QList<KeyedListModel::Row> rows, QSet<QString>& seen) {
  seen.reserve(rows.size());
  QList<KeyedListModel::Row> out;
  out.reserve(rows.size());
  for (auto& r : rows)
    if (!seen.contains(r.key)) {
      seen.insert(r.key);
      out.push_back(std::move(r));
    }
  return out;
}
}  // namespace

void KeyedListModel::setRows(QList<Row> rows) {
  QSet<QString> nextKeys;
  // unique() fills nextKeys while the arguments are evaluated, so replaceRange finds the set
  // complete.
  replaceRange(0, count(), unique(std::move(rows), nextKeys), nextKeys);
}

void KeyedListModel::replaceRows(int first, int oldCount, QList<Row> rows) {
  QSet<QString> nextKeys;
  nextKeys.reserve(rows.size());
  for (const Row& r : rows) nextKeys.insert(r.key);
  replaceRange(first, oldCount, std::move(rows), nextKeys);
}

// Turns the range into `next` in two passes. With rows A B C D and next C A E: D and B are
// removed, leaving A C; C moves up to row 0, A then matches at row 1, and E is inserted at row 2.
// Both passes rely on unique keys.
void KeyedListModel::replaceRange(int first, int oldCount, const QList<Row>& next, const QSet<QString>& nextKeys) {
  const int before = count();

  // Removals, from the end, a run of neighbours at a time.
  int end = first + oldCount;  // one past the range's last row
  // Walks backwards so a removal never shifts the rows still to be visited.
  for (int i = end - 1; i >= first; --i) {
    if (nextKeys.contains(_rows[i].key)) continue;
    const int last = i;
    while (i > first && !nextKeys.contains(_rows[i - 1].key)) --i;
    beginRemoveRows({}, i, last);
    _rows.remove(i, last - i + 1);
    endRemoveRows();
    _stats.removed += last - i + 1;
    end -= last - i + 1;
  }

  // Every row left in the range is in `next`: walk it, moving known rows up
  // into place and inserting runs of new ones.
  QSet<QString> present;
  present.reserve(end - first);
  for (int i = first; i < end; ++i) present.insert(_rows[i].key);
  for (int n = 0; n < next.size(); ++n) {
    const int i = first + n;
    if (i < end && _rows[i].key == next[n].key) {
      update(i, next[n].value);
      continue;
    }
    if (present.contains(next[n].key)) {
      // The search needs no bound: the rows before i already hold the earlier keys of `next`, so a
      // present key that is not at i stands further down.
      int j = i + 1;
      while (_rows[j].key != next[n].key) ++j;
      beginMoveRows({}, j, j, {}, i);
      _rows.move(j, i);
      endMoveRows();
      ++_stats.moved;
      update(i, next[n].value);
      continue;
    }
    int last = n;
    while (last + 1 < next.size() && !present.contains(next[last + 1].key)) ++last;
    beginInsertRows({}, i, first + last);
    for (int k = n; k <= last; ++k) _rows.insert(first + k, next[k]);
    endInsertRows();
    _stats.inserted += last - n + 1;
    // The range grows by the inserted run, and n skips it, so the next pass compares the row after
    // the run.
    end += last - n + 1;
    n = last;
  }
  if (count() != before) emit countChanged();
}

void KeyedListModel::resetRows(QList<Row> rows) {
  const int before = count();
  beginResetModel();
  _rows = std::move(rows);
  endResetModel();
  // A reset counts as every old row removed and every new one inserted: 5 rows replaced by 3 add 5
  // and 3.
  _stats.removed += before;
  _stats.inserted += count();
  if (count() != before) emit countChanged();
}

void KeyedListModel::appendRows(QList<Row> rows) {
  QList<Row> fresh;
  QSet<QString> known;
  for (const Row& r : _rows) known.insert(r.key);
  QSet<QString> keys;
  for (Row& r : unique(std::move(rows), keys)) {
    if (known.contains(r.key)) {
      update(indexOf(r.key), r.value);
    } else {
      fresh.push_back(std::move(r));
    }
  }
  // A page of known keys only has been applied by update() already; an insert of zero rows would
  // give Qt a last row before the first.
  if (fresh.isEmpty()) return;
  beginInsertRows({}, count(), count() + int(fresh.size()) - 1);
  _rows.append(fresh);
  endInsertRows();
  _stats.inserted += int(fresh.size());
  emit countChanged();
}

void KeyedListModel::update(int row, const QVariantMap& value) {
  // An equal value sends no signal, so feeding the same list again leaves delegates untouched.
  if (_rows[row].value == value) return;
  _rows[row].value = value;
  ++_stats.changed;
  const QModelIndex at = index(row);
  emit dataChanged(at, at);
}

QStringList KeyedListModel::keys() const {
  QStringList out;
  out.reserve(_rows.size());
  for (const Row& r : _rows) out << r.key;
  return out;
}

QVariantMap KeyedListModel::get(int row) const {
  return row >= 0 && row < count() ? _rows[row].value : QVariantMap();
}

int KeyedListModel::indexOf(const QString& key) const {
  for (int i = 0; i < count(); ++i)
    if (_rows[i].key == key) return i;
  return -1;
}

int KeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const Row& r = _rows[index.row()];
  if (role == KeyRole) return r.key;
  if (role == RecordRole) return r.value;
  // Field roles are numbered from FirstFieldRole in the order of _fieldRoles, as roleNames()
  // publishes them: FirstFieldRole + 1 reads the second name. A field the record lacks gives an
  // invalid QVariant.
  const int field = role - FirstFieldRole;
  if (field >= 0 && field < _fieldRoles.size()) return r.value.value(_fieldRoles[field]);
  return {};
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
  QHash<int, QByteArray> names{{KeyRole, "key"}, {RecordRole, "record"}};
  for (int i = 0; i < _fieldRoles.size(); ++i) names.insert(FirstFieldRole + i, _fieldRoles[i].toUtf8());
  return names;
}

#include "moc_keyed_list_model.cpp"
