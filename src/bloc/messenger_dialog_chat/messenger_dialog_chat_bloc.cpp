#include "bloc/messenger_dialog_chat/messenger_dialog_chat_bloc.h"

#include <QUuid>

#include <stdexcept>

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "i18n/i18n.h"
#include "models/crm_call_data.h"
#include "repositories/inside_info_repository.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "repositories/mini_crm_repository.h"
#include "repositories/user_repository.h"
#include "services/check_helper.h"
#include "services/str_helper.h"

QString attachmentsTypeLabel(AttachmentsType type) {
  switch (type) {
    case AttachmentsType::gallery: return VX_TR("Gallery");
    case AttachmentsType::files: return VX_TR("file");
    case AttachmentsType::templates: return VX_TR("Templates");
  }
  return {};
}

QString attachmentsTypeText(AttachmentsType type) {
  switch (type) {
    case AttachmentsType::gallery: return QStringLiteral("AttachmentsType.gallery");
    case AttachmentsType::files: return QStringLiteral("AttachmentsType.files");
    case AttachmentsType::templates: return QStringLiteral("AttachmentsType.templates");
  }
  return {};
}

namespace {
User requireUser(UserRepository& users) {
  auto u = users.getUser();
  if (!u) throw std::logic_error("MessengerDialogChatBloc: no signed-in user");
  return *u;
}
}  // namespace

QString dialogChatFailureText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.message();
  } catch (...) {
    return vx::currentExceptionText();
  }
}

MessengerDialogChatBloc::MessengerDialogChatBloc(QString dialogId, QString phone, MessengerIntegrations integration,
                                                 UserRepository& userRepository, MessengerAPIRepository& messenger,
                                                 MediaRepository& media, EventsRepository& events,
                                                 MiniCrmRepository& miniCrm, InsideInfoRepository& insideInfo,
                                                 QObject* parent)
    : AbstractEventsBloc(events, std::make_shared<MessengerDialogChatLoadingState>(), parent),
      _dialogId(std::move(dialogId)),
      _phone(std::move(phone)),
      _integration(integration),
      _messenger(messenger),
      _media(media),
      _miniCrm(miniCrm),
      _insideInfo(insideInfo),
      _user(requireUser(userRepository)),
      _dialogSessionId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  AppLogs::d(this, QStringLiteral("constructor"));
  auto m = std::make_shared<ChatUser>();
  m->id = _user.lumoId.value_or(QString());
  _manager = m;
  using B = MessengerDialogChatBloc;
  on<MessengerDialogStartEvent>(&B::_onMessengerDialogStartEvent);
  on<MessengerDialogLoadEvent>(&B::_onMessengerDialogLoadEvent);
  on<MessengerDialogUpdate>(&B::_onMessengerDialogUpdate);
  on<MessengerDialogLoadMoreEvent>(&B::_onMessengerDialogLoadMoreEvent);
  on<_MessengerDialogChatServiceEvent>(&B::_onMessengerDialogChatServiceEvent);
  on<_MessengerDialogMediaUploadedEvent>(&B::_onMessengerDialogMediaUploadedEvent);
  on<_MessengerDialogNewMessageEvent>(&B::_onMessengerDialogNewMessageEvent);
  on<_MessengerDialogCrmDataEvent>(&B::_onMessengerDialogCrmDataEvent);
  on<_MessengerDialogUpdateCrmDataEvent>(&B::_onMessengerDialogUpdateCrmDataEvent);
  on<MessengerDialogSendTextMessageEvent>(&B::_onMessengerDialogSendTextMessageEvent);
  on<MessengerDialogSendMediaMessageEvent>(&B::_onMessengerDialogSendMediaMessageEvent);
  on<MessengerDialogCloseDialogEvent>(&B::_onMessengerDialogCloseDialogEvent);
  on<MessengerDialogTransferDialogEvent>(&B::_onMessengerDialogTransferDialogEvent);
  on<MessengerDialogRequestPhoneNumberEvent>(&B::_onMessengerDialogRequestPhoneNumberEvent);
  on<MessengerDialogCreateEntityInCRMEvent>(&B::_onMessengerDialogCreateEntityInCRMEvent);
  on<MessengerDialogRequestContactDetailsEvent>(&B::_onMessengerDialogRequestContactDetailsEvent);
  on<MessengerDialogDownloadFileEvent>(&B::_onMessengerDialogDownloadFileEvent);
  on<MessengerDialogCancelDownloadEvent>(&B::_onMessengerDialogCancelDownloadEvent);
  on<MessengerDialogFilesAddedEvent>(&B::_onMessengerDialogFilesAddedEvent);
  on<MessengerDialogMediaPopupClosedEvent>(&B::_onMessengerDialogAllFilesRemovedEvent);
  on<MessengerDialogFileRemovedEvent>(&B::_onMessengerDialogFileRemovedEvent);
  on<MessengerDialogLoadTemplatesEvent>(&B::_onMessengerDialogLoadTemplatesEvent);
  on<MessengerDialogUseTemplatesEvent>(&B::_onMessengerDialogUseTemplatesEvent);
  namedEvent<MessengerDialogLoadEvent>(QStringLiteral("MessengerDialogLoadEvent"));
  namedEvent<MessengerDialogSendTextMessageEvent>(QStringLiteral("MessengerDialogSendTextMessageEvent"));
  namedEvent<MessengerDialogCloseDialogEvent>(QStringLiteral("MessengerDialogCloseDialogEvent"));
  namedEvent<MessengerDialogTransferDialogEvent>(QStringLiteral("MessengerDialogTransferDialogEvent"));
  namedEvent<MessengerDialogRequestPhoneNumberEvent>(QStringLiteral("MessengerDialogRequestPhoneNumberEvent"));
  namedEvent<MessengerDialogRequestContactDetailsEvent>(QStringLiteral("MessengerDialogRequestContactDetailsEvent"));
  namedEvent<MessengerDialogMediaPopupClosedEvent>(QStringLiteral("MessengerDialogMediaPopupClosedEvent"));
  namedEvent<MessengerDialogFileRemovedEvent>(QStringLiteral("MessengerDialogFileRemovedEvent"));
  namedEvent<MessengerDialogLoadTemplatesEvent>(QStringLiteral("MessengerDialogLoadTemplatesEvent"));
  namedEvent<MessengerDialogUseTemplatesEvent>(QStringLiteral("MessengerDialogUseTemplatesEvent"));
}

