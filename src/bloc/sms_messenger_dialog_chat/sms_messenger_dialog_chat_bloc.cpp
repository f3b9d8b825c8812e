/*
 * Runs one SMS chat as a chain of events whose handlers are coroutines. A load first checks for an
 * active SMS integration, then hands over to a second event that finds the dialog, gathers the
 * sender numbers and emits the loaded page. Sending, closing and transferring put up the loading
 * state, and a reload or an update state replaces it. The dialog id found by a load is kept in the
 * bloc and steers later reloads and the matching of pushed messages. Since requests overlap, fresh
 * pages are numbered, and handlers check that the bloc still exists after waiting.
 */
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_bloc.h"

#include <QUuid>

#include <stdexcept>

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "i18n/i18n.h"
#include "repositories/messenger_api_repository.h"
#include "repositories/mini_crm_repository.h"
#include "repositories/user_repository.h"
#include "services/str_helper.h"
#include "services/transformer_helper.h"

namespace {

// Compared as it stands with integrationName, so case counts.
const QString kTurboSms = QStringLiteral("turbosms");

// The service's answer when the project has no SMS integration at all.
bool isNoIntegration(std::exception_ptr error) {
  // Rethrowing is the way to learn the type behind an exception_ptr. The two clauses compare
  // different texts: the plain exception's one carries an "Exception: " prefix.
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.message() == u"No integration found";
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what()) == u"Exception: No integration found";
  } catch (...) {
  }
  return false;
}

// An exception of neither type gives an empty text, so callers can log or compare the result
// without a further check.
QString messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return {};
}

// Equal with and without a leading "+", and also when one of them is written
// with blanks or dashes ("+380 67 123 45 67"), so a number from a contact row
// finds the dialog its digits have.
bool samePhone(const QString& dialogPhone, const QString& phone) {
  if (StrHelper::comparePhoneNumbers(dialogPhone, phone)) return true;
  const QString a = TransformerHelper::clearedPhoneNumber(dialogPhone);
  // Without the isEmpty test, two texts that both clear to nothing would count as the same number.
  return !a.isEmpty() && a == TransformerHelper::clearedPhoneNumber(phone);
}

ChatUser makeUser(QString id, QString firstName) {
  ChatUser u;
  u.id = std::move(id);
  u.firstName = std::move(firstName);
  return u;
}

}  // namespace

// Turns the dialog's messages into the chat view's type, in the same order. Without a dialog the
// list is empty.
QList<ChatMessage> SMSMessengerDialogChatLoadedState::getZoriChatList() const {
  QList<ChatMessage> out;
  if (!dialog) return out;
  // The messages of one side share one user object. These are copies, so the returned list does
  // not depend on this state staying alive.
  auto managerPtr = std::make_shared<const ChatUser>(manager);
  auto clientPtr = std::make_shared<const ChatUser>(client);
  for (const MessengerDialogChatMessage& m : dialog->messages) {
    ChatMessage c;
    c.text = m.text;
    // Whatever is not marked as coming from the manager is shown as the client's.
    c.user = m.direction == MessengerDialogChatMessageDirection::fromManager ? managerPtr : clientPtr;
    // The moment the service names, shown in the computer's zone.
    const QDateTime t = m.timestamp.toDateTime();
    // A timestamp that cannot be read leaves createdAt at its default and the message still in the
    // list.
    if (t.isValid()) c.createdAt = t.toLocalTime();
    c.customProperties = QVariantMap{{QStringLiteral("id"), m.id}};
    out << c;
  }
  return out;
}

