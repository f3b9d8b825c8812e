#include "chat_message_model.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "chat_format.h"

ChatMessageModel::ChatMessageModel(QObject* parent) : QAbstractListModel(parent) {}

int ChatMessageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QHash<int, QByteArray> ChatMessageModel::roleNames() const {
  return {{IdRole, "messageId"},
          {TextRole, "text"},
          {OwnRole, "own"},
          {UserIdRole, "userId"},
          {AuthorNameRole, "authorName"},
          {TimeTextRole, "timeText"},
          {SeparatorTextRole, "separatorText"},
          {AfterSeparatorRole, "isAfterDateSeparator"},
          {BeforeSeparatorRole, "isBeforeDateSeparator"},
          {PreviousSameAuthorRole, "previousSameAuthor"},
          {NextSameAuthorRole, "nextSameAuthor"},
          {MediasRole, "medias"},
          {MediaCountRole, "mediaCount"}};
}

QVariant ChatMessageModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  const Row& r = _rows[index.row()];
  switch (role) {
    case IdRole:
      return r.key;
    case TextRole:
      return r.text;
    case OwnRole:
      return r.own;
    case UserIdRole:
      return r.userId;
    case AuthorNameRole:
      return r.authorName;
    case TimeTextRole:
      return r.timeText;
    case SeparatorTextRole:
      return r.separatorText;
    case AfterSeparatorRole:
      return r.afterSeparator;
    case BeforeSeparatorRole:
      return r.beforeSeparator;
    case PreviousSameAuthorRole:
      return r.previousSameAuthor;
    case NextSameAuthorRole:
      return r.nextSameAuthor;
    case MediasRole:
      return r.medias;
    case MediaCountRole:
      return int(r.medias.size());
    default:
      return {};
  }
}

QString ChatMessageModel::keyOf(const ChatMessage& m) {
  if (m.customProperties) {
    const QVariant id = m.customProperties->value(QStringLiteral("id"));
    if (id.isValid() && !id.toString().isEmpty()) return QStringLiteral("id:") + id.toString();
  }
  return QStringLiteral("t:%1:%2").arg(m.createdAt.isValid() ? m.createdAt.toMSecsSinceEpoch() : -1).arg(m.text);
}

const ChatMessage* ChatMessageModel::messageAt(int row) const {
  return row >= 0 && row < _messages.size() ? &_messages[row] : nullptr;
}

QVariantMap ChatMessageModel::mediaAt(int row, int mediaIndex) const {
  if (row < 0 || row >= _rows.size() || mediaIndex < 0 || mediaIndex >= _rows[row].medias.size()) return {};
  return _rows[row].medias[mediaIndex].toMap();
}

void ChatMessageModel::setCurrentUserId(const QString& id) {
  if (id == _currentUserId) return;
  _currentUserId = id;
  emit currentUserIdChanged();
  refresh();
}

void ChatMessageModel::setSeparatorHours(bool hours) {
  const auto f = hours ? SeparatorFrequency::hours : SeparatorFrequency::days;
  if (f == _frequency) return;
  _frequency = f;
  emit separatorHoursChanged();
  refresh();
}

void ChatMessageModel::setMessages(const QList<ChatMessage>& messages) {
  QList<ChatMessage> sorted = messages;
  // Newest first; a time that cannot be read sorts to the oldest end.
  std::stable_sort(sorted.begin(), sorted.end(), [](const ChatMessage& a, const ChatMessage& b) {
    if (a.createdAt.isValid() != b.createdAt.isValid()) return a.createdAt.isValid();
    if (!a.createdAt.isValid()) return false;
    return a.createdAt > b.createdAt;
  });
  _messages = std::move(sorted);
  refresh();
}

void ChatMessageModel::refresh() { applyRows(buildRows(_messages)); }