MessengerDialogChatBloc::~MessengerDialogChatBloc() {
  _chatListSubscription.cancel();
  _closed.resolve(true);
  if (_chatListService) _chatListService->dispose();
}

void MessengerDialogChatBloc::close() {
  if (isClosed()) return;
  AppLogs::d(this, QStringLiteral("close"));
  _chatListSubscription.cancel();
  if (_chatListService) _chatListService->dispose();
  _closed.resolve(true);
  _media.clearMediaCache();
  _presentation.close();
  AbstractEventsBloc::close();
}

QStringList MessengerDialogChatBloc::allowedExtensions() const {
  return MessengerIntegrationRules::allAllowedExtensions(_integration);
}

void MessengerDialogChatBloc::snack(const QString& message, SnackBarType type) {
  if (!isClosed()) _presentation.add(std::make_shared<MessengerDialogSnackBarEvent>(message, type));
}

void MessengerDialogChatBloc::emitCopy(const Emitter& emitter, const Changes& c) const {
  if (auto s = stateAs<Loaded>()) emitter(s->copyWith(c));
}

void MessengerDialogChatBloc::makeChatListService(const MessengerDialogChat& page) {
  auto client = std::make_shared<ChatUser>();
  client->id = page.dialogId.isEmpty() ? _dialogId : page.dialogId;
  client->firstName = page.clientName();
  _chatListService = std::make_unique<ChatListService>(client, _dialogId, _manager, _media, _messenger);
}

// --- hooks ---

