#include "chat_message_model.h"


#include <QSet>

#include <algorithm>

#include "chat_format.h"
#include "i18n/i18n.h"

ChatMessageModel::ChatMessageModel(QObject* parent)
    : KeyedListModel({"messageId", "text", "own", "userId", "authorName", "timeText", "separatorText",
                      "isAfterDateSeparator", "isBeforeDateSeparator", "previousSameAuthor", "nextSameAuthor", "medias",
                      "mediaCount"},
                     parent) {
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
  _given = messages;
  auto newerFirst = [](const ChatMessage& a, const ChatMessage& b) {
    if (a.createdAt.isValid() != b.createdAt.isValid()) return a.createdAt.isValid();
    if (!a.createdAt.isValid()) return false;
    return a.createdAt > b.createdAt;
  };
  QList<ChatMessage> sorted = messages;
  // Newest first; a time that cannot be read sorts to the oldest end. The
  // caller's list mostly is in order already, and is then not copied.
  if (!std::is_sorted(sorted.cbegin(), sorted.cend(), newerFirst))
    std::stable_sort(sorted.begin(), sorted.end(), newerFirst);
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
  apply(std::move(sorted), std::move(keys), true);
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
    ++_rowsBuilt;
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
    v.insert(QStringLiteral("text"), m.text);
    v.insert(QStringLiteral("own"), !_currentUserId.isNull() && author == _currentUserId);
    v.insert(QStringLiteral("userId"), author);
    v.insert(QStringLiteral("authorName"), m.user ? m.user->getFullName() : QString());
    v.insert(QStringLiteral("timeText"), at.isValid() ? at.toString(QStringLiteral("HH:mm")) : QString());
    v.insert(QStringLiteral("separatorText"), afterSeparator ? zori::dateSeparatorText(at, now) : QString());
    v.insert(QStringLiteral("isAfterDateSeparator"), afterSeparator);
    v.insert(QStringLiteral("isBeforeDateSeparator"),
             next && zori::shouldShowDateSeparator(&at, localAt(i - 1), _frequency));
    v.insert(QStringLiteral("previousSameAuthor"), previous && userId(previous) == author);
    v.insert(QStringLiteral("nextSameAuthor"), next && userId(next) == author);
    v.insert(QStringLiteral("mediaCount"), int(medias.size()));
    v.insert(QStringLiteral("medias"), medias);
    rows.push_back({key, std::move(v)});
  }
  return rows;
}

#include "moc_chat_message_model.cpp"
