#pragma once
// The payloads of the messenger's server events.
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include "models/messenger/messenger_dialog_chat.h"

// From the "text" object of "message_from_lumo".
struct MessengerWSSDialogChat {
  QString dialogId;
  // The messages of "lastMessage", system messages dropped (a malformed one is skipped and logged).
  QList<MessengerDialogChatMessage> lastMessage;
  QString client;
  static MessengerWSSDialogChat fromJson(const nlohmann::ordered_json& text);
};

// The whole frame of "message_media_download_fail".
struct MessengerWSSMediaError {
  QString id;
  QString dialogId;
  QString eventid;
  QString type;
  QString fileName;
  static MessengerWSSMediaError fromJson(const nlohmann::ordered_json& frame);
};

// The whole frame of "message_media_uploaded".
struct MessengerWSSMediaUploaded {
  QString id;
  QString dialogId;
  QString eventid;
  QString type;
  QString fileName;  // percent-decoded; empty when absent
  qint64 size = 0;
  QString mimeType;
  bool thumbnail = false;
  static MessengerWSSMediaUploaded fromJson(const nlohmann::ordered_json& frame);
};
