#include "chat_message_model.h"


#include <QSet>

#include <algorithm>

#include "chat_format.h"
#include "i18n/i18n.h"

ChatMessageModel::ChatMessageModel(QObject* parent)
    : KeyedListModel({"messageId", "text", "own", "userId", "authorName", "timeText", "separatorText",
                      "isAfterDateSeparator", "isBeforeDateSeparator", "previousSameAuthor", "nextSameAuthor", "medias",
                      "mediaCount", "pieceEnds"},
                     parent) {
  _pendingTimer.setSingleShot(true);
  _pendingTimer.setInterval(kFrameMs);
  connect(&_pendingTimer, &QTimer::timeout, this, [this] {
    if (_pending.isEmpty()) return;
    const QList<ChatMessage> next = std::exchange(_pending, {});
    _given = {};
    setMessages(next);
  });
  // The separators' day and month names follow the interface language.
  connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, this, &ChatMessageModel::refresh);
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

QString ChatMessageModel::textPiece(const QString& key, int piece) const {
  const int row = indexOf(key);
  const ChatMessage* m = messageAt(row);
  if (!m || piece < 0) return {};
  const QList<int> ends = zori::textPieceEnds(m->text);
  if (piece >= ends.size()) return {};
  const int from = piece == 0 ? 0 : ends[piece - 1];
  return m->text.mid(from, ends[piece] - from);
}

QVariantMap ChatMessageModel::mediaAt(int row, int mediaIndex) const {
  const QVariantList medias = get(row).value(QStringLiteral("medias")).toList();
  return mediaIndex >= 0 && mediaIndex < medias.size() ? medias[mediaIndex].toMap() : QVariantMap();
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
  // Every state change of the caller hands its list over again; the same list is no news.
  if (messages.isSharedWith(_given) && !messages.isEmpty()) return;
  _pending.clear();
  _pendingTimer.stop();
  if (applyChangedWindow(messages)) {
    _given = messages;
    return;
  }
  _given = messages;
  QList<ChatMessage> sorted = messages;
  // Newest first; a time that cannot be read sorts to the oldest end. The
  // caller's list mostly is in order already, and is then not copied.
  _givenInOrder = std::is_sorted(sorted.cbegin(), sorted.cend(), newerFirst);
  if (!_givenInOrder) std::stable_sort(sorted.begin(), sorted.end(), newerFirst);
  // One message per key, as the rows hold them: a row's index is its message's index.
  QSet<QString> seen;
  seen.reserve(sorted.size());
  QStringList keys;
  keys.reserve(sorted.size());
  QList<qsizetype> repeated;
  for (qsizetype i = 0; i < sorted.size(); ++i) {
    QString key = keyOf(sorted.at(i));
    if (seen.contains(key)) {
      repeated << i;
      continue;
    }
    seen.insert(key);
    keys << std::move(key);
  }
  for (qsizetype k = repeated.size() - 1; k >= 0; --k) sorted.removeAt(repeated[k]);
  _givenInOrder = _givenInOrder && repeated.isEmpty();
  apply(std::move(sorted), std::move(keys), true);
}

bool ChatMessageModel::newerFirst(const ChatMessage& a, const ChatMessage& b) {
  if (a.createdAt.isValid() != b.createdAt.isValid()) return a.createdAt.isValid();
  if (!a.createdAt.isValid()) return false;
  return a.createdAt > b.createdAt;
}

