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
  QList<ChatMessage> sorted = messages;
  // Newest first; a time that cannot be read sorts to the oldest end.
  std::stable_sort(sorted.begin(), sorted.end(), [](const ChatMessage& a, const ChatMessage& b) {
    if (a.createdAt.isValid() != b.createdAt.isValid()) return a.createdAt.isValid();
    if (!a.createdAt.isValid()) return false;
    return a.createdAt > b.createdAt;
  });
  // One message per key, as the rows hold them: a row's index is its message's index.
  QSet<QString> keys;
  QList<ChatMessage> unique;
  unique.reserve(sorted.size());
  for (ChatMessage& m : sorted)
    if (!keys.contains(keyOf(m))) {
      keys.insert(keyOf(m));
      unique.push_back(std::move(m));
    }
  _messages = std::move(unique);
  refresh();
}

void ChatMessageModel::refresh() { setRows(buildRows(_messages)); }

QList<KeyedListModel::Row> ChatMessageModel::buildRows(const QList<ChatMessage>& list) const {
  QList<Row> rows;
  rows.reserve(list.size());
  const QDateTime now = QDateTime::currentDateTime();
  auto userId = [](const ChatMessage* m) { return m && m->user ? m->user->id : QString(); };
  // Each time in local time once: the whole list is built again for every
  // message that arrives, and a conversion asks the time zone each time.
  QList<QDateTime> local;
  local.reserve(list.size());
  for (const ChatMessage& m : list) local.push_back(m.createdAt.isValid() ? m.createdAt.toLocalTime() : m.createdAt);
  for (qsizetype i = 0; i < list.size(); ++i) {
    const ChatMessage& m = list[i];
    const ChatMessage* previous = i + 1 < list.size() ? &list[i + 1] : nullptr;  // older
    const ChatMessage* next = i >= 1 ? &list[i - 1] : nullptr;                   // newer
    const QString key = keyOf(m);
    const QString author = userId(&m);
    const bool afterSeparator = zori::shouldShowDateSeparator(previous ? &local[i + 1] : nullptr, local[i], _frequency);
    QVariantList medias;
    if (m.medias)
      for (const ChatMedia& media : *m.medias) medias.append(zori::mediaTile(media));
    QVariantMap v;
    v.insert(QStringLiteral("messageId"), key);
    v.insert(QStringLiteral("text"), m.text);
    v.insert(QStringLiteral("own"), !_currentUserId.isNull() && author == _currentUserId);
    v.insert(QStringLiteral("userId"), author);
    v.insert(QStringLiteral("authorName"), m.user ? m.user->getFullName() : QString());
    v.insert(QStringLiteral("timeText"), local[i].isValid() ? local[i].toString(QStringLiteral("HH:mm")) : QString());
    v.insert(QStringLiteral("separatorText"), afterSeparator ? zori::dateSeparatorText(local[i], now) : QString());
    v.insert(QStringLiteral("isAfterDateSeparator"), afterSeparator);
    v.insert(QStringLiteral("isBeforeDateSeparator"),
             next && zori::shouldShowDateSeparator(&local[i], local[i - 1], _frequency));
    v.insert(QStringLiteral("previousSameAuthor"), previous && userId(previous) == author);
    v.insert(QStringLiteral("nextSameAuthor"), next && userId(next) == author);
    v.insert(QStringLiteral("mediaCount"), int(medias.size()));
    v.insert(QStringLiteral("medias"), medias);
    rows.push_back({key, std::move(v)});
  }
  return rows;
}
