/*
 * Keeps one messenger dialog in step with the service: events and server pushes are turned into
 * new Loaded states, and the same messages are fed to a ChatListService that builds the chat
 * items. Hooks called from outside only check and queue events; the registered handlers do the
 * work, and after an await they test that the bloc still exists and read the state again. Message
 * lists run from newest to oldest. Local echoes are tracked by id in _localIds, _phoneEchoes,
 * _storedEchoes and _failedEchoes, and mergeNewest uses these sets to fit a freshly read page into
 * the list shown. The list service is created with the first loaded page, and its stream is
 * followed until close().
 */
#include "bloc/messenger_dialog_chat/messenger_dialog_chat_bloc.h"

#include <QScopeGuard>
#include <QTimer>
#include <QUuid>

#include <algorithm>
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

// Translated text for the user. The switch has no default, so a compiler can warn when a new value
// is not handled; the return after it covers values outside the enum.
QString attachmentsTypeLabel(AttachmentsType type) {
  switch (type) {
    case AttachmentsType::gallery: return VX_TR("Gallery");
    case AttachmentsType::files: return VX_TR("file");
    case AttachmentsType::templates: return VX_TR("Templates");
  }
  return {};
}

// Fixed, untranslated text, so the result does not change with the interface language as
// attachmentsTypeLabel does.
QString attachmentsTypeText(AttachmentsType type) {
  switch (type) {
    case AttachmentsType::gallery: return QStringLiteral("AttachmentsType.gallery");
    case AttachmentsType::files: return QStringLiteral("AttachmentsType.files");
    case AttachmentsType::templates: return QStringLiteral("AttachmentsType.templates");
  }
  return {};
}

namespace {
// Runs in the constructor's initialiser list, so without a signed-in user no bloc comes into
// being. It returns a copy of the user.
User requireUser(UserRepository& users) {
  auto u = users.getUser();
  if (!u) throw std::logic_error("MessengerDialogChatBloc: no signed-in user");
  return *u;
}
}  // namespace

// Rethrows the stored exception to find its type: an ApiException gives its own message, anything
// else the general text. error must not be null, because std::rethrow_exception has no defined
// result for that.
QString dialogChatFailureText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.message();
  } catch (...) {
    return vx::currentExceptionText();
  }
}

// Starts in the Loading state and requests nothing by itself; the first page is read when a start
// or load event arrives. The session id is new for each instance and is compared with incoming
// messages to find those sent from this screen.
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
  // A missing id becomes an empty string here and does not fail the construction. The start and
  // load handlers check it later and show an error.
  m->id = _user.lumoId.value_or(QString());
  _manager = m;
  using B = MessengerDialogChatBloc;
  // Each event type is tied to its handler here; a new event needs a line of its own in this list.
  // Most pairs share a name, but closing the media popup leads to the handler that removes all
  // files.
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
  // The messenger channel back after a loss (a service restart, a proxy closing idle
  // sockets) catches up as the internet's return does: its pushes of meanwhile are gone.
  if (EventsWebSocketChannel* channel = events.provider().messengerChannel())
    _channelConnection = QObject::connect(channel, &EventsWebSocketChannel::connected, this, [this] {
      // The provider may return no messenger channel, and then nothing is connected. With this as
      // the context object Qt drops the connection when the bloc is destroyed, and close() drops
      // it earlier.
      catchUp(QStringLiteral("messenger channel connected"));
    });
}

// Called when the channel or the internet is back. An error state gets a full load; otherwise a
// quiet update is added, which ends at once unless a dialog is loaded.
void MessengerDialogChatBloc::catchUp(const QString& why) {
  if (isClosed()) return;
  AppLogs::d(this, why);
  // A chat that failed for want of the service loads again by itself (the draft stays in the screen).
  if (stateIs<MessengerDialogChatErrorState>())
    add<MessengerDialogLoadEvent>();
  else
    add<MessengerDialogUpdate>();
}

// Drops an echo that a stored message has answered from all three sets. Removing an id that a set
// does not hold does nothing, so text, phone and media echoes can all go through here.
void MessengerDialogChatBloc::forgetEcho(const QString& echoId) {
  _localIds.remove(echoId);
  _phoneEchoes.remove(echoId);
  _storedEchoes.remove(echoId);
}

MessengerDialogChatBloc::~MessengerDialogChatBloc() {
  QObject::disconnect(_channelConnection);
  _chatListSubscription.cancel();
  // The chat-service handler waits on this promise, so it has to be resolved also when the bloc is
  // deleted without close().
  _closed.resolve(true);
  if (_chatListService) _chatListService->dispose();
}