SMSMessengerDialogChatBloc::SMSMessengerDialogChatBloc(QString phone, UserRepository& userRepository,
                                                       MessengerAPIRepository& messengerRepository,
                                                       EventsRepository& eventsRepository,
                                                       MiniCrmRepository& miniCrmRepository, CoreStream* coreStream,
                                                       QObject* parent)
    : AbstractEventsBloc(eventsRepository, std::make_shared<SMSMessengerDialogChatLoadingState>(), parent),
      _phone(std::move(phone)),
      _users(userRepository),
      _messenger(messengerRepository),
      _miniCrm(miniCrmRepository),
      _dialogSessionId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  // Construction adds no load event: the bloc stands in the loading state until one is added.
  AppLogs::d(this, QStringLiteral("constructor"));
  const auto user = _users.getUser();
  // Settled once for the bloc's life. A missing user, a missing id and an empty id all count as
  // not activated.
  _isLumoActivated = user && user->lumoId && !user->lumoId->isEmpty();
  _echoTimer.setSingleShot(true);
  QObject::connect(&_echoTimer, &QTimer::timeout, this, [this] {
    // If the loading state is gone, something else has already replaced the wait, and a reload
    // would be needless.
    if (isClosed() || !stateIs<SMSMessengerDialogChatLoadingState>()) return;
    AppLogs::w(this, QStringLiteral("_onMessengerDialogChatSendMessageEvent"),
               QStringLiteral("no echo of the sent message; reloading the dialog"));
    reloadOpenDialog();
  });
  on<SMSMessengerDialogChatLoadEvent>(&SMSMessengerDialogChatBloc::_onLoad);
  on<SMSMessengerDialogChatLoadOpenedDialogEvent>(&SMSMessengerDialogChatBloc::_onLoadOpenedDialog);
  on<SMSMessengerNoLumoIdEvent>(&SMSMessengerDialogChatBloc::_onNoLumoId);
  on<SMSMessengerInitiateDialogEvent>(&SMSMessengerDialogChatBloc::_onInitiateDialog);
  on<SMSMessengerDialogChatSendMessageEvent>(&SMSMessengerDialogChatBloc::_onSendMessage);
  on<SMSMessengerDialogChatCloseDialogEvent>(&SMSMessengerDialogChatBloc::_onCloseDialog);
  on<SMSMessengerDialogChatTransferDialogEvent>(&SMSMessengerDialogChatBloc::_onTransferDialog);
  // Without a core stream no pushed message arrives, and a sent message is then followed by the
  // timer's reload.
  if (coreStream)
    _subscription = coreStream->listen([this](const std::shared_ptr<const CoreEvent>& e) { onCoreEvent(e); });
  on<SMSMessengerChatMessageWSSEvent>(&SMSMessengerDialogChatBloc::_onChatMessage);
  namedEvent<SMSMessengerDialogChatLoadEvent>(QStringLiteral("SMSMessengerDialogChatLoadEvent"));
  namedEvent<SMSMessengerDialogChatLoadOpenedDialogEvent>(QStringLiteral("SMSMessengerDialogChatLoadOpenedDialogEvent"));
  namedEvent<SMSMessengerInitiateDialogEvent>(QStringLiteral("SMSMessengerInitiateDialogEvent"));
  namedEvent<SMSMessengerDialogChatSendMessageEvent>(QStringLiteral("SMSMessengerDialogChatSendMessageEvent"));
  namedEvent<SMSMessengerDialogChatCloseDialogEvent>(QStringLiteral("SMSMessengerDialogChatCloseDialogEvent"));
  namedEvent<SMSMessengerDialogChatTransferDialogEvent>(QStringLiteral("SMSMessengerDialogChatTransferDialogEvent"));
  // The channel may be absent; catchUp is then reached through onInternetOnline alone. The
  // connection is kept so that close can cut it before the object is destroyed.
  if (EventsWebSocketChannel* channel = eventsRepository.provider().messengerChannel())
    _channelConnection = QObject::connect(channel, &EventsWebSocketChannel::connected, this,
                                          [this] { catchUp(QStringLiteral("messenger channel connected")); });
}

// Repeats the two cuts of close for a bloc destroyed without being closed: the subscription's
// callback holds a raw this and must not run afterwards.
SMSMessengerDialogChatBloc::~SMSMessengerDialogChatBloc() {
  QObject::disconnect(_channelConnection);
  _subscription.cancel();
}