bool ChatMessageModel::applyChangedWindow(const QList<ChatMessage>& list) {
  // Only where the shown rows are the last list as given (in order, one per
  // key), and on the day their separators were written for.
  const QList<ChatMessage>& old = _messages;
  const qsizetype n = list.size();
  const qsizetype m = old.size();
  if (!_givenInOrder || n == 0 || m == 0 || rows().size() != m || QDate::currentDate() != _builtOn) return false;
  // What the two lists share at their ends is left alone: the changed window
  // is [p, n - s) of the new list and [p, m - s) of the shown one.
  qsizetype p = 0;
  while (p < n && p < m && list[p] == old[p]) ++p;
  qsizetype s = 0;
  while (s < n - p && s < m - p && list[n - 1 - s] == old[m - 1 - s]) ++s;
  if (p == n && p == m) return true;
  if (p == 0 && s == 0) return false;  // nothing in common: the whole list is taken (in one reset)
  // More new messages at the newest end than a frame makes rows for (a burst,
  // a catch-up): the oldest of them now, the rest at the next frame. The view
  // makes a delegate for each new row it shows in one layout pass.
  if (p == 0 && s == m && n - m > kNewRowsPerFrame) {
    _pending = list;
    if (!_pendingTimer.isActive()) _pendingTimer.start();
    return applyChangedWindow(list.mid(n - m - kNewRowsPerFrame));
  }
  // The rows to build: the window and a neighbour on each side (they read the
  // window's author and time).
  const qsizetype from = std::max<qsizetype>(0, p - 1);
  const qsizetype to = std::min(n, n - s + 1);
  const qsizetype oldTo = std::min(m, m - s + 1);
  for (qsizetype i = from; i + 1 < to; ++i)
    if (newerFirst(list[i + 1], list[i])) return false;  // out of order: the whole list is sorted again
  QSet<QString> windowKeys;  // the keys leaving the shown window
  for (qsizetype j = p; j < m - s; ++j) windowKeys.insert(rows()[j].key);
  QStringList keys;
  keys.reserve(to - from);
  QSet<QString> seen;
  for (qsizetype i = from; i < to; ++i) {
    if (i < p || i >= n - s) {
      keys << rows()[i < p ? i : i - n + m].key;
      continue;
    }
    QString key = keyOf(list[i]);
    // A key shown outside the window, or twice in it: one row per key is decided over the whole list.
    if (seen.contains(key) || (_keys.contains(key) && !windowKeys.contains(key))) return false;
    seen.insert(key);
    keys << std::move(key);
  }
  const QDateTime now = QDateTime::currentDateTime();
  QList<Row> built;
  built.reserve(to - from);
  auto userId = [](const ChatMessage& c) { return c.user ? c.user->id : QString(); };
  // What a row reads of a neighbour: its author and time.
  auto sameNeighbour = [&](qsizetype i, qsizetype j) {
    const bool inNew = i >= 0 && i < n;
    const bool inOld = j >= 0 && j < m;
    if (!inNew || !inOld) return inNew == inOld;
    return userId(list[i]) == userId(old[j]) && list[i].createdAt == old[j].createdAt;
  };
  for (qsizetype i = from; i < to; ++i) {
    // A neighbour of the window stays as it is when what it reads of the window is unchanged.
    const qsizetype j = i < p ? i : i - n + m;
    if ((i < p || i >= n - s) && sameNeighbour(i + 1, j + 1) && sameNeighbour(i - 1, j - 1)) {
      built.push_back(rows()[j]);
      continue;
    }
    built.push_back(buildRow(list, i, keys[i - from], now));
  }
  for (const QString& k : windowKeys) _keys.remove(k);
  for (const QString& k : std::as_const(seen)) _keys.insert(k);
  _messages = list;
  replaceRows(int(from), int(oldTo - from), std::move(built));
  return true;
}

void ChatMessageModel::refresh() {
  QStringList keys;
  keys.reserve(_messages.size());
  for (const ChatMessage& m : _messages) keys << keyOf(m);
  apply(_messages, std::move(keys), false);
}

void ChatMessageModel::apply(QList<ChatMessage> list, QStringList keys, bool reuse) {
  // The separators' texts say how far back a day is: a new day writes them all again.
  const QDate today = QDate::currentDate();
  if (today != _builtOn) reuse = false;
  _builtOn = today;
  bool anyShown = false;
  QList<Row> rows = buildRows(list, keys, reuse, anyShown);
  const bool replaced = count() > 0 && !rows.isEmpty() && !anyShown;
  _messages = std::move(list);
  _keys = QSet<QString>(keys.cbegin(), keys.cend());
  if (replaced)
    resetRows(std::move(rows));
  else
    setRows(std::move(rows));
}