void MessengerDialogChatBloc::onChatMessage(const MessengerWSSDialogChat& chat) {
  AppLogs::d(this, QStringLiteral("onChatMessage"));
  auto s = stateAs<Loaded>();
  if (!s || isClosed()) return;
  if (s->isUsingTemplates) add<MessengerDialogUseTemplatesEvent>(false);
  if (chat.dialogId == _dialogId) add<_MessengerDialogNewMessageEvent>(chat);
}

void MessengerDialogChatBloc::onChatMediaMessageError(const MessengerWSSMediaError& error) {
  AppLogs::d(this, QStringLiteral("onChatMediaMessageError"));
  if (!isClosed() && error.dialogId == _dialogId) add<MessengerDialogLoadEvent>();
}

void MessengerDialogChatBloc::onChatMediaUploaded(const MessengerWSSMediaUploaded& uploaded) {
  AppLogs::d(this, QStringLiteral("onChatMediaUploaded"));
  if (!isClosed()) add<_MessengerDialogMediaUploadedEvent>(uploaded);
}

void MessengerDialogChatBloc::onReceivedPhoneNumber(const QString& dialogId, const QString& phone) {
  AppLogs::d(this, QStringLiteral("onReceivedPhoneNumber"));
  if (isClosed()) return;
  if (dialogId != _dialogId) {
    AppLogs::d(this, QStringLiteral("onReceivedPhoneNumber dialogId don't match"));
    return;
  }
  if (!stateIs<Loaded>() || _user.crmIntegrationExists)
    add<MessengerDialogLoadEvent>();
  else
    add<MessengerDialogLoadEvent>(false, phone);
}

void MessengerDialogChatBloc::onReceivedClientData(const QString& dialogId, const std::optional<QString>& phone) {
  AppLogs::d(this, QStringLiteral("onReceivedClientData"));
  if (isClosed() || dialogId != _dialogId) return;
  if (stateIs<Loaded>() && !_user.crmIntegrationExists && phone && checkNumberIsValid(*phone))
    add<MessengerDialogLoadEvent>(false, *phone);
  else
    add<MessengerDialogLoadEvent>();
}

void MessengerDialogChatBloc::onCrmData(const QString& caller, const nlohmann::ordered_json& data) {
  auto s = stateAs<Loaded>();
  if (!_user.crmIntegrationExists || !s || isClosed()) return;
  if (!StrHelper::comparePhoneNumbers(s->dialog.phone, caller)) {
    AppLogs::d(this, QStringLiteral("onCrmData: number don't match: ") + s->dialog.phone + QStringLiteral(" != ") + caller);
    return;
  }
  AppLogs::d(this, QStringLiteral("onCrmData number: ") + caller + QStringLiteral(", data: ") +
                       QString::fromStdString(data.dump()));
  try {
    const CRMCallData callData = CRMCallData::fromJson(data);
    auto entities = CRMEntity::listFromCRMCallData(callData);
    if (entities) add<_MessengerDialogCrmDataEvent>(*entities, callData.getClientName());
  } catch (...) {
    AppLogs::e(this, QStringLiteral("onCrmData number: ") + caller, vx::currentExceptionText());
  }
}

void MessengerDialogChatBloc::onInternetOnline() {
  AbstractEventsBloc::onInternetOnline();
  if (!isClosed()) add<MessengerDialogUpdate>();
}