// Shuts down in order: first the sources of new events, then the list service. The guard makes a
// second call do nothing.
void MessengerDialogChatBloc::close() {
  if (isClosed()) return;
  AppLogs::d(this, QStringLiteral("close"));
  QObject::disconnect(_channelConnection);
  // Cancelled before the service that feeds it is disposed, so no list can arrive from a service
  // being torn down.
  _chatListSubscription.cancel();
  if (_chatListService) _chatListService->dispose();
  // Lets _onMessengerDialogChatServiceEvent finish; without it that handler would wait forever.
  _closed.resolve(true);
  _media.clearMediaCache();
  _presentation.close();
  // The base class closes last, after the parts owned here have been shut down.
  AbstractEventsBloc::close();
}

QStringList MessengerDialogChatBloc::allowedExtensions() const {
  return MessengerIntegrationRules::allAllowedExtensions(_integration);
}

// Goes out through the presentation stream and not the state, so a later state change cannot
// remove or repeat it. After close the message is dropped.
void MessengerDialogChatBloc::snack(const QString& message, SnackBarType type) {
  if (!isClosed()) _presentation.add(std::make_shared<MessengerDialogSnackBarEvent>(message, type));
}

// Copies from the state current at this moment, not from one the caller read earlier, so fields it
// does not pass keep their latest values. A field that is passed replaces the old one whole: after
// an await, a dialog has to be rebuilt from a fresh state first. Outside Loaded nothing is
// emitted.
void MessengerDialogChatBloc::emitCopy(const Emitter& emitter, const Changes& c) const {
  if (auto s = stateAs<Loaded>()) emitter(s->copyWith(c));
}

// Needs a page, because the client's name comes from it. An assignment here would replace a
// running service, so both callers first check that there is none.
void MessengerDialogChatBloc::makeChatListService(const MessengerDialogChat& page) {
  auto client = std::make_shared<ChatUser>();
  // A page without a dialog id falls back to this bloc's own, so the client gets an id in both
  // cases.
  client->id = page.dialogId.isEmpty() ? _dialogId : page.dialogId;
  client->firstName = page.clientName();
  _chatListService = std::make_unique<ChatListService>(client, _dialogId, _manager, _media, _messenger);
}

// --- hooks ---

void MessengerDialogChatBloc::onChatMessage(const MessengerWSSDialogChat& chat) {
  AppLogs::d(this, QStringLiteral("onChatMessage"));
  auto s = stateAs<Loaded>();
  if (isClosed()) return;
  if (!s) {
    // Outside Loaded a push is held back only during a reload that replaced a shown list with
    // Loading. On a first load it is dropped, as there is no earlier list to add it to.
    if (_loadingReloads > 0 && chat.dialogId == _dialogId) _pushedWhileLoading << chat;
    return;
  }
  if (s->isUsingTemplates) add<MessengerDialogUseTemplatesEvent>(false);
  if (chat.dialogId != _dialogId) return;
  _pushedChats << chat;
  // One timer serves the whole burst: pushes that come while it is pending only join the queue.
  if (_pushFlushQueued) return;
  _pushFlushQueued = true;
  // The pushes of one frame go to the list as one change: a burst costs a
  // list change and a layout per frame, not per message. The first push after
  // a quiet frame goes at once.
  const qint64 sinceFlush = _pushFlushedAt.isValid() ? _pushFlushedAt.elapsed() : kPushFrameMs;
  // Waits for the rest of the frame. If kPushFrameMs were 16 and the last flush 10 ms ago, the
  // delay would be 6 ms; after 40 ms the difference is negative and the max makes it 0. Before the
  // first flush the elapsed time counts as a full frame, which also gives 0.
  QTimer::singleShot(std::max<qint64>(0, kPushFrameMs - sinceFlush), this, [this] {
    _pushFlushQueued = false;
    _pushFlushedAt.start();
    // The queue is emptied in the same step, so pushes that arrive after this go into the next
    // flush.
    QList<MessengerWSSDialogChat> chats = std::exchange(_pushedChats, {});
    if (!isClosed() && !chats.isEmpty()) add<_MessengerDialogNewMessageEvent>(std::move(chats));
  });
}

void MessengerDialogChatBloc::onChatMediaMessageError(const MessengerWSSMediaError& error) {
  AppLogs::d(this, QStringLiteral("onChatMediaMessageError"));
  // The failed media is not looked up in the list; the dialog is read again as a whole.
  if (!isClosed() && error.dialogId == _dialogId) add<MessengerDialogLoadEvent>();
}

void MessengerDialogChatBloc::onChatMediaUploaded(const MessengerWSSMediaUploaded& uploaded) {
  AppLogs::d(this, QStringLiteral("onChatMediaUploaded"));
  // The dialog id is not tested here but in the handler, which ignores uploads of other dialogs.
  if (!isClosed()) add<_MessengerDialogMediaUploadedEvent>(uploaded);
}

