/*
 * Carries requests into MessengerDialogChatBloc and notices back out of it, as plain
 * immutable-by-use values. Each event reaches its bloc handler as a shared_ptr to const, so a
 * handler copies what it wants to change or keep. User actions and pushes from the service share
 * the one event base, and so pass through the same bloc. Events with no fields, or only bool, int
 * and string ones, can also be built from a QVariantMap through fromVariant. Notices have a
 * separate base and leave through the bloc's presentationStream(), outside the state.
 */
#pragma once
// The events of one open messenger dialog, and the one-shot notices its
// state machine hands the screen beside its states.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "base/async.h"
#include "bloc/bloc/abstract_state.h"
#include "bloc/messenger_dialog_chat/messenger_dialog_chat_state.h"
#include "models/messenger_wss_events.h"
#include "ui/snack_bar.h"

struct MessengerDialogEvent : AbstractEvent {};

// Ends at the base clause, so the struct body follows the macro at the point of use. This keeps
// commas in constructors and tuples out of the macro arguments, where braces would not protect
// them.
#define VOXLINE_DIALOG_EVENT(Name) struct Name : bloc::ValueOf<Name, MessengerDialogEvent>
// Supplies the whole body, so a use needs only the closing semicolon. fromVariant ignores its map:
// whatever keys it holds, the result is the same.
#define VOXLINE_DIALOG_EMPTY_EVENT(Name)                   \
  VOXLINE_DIALOG_EVENT(Name) {                             \
    auto props() const { return std::tuple<>(); }          \
    static std::shared_ptr<const Name> fromVariant(const QVariantMap&) { return std::make_shared<Name>(); } \
  }

