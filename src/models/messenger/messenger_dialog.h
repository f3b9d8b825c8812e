#pragma once
// An open dialog as the dialog lists show it, the messenger channels with
// their attachment limits, and the SMS providers.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>
#include <optional>

#include "models/messenger/messenger_dialog_chat.h"

enum class MessengerIntegrations { telegram, viber, messenger, chat, sms, unknown };
MessengerIntegrations messengerIntegrationFromString(const QString& name);

// Attachment rules of one channel.
struct MessengerIntegrationRules {
  static qint64 getSizeLimit(MessengerIntegrations channel, MediaType type);
  static QString getReadableSizeLimit(MessengerIntegrations channel, MediaType type);
  // Kind → lower-case extensions, in their order; empty for channels without attachments.
  static QList<QPair<MediaType, QStringList>> allowedExtensions(MessengerIntegrations channel);
  static QStringList allAllowedExtensions(MessengerIntegrations channel);
  static QString pickerTitle(MessengerIntegrations channel);
};

// The broad and narrow extension sets by kind (image, audio, video, file).
const QList<QPair<MediaType, QStringList>>& broadExtensionSet();
const QList<QPair<MediaType, QStringList>>& narrowExtensionSet();

enum class IntegrationThatSupportSMSMessage { telnyx, peoplefone, didww, turbosms };
const QStringList& smsIntegrationNames();

struct MessengerDialog {
  QString id;
  QString externalChatId;
  QString userName;
  QString integrationName;
  QString googleClientId;
  QString fio;
  QString phone;
  QString lastMessage;
  std::optional<QString> lastMessageMediaType;
  MessengerDialogChatMessageDirection direction = MessengerDialogChatMessageDirection::fromClient;

  static MessengerDialog fromJson(const nlohmann::ordered_json& json);
  MessengerIntegrations integration() const { return messengerIntegrationFromString(integrationName); }
  bool isChat() const { return integrationName == u"chat"; }
  bool isSmsMessengerDialog() const { return smsIntegrationNames().contains(integrationName); }
  QString dialogName() const;
  bool operator==(const MessengerDialog&) const = default;
};

struct DialogTemplateText {
  QString language;
  QString text;
  bool isDefault = false;
  static DialogTemplateText fromJson(const nlohmann::ordered_json& json);
  bool operator==(const DialogTemplateText&) const = default;
};

struct DialogTemplate {
  QString id;
  std::optional<QString> name;
  QList<DialogTemplateText> texts;
  static DialogTemplate fromJson(const nlohmann::ordered_json& json);
  bool operator==(const DialogTemplate&) const = default;
};

struct DialogTemplateResponse {
  QList<DialogTemplate> templates;
  QStringList languagesList;  // the codes the texts carry
  QStringList languageNames;  // shown for them, one per code (the code itself when the service gives no name)
  static DialogTemplateResponse fromJson(const nlohmann::ordered_json& json);
  static DialogTemplateResponse empty() { return {}; }
  bool operator==(const DialogTemplateResponse&) const = default;
};

struct SMSMessengerNumber {
  QString nAlias;
  QString integration;
  static SMSMessengerNumber fromJson(const nlohmann::ordered_json& json);
  bool operator==(const SMSMessengerNumber&) const = default;
};

struct SMSMessengerIntegration {
  QString integrationName;
  QString botName;
  static SMSMessengerIntegration fromJson(const nlohmann::ordered_json& json);
  static bool checkIntegrationIsSMSService(const QString& name) { return smsIntegrationNames().contains(name); }
  bool operator==(const SMSMessengerIntegration&) const = default;
};

struct RequestPhoneNumberOptions {
  // Throws std::invalid_argument("Unknown option: …") for an option other than the four.
  static QString getMessage(const QString& option);
};