// The sources of new events are cut first, then the outgoing streams are closed, and the base
// comes last. Handlers may still be waiting for a reply at this point, which is why they test
// isClosed before adding to a stream.
void SMSMessengerDialogChatBloc::close() {
  QObject::disconnect(_channelConnection);
  _subscription.cancel();
  _subscription = {};
  _echoTimer.stop();
  _snackBars.close();
  _sent.close();
  _unsent.close();
  AbstractEventsBloc::close();
}

void SMSMessengerDialogChatBloc::onInternetOnline() {
  AbstractEventsBloc::onInternetOnline();
  catchUp(QStringLiteral("internet online"));
}

// With a known dialog, reloads it by id. Without one, just the error state leads to a new load; a
// chat still loading, or loaded without a dialog, is left as it is.
void SMSMessengerDialogChatBloc::catchUp(const QString& why) {
  if (isClosed()) return;
  if (_dialogId) {
    AppLogs::d(this, why + QStringLiteral(": reloading the dialog"));
    add<SMSMessengerDialogChatLoadEvent>(std::nullopt, _dialogId);
  } else if (stateIs<SMSMessengerDialogChatErrorState>()) {
    // A chat that failed before any dialog was found loads its number again.
    AppLogs::d(this, why + QStringLiteral(": loading the number again"));
    add<SMSMessengerDialogChatLoadEvent>(_phone);
  }
}

void SMSMessengerDialogChatBloc::onCoreEvent(const std::shared_ptr<const CoreEvent>& e) {
  if (isClosed() || !e) return;
  // Other kinds of core event fail the cast and are ignored.
  if (auto m = std::dynamic_pointer_cast<const ChatMessageWSSCoreEvent>(e))
    add<SMSMessengerChatMessageWSSEvent>(m->openedDialogs, m->chat);
}

// Throws instead of returning nothing, so it has to be called inside a handler's try block, where
// the catch turns a missing user into the error state.
User SMSMessengerDialogChatBloc::requireUser() const {
  auto u = _users.getUser();
  if (!u) throw std::runtime_error("no signed-in user");
  return *u;
}

// Passes both the number and the id. The id wins when it is known; otherwise the dialog is
// searched by the number.
void SMSMessengerDialogChatBloc::reloadOpenDialog() {
  // Never a reload that names nothing: it would find no dialog and hide the open one.
  if (!isClosed()) add<SMSMessengerDialogChatLoadEvent>(_phone, _dialogId);
}

// The log gets the raw message, the screen a translatable error.
void SMSMessengerDialogChatBloc::fail(const QString& handler, const Emitter& emitter, std::exception_ptr error) {
  AppLogs::e(this, handler, messageOf(error));
  emitter(std::make_shared<SMSMessengerDialogChatErrorState>(TranslatableError::getErrorByException(error)));
}

void SMSMessengerDialogChatBloc::notify(const QString& text, bool alert, bool link) {
  if (!isClosed()) _snackBars.add(SMSChatNotice{text, alert, link});
}

