/*
 * Values that pass through one SMS chat's state machine: events carry requests in, states carry
 * results out. The view model adds events for loading, sending, starting and closing a dialog,
 * then finds the current state by its concrete type. Where fromVariant is offered, it builds an
 * event from a map of named fields. The fields in props() are the ones by which two values
 * compare, so a difference in a field left out of it goes unnoticed. The loaded state holds the
 * whole page, and copyWith derives its successor without changing the original.
 */
#pragma once
// The SMS chat's events and states.
#include <QList>
#include <QString>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/client.h"
#include "models/messenger/messenger_dialog.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "models/messenger_wss_events.h"
#include "services/translatable_error.h"
#include "zori_chat/models/chat_models.h"

struct SMSMessengerDialogChatEvent : AbstractEvent {};

// Opens an event struct; the body and the closing semicolon come from the place of use. Name is
// passed to ValueOf as well, so that the base knows the concrete type whose props() it works with.
#define VOXLINE_SMS_CHAT_EVENT(Name) struct Name : bloc::ValueOf<Name, SMSMessengerDialogChatEvent>

namespace sms_chat {
// Keeps "not given" apart from "given but empty": a missing or null field becomes nullopt, while a
// field holding "" that is not null comes back as a present, empty string. The key is read as
// Latin-1 and must end in a zero byte.
inline std::optional<QString> optionalText(const QVariantMap& f, const char* key) {
  const QVariant v = f.value(QString::fromLatin1(key));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toString();
}
}  // namespace sms_chat