void MessengerDialogChatBloc::onReceivedPhoneNumber(const QString& dialogId, const QString& phone) {
  AppLogs::d(this, QStringLiteral("onReceivedPhoneNumber"));
  if (isClosed()) return;
  if (dialogId != _dialogId) {
    AppLogs::d(this, QStringLiteral("onReceivedPhoneNumber dialogId don't match"));
    return;
  }
  // With a CRM integration, or before the dialog is loaded, the reload goes without the number.
  // Otherwise the number travels with the event and the load handler keeps it in _pushedPhone, so
  // a page that does not have it yet cannot hide it.
  if (!stateIs<Loaded>() || _user.crmIntegrationExists)
    add<MessengerDialogLoadEvent>();
  else
    add<MessengerDialogLoadEvent>(false, phone);
}

void MessengerDialogChatBloc::onReceivedClientData(const QString& dialogId, const std::optional<QString>& phone) {
  AppLogs::d(this, QStringLiteral("onReceivedClientData"));
  if (isClosed() || dialogId != _dialogId) return;
  // Here the phone is optional and is passed on only if it passes the number check. Without a
  // usable number a plain reload still picks up the client's other data.
  if (stateIs<Loaded>() && !_user.crmIntegrationExists && phone && checkNumberIsValid(*phone))
    add<MessengerDialogLoadEvent>(false, *phone);
  else
    add<MessengerDialogLoadEvent>();
}

void MessengerDialogChatBloc::onCrmData(const QString& caller, const nlohmann::ordered_json& data) {
  auto s = stateAs<Loaded>();
  // Lookup results are used only with a CRM integration and a loaded dialog, because the number to
  // compare with comes from that dialog.
  if (!_user.crmIntegrationExists || !s || isClosed()) return;
  if (!StrHelper::comparePhoneNumbers(s->dialog.phone, caller)) {
    AppLogs::d(this, QStringLiteral("onCrmData: number don't match: ") + s->dialog.phone + QStringLiteral(" != ") + caller);
    return;
  }
  AppLogs::d(this, QStringLiteral("onCrmData number: ") + caller + QStringLiteral(", data: ") +
                       QString::fromStdString(data.dump()));
  // The data comes from outside, so a conversion error is logged and the push ignored; the chat
  // stays as it is.
  try {
    const CRMCallData callData = CRMCallData::fromJson(data);
    auto entities = CRMEntity::listFromCRMCallData(callData);
    // Without entities no event is added, and the client name in the same data is left unused too.
    if (entities) add<_MessengerDialogCrmDataEvent>(*entities, callData.getClientName());
  } catch (...) {
    AppLogs::e(this, QStringLiteral("onCrmData number: ") + caller, vx::currentExceptionText());
  }
}

void MessengerDialogChatBloc::onInternetOnline() {
  // The base class handles the event first, then the dialog catches up.
  AbstractEventsBloc::onInternetOnline();
  catchUp(QStringLiteral("internet online"));
}

// --- loading ---

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogStartEvent(EventPtr<MessengerDialogStartEvent>, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogStartEvent");
  AppLogs::d(this, name);
  QPointer<MessengerDialogChatBloc> self(this);
  try {
    MessengerDialogChat page = co_await _messenger.getMessages(_dialogId);
    if (!self || emitter.isDone()) co_return;
    // The manager's id marks the user's own side in the chat, so without one the dialog is not
    // shown and the catch below reports an error.
    if (!_user.lumoId || _user.lumoId->isEmpty()) throw std::runtime_error("The user has no messenger id");
    emitter(Loaded(page, _manager));
    // A load event may have finished first and made the service already, and then that one stays.
    if (!_chatListService) makeChatListService(page);
    _chatListService->requestChat(page.messages);
    // The CRM lookup is queued as an event of its own, so the messages show without waiting for
    // it.
    add<_MessengerDialogUpdateCrmDataEvent>(page, std::nullopt);
    // Starts the subscription to the list service. If it is running already, the handler logs a
    // warning and ends.
    add<_MessengerDialogChatServiceEvent>();
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(MessengerDialogChatErrorState(message));
    snack(message, SnackBarType::alert);
  }
}