VOXLINE_DIALOG_EMPTY_EVENT(MessengerDialogStartEvent);
VOXLINE_DIALOG_EVENT(MessengerDialogLoadEvent) {
  // By default this asks for a load without the loading state and with no phone given. Being
  // explicit, it keeps a bare bool from turning into an event.
  explicit MessengerDialogLoadEvent(bool s = false, std::optional<QString> p = std::nullopt)
      : showLoading(s), phone(std::move(p)) {}
  bool showLoading;
  std::optional<QString> phone;
  // std::tie gives references to the members, not copies, so the tuple must not outlive the event.
  // The same holds for the other props() below that use it.
  auto props() const { return std::tie(showLoading, phone); }
  static std::shared_ptr<const MessengerDialogLoadEvent> fromVariant(const QVariantMap& f) {
    std::optional<QString> phone;
    // Tests for the key, not the value: a map without "phone" leaves nullopt, while {"phone": ""}
    // gives a present but empty string. A missing "showLoading" reads as false.
    if (f.contains(QStringLiteral("phone"))) phone = f.value(QStringLiteral("phone")).toString();
    return std::make_shared<MessengerDialogLoadEvent>(f.value(QStringLiteral("showLoading")).toBool(), phone);
  }
};
VOXLINE_DIALOG_EMPTY_EVENT(MessengerDialogUpdate);
VOXLINE_DIALOG_EVENT(MessengerDialogLoadMoreEvent) {
  MessengerDialogLoadMoreEvent(QString id, vx::Promise<bool> c) : messageId(std::move(id)), completer(std::move(c)) {}
  QString messageId;
  // Lets the sender learn the outcome of this one request. It stays out of props(), so two
  // requests for the same messageId give equal tuples even when their promises differ.
  vx::Promise<bool> completer;
  auto props() const { return std::tie(messageId); }
};
VOXLINE_DIALOG_EMPTY_EVENT(_MessengerDialogChatServiceEvent);
VOXLINE_DIALOG_EVENT(_MessengerDialogMediaUploadedEvent) {
  explicit _MessengerDialogMediaUploadedEvent(MessengerWSSMediaUploaded u) : uploaded(std::move(u)) {}
  MessengerWSSMediaUploaded uploaded;
  // The empty tuple says nothing about the upload: events for two different uploads look equal by
  // props(), so read the uploaded field to tell them apart.
  auto props() const { return std::tuple<>(); }
};
// The pushes of this dialog that came together, oldest first: a burst is taken in one change.
VOXLINE_DIALOG_EVENT(_MessengerDialogNewMessageEvent) {
  explicit _MessengerDialogNewMessageEvent(QList<MessengerWSSDialogChat> c) : chats(std::move(c)) {}
  QList<MessengerWSSDialogChat> chats;
  // Leaves the chats out, so a burst of one push and a burst of five give the same empty tuple.
  auto props() const { return std::tuple<>(); }
};
VOXLINE_DIALOG_EVENT(_MessengerDialogCrmDataEvent) {
  _MessengerDialogCrmDataEvent(CRMEntities e, std::optional<QString> n) : entities(std::move(e)), clientName(std::move(n)) {}
  CRMEntities entities;
  std::optional<QString> clientName;
  // Only the name takes part; two lookups with different entities but the same clientName have
  // equal props().
  auto props() const { return std::tie(clientName); }
};
VOXLINE_DIALOG_EVENT(_MessengerDialogUpdateCrmDataEvent) {
  _MessengerDialogUpdateCrmDataEvent(MessengerDialogChat c, std::optional<QString> p) : chat(std::move(c)), phone(std::move(p)) {}
  MessengerDialogChat chat;
  std::optional<QString> phone;
  auto props() const { return std::tie(chat, phone); }
};
VOXLINE_DIALOG_EVENT(MessengerDialogSendTextMessageEvent) {
  explicit MessengerDialogSendTextMessageEvent(QString t) : text(std::move(t)) {}
  QString text;
  auto props() const { return std::tie(text); }
  static std::shared_ptr<const MessengerDialogSendTextMessageEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<MessengerDialogSendTextMessageEvent>(f.value(QStringLiteral("text")).toString());
  }
};
VOXLINE_DIALOG_EVENT(MessengerDialogSendMediaMessageEvent) {
  explicit MessengerDialogSendMediaMessageEvent(QList<PlatformFile> f) : files(std::move(f)) {}
  QList<PlatformFile> files;
  auto props() const { return std::tie(files); }
};
VOXLINE_DIALOG_EMPTY_EVENT(MessengerDialogCloseDialogEvent);
VOXLINE_DIALOG_EVENT(MessengerDialogTransferDialogEvent) {
  // Three strings in a row: the compiler won't notice swapped arguments, so keep the order dialog,
  // receiving manager, message.
  MessengerDialogTransferDialogEvent(QString d, QString to, QString m)
      : dialogId(std::move(d)), toManagerId(std::move(to)), message(std::move(m)) {}
  QString dialogId;
  QString toManagerId;
  QString message;
  auto props() const { return std::tie(dialogId, toManagerId, message); }
  static std::shared_ptr<const MessengerDialogTransferDialogEvent> fromVariant(const QVariantMap& f) {
    // A key missing from the map becomes an empty string here, not an error.
    return std::make_shared<MessengerDialogTransferDialogEvent>(f.value(QStringLiteral("dialogId")).toString(),
                                                                f.value(QStringLiteral("toManagerId")).toString(),
                                                                f.value(QStringLiteral("message")).toString());
  }
};
VOXLINE_DIALOG_EVENT(MessengerDialogRequestPhoneNumberEvent) {
  explicit MessengerDialogRequestPhoneNumberEvent(QString t) : text(std::move(t)) {}
  QString text;
  auto props() const { return std::tie(text); }
  static std::shared_ptr<const MessengerDialogRequestPhoneNumberEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<MessengerDialogRequestPhoneNumberEvent>(f.value(QStringLiteral("text")).toString());
  }
};
VOXLINE_DIALOG_EVENT(MessengerDialogCreateEntityInCRMEvent) {
  MessengerDialogCreateEntityInCRMEvent(MessengerDialog d, QString p) : dialog(std::move(d)), phone(std::move(p)) {}
  MessengerDialog dialog;
  QString phone;
  auto props() const { return std::tie(dialog, phone); }
};
VOXLINE_DIALOG_EMPTY_EVENT(MessengerDialogRequestContactDetailsEvent);
VOXLINE_DIALOG_EVENT(MessengerDialogDownloadFileEvent) {
  explicit MessengerDialogDownloadFileEvent(MessengerDialogMedia m) : media(std::move(m)) {}
  MessengerDialogMedia media;
  auto props() const { return std::tie(media); }
};
VOXLINE_DIALOG_EVENT(MessengerDialogCancelDownloadEvent) {
  explicit MessengerDialogCancelDownloadEvent(MessengerDialogMedia m) : media(std::move(m)) {}
  MessengerDialogMedia media;
  auto props() const { return std::tie(media); }
};
VOXLINE_DIALOG_EVENT(MessengerDialogFilesAddedEvent) {
  MessengerDialogFilesAddedEvent(QList<PlatformFile> f, std::optional<AttachmentsType> t)
      : files(std::move(f)), attachmentsType(t) {}
  QList<PlatformFile> files;
  std::optional<AttachmentsType> attachmentsType;
  auto props() const { return std::tie(files, attachmentsType); }
};
// The bloc handles this in _onMessengerDialogAllFilesRemovedEvent, so closing the popup and
// dropping the whole selection are one event.
VOXLINE_DIALOG_EMPTY_EVENT(MessengerDialogMediaPopupClosedEvent);
VOXLINE_DIALOG_EVENT(MessengerDialogFileRemovedEvent) {
  explicit MessengerDialogFileRemovedEvent(int i) : index(i) {}
  // Any int is accepted here, negative ones included; the event itself does not know how many
  // files are selected.
  int index;
  auto props() const { return std::tie(index); }
  static std::shared_ptr<const MessengerDialogFileRemovedEvent> fromVariant(const QVariantMap& f) {
    // toInt() gives 0 for a missing or unreadable value, which is also the index of a first file,
    // so the map has to carry "index".
    return std::make_shared<MessengerDialogFileRemovedEvent>(f.value(QStringLiteral("index")).toInt());
  }
};
VOXLINE_DIALOG_EMPTY_EVENT(MessengerDialogLoadTemplatesEvent);
VOXLINE_DIALOG_EVENT(MessengerDialogUseTemplatesEvent) {
  explicit MessengerDialogUseTemplatesEvent(bool u) : useTemplates(u) {}
  bool useTemplates;
  auto props() const { return std::tie(useTemplates); }
  static std::shared_ptr<const MessengerDialogUseTemplatesEvent> fromVariant(const QVariantMap& f) {
    // A map without the key means false, the same as turning templates off.
    return std::make_shared<MessengerDialogUseTemplatesEvent>(f.value(QStringLiteral("useTemplates")).toBool());
  }
};

// One-shot notices for the screen.
struct MessengerDialogPresentationEvent {
  // Makes the type polymorphic: the stream hands out pointers to this base, and a listener can
  // find the concrete notice with a dynamic cast.
  virtual ~MessengerDialogPresentationEvent() = default;
};
struct MessengerDialogSnackBarEvent : MessengerDialogPresentationEvent {
  MessengerDialogSnackBarEvent(QString m, SnackBarType t) : message(std::move(m)), type(t) {}
  QString message;  // already translated
  SnackBarType type;
};
struct MessengerDialogShowMediaPopupEvent : MessengerDialogPresentationEvent {
  explicit MessengerDialogShowMediaPopupEvent(std::optional<AttachmentsType> t) : attachmentsType(t) {}
  // Empty when no attachment type was given, the same optional that MessengerDialogFilesAddedEvent
  // carries.
  std::optional<AttachmentsType> attachmentsType;
};
// A text that could not be sent: the screen gives it back to an empty input,
// so a failed send loses nothing the manager typed.
struct MessengerDialogUnsentTextEvent : MessengerDialogPresentationEvent {
  explicit MessengerDialogUnsentTextEvent(QString t) : text(std::move(t)) {}
  QString text;
};