// --- loading ---

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogStartEvent(EventPtr<MessengerDialogStartEvent>, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogStartEvent");
  AppLogs::d(this, name);
  QPointer<MessengerDialogChatBloc> self(this);
  try {
    MessengerDialogChat page = co_await _messenger.getMessages(_dialogId);
    if (!self || emitter.isDone()) co_return;
    if (!_user.lumoId || _user.lumoId->isEmpty()) throw std::runtime_error("The user has no messenger id");
    emitter(Loaded(page, _manager));
    if (!_chatListService) makeChatListService(page);
    _chatListService->requestChat(page.messages);
    add<_MessengerDialogUpdateCrmDataEvent>(page, std::nullopt);
    add<_MessengerDialogChatServiceEvent>();
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(MessengerDialogChatErrorState(message));
    snack(message, SnackBarType::alert);
  }
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogLoadEvent(EventPtr<MessengerDialogLoadEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogLoadEvent");
  AppLogs::d(this, name);
  QPointer<MessengerDialogChatBloc> self(this);
  try {
    if (e->showLoading) emitter(MessengerDialogChatLoadingState());
    MessengerDialogChat page = co_await _messenger.getMessages(_dialogId);
    if (!self || emitter.isDone()) co_return;
    if (!_user.lumoId || _user.lumoId->isEmpty()) throw std::runtime_error("The user has no messenger id");
    bool made = false;
    if (stateIs<Loaded>()) {
      emitCopy(emitter, {.dialog = page});
    } else {
      emitter(Loaded(page, _manager));
      if (!_chatListService) {
        makeChatListService(page);
        made = true;
      }
    }
    _phoneEchoes.clear();  // the page holds what the service has
    _chatListService->requestChat(page.messages);
    add<_MessengerDialogUpdateCrmDataEvent>(page, e->phone);
    if (made) add<_MessengerDialogChatServiceEvent>();
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(MessengerDialogChatErrorState(message));
    snack(message, SnackBarType::alert);
  }
}

bool MessengerDialogChatBloc::echoAnswered(const MessengerDialogChatMessage& echo,
                                           const QList<MessengerDialogChatMessage>& messages) const {
  for (const auto& m : messages) {
    if (_localIds.contains(m.id) || m.direction != MessengerDialogChatMessageDirection::fromManager) continue;
    if (echo.media && !echo.media->isEmpty()) {
      if (!m.media) continue;
      for (const auto& item : *m.media)
        if (item.id == echo.media->first().id) return true;
    } else if (m.text == echo.text.trimmed() || m.text == echo.text) {
      return true;
    }
  }
  return false;
}

std::optional<QList<MessengerDialogChatMessage>> MessengerDialogChatBloc::mergeCaughtUp(
    const QList<MessengerDialogChatMessage>& old, const QList<MessengerDialogChatMessage>& page) const {
  QSet<QString> pageIds;
  for (const auto& m : page) pageIds.insert(m.id);
  qsizetype firstCommon = -1, lastCommon = -1;  // positions in `old`
  for (qsizetype i = 0; i < old.size(); ++i)
    if (pageIds.contains(old[i].id)) {
      if (firstCommon < 0) firstCommon = i;
      lastCommon = i;
    }
  // Nothing in common: more new messages than a page; the page replaces the history.
  if (firstCommon < 0) return std::nullopt;
  QList<MessengerDialogChatMessage> merged;
  // Newer than the page: pushed after it was read, or local echoes whose
  // message the page does not hold yet.
  for (qsizetype i = 0; i < firstCommon; ++i) {
    const auto& m = old[i];
    if (_localIds.contains(m.id) ? !echoAnswered(m, page) : !pageIds.contains(m.id)) merged << m;
  }
  merged << page;
  for (qsizetype i = lastCommon + 1; i < old.size(); ++i) merged << old[i];
  return merged;
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogUpdate(EventPtr<MessengerDialogUpdate>, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogUpdate");
  AppLogs::d(this, name);
  QPointer<MessengerDialogChatBloc> self(this);
  if (!stateIs<Loaded>()) co_return;
  try {
    const QList<MessengerDialogChatMessage> old = stateAs<Loaded>()->dialog.messages;
    MessengerDialogChat page = co_await _messenger.getMessages(_dialogId);
    if (!self || emitter.isDone()) co_return;
    auto s = stateAs<Loaded>();
    if (!s) co_return;
    const auto oldFirst = old.isEmpty() ? std::nullopt : std::optional(old.first());
    const auto pageFirst = page.messages.isEmpty() ? std::nullopt : std::optional(page.messages.first());
    if (oldFirst == pageFirst) {
      AppLogs::d(this, QStringLiteral("_onMessengerDialogUpdate: No new messages"));
      co_return;
    }
    AppLogs::d(this, QStringLiteral("_onMessengerDialogUpdate: New messages"));
    // The list as it is now: pushes may have come while the page was read.
    const auto merged = mergeCaughtUp(s->dialog.messages, page.messages);
    if (!merged) {
      emitCopy(emitter, {.dialog = page});
      _chatListService->requestChat(page.messages);
      co_return;
    }
    if (*merged == s->dialog.messages) co_return;
    emitCopy(emitter, {.dialog = page.copyWith(*merged, std::nullopt, std::nullopt, std::nullopt)});
    _chatListService->requestChat(*merged);
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(MessengerDialogChatErrorState(message));
  }
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogLoadMoreEvent(EventPtr<MessengerDialogLoadMoreEvent> e,
                                                                      Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogChatLoadMoreEvent");
  AppLogs::d(this, name);
  QPointer<MessengerDialogChatBloc> self(this);
  vx::Promise<bool> completer = e->completer;
  if (stateIs<Loaded>()) {
    try {
      MessengerDialogChat older = co_await _messenger.getMessages(_dialogId, e->messageId);
      if (self && !emitter.isDone()) {
        if (auto s = stateAs<Loaded>()) {
          QList<MessengerDialogChatMessage> list = s->dialog.messages;
          QSet<QString> known;
          for (const auto& m : list) known.insert(m.id);
          QList<MessengerDialogChatMessage> added;
          for (const auto& m : older.messages)
            if (!known.contains(m.id)) added << m;
          list << added;
          // The name, phone and data the CRM lookup set stay; the page gives the messages and the end flag.
          emitCopy(emitter, {.dialog = s->dialog.copyWith(list, std::nullopt, std::nullopt, older.isLastMessages)});
          _chatListService->addHistoryChatMessages(added);
        }
      }
    } catch (...) {
      const QString message = dialogChatFailureText(std::current_exception());
      if (self) {
        AppLogs::e(this, name, message);
        emitter(MessengerDialogChatErrorState(message));
        snack(message, SnackBarType::alert);
      }
    }
  }
  completer.resolve(true);
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogChatServiceEvent(EventPtr<_MessengerDialogChatServiceEvent>,
                                                                         Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogChatServiceEvent"));
  if (_chatServiceStarted) {
    AppLogs::w(this, QStringLiteral("!!! _onMessengerDialogStartEvent: Unexpected second call"));
    co_return;
  }
  if (!_chatListService || isClosed()) co_return;
  _chatServiceStarted = true;
  // The handler stays until the machine closes, so its emitter stays usable.
  QPointer<MessengerDialogChatBloc> self(this);
  _chatListSubscription = _chatListService->chatListStream([self, emitter](const QList<ChatMessage>& list) {
    if (!self || self->isClosed()) return;
    self->emitCopy(emitter, {.chatMessages = list});
  });
  vx::Promise<bool> closed = _closed;
  co_await closed;
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogMediaUploadedEvent(EventPtr<_MessengerDialogMediaUploadedEvent> e,
                                                                           Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogMediaUploadedEvent"));
  auto s = stateAs<Loaded>();
  if (e->uploaded.dialogId != _dialogId || !s) co_return;
  const MessengerDialogMedia media = MessengerDialogMedia::fromMediaEvent(e->uploaded);
  DialogUpdateResult result = s->dialog.updateMessageMediaIfNeeded(media);
  emitCopy(emitter, {.dialog = result.dialog});
  if (result.message && _chatListService) _chatListService->onMediaUploaded(result);
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogNewMessageEvent(EventPtr<_MessengerDialogNewMessageEvent> e,
                                                                        Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogNewMessageEvent");
  AppLogs::d(this, name);
  if (!stateIs<Loaded>() || e->chat.lastMessage.isEmpty()) co_return;
  const MessengerDialogChatMessage message = e->chat.lastMessage.last();
  if (message.direction == MessengerDialogChatMessageDirection::fromManager && message.dialogSessionId == _dialogSessionId)
    co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  if (message.media && !message.media->isEmpty()) {
    try {
      auto stored = co_await _media.getMediaEntityById(message.media->last().id);
      if (!self || emitter.isDone()) co_return;
      if (stored) co_return;
    } catch (...) {
      if (self) AppLogs::e(this, name, vx::currentExceptionText());
      co_return;
    }
  }
  auto s = stateAs<Loaded>();
  if (!s) co_return;
  QList<MessengerDialogChatMessage> list = s->dialog.messages;
  // Once only: the catch-up may have brought it already.
  for (const auto& m : list)
    if (m.id == message.id) co_return;
  // The service's copy of a phone request takes the place of its echo.
  bool replaced = false;
  if (message.direction == MessengerDialogChatMessageDirection::fromManager) {
    for (auto it = _phoneEchoes.begin(); it != _phoneEchoes.end(); ++it) {
      if (it.value() != message.text) continue;
      const QString echoId = it.key();
      _phoneEchoes.erase(it);
      _localIds.remove(echoId);
      list.removeIf([&](const MessengerDialogChatMessage& m) { return m.id == echoId; });
      replaced = true;
      break;
    }
  }
  list.prepend(message);
  emitCopy(emitter, {.dialog = s->dialog.copyWith(list, std::nullopt, std::nullopt, std::nullopt)});
  if (!_chatListService) co_return;
  if (replaced)
    _chatListService->requestChat(list);
  else
    _chatListService->onRecieveNewMessage(message);
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogCrmDataEvent(EventPtr<_MessengerDialogCrmDataEvent> e,
                                                                     Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogCrmDataEvent"));
  auto s = stateAs<Loaded>();
  if (!s) co_return;
  const CRMEntities merged = CRMEntity::mergeEntities(s->crmEntity.value_or(CRMEntities{}), e->entities);
  emitCopy(emitter, {.dialog = s->dialog.copyWith(std::nullopt, e->clientName, std::nullopt, std::nullopt),
                     .crmEntity = std::optional<CRMEntities>(merged)});
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogUpdateCrmDataEvent(EventPtr<_MessengerDialogUpdateCrmDataEvent> e,
                                                                           Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogUpdateCrmDataEvent");
  AppLogs::d(this, name);
  if (!stateIs<Loaded>()) co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  const QString number = e->phone && !e->phone->isEmpty() ? *e->phone : e->chat.phone;
  std::optional<CRMEntities> entities;
  std::optional<QString> clientName;
  std::optional<Client> client;
  if (!number.isEmpty()) {
    try {
      if (_user.crmIntegrationExists) {
        auto answer = co_await _insideInfo.getCRMEntity(number);
        if (!self) co_return;
        if (answer) {
          entities = answer->first;
          clientName = answer->second;
        }
      } else {
        ClientsData found = co_await _miniCrm.getClientsList(number);
        if (!self) co_return;
        if (!found.clients.isEmpty()) client = found.clients.first();
      }
    } catch (...) {
      if (!self) co_return;
      AppLogs::e(this, QStringLiteral("_onMessengerDialogUpdateCrmDataEvent: CRM request failed"), vx::currentExceptionText());
      snack(VX_TR("Failed to load CRM data"), SnackBarType::alert);
    }
  }
  if (!self || emitter.isDone()) co_return;
  auto s = stateAs<Loaded>();
  if (!s) co_return;
  // The current list: echoes and pages added meanwhile stay.
  MessengerDialogChat record = e->chat.copyWith(s->dialog.messages, clientName,
                                                e->phone && !e->phone->isEmpty() ? e->phone : std::nullopt,
                                                s->dialog.isLastMessages);
  Changes c{.dialog = record};
  if (client) c.clientMiniCrm = client;
  if (entities) c.crmEntity = entities;
  emitCopy(emitter, c);
}