// Full reload, with three ways to show the result: merge into a dialog still loaded, merge into
// the one shown before Loading, or start fresh when neither exists.
QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogLoadEvent(EventPtr<MessengerDialogLoadEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogLoadEvent");
  AppLogs::d(this, name);
  QPointer<MessengerDialogChatBloc> self(this);
  // Kept beyond this request: withKnownClient puts it over each later page, even if this load
  // fails.
  if (e->phone && !e->phone->isEmpty()) _pushedPhone = e->phone;
  // Read before the request starts. A push with a higher mark in _pushedAt came after this point,
  // so the page may lack it.
  const quint64 pushesBefore = _pushes;
  try {
    // A reload that shows Loading (after a contact was saved) keeps what was shown before it to
    // merge with, and the pushes that come meanwhile: they would be lost in the Loading state.
    const std::shared_ptr<const Loaded> before = e->showLoading ? stateAs<Loaded>() : nullptr;
    if (e->showLoading) emitter(MessengerDialogChatLoadingState());
    // A counter and not a flag, because reloads can overlap: the first to finish must not stop the
    // collecting of pushes for the second.
    if (before) ++_loadingReloads;
    // Takes the count back however the try block is left, by co_return or by an exception. It
    // holds a QPointer because the bloc may be gone by then.
    const auto loadingDone = qScopeGuard([self, counted = bool(before)] {
      if (self && counted) --self->_loadingReloads;
    });
    MessengerDialogChat page = co_await _messenger.getMessages(_dialogId);
    if (!self || emitter.isDone()) co_return;
    if (!_user.lumoId || _user.lumoId->isEmpty()) throw std::runtime_error("The user has no messenger id");
    // Set only when this handler creates the service, as just that case needs the event that
    // subscribes to it.
    bool made = false;
    QList<MessengerDialogChatMessage> shown = page.messages;
    // Still loaded, so emitCopy keeps the attached files, the templates and the CRM data, and only
    // the dialog is replaced.
    if (auto s = stateAs<Loaded>()) {
      // What came while the page was read (pushes, this screen's own texts) stays.
      bool keptOlder = false;
      // Merges into the list of the current state, not one read before the await, so messages that
      // came during the request are included.
      shown = mergeNewest(s->dialog.messages, page.messages, pushesBefore, keptOlder);
      emitCopy(emitter, {.dialog = withKnownClient(page.copyWith(
                             shown, std::nullopt, std::nullopt,
                             keptOlder ? s->dialog.isLastMessages : page.isLastMessages))});
    } else if (before) {
      // A fresh Loaded state (no files, templates or CRM data), with the messages merged as above.
      bool keptOlder = false;
      shown = mergeNewest(before->dialog.messages, page.messages, pushesBefore, keptOlder);
      emitter(Loaded(withKnownClient(page.copyWith(shown, std::nullopt, std::nullopt,
                                                   keptOlder ? before->dialog.isLastMessages : page.isLastMessages)),
                     _manager));
    } else {
      // There is no list to merge with, so echoes from an earlier one are no longer shown and
      // their marks would have nothing to match.
      _localIds.clear();
      _phoneEchoes.clear();
      _storedEchoes.clear();
      emitter(Loaded(withKnownClient(page), _manager));
      if (!_chatListService) {
        makeChatListService(page);
        made = true;
      }
    }
    // The service exists in all three cases: wherever a Loaded state is first emitted, it is
    // created right after, with no await between.
    _chatListService->requestChat(shown);
    // Queued after the Loaded state is back, since the handler ignores messages in any other
    // state. Those the page already brought are skipped there by id.
    if (!_pushedWhileLoading.isEmpty()) add<_MessengerDialogNewMessageEvent>(std::exchange(_pushedWhileLoading, {}));
    // The number from the event goes along and wins over the one in the page when the lookup runs.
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

// Lays the name from the CRM and the pushed phone over a record read from the service, which may
// still hold older values. The record is taken by value, so the caller's copy stays unchanged.
MessengerDialogChat MessengerDialogChatBloc::withKnownClient(MessengerDialogChat record) const {
  if (_crmName) record.fio = *_crmName;
  if (_pushedPhone) record.phone = *_pushedPhone;
  return record;
}

// Joins the list shown with a fresh newest page in three parts: newer messages, the page itself,
// and older history below it. With P pushed and E a waiting echo, current P E c b a and page c b
// give P E c b a, and keptOlder is true. It also updates the echo sets, so it must run once per
// page, not as a mere preview.
QList<MessengerDialogChatMessage> MessengerDialogChatBloc::mergeNewest(const QList<MessengerDialogChatMessage>& current,
                                                                       const QList<MessengerDialogChatMessage>& page,
                                                                       quint64 pushesBefore, bool& keptOlder) {
  QSet<QString> pageIds, currentIds;
  for (const auto& m : page) pageIds.insert(m.id);
  for (const auto& m : current) currentIds.insert(m.id);
  // -1 means that the two lists share no message.
  qsizetype firstCommon = -1, lastCommon = -1;  // positions in `current`
  for (qsizetype i = 0; i < current.size(); ++i)
    if (pageIds.contains(current[i].id)) {
      if (firstCommon < 0) firstCommon = i;
      lastCommon = i;
    }
  // An echo is answered by a message of the page that the list did not hold
  // yet: the same media, or the same text sent from this screen (a phone
  // request carries no session id); each such message answers one echo.
  QSet<QString> answering;
  // Looks for the stored copy of one echo and marks it as used. Two echoes "ok" and one new "ok"
  // in the page answer a single echo; the other stays in the list.
  auto answered = [&](const MessengerDialogChatMessage& echo) {
    const bool phoneEcho = _phoneEchoes.contains(echo.id);
    for (const auto& m : page) {
      // A message shown before this page cannot be the answer to an echo still waiting, and one
      // marked as used cannot answer a second.
      if (currentIds.contains(m.id) || answering.contains(m.id) ||
          m.direction != MessengerDialogChatMessageDirection::fromManager)
        continue;
      bool same = false;
      // A media echo is matched by its first media id alone; texts are not compared.
      if (echo.media && !echo.media->isEmpty()) {
        if (m.media)
          for (const auto& item : *m.media) same = same || item.id == echo.media->first().id;
      } else if (m.text == echo.text.trimmed() || m.text == echo.text) {
        // For a normal text the session id has to match as well, so the same words sent from
        // another device do not take the echo's place.
        same = phoneEcho || m.dialogSessionId == _dialogSessionId;
      }
      if (same) {
        answering.insert(m.id);
        return true;
      }
    }
    return false;
  };
  // A text sent with templates in use that the page brings needs no push any more.
  for (const auto& m : page)
    if (!currentIds.contains(m.id) && m.direction == MessengerDialogChatMessageDirection::fromManager &&
        m.dialogSessionId == _dialogSessionId)
      _templateTexts.removeOne(m.text);
  QList<MessengerDialogChatMessage> merged;
  // Newer than the page: what came after it was read, or echoes it does not answer yet.
  // Without a message in common (more new messages than a page) only pushes that came
  // after the request started are known to be newer.
  const qsizetype newerEnd = firstCommon < 0 ? current.size() : firstCommon;
  for (qsizetype i = 0; i < newerEnd; ++i) {
    const auto& m = current[i];
    // Failed echoes are dropped, and what the page holds is added with the page, so it must not go
    // in twice.
    if (_failedEchoes.contains(m.id) || pageIds.contains(m.id)) continue;
    if (_localIds.contains(m.id)) {
      if (answered(m)) {
        // The stored copy comes in with the page, so the echo is left out and its marks are
        // removed.
        forgetEcho(m.id);
      } else if (firstCommon < 0 && _storedEchoes.contains(m.id)) {
        // Stored, yet not in a page newer than everything shown: its copy is older than the
        // page and comes back with an older page, under its own id.
        forgetEcho(m.id);
      } else {
        // The page does not answer this echo yet, for example because the send is still running,
        // so it stays on top.
        merged << m;
      }
    } else if (firstCommon >= 0 || _pushedAt.value(m.id, 0) > pushesBefore) {
      // A message without a mark counts as 0 and so never as newer. With pushesBefore at 7, a push
      // marked 8 stays and one marked 6 goes, unless the lists share a message, in which case
      // everything above it is kept.
      merged << m;
    }
  }
  // Between the first and the last shared message the page alone decides: what the list had there
  // and the page lacks is left out.
  merged << page;
  keptOlder = false;
  // The tail is kept only when the lists touch. Without a shared message there may be unread
  // history between them, and keeping the tail would hide that gap.
  if (firstCommon >= 0)
    for (qsizetype i = lastCommon + 1; i < current.size(); ++i) {
      if (_failedEchoes.contains(current[i].id)) continue;
      merged << current[i];
      // Tells the caller to keep the old end-of-history flag. The page's flag describes the end of
      // the page, while the list now reaches further down.
      keptOlder = true;
    }
  return merged;
}

// Catch-up without a Loading state. It emits only if the merge changes something, so a short loss
// of connection does not disturb the screen.
QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogUpdate(EventPtr<MessengerDialogUpdate>, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogUpdate");
  AppLogs::d(this, name);
  QPointer<MessengerDialogChatBloc> self(this);
  if (!stateIs<Loaded>()) co_return;
  const quint64 pushesBefore = _pushes;
  try {
    // No await lies between the test above and this read, so the state is still Loaded and the
    // pointer is not null.
    const QList<MessengerDialogChatMessage> old = stateAs<Loaded>()->dialog.messages;
    MessengerDialogChat page = co_await _messenger.getMessages(_dialogId);
    if (!self || emitter.isDone()) co_return;
    auto s = stateAs<Loaded>();
    if (!s) co_return;
    const auto oldFirst = old.isEmpty() ? std::nullopt : std::optional(old.first());
    const auto pageFirst = page.messages.isEmpty() ? std::nullopt : std::optional(page.messages.first());
    // Compares only the newest message of each list; two empty lists count as equal. A local echo
    // on top makes them differ, and then the merge decides.
    if (oldFirst == pageFirst) {
      AppLogs::d(this, QStringLiteral("_onMessengerDialogUpdate: No new messages"));
      co_return;
    }
    AppLogs::d(this, QStringLiteral("_onMessengerDialogUpdate: New messages"));
    // The list as it is now: pushes may have come while the page was read.
    bool keptOlder = false;
    const auto merged = mergeNewest(s->dialog.messages, page.messages, pushesBefore, keptOlder);
    // A push may have brought the new messages while the page was read. Then there is nothing to
    // emit and the service need not rebuild its list.
    if (merged == s->dialog.messages) co_return;
    emitCopy(emitter, {.dialog = withKnownClient(page.copyWith(
                           merged, std::nullopt, std::nullopt,
                           keptOlder ? s->dialog.isLastMessages : page.isLastMessages))});
    _chatListService->requestChat(merged);
    // The client's data may have changed while the connection was away.
    add<_MessengerDialogUpdateCrmDataEvent>(page, std::nullopt);
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(MessengerDialogChatErrorState(message));
  }
}

// Appends the next older page. There is no early return, so every path reaches the last line and
// the caller waiting on the completer is released.
QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogLoadMoreEvent(EventPtr<MessengerDialogLoadMoreEvent> e,
                                                                      Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogChatLoadMoreEvent");
  AppLogs::d(this, name);
  QPointer<MessengerDialogChatBloc> self(this);
  // A copy held in the coroutine's frame, so it can be resolved even if the bloc is gone after the
  // request.
  vx::Promise<bool> completer = e->completer;
  // The page goes on from the oldest message shown, and only while it still is the
  // oldest: a reload or catch-up that replaced the history meanwhile would leave a hole.
  auto continuesList = [&](const Loaded& s) {
    return !s.dialog.messages.isEmpty() && s.dialog.messages.last().id == e->messageId;
  };
  if (auto s = stateAs<Loaded>(); s && continuesList(*s)) {
    try {
      MessengerDialogChat older = co_await _messenger.getMessages(_dialogId, e->messageId);
      if (self && !emitter.isDone()) {
        auto now = stateAs<Loaded>();
        // Checked again after the await. If the oldest message was e when the request started and
        // is now k, the page continues from e and would not join on below k.
        if (now && !continuesList(*now)) {
          AppLogs::d(this, name + QStringLiteral(": the list changed meanwhile; the page is dropped"));
        } else if (now) {
          QList<MessengerDialogChatMessage> list = now->dialog.messages;
          // A page may repeat messages already shown; only ids not in this set are added.
          QSet<QString> known;
          for (const auto& m : list) known.insert(m.id);
          QList<MessengerDialogChatMessage> added;
          for (const auto& m : older.messages)
            if (!known.contains(m.id)) added << m;
          // A stored copy of a text still shown as an echo takes the echo's place.
          bool echoGone = false;
          for (const auto& m : added) {
            if (m.direction != MessengerDialogChatMessageDirection::fromManager) continue;
            const auto echo = std::find_if(list.cbegin(), list.cend(), [&](const MessengerDialogChatMessage& x) {
              // Only text echoes that the service has stored can be replaced here. Media echoes
              // are left alone.
              if (!_storedEchoes.contains(x.id) || (x.media && !x.media->isEmpty())) return false;
              const bool sameText = m.text == x.text.trimmed() || m.text == x.text;
              return sameText && (_phoneEchoes.contains(x.id) || m.dialogSessionId == _dialogSessionId);
            });
            if (echo == list.cend()) continue;
            // Copied before the removal, because removeIf invalidates the iterator that echo is.
            const QString echoId = echo->id;
            list.removeIf([&](const MessengerDialogChatMessage& x) { return x.id == echoId; });
            forgetEcho(echoId);
            echoGone = true;
          }
          // The list ends with its oldest message, so older ones go to the back in the order of
          // the page.
          list << added;
          // The name, phone and data the CRM lookup set stay; the page gives the messages and the end flag.
          emitCopy(emitter, {.dialog = now->dialog.copyWith(list, std::nullopt, std::nullopt, older.isLastMessages)});
          // Adding history leaves the existing items alone, but a removed echo lies among them, so
          // in that case the service gets the whole list.
          if (echoGone)
            _chatListService->requestChat(list);
          else
            _chatListService->addHistoryChatMessages(added);
        }
      }
    } catch (...) {
      const QString message = dialogChatFailureText(std::current_exception());
      // No co_return if the bloc is gone: the completer below still has to be resolved.
      if (self) {
        AppLogs::e(this, name, message);
        emitter(MessengerDialogChatErrorState(message));
        snack(message, SnackBarType::alert);
      }
    }
  } else if (s) {
    AppLogs::d(this, name + QStringLiteral(": not the oldest message shown; nothing loaded"));
  }
  completer.resolve(true);
}

// Connects the list service's stream to the state: each list it sends becomes chatMessages in the
// current Loaded state.
QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogChatServiceEvent(EventPtr<_MessengerDialogChatServiceEvent>,
                                                                         Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogChatServiceEvent"));
  // A second subscription would emit each list twice, so only the first call goes on.
  if (_chatServiceStarted) {
    AppLogs::w(this, QStringLiteral("!!! _onMessengerDialogStartEvent: Unexpected second call"));
    co_return;
  }
  if (!_chatListService || isClosed()) co_return;
  _chatServiceStarted = true;
  // The handler stays until the machine closes, so its emitter stays usable.
  QPointer<MessengerDialogChatBloc> self(this);
  // The callback outlives this statement, so it holds the bloc as a QPointer and the emitter by
  // value.
  _chatListSubscription = _chatListService->chatListStream([self, emitter](const QList<ChatMessage>& list) {
    if (!self || self->isClosed()) return;
    self->emitCopy(emitter, {.chatMessages = list});
  });
  // A local copy, so the wait does not depend on a member of a bloc that may be destroyed
  // meanwhile.
  vx::Promise<bool> closed = _closed;
  co_await closed;
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogMediaUploadedEvent(EventPtr<_MessengerDialogMediaUploadedEvent> e,
                                                                           Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogMediaUploadedEvent"));
  auto s = stateAs<Loaded>();
  if (e->uploaded.dialogId != _dialogId || !s) co_return;
  const MessengerDialogMedia media = MessengerDialogMedia::fromMediaEvent(e->uploaded);
  // The result carries the dialog and, if the media was found in one of its messages, that
  // message. The service is told only in that case.
  DialogUpdateResult result = s->dialog.updateMessageMediaIfNeeded(media);
  emitCopy(emitter, {.dialog = result.dialog});
  if (result.message && _chatListService) _chatListService->onMediaUploaded(result);
}

// Adds a batch of pushes to the list in two passes. The first filters the batch and may wait on
// the media store; the second changes the list without any await, so nothing can alter the state
// in between.
QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogNewMessageEvent(EventPtr<_MessengerDialogNewMessageEvent> e,
                                                                        Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogNewMessageEvent");
  AppLogs::d(this, name);
  if (!stateIs<Loaded>()) co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  QList<MessengerDialogChatMessage> incoming;  // oldest first
  for (const MessengerWSSDialogChat& chat : e->chats) {
    if (chat.lastMessage.isEmpty()) continue;
    // Only the last entry of each push is taken; a push without one was skipped above.
    const MessengerDialogChatMessage message = chat.lastMessage.last();
    // This screen's own text shows as its echo already; one sent with templates in use has none.
    if (message.direction == MessengerDialogChatMessageDirection::fromManager &&
        message.dialogSessionId == _dialogSessionId && !_templateTexts.removeOne(message.text))
      continue;
    if (message.media && !message.media->isEmpty()) {
      try {
        // Media already in the local store is not added again. A failed lookup is logged and this
        // message skipped, while the rest of the batch goes on.
        auto stored = co_await _media.getMediaEntityById(message.media->last().id);
        if (!self || emitter.isDone()) co_return;
        if (stored) continue;
      } catch (...) {
        if (!self) co_return;
        AppLogs::e(this, name, vx::currentExceptionText());
        continue;
      }
    }
    incoming << message;
  }
  // Read after the lookups, because the list may have changed while they ran.
  auto s = stateAs<Loaded>();
  if (!s || incoming.isEmpty()) co_return;
  QList<MessengerDialogChatMessage> list = s->dialog.messages;
  // A few pushes (a frame's) are looked up in the list; only a large batch
  // pays for a set of every id shown.
  constexpr qsizetype kLookedUp = 16;
  QSet<QString> known;
  if (incoming.size() > kLookedUp)
    for (const auto& m : list) known.insert(m.id);
  // Refers to list itself, so a message added earlier in this loop counts as shown and a duplicate
  // within the batch is found. In a large batch the insert into known does the same.
  auto shown = [&](const QString& id) {
    if (incoming.size() > kLookedUp) return known.contains(id);
    return std::any_of(list.cbegin(), list.cend(), [&](const MessengerDialogChatMessage& m) { return m.id == id; });
  };
  QList<MessengerDialogChatMessage> added;
  bool replaced = false;
  for (const MessengerDialogChatMessage& message : incoming) {
    // Once only: the catch-up may have brought it already, or the push came twice.
    if (shown(message.id)) continue;
    known.insert(message.id);
    // The service's copy of a phone request takes the place of its echo.
    if (message.direction == MessengerDialogChatMessageDirection::fromManager) {
      for (auto it = _phoneEchoes.begin(); it != _phoneEchoes.end(); ++it) {
        if (it.value() != message.text) continue;
        const QString echoId = it.key();
        // The erase ends the use of the iterator, so the loop has to stop right after. It also
        // means that one message replaces one echo, even if two requests had the same text.
        _phoneEchoes.erase(it);
        _localIds.remove(echoId);
        list.removeIf([&](const MessengerDialogChatMessage& m) { return m.id == echoId; });
        replaced = true;
        break;
      }
    }
    // The batch runs from oldest to newest, so putting each in front leaves the newest on top: 1,
    // 2 over X give 2, 1, X.
    list.prepend(message);
    // Marks start at 1, since the counter rises first; 0 is left to mean "not pushed". mergeNewest
    // compares the mark with the counter value from the start of its request.
    _pushedAt.insert(message.id, ++_pushes);
    added << message;
  }
  if (added.isEmpty()) co_return;
  emitCopy(emitter, {.dialog = s->dialog.copyWith(list, std::nullopt, std::nullopt, std::nullopt)});
  if (!_chatListService) co_return;
  // With an echo taken out, the service needs the whole list; otherwise the added messages are
  // enough.
  if (replaced)
    _chatListService->requestChat(list);
  else
    _chatListService->onRecieveNewMessages(added);
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogCrmDataEvent(EventPtr<_MessengerDialogCrmDataEvent> e,
                                                                     Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogCrmDataEvent"));
  auto s = stateAs<Loaded>();
  if (!s) co_return;
  // New entities are merged with those already known, and a state without any counts as an empty
  // set.
  const CRMEntities merged = CRMEntity::mergeEntities(s->crmEntity.value_or(CRMEntities{}), e->entities);
  // Also kept outside the state, so that withKnownClient can put the name over pages read later.
  if (e->clientName) _crmName = e->clientName;
  emitCopy(emitter, {.dialog = s->dialog.copyWith(std::nullopt, e->clientName, std::nullopt, std::nullopt),
                     .crmEntity = std::optional<CRMEntities>(merged)});
}

// Looks the client up by phone, in the connected CRM if there is one and in the built-in client
// list otherwise. The record is emitted even without a number or after a failed request, just with
// nothing added from the lookup.
QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogUpdateCrmDataEvent(EventPtr<_MessengerDialogUpdateCrmDataEvent> e,
                                                                           Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogUpdateCrmDataEvent");
  AppLogs::d(this, name);
  if (!stateIs<Loaded>()) co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  // Lookups can overlap, and this number tells which is the latest. If lookup 3 answers while 4 is
  // running, 3 no longer equals the counter and its answer is dropped.
  const quint64 lookup = ++_crmLookups;
  // The number that came with the event wins over the one in the page, which may have been read
  // before the change.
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
        // When several clients share the number, the first in the answer is used.
        if (!found.clients.isEmpty()) client = found.clients.first();
      }
    } catch (...) {
      if (!self) co_return;
      AppLogs::e(this, QStringLiteral("_onMessengerDialogUpdateCrmDataEvent: CRM request failed"), vx::currentExceptionText());
      // The handler goes on after this: with all three results empty, the chat stays as it is
      // apart from the snack.
      snack(VX_TR("Failed to load CRM data"), SnackBarType::alert);
    }
  }
  if (!self || emitter.isDone()) co_return;
  // A newer lookup started meanwhile: its answer counts, not this older one's.
  if (lookup != _crmLookups) {
    AppLogs::d(this, name + QStringLiteral(": a newer lookup runs; this answer is dropped"));
    co_return;
  }
  auto s = stateAs<Loaded>();
  if (!s) co_return;
  if (clientName) _crmName = clientName;
  // The record shown now (its messages, and the phone and name pushed since the page
  // this lookup started from) with what the lookup found.
  MessengerDialogChat record = withKnownClient(s->dialog);
  // Put on last, so the number this lookup was made for is the one shown with its results.
  if (e->phone && !e->phone->isEmpty()) record.phone = *e->phone;
  Changes c{.dialog = record};
  // Set only when something was found, so an empty answer does not pass an empty value over the
  // client or entities of an earlier lookup.
  if (client) c.clientMiniCrm = client;
  if (entities) c.crmEntity = entities;
  emitCopy(emitter, c);
}