// A list given here is used as it is; a missing one is fetched.
VOXLINE_SMS_CHAT_EVENT(SMSMessengerDialogChatLoadEvent) {
  // Every argument may be left out. The view model's first load and its reload pass the phone
  // alone, which leaves dialogId and dialogs at nullopt.
  SMSMessengerDialogChatLoadEvent(std::optional<QString> p = std::nullopt, std::optional<QString> d = std::nullopt,
                                  std::optional<QList<MessengerDialog>> l = std::nullopt)
      : phone(std::move(p)), dialogId(std::move(d)), dialogs(std::move(l)) {}
  std::optional<QString> phone;
  std::optional<QString> dialogId;
  std::optional<QList<MessengerDialog>> dialogs;
  // The ready list is not compared: two loads for the same phone and dialog are equal even if just
  // one of them brings a list. std::tie holds references, so the tuple must not outlive the event.
  auto props() const { return std::tie(phone, dialogId); }
  // A map cannot supply the dialog list here, so an event built this way has none.
  static std::shared_ptr<const SMSMessengerDialogChatLoadEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<SMSMessengerDialogChatLoadEvent>(sms_chat::optionalText(f, "phone"),
                                                             sms_chat::optionalText(f, "dialogId"));
  }
};
VOXLINE_SMS_CHAT_EVENT(SMSMessengerDialogChatLoadOpenedDialogEvent) {
  SMSMessengerDialogChatLoadOpenedDialogEvent() = default;
  // Asking for an older page needs the dialog id alone: the view model's loadOlder passes nullopt
  // for phone and fromAlias and leaves the rest at its defaults.
  SMSMessengerDialogChatLoadOpenedDialogEvent(std::optional<QString> p, std::optional<QString> from,
                                              std::optional<QString> d,
                                              std::optional<SMSMessengerIntegration> i = std::nullopt,
                                              std::optional<QList<MessengerDialog>> l = std::nullopt)
      : phone(std::move(p)), fromAlias(std::move(from)), dialogId(std::move(d)), integration(std::move(i)),
        dialogs(std::move(l)) {}
  std::optional<QString> phone;
  std::optional<QString> fromAlias;
  std::optional<QString> dialogId;
  std::optional<SMSMessengerIntegration> integration;
  std::optional<QList<MessengerDialog>> dialogs;
  auto props() const { return std::tie(phone, fromAlias, dialogId); }
  static std::shared_ptr<const SMSMessengerDialogChatLoadOpenedDialogEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<SMSMessengerDialogChatLoadOpenedDialogEvent>(
        sms_chat::optionalText(f, "phone"), sms_chat::optionalText(f, "fromAlias"), sms_chat::optionalText(f, "dialogId"));
  }
};
VOXLINE_SMS_CHAT_EVENT(SMSMessengerNoLumoIdEvent) {
  explicit SMSMessengerNoLumoIdEvent(qint64 p) : projectId(p) {}
  qint64 projectId;
  auto props() const { return std::tie(projectId); }
};
VOXLINE_SMS_CHAT_EVENT(SMSMessengerInitiateDialogEvent) {
  // Four arguments of the same type, so the compiler won't catch a swap: sender alias, receiving
  // number, text, then transport, which the view model fills from the chosen number's integration.
  SMSMessengerInitiateDialogEvent(QString f, QString t, QString x, QString tr)
      : from(std::move(f)), to(std::move(t)), text(std::move(x)), transport(std::move(tr)) {}
  QString from;
  QString to;
  QString text;
  QString transport;
  auto props() const { return std::tie(from, to, text, transport); }
  // Unlike optionalText, value().toString() turns a missing key into an empty string, so the event
  // can't tell a missing field from an empty one.
  static std::shared_ptr<const SMSMessengerInitiateDialogEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<SMSMessengerInitiateDialogEvent>(
        f.value(QStringLiteral("from")).toString(), f.value(QStringLiteral("to")).toString(),
        f.value(QStringLiteral("text")).toString(), f.value(QStringLiteral("transport")).toString());
  }
};
VOXLINE_SMS_CHAT_EVENT(SMSMessengerDialogChatSendMessageEvent) {
  // The text comes first and the dialog id second, while the transfer event starts with the dialog
  // id.
  SMSMessengerDialogChatSendMessageEvent(QString t, QString d) : text(std::move(t)), dialogId(std::move(d)) {}
  QString text;
  QString dialogId;
  auto props() const { return std::tie(text, dialogId); }
  static std::shared_ptr<const SMSMessengerDialogChatSendMessageEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<SMSMessengerDialogChatSendMessageEvent>(f.value(QStringLiteral("text")).toString(),
                                                                    f.value(QStringLiteral("dialogId")).toString());
  }
};
VOXLINE_SMS_CHAT_EVENT(SMSMessengerDialogChatCloseDialogEvent) {
  explicit SMSMessengerDialogChatCloseDialogEvent(QString d) : dialogId(std::move(d)) {}
  QString dialogId;
  auto props() const { return std::tie(dialogId); }
  static std::shared_ptr<const SMSMessengerDialogChatCloseDialogEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<SMSMessengerDialogChatCloseDialogEvent>(f.value(QStringLiteral("dialogId")).toString());
  }
};
VOXLINE_SMS_CHAT_EVENT(SMSMessengerDialogChatTransferDialogEvent) {
  SMSMessengerDialogChatTransferDialogEvent(QString d, QString to, QString m)
      : dialogId(std::move(d)), toManagerId(std::move(to)), message(std::move(m)) {}
  QString dialogId;
  QString toManagerId;
  QString message;
  auto props() const { return std::tie(dialogId, toManagerId, message); }
  static std::shared_ptr<const SMSMessengerDialogChatTransferDialogEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<SMSMessengerDialogChatTransferDialogEvent>(
        f.value(QStringLiteral("dialogId")).toString(), f.value(QStringLiteral("toManagerId")).toString(),
        f.value(QStringLiteral("message")).toString());
  }
};
VOXLINE_SMS_CHAT_EVENT(SMSMessengerChatMessageWSSEvent) {
  SMSMessengerChatMessageWSSEvent(QList<MessengerDialog> d, MessengerWSSDialogChat m)
      : dialogs(std::move(d)), message(std::move(m)) {}
  QList<MessengerDialog> dialogs;
  MessengerWSSDialogChat message;
  // Events compare by the message's dialog alone; neither the list nor the message's other fields
  // count.
  auto props() const { return std::tie(message.dialogId); }
};