QCoro::Task<> SMSMessengerDialogChatBloc::_onLoad(std::shared_ptr<const SMSMessengerDialogChatLoadEvent> e,
                                                  Emitter emitter) {
  const QString name = QStringLiteral("_onSMSMessengerDialogChatLoadEvent");
  AppLogs::d(this, name);
  // The bloc may be deleted while the request is out. The QPointer is null then, so it is tested
  // before a member is touched again, on the failure path as well.
  QPointer<SMSMessengerDialogChatBloc> self(this);
  try {
    const User user = requireUser();
    const QList<SMSMessengerIntegration> active = co_await _messenger.getActiveSMSIntegrations(QString::number(user.id));
    if (!self) co_return;
    // Besides telling the screen, this replaces a loaded state. That matters for the event added
    // below: given a dialog id while a page is loaded, _onLoadOpenedDialog would fetch older
    // messages instead of a fresh page.
    emitter(std::make_shared<SMSMessengerIsEnabledState>(!active.isEmpty()));
    if (active.isEmpty()) co_return;
    // The first integration of this name is passed on so that its bot name can join the sender
    // numbers; without one it stays empty.
    std::optional<SMSMessengerIntegration> turbo;
    for (const auto& i : active)
      if (i.integrationName == kTurboSms) {
        turbo = i;
        break;
      }
    // The second argument is the sender alias, which a plain load does not have. A list of dialogs
    // that came with the event is handed on, which spares a request.
    add<SMSMessengerDialogChatLoadOpenedDialogEvent>(e->phone, std::nullopt, e->dialogId, turbo, e->dialogs);
  } catch (...) {
    const auto error = std::current_exception();
    if (!self) co_return;
    // This error is an answer rather than a failure, so it ends in the same state as an empty list
    // of integrations.
    if (isNoIntegration(error)) {
      AppLogs::d(this, name, QStringLiteral("the project has no SMS integration"));
      emitter(std::make_shared<SMSMessengerIsEnabledState>(false));
      co_return;
    }
    emitter(std::make_shared<SMSMessengerDialogChatLoadingState>());
    fail(name, emitter, error);
  }
}

