#pragma once
// One page of a dialog's messages, one message and one media item of a
// message, as the messenger service sends them.
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

#include "zori_chat/models/chat_models.h"

enum class MessengerDialogChatMessageDirection { fromManager, fromClient };
// "0" (as text or the number 0) is the manager; anything else, a missing key included, the client.
MessengerDialogChatMessageDirection directionFromJson(const nlohmann::ordered_json& value);

enum class MessengerMessageError { unsupportedFileExtension, tooBigFile, cantOpen, expiredUrl, unknown };
MessengerMessageError messengerMessageErrorFromMessage(const QString& text);
QString messengerMessageErrorName(MessengerMessageError error);

// The translation of "This is not text message".
QString notTextMessage();

struct MessengerDialogMedia {
  QString id;
  QString fileName;
  QString fileType = QStringLiteral("file");
  MimeRecord mimeType;
  qint64 size = 0;
  qint64 status = 0;  // 0 processing, 1 ready, -3 cancelled, other failed
  bool thumbnail = false;

  static MessengerDialogMedia fromMap(const nlohmann::ordered_json& map);
  static MessengerDialogMedia fromMediaEvent(const struct MessengerWSSMediaUploaded& event);
  // "image/png" → (image, "png"); a value without "/" gives (file, "null") and an error line.
  static MimeRecord parseMimeType(const QString& value);
  nlohmann::ordered_json toJson() const;
  QVariantMap toVariantMap() const;
  QString toString() const;
  bool operator==(const MessengerDialogMedia&) const = default;
};
Q_DECLARE_METATYPE(MessengerDialogMedia)

struct MessengerDialogChatMessageTimestamp {
  QString date;
  qint64 timezoneType = 0;
  QString timezone;

  static MessengerDialogChatMessageTimestamp fromJson(const nlohmann::ordered_json& json);
  // The date read in the zone the service gives; invalid when unreadable.
  QDateTime toDateTime() const;
  bool operator==(const MessengerDialogChatMessageTimestamp&) const = default;
};

struct MessengerDialogChatMessage {
  QString id;
  QString text;
  bool system = false;
  MessengerDialogChatMessageTimestamp timestamp;
  MessengerDialogChatMessageDirection direction = MessengerDialogChatMessageDirection::fromClient;
  QString dialogSessionId;
  std::optional<QList<MessengerDialogMedia>> media;
  std::optional<MessengerMessageError> error;

  static MessengerDialogChatMessage fromJson(const nlohmann::ordered_json& json);
  // The local echo of a message the manager is sending: a fresh id, now as its time.
  static MessengerDialogChatMessage template_();
  MessengerDialogChatMessage copyWith(std::optional<QString> text, std::optional<QList<MessengerDialogMedia>> media) const;
  // None counts as an empty media list and as an empty error; the session id does not count.
  bool operator==(const MessengerDialogChatMessage& o) const;
};

// Reads a list of messages, dropping system messages. One malformed item is
// skipped and logged under `tag` (when given) instead of failing the list.
QList<MessengerDialogChatMessage> readMessages(const nlohmann::ordered_json& list, const char* tag);

struct DialogUpdateResult;

struct MessengerDialogChat {
  QString dialogId;
  QList<MessengerDialogChatMessage> messages;
  QString client;
  QString fio;
  QString phone;
  QString smsNumber;
  bool needIntroduce = false;
  bool isLastMessages = false;

  static MessengerDialogChat fromJson(const nlohmann::ordered_json& json, const QString& dialogId);
  QString clientName() const { return fio.isEmpty() ? client : fio; }
  MessengerDialogChat copyWith(std::optional<QList<MessengerDialogChatMessage>> messages, std::optional<QString> fio,
                               std::optional<QString> phone, std::optional<bool> isLastMessages) const;
  DialogUpdateResult updateMessageMediaIfNeeded(const MessengerDialogMedia& media) const;
  bool operator==(const MessengerDialogChat&) const = default;
};

struct DialogUpdateResult {
  MessengerDialogChat dialog;
  std::optional<MessengerDialogChatMessage> message;
};
