/*
 * Describes one open dialog as a value: loading, failed, gone from this manager, or loaded with
 * its messages, file selection, templates and CRM data. Each state names in props() what counts
 * when two states are compared, and an equal state is not published again. A loaded state starts
 * with only the user and the dialog; later ones are made with copyWith from the one before, so a
 * change names just the fields it touches and the rest carries over.
 */
#pragma once
// The states of one open messenger dialog.
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/client.h"
#include "models/crm_entity.h"
#include "models/media/media_stream_value.h"
#include "models/messenger/messenger_dialog.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "zori_chat/models/chat_models.h"

// How the files of a selection were chosen.
enum class AttachmentsType { gallery, files, templates };
QString attachmentsTypeLabel(AttachmentsType type);
QString attachmentsTypeText(AttachmentsType type);  // "AttachmentsType.files"

struct MessengerDialogChatState : AbstractState {};

struct MessengerDialogChatLoadingState : bloc::ValueOf<MessengerDialogChatLoadingState, MessengerDialogChatState> {
  auto props() const { return std::tuple<>(); }
};

// Fields take no part in equality: an error after an error is not emitted again.
struct MessengerDialogChatErrorState : bloc::ValueOf<MessengerDialogChatErrorState, MessengerDialogChatState> {
  explicit MessengerDialogChatErrorState(QString m = {}) : message(std::move(m)) {}
  QString message;
  auto props() const { return std::tuple<>(); }
};

// The dialog left this manager: true after a transfer, false after closing.
struct MessengerDialogChatUpdateState : bloc::ValueOf<MessengerDialogChatUpdateState, MessengerDialogChatState> {
  explicit MessengerDialogChatUpdateState(bool t = false) : isTransferred(t) {}
  bool isTransferred;
  // isTransferred is left out, so a transferred and a closed state compare equal.
  auto props() const { return std::tuple<>(); }
};

using CRMEntities = QList<std::shared_ptr<const CRMEntity>>;

struct MessengerDialogChatLoadedState : bloc::ValueOf<MessengerDialogChatLoadedState, MessengerDialogChatState> {
  MessengerDialogChatLoadedState(MessengerDialogChat d, ChatUserPtr u) : user(std::move(u)), dialog(std::move(d)) {}

  ChatUserPtr user;
  std::optional<Client> clientMiniCrm;
  MessengerDialogChat dialog;
  bool isSuccessCreateEntityInCrm = false;
  bool isSuccessRequestContactDetails = false;
  // Order matters: the view model takes the id of the last entry when it asks for an older page.
  QList<ChatMessage> chatMessages;
  QList<PlatformFile> files;
  std::optional<AttachmentsType> attachmentsType;
  bool isFileSizeExceeded = false;
  // An empty list differs from no value: the header's strip turns to the CRM links as soon as
  // there is a value, even one without entries.
  std::optional<CRMEntities> crmEntity;
  bool isLoadingTemplates = false;
  DialogTemplateResponse templates;
  bool isUsingTemplates = false;

  // An omitted field keeps its value (the templates' loading flag too, so a
  // chat-list publication during a load does not end it); attachmentsType is
  // given as a function of the new value.
  struct Changes {
    // The outer optional says whether the field changes, the inner one is the new value. An
    // engaged outer with an empty inner clears the client; a plain std::nullopt leaves the outer
    // empty and so keeps the old client. crmEntity works the same way.
    std::optional<std::optional<Client>> clientMiniCrm;
    std::optional<MessengerDialogChat> dialog;
    std::optional<bool> isSuccessCreateEntityInCrm;
    std::optional<bool> isSuccessRequestContactDetails;
    std::optional<QList<ChatMessage>> chatMessages;
    std::optional<QList<PlatformFile>> files;
    // An empty function keeps the type; a function that returns nullopt clears it.
    std::function<std::optional<AttachmentsType>()> attachmentsType;
    std::optional<bool> isFileSizeExceeded;
    std::optional<std::optional<CRMEntities>> crmEntity;
    std::optional<bool> isLoadingTemplates;
    std::optional<DialogTemplateResponse> templates;
    std::optional<bool> isUsingTemplates;
  };
  // Works on a full copy and leaves this state untouched. The user has no entry in Changes, so it
  // stays the same for all copies.
  MessengerDialogChatLoadedState copyWith(const Changes& c) const {
    MessengerDialogChatLoadedState s = *this;
    if (c.clientMiniCrm) s.clientMiniCrm = *c.clientMiniCrm;
    if (c.dialog) s.dialog = *c.dialog;
    if (c.isSuccessCreateEntityInCrm) s.isSuccessCreateEntityInCrm = *c.isSuccessCreateEntityInCrm;
    if (c.isSuccessRequestContactDetails) s.isSuccessRequestContactDetails = *c.isSuccessRequestContactDetails;
    if (c.chatMessages) s.chatMessages = *c.chatMessages;
    if (c.files) s.files = *c.files;
    if (c.attachmentsType) s.attachmentsType = c.attachmentsType();
    if (c.isFileSizeExceeded) s.isFileSizeExceeded = *c.isFileSizeExceeded;
    if (c.crmEntity) s.crmEntity = *c.crmEntity;
    if (c.isLoadingTemplates) s.isLoadingTemplates = *c.isLoadingTemplates;
    if (c.templates) s.templates = *c.templates;
    if (c.isUsingTemplates) s.isUsingTemplates = *c.isUsingTemplates;
    return s;
  }

  auto props() const {
    // A new field must be added here too, or a change in it alone would compare equal and not
    // reach the screen. The tuple holds references into this state and must not outlive it.
    return std::tie(user, dialog, isSuccessCreateEntityInCrm, isSuccessRequestContactDetails, clientMiniCrm,
                    chatMessages, files, attachmentsType, isFileSizeExceeded, crmEntity, isLoadingTemplates, templates,
                    isUsingTemplates);
  }
};