QCoro::Task<> SMSMessengerDialogChatBloc::_onLoadOpenedDialog(
    std::shared_ptr<const SMSMessengerDialogChatLoadOpenedDialogEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_onSMSMessengerDialogChatLoadOpenedDialogEvent");
  AppLogs::d(this, name);
  QPointer<SMSMessengerDialogChatBloc> self(this);
  try {
    const User user = requireUser();
    // Without a lumo id there is no user to show the manager's messages under, so the load ends in
    // a state of its own before any request is made.
    if (!_isLumoActivated) {
      add<SMSMessengerNoLumoIdEvent>(user.id);
      co_return;
    }
    const QString projectId = QString::number(user.id);
    const ChatUser manager = makeUser(*user.lumoId, QStringLiteral("Manager"));

    // Older messages of the loaded page.
    if (e->dialogId && stateIs<SMSMessengerDialogChatLoadedState>()) {
      // Reached when this event is added while a page is shown. A reload through _onLoad has
      // already replaced the loaded state and goes on to the fresh page below.
      const auto s = stateAs<SMSMessengerDialogChatLoadedState>();
      // Without a last message there is no point to continue from.
      if (!s->dialog || s->dialog->messages.isEmpty() || !_dialogId) co_return;
      // Older messages are appended at the end, so the last one held is the oldest.
      const QString lastId = s->dialog->messages.last().id;
      // The flag set here stays on while the older page is fetched; the copies emitted below clear
      // it.
      emitter(std::make_shared<SMSMessengerDialogChatLoadedState>(s->copyWith(true)));
      const MessengerDialogChat older = co_await _messenger.getMessages(*_dialogId, lastId);
      if (!self) co_return;
      // The page may have been replaced meanwhile: append to what stands now.
      const auto now = stateAs<SMSMessengerDialogChatLoadedState>();
      // Another state has taken over, so there is no page left to append to.
      if (!now) co_return;
      if (!now->dialog) {
        emitter(std::make_shared<SMSMessengerDialogChatLoadedState>(now->copyWith(false)));
        co_return;
      }
      QList<MessengerDialogChatMessage> messages = now->dialog->messages;
      // Skips messages already held, as the page may have grown or been replaced during the wait.
      // With ids 9, 8, 7 held and 7, 6 fetched, 7 is skipped and the result is 9, 8, 7, 6. A
      // message with an empty id cannot be recognised and is appended in any case.
      for (const auto& m : older.messages) {
        bool known = false;
        for (const auto& k : messages)
          if (!m.id.isEmpty() && k.id == m.id) {
            known = true;
            break;
          }
        if (!known) messages << m;
      }
      // Whether the end of the history is reached is taken from the older page, as it is the one
      // that got furthest back.
      emitter(std::make_shared<SMSMessengerDialogChatLoadedState>(
          now->copyWith(false, now->dialog->copyWith(messages, std::nullopt, std::nullopt, older.isLastMessages))));
      co_return;
    }

    // Counted when the fresh page is asked for: the newest request's page wins.
    const quint64 serial = ++_pageLoads;
    // The mini-CRM is asked just when the user has no CRM integration. The first client found for
    // the number is taken; no match leaves this empty.
    std::optional<Client> clientMiniCrm;
    if (!user.crmIntegrationExists) {
      const ClientsData found = co_await _miniCrm.getClientsList(_phone);
      if (!self) co_return;
      if (!found.clients.isEmpty()) clientMiniCrm = found.clients.first();
    }

    // Both requests start before either is awaited; the first failure ends the wait.
    std::optional<QCoro::Task<QList<MessengerDialog>>> dialogsTask;
    // A list that came with the event replaces this request.
    if (!e->dialogs) dialogsTask.emplace(_messenger.getOpenedDialogsByManager());
    QCoro::Task<QList<SMSMessengerNumber>> numbersTask = _messenger.getNumbersForSms(projectId);
    QList<MessengerDialog> dialogs = e->dialogs ? *e->dialogs : QList<MessengerDialog>();
    if (dialogsTask) {
      QList<MessengerDialog> fetched = co_await std::move(*dialogsTask);
      dialogs = std::move(fetched);
    }
    QList<SMSMessengerNumber> numbers = co_await std::move(numbersTask);
    // One test serves both waits, because nothing but locals is used between them.
    if (!self) co_return;
    // The integration's bot name is offered as a sender next to the service's own numbers.
    if (e->integration) numbers << SMSMessengerNumber{e->integration->botName, e->integration->integrationName};

    // Starts from the visitor id of an earlier search, since a load by dialog id does not search
    // and would otherwise lose it.
    std::optional<QString> clientId = _clientId;
    std::optional<QString> found;
    if (!e->dialogId) {
      for (const MessengerDialog& d : dialogs) {
        // A dialog counts when the event names a number, the numbers match and it is an SMS
        // dialog. The first such dialog ends the search.
        if (!e->phone || !samePhone(d.phone, *e->phone) || !d.isSmsMessengerDialog()) continue;
        found = d.id;
        clientId = d.googleClientId;
        _clientId = clientId;
        // The alias comes along after _onInitiateDialog, so the sender just used is among the
        // numbers of the new dialog.
        if (d.integrationName == kTurboSms && e->fromAlias) numbers << SMSMessengerNumber{*e->fromAlias, kTurboSms};
        break;
      }
    } else {
      // A given id is used as it is, without looking for it among the open dialogs.
      found = e->dialogId;
    }

    // The new state is filled here and emitted once at the end, so a failing request leaves no
    // half-filled page on the screen.
    auto loaded = std::make_shared<SMSMessengerDialogChatLoadedState>();
    loaded->numbers = numbers;
    loaded->manager = manager;
    loaded->clientMiniCrm = clientMiniCrm;
    loaded->crmIntegrationExists = user.crmIntegrationExists;
    loaded->projectId = user.id;
    // No match and an empty id are treated alike: the loaded state goes out without a dialog.
    if (found && !found->isEmpty()) {
      // Stored before the messages are fetched, so that after a failure catchUp and
      // reloadOpenDialog know which dialog to go back to.
      _dialogId = found;
      const MessengerDialogChat page = co_await _messenger.getMessages(*found);
      if (!self) co_return;
      // A page that names no dialog gets the id it was asked for.
      loaded->dialogId = page.dialogId.isEmpty() ? *found : page.dialogId;
      loaded->clientId = clientId;
      // The client's chat user goes by the dialog's id, with the page's client as the name.
      loaded->client = makeUser(loaded->dialogId, page.client);
      loaded->dialog = page;
    } else {
      loaded->client = makeUser(QStringLiteral("id"), QString());
    }
    // If loads 1 and 2 overlap and 2 finishes first, _pageShown is 2, so page 1 fails the test 1 <
    // 2 and is dropped. In the usual order both are shown, one after the other. Serials start at 1
    // and _pageShown at 0, so the first page passes.
    if (serial < _pageShown) {
      AppLogs::d(this, name, QStringLiteral("a newer page is shown already; this one is dropped"));
      co_return;
    }
    _pageShown = serial;
    emitter(loaded);
  } catch (...) {
    const auto error = std::current_exception();
    if (!self) co_return;
    fail(name, emitter, error);
  }
}