// The common base lets the machine hold one current state of any kind, and lets the view model
// remember the last error it announced.
struct SMSMessengerDialogChatState : AbstractState {};

struct SMSMessengerDialogChatLoadingState : bloc::ValueOf<SMSMessengerDialogChatLoadingState, SMSMessengerDialogChatState> {
  // With nothing to compare, any two loading states are equal.
  auto props() const { return std::tuple<>(); }
};

// False shows the "disabled" page. True is no page of its own: the view model still answers
// "loading" for it.
struct SMSMessengerIsEnabledState : bloc::ValueOf<SMSMessengerIsEnabledState, SMSMessengerDialogChatState> {
  explicit SMSMessengerIsEnabledState(bool e) : isEnabled(e) {}
  bool isEnabled;
  auto props() const { return std::tie(isEnabled); }
};

// The view model shows the error page for this state, but its errorText stays empty because that
// is read from the error state alone.
struct SMSMessengerNoLumoIdState : bloc::ValueOf<SMSMessengerNoLumoIdState, SMSMessengerDialogChatState> {
  explicit SMSMessengerNoLumoIdState(qint64 p) : projectId(p) {}
  qint64 projectId;
  auto props() const { return std::tie(projectId); }
};

struct SMSMessengerDialogChatLoadedState : bloc::ValueOf<SMSMessengerDialogChatLoadedState, SMSMessengerDialogChatState> {
  QString dialogId;  // empty when no dialog was found
  std::optional<QString> clientId;
  QList<SMSMessengerNumber> numbers;
  ChatUser manager;
  ChatUser client;
  std::optional<MessengerDialogChat> dialog;
  std::optional<Client> clientMiniCrm;
  bool crmIntegrationExists = false;
  qint64 projectId = 0;
  bool isLoadingMore = false;

  // Works on a copy, so holders of the old state keep seeing it unchanged. The loading flag must
  // be given each time; leaving out the page keeps the old one, which means a page can be replaced
  // here but not removed.
  SMSMessengerDialogChatLoadedState copyWith(bool loadingMore, std::optional<MessengerDialogChat> d = std::nullopt) const {
    SMSMessengerDialogChatLoadedState s = *this;
    s.isLoadingMore = loadingMore;
    if (d) s.dialog = std::move(d);
    return s;
  }
  // The chat panel's messages of the loaded page, in the page's order.
  QList<ChatMessage> getZoriChatList() const;
  // The manager and the client compare by what the panel shows of them. The page
  // counts too: a reload that brings a newer page must never be taken for the last one.
  auto props() const {
    // A new field of this state must be added here too, or two states differing in it alone count
    // as equal. Of the two ChatUser values, just id and firstName take part.
    return std::make_tuple(manager.id, manager.firstName, dialogId, client.id, client.firstName, isLoadingMore, dialog,
                           clientId, numbers, clientMiniCrm, crmIntegrationExists, projectId);
  }
};

struct SMSMessengerDialogChatErrorState : bloc::ValueOf<SMSMessengerDialogChatErrorState, SMSMessengerDialogChatState> {
  explicit SMSMessengerDialogChatErrorState(TranslatableError e) : error(std::move(e)) {}
  TranslatableError error;
  auto props() const { return std::tie(error); }
};

// Marks the end of the chat; the view model passes the flag on through its finished signal.
struct SMSMessengerDialogChatUpdateState : bloc::ValueOf<SMSMessengerDialogChatUpdateState, SMSMessengerDialogChatState> {
  explicit SMSMessengerDialogChatUpdateState(bool t) : isTransferred(t) {}
  bool isTransferred;
  auto props() const { return std::tie(isTransferred); }
};