QList<ChatMessageModel::Row> ChatMessageModel::buildRows(const QList<ChatMessage>& list) const {
  QList<Row> rows;
  rows.reserve(list.size());
  const QDateTime now = QDateTime::currentDateTime();
  auto userId = [](const ChatMessage* m) { return m && m->user ? m->user->id : QString(); };
  for (qsizetype i = 0; i < list.size(); ++i) {
    const ChatMessage& m = list[i];
    const ChatMessage* previous = i + 1 < list.size() ? &list[i + 1] : nullptr;  // older
    const ChatMessage* next = i >= 1 ? &list[i - 1] : nullptr;                   // newer
    Row r;
    r.key = keyOf(m);
    r.text = m.text;
    r.userId = userId(&m);
    r.own = !_currentUserId.isNull() && r.userId == _currentUserId;
    r.authorName = m.user ? m.user->getFullName() : QString();
    r.timeText = m.createdAt.isValid() ? m.createdAt.toLocalTime().toString(QStringLiteral("HH:mm")) : QString();
    r.afterSeparator = zori::shouldShowDateSeparator(previous ? &previous->createdAt : nullptr, m.createdAt, _frequency);
    r.beforeSeparator = next && zori::shouldShowDateSeparator(&m.createdAt, next->createdAt, _frequency);
    r.separatorText = r.afterSeparator ? zori::dateSeparatorText(m.createdAt, now) : QString();
    r.previousSameAuthor = previous && userId(previous) == r.userId;
    r.nextSameAuthor = next && userId(next) == r.userId;
    if (m.medias)
      for (const ChatMedia& media : *m.medias) r.medias.append(zori::mediaTile(media));
    rows.append(std::move(r));
  }
  return rows;
}

// The one place where a new list meets the shown one: rows whose key is gone
// are removed, new keys are inserted where they stand, kept rows that differ
// are changed in place. When kept rows changed their order the list resets.
void ChatMessageModel::applyRows(QList<Row> rows) {
  const int before = int(_rows.size());
  QHash<QString, int> newIndex;
  newIndex.reserve(rows.size());
  bool duplicate = false;
  for (int i = 0; i < rows.size(); ++i)
    if (newIndex.contains(rows[i].key))
      duplicate = true;
    else
      newIndex.insert(rows[i].key, i);
  // Kept keys must keep their order, else a reset is the honest answer.
  bool ordered = !duplicate;
  int last = -1;
  QSet<QString> oldKeys;
  for (const Row& r : _rows) {
    if (oldKeys.contains(r.key)) ordered = false;
    oldKeys.insert(r.key);
    auto it = newIndex.find(r.key);
    if (it == newIndex.end()) continue;
    if (*it < last) ordered = false;
    last = *it;
  }
  if (!ordered) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    if (before != _rows.size()) emit countChanged();
    return;
  }
  // Removals, from the end so the indexes stay right.
  for (int i = int(_rows.size()) - 1; i >= 0;) {
    if (newIndex.contains(_rows[i].key)) {
      --i;
      continue;
    }
    int first = i;
    while (first - 1 >= 0 && !newIndex.contains(_rows[first - 1].key)) --first;
    beginRemoveRows({}, first, i);
    _rows.erase(_rows.begin() + first, _rows.begin() + i + 1);
    endRemoveRows();
    i = first - 1;
  }
  // Insertions in runs, and changes of kept rows.
  for (int i = 0; i < rows.size();) {
    if (i < _rows.size() && _rows[i].key == rows[i].key) {
      if (!(_rows[i] == rows[i])) {
        _rows[i] = std::move(rows[i]);
        emit dataChanged(index(i), index(i));
      }
      ++i;
      continue;
    }
    int end = i;
    while (end < rows.size() && !oldKeys.contains(rows[end].key)) ++end;
    beginInsertRows({}, i, end - 1);
    for (int k = i; k < end; ++k) _rows.insert(k, std::move(rows[k]));
    endInsertRows();
    i = end;
  }
  if (before != _rows.size()) emit countChanged();
}