QList<KeyedListModel::Row> ChatMessageModel::buildRows(const QList<ChatMessage>& list, const QStringList& keys,
                                                       bool reuse, bool& anyShown) {
  const qsizetype n = list.size();
  QList<Row> rows;
  rows.reserve(n);
  const QDateTime now = QDateTime::currentDateTime();
  auto userId = [](const ChatMessage* m) { return m && m->user ? m->user->id : QString(); };
  // Each time in local time once, and only for the rows built: a conversion
  // asks the time zone each time.
  QList<QDateTime> local(n);
  QList<bool> converted(n, false);
  auto localAt = [&](qsizetype i) -> const QDateTime& {
    if (!converted[i]) {
      local[i] = list[i].createdAt.isValid() ? list[i].createdAt.toLocalTime() : list[i].createdAt;
      converted[i] = true;
    }
    return local[i];
  };
  const std::function<const QDateTime&(qsizetype)> localFn = localAt;
  // A shown row stays as it is when its message and what it reads of its
  // neighbours (author and time) are unchanged.
  const QList<ChatMessage>& old = _messages;
  const QList<Row>& shown = this->rows();
  QHash<QString, qsizetype> shownAt;
  shownAt.reserve(shown.size());
  for (qsizetype j = 0; j < shown.size(); ++j) shownAt.insert(shown[j].key, j);
  reuse = reuse && shown.size() == old.size();
  anyShown = false;
  auto sameNeighbour = [&](qsizetype i, qsizetype j) {
    const bool inNew = i >= 0 && i < n;
    const bool inOld = j >= 0 && j < old.size();
    if (!inNew || !inOld) return inNew == inOld;
    return userId(&list[i]) == userId(&old[j]) && list[i].createdAt == old[j].createdAt;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const ChatMessage& m = list[i];
    const QString& key = keys[i];
    if (const auto it = shownAt.constFind(key); it != shownAt.cend()) {
      anyShown = true;
      const qsizetype j = *it;
      if (reuse && old[j] == m && sameNeighbour(i + 1, j + 1) && sameNeighbour(i - 1, j - 1)) {
        rows.push_back(shown[j]);
        continue;
      }
    }
    rows.push_back(buildRow(list, i, key, now, &localFn));
  }
  return rows;
}

KeyedListModel::Row ChatMessageModel::buildRow(const QList<ChatMessage>& list, qsizetype i, const QString& key,
                                               const QDateTime& now,
                                               const std::function<const QDateTime&(qsizetype)>* localOf) {
  ++_rowsBuilt;
  const qsizetype n = list.size();
  auto userId = [](const ChatMessage* m) { return m && m->user ? m->user->id : QString(); };
  QDateTime own[3];  // the row's and its neighbours' local times, when the caller has none of its own
  auto localAt = [&](qsizetype k) -> const QDateTime& {
    if (localOf) return (*localOf)(k);
    QDateTime& t = own[k - i + 1];
    if (!t.isValid() && list[k].createdAt.isValid()) t = list[k].createdAt.toLocalTime();
    return t;
  };
  const ChatMessage& m = list[i];
  const ChatMessage* previous = i + 1 < n ? &list[i + 1] : nullptr;  // older
  const ChatMessage* next = i >= 1 ? &list[i - 1] : nullptr;         // newer
  const QString author = userId(&m);
  const QDateTime& at = localAt(i);
  const bool afterSeparator = zori::shouldShowDateSeparator(previous ? &localAt(i + 1) : nullptr, at, _frequency);
  QVariantList medias;
  if (m.medias)
    for (const ChatMedia& media : *m.medias) medias.append(zori::mediaTile(media));
  QVariantMap v;
  v.insert(QStringLiteral("messageId"), key);
  // A short text whole; of a long one its first piece and where the pieces end.
  const QList<int> ends = zori::textPieceEnds(m.text);
  v.insert(QStringLiteral("text"), ends.size() > 1 ? m.text.left(ends.first()) : m.text);
  v.insert(QStringLiteral("pieceEnds"), ends.size() > 1 ? QVariant::fromValue(ends) : QVariant::fromValue(QList<int>()));
  v.insert(QStringLiteral("own"), !_currentUserId.isNull() && author == _currentUserId);
  v.insert(QStringLiteral("userId"), author);
  v.insert(QStringLiteral("authorName"), m.user ? m.user->getFullName() : QString());
  v.insert(QStringLiteral("timeText"), at.isValid() ? at.toString(QStringLiteral("HH:mm")) : QString());
  v.insert(QStringLiteral("separatorText"), afterSeparator ? zori::dateSeparatorText(at, now) : QString());
  v.insert(QStringLiteral("isAfterDateSeparator"), afterSeparator);
  v.insert(QStringLiteral("isBeforeDateSeparator"), next && zori::shouldShowDateSeparator(&at, localAt(i - 1), _frequency));
  v.insert(QStringLiteral("previousSameAuthor"), previous && userId(previous) == author);
  v.insert(QStringLiteral("nextSameAuthor"), next && userId(next) == author);
  v.insert(QStringLiteral("mediaCount"), int(medias.size()));
  v.insert(QStringLiteral("medias"), medias);
  return {key, std::move(v)};
}

#include "moc_chat_message_model.cpp"