QCoro::Task<> SMSMessengerDialogChatBloc::_onNoLumoId(std::shared_ptr<const SMSMessengerNoLumoIdEvent> e,
                                                      Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onSMSMessengerNoLumoIdEvent"));
  emitter(std::make_shared<SMSMessengerNoLumoIdState>(e->projectId));
  co_return;
}

// Sends the first SMS of a new dialog. The call's result brings no dialog id here, so the dialog
// is then looked up among the open ones by the recipient's number.
QCoro::Task<> SMSMessengerDialogChatBloc::_onInitiateDialog(std::shared_ptr<const SMSMessengerInitiateDialogEvent> e,
                                                            Emitter emitter) {
  const QString name = QStringLiteral("_onSMSMessengerInitiateDialogEvent");
  AppLogs::d(this, name);
  QPointer<SMSMessengerDialogChatBloc> self(this);
  try {
    emitter(std::make_shared<SMSMessengerDialogChatLoadingState>());
    const User user = requireUser();
    co_await _messenger.initiateSmsDialog(QString::number(user.id), e->from, e->to, e->text, e->transport);
    if (!self) co_return;
    // Reported as soon as the request went through, before the reload, whose failure would not
    // make the text unsent.
    if (!isClosed()) _sent.add(e->text);
    // The new dialog is found by its number.
    add<SMSMessengerDialogChatLoadOpenedDialogEvent>(e->to, e->from, std::nullopt);
  } catch (...) {
    const auto error = std::current_exception();
    if (!self) co_return;
    fail(name, emitter, error);
    // Unlike a failed send, this is not followed by a reload: the error state stays. While no
    // dialog is known, catchUp can load the number again from it.
    if (!isClosed()) _unsent.add(e->text);
  }
}

// Success does not emit a page itself. The loading state stays until the pushed message or the
// echo timer brings a reload.
QCoro::Task<> SMSMessengerDialogChatBloc::_onSendMessage(std::shared_ptr<const SMSMessengerDialogChatSendMessageEvent> e,
                                                         Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogChatSendMessageEvent");
  AppLogs::d(this, name);
  QPointer<SMSMessengerDialogChatBloc> self(this);
  try {
    emitter(std::make_shared<SMSMessengerDialogChatLoadingState>());
    // The session id is made once in the constructor, so the messages sent through one bloc share
    // it.
    const bool ok = co_await _messenger.sendMessage(e->dialogId, e->text, _dialogSessionId);
    if (!self) co_return;
    if (ok) {
      if (!isClosed()) _sent.add(e->text);
      // The echo reloads the dialog; when it never comes, the wait ends it.
      if (!isClosed()) _echoTimer.start(_echoWaitMs);
      co_return;
    }
    const QString text = VX_TR("Failed to send message");
    AppLogs::w(this, name + QStringLiteral(". ") + text);
    // The notice goes through its own stream because the reload below replaces the state.
    notify(text);
    if (!isClosed()) _unsent.add(e->text);
    // Needed to get out of the loading state, as no echo and no timer follow a refused message.
    reloadOpenDialog();
  } catch (...) {
    const auto error = std::current_exception();
    if (!self) co_return;
    fail(name, emitter, error);
    if (!isClosed()) _unsent.add(e->text);
    // The error state is followed by a reload, so the open dialog comes back without the user
    // asking.
    reloadOpenDialog();
  }
}

// Shared end of a close and a transfer. Success emits the update state, with transferred telling
// which of the two it was; a refusal leaves the dialog open and shows it again.
void SMSMessengerDialogChatBloc::ended(const QString& handler, bool ok, bool transferred, const Emitter& emitter) {
  if (ok) {
    emitter(std::make_shared<SMSMessengerDialogChatUpdateState>(transferred));
    return;
  }
  // Not an endless spinner: the refusal is said and the dialog shows again.
  AppLogs::w(this, handler, QStringLiteral("the service refused"));
  notify(transferred ? VX_TR("The dialog was not transferred. Please try again.")
                     : VX_TR("The dialog was not closed. Please try again."));
  reloadOpenDialog();
}

QCoro::Task<> SMSMessengerDialogChatBloc::_onCloseDialog(std::shared_ptr<const SMSMessengerDialogChatCloseDialogEvent> e,
                                                         Emitter emitter) {
  const QString name = QStringLiteral("_closeDialogMessengerDialogChatEvent");
  AppLogs::d(this, name);
  QPointer<SMSMessengerDialogChatBloc> self(this);
  try {
    emitter(std::make_shared<SMSMessengerDialogChatLoadingState>());
    const bool ok = co_await _messenger.closeDialog(e->dialogId);
    // If the bloc is gone, the answer is dropped: ended and the emitter must not be used then.
    if (self) ended(name, ok, false, emitter);
  } catch (...) {
    const auto error = std::current_exception();
    if (!self) co_return;
    fail(name, emitter, error);
    // The dialog may still be open after a failed close, so it is fetched again.
    reloadOpenDialog();
  }
}

QCoro::Task<> SMSMessengerDialogChatBloc::_onTransferDialog(
    std::shared_ptr<const SMSMessengerDialogChatTransferDialogEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_onSMSMessengerDialogChatTransferDialogEvent");
  AppLogs::d(this, name);
  QPointer<SMSMessengerDialogChatBloc> self(this);
  try {
    emitter(std::make_shared<SMSMessengerDialogChatLoadingState>());
    // Inside the try block, so a missing user ends as an error and not as an exception leaving the
    // coroutine.
    const User user = requireUser();
    const bool ok = co_await _messenger.transferDialog(e->dialogId, e->message, QString::number(user.id), e->toManagerId);
    if (self) ended(name, ok, true, emitter);
  } catch (...) {
    const auto error = std::current_exception();
    if (!self) co_return;
    // On a transfer the service's "Manager not found" names the dialog or the
    // employee it goes to, not a user removed from the project.
    if (messageOf(error) == u"Manager not found") {
      AppLogs::e(this, name, messageOf(error));
      emitter(std::make_shared<SMSMessengerDialogChatErrorState>(TranslatableError{
          VX_KEY("The dialog could not be transferred: the employee or the dialog was not found. Please contact "), true}));
    } else {
      fail(name, emitter, error);
    }
    // Runs after both kinds of error, since either way the loading state had replaced the dialog.
    reloadOpenDialog();
  }
}

QCoro::Task<> SMSMessengerDialogChatBloc::_onChatMessage(std::shared_ptr<const SMSMessengerChatMessageWSSEvent> e,
                                                         Emitter) {
  AppLogs::d(this, QStringLiteral("_onSMSMessengerChatMessageWSSEvent"));
  // Messages of other dialogs are ignored, and so is everything that arrives before a dialog is
  // known.
  if (_dialogId && *_dialogId == e->message.dialogId) {
    // The reload added next takes over from the timer, which would otherwise ask for a second one
    // if the state were still loading.
    _echoTimer.stop();
    // The pushed text is not added to the page; the dialog is fetched again by its id. The list of
    // dialogs that came with the message goes along and spares the request for it.
    add<SMSMessengerDialogChatLoadEvent>(std::nullopt, _dialogId, e->dialogs);
  }
  co_return;
}
