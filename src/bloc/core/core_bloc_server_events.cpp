// The main-window machine's server-event callbacks: chat messages, dialogs, outbound and transferred calls, CRM data.
#include "bloc/core/core_bloc.h"

#include <QCoroTask>
#include <QElapsedTimer>

#include <algorithm>

#include "app/app_lifecycle.h"
#include "bloc/core/core_bloc_helpers.h"
#include "bloc/voip/voip_bloc.h"
#include "i18n/i18n.h"
#include "models/crm_call_data.h"
#include "repositories/inside_info_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "services/check_helper.h"

using namespace core_bloc_helpers;

// ---- server-event callbacks

void CoreBloc::onChatMessage(const MessengerWSSDialogChat& chat) {
  // Messages are queued rather than fetched one by one. At most one chatMessages loop is started:
  // while it runs, a new message just joins _pendingChats and the loop picks it up on its next
  // pass.
  AppLogs::d(this, QStringLiteral("onChatMessage"));
  if (isClosed()) return;
  _pendingChats << chat;
  if (!_chatFetchRunning) detachLogged(chatMessages(QPointer<CoreBloc>(this)), this, QStringLiteral("onChatMessage"));
}

// Works through self, a QPointer held by value in the coroutine, because the bloc can be destroyed
// during any co_await; self then reads as null and must be tested again after each one.
QCoro::Task<> CoreBloc::chatMessages(QPointer<CoreBloc> self) {
  // A QCoro task runs at once up to its first suspension, so the flag is set before onChatMessage
  // returns and a second message can't start a second loop.
  self->_chatFetchRunning = true;
  while (self && !self->isClosed() && !self->_pendingChats.isEmpty()) {
    // A fetch at most every kChatFetchSpacingMs while messages keep coming.
    const QElapsedTimer& since = self->_sinceChatFetch;
    // The timer is invalid before the first fetch, so the first message is served without delay.
    // Later passes wait the rest of the spacing: 400 ms after the last fetch began, the delay is
    // kChatFetchSpacingMs - 400.
    if (since.isValid() && since.elapsed() < kChatFetchSpacingMs) {
      const bool waited = co_await self->delay(int(kChatFetchSpacingMs - since.elapsed()));
      if (!self || !waited) co_return;
    }
    self->_sinceChatFetch.start();
    // Taking the whole list leaves an empty one behind, so messages arriving during the fetch
    // below wait for the next pass instead of being lost or handled twice.
    const QList<MessengerWSSDialogChat> batch = std::exchange(self->_pendingChats, {});
    // The number is taken before the fetch starts, so it tells the order in which fetches began,
    // even if their answers come back in another order. The same counter serves every dialog fetch
    // in these callbacks.
    const quint64 generation = ++self->_dialogsFetches;
    const std::optional<Dialogs> d = co_await self->_getUpdatedDialogs();
    if (!self) co_return;
    // Without an answer this batch brings no event and no notice. Going back to the loop condition
    // ends the loop if the bloc is closed, or serves what has queued up meanwhile.
    if (self->isClosed() || !d) continue;
    self->_updateDialogsCount(*d, generation);
    // One item per dialog of the batch, its newest message: the listeners reload by dialog.
    QList<MessengerWSSDialogChat> newest;
    // Walking backwards meets each dialog's newest message first, and prepending restores arrival
    // order. For A1, B1, A2 it keeps A2, puts B1 before it and skips A1, giving B1, A2.
    for (auto it = batch.crbegin(); it != batch.crend(); ++it) {
      const bool seen = std::any_of(newest.cbegin(), newest.cend(),
                                    [&](const MessengerWSSDialogChat& c) { return c.dialogId == it->dialogId; });
      if (!seen) newest.prepend(*it);
    }
    for (const MessengerWSSDialogChat& chat : newest)
      self->_coreEventStream.add(
          std::make_shared<const ChatMessageWSSCoreEvent>(d->withoutManager, d->opened, chat, generation));
    // One notice per batch: the newest client message outside the chat in front.
    const MessengerWSSDialogChat* notice = nullptr;
    // The list runs from older to newer and each match overwrites the last, so the newest one
    // wins. The pointer refers into newest, which outlives its use below.
    for (const MessengerWSSDialogChat& chat : newest) {
      // The opened dialog is passed over only while the application is resumed; in the background
      // its messages still bring a notice.
      if (self->openedDialogId == chat.dialogId && appLifecycle().isResumed()) continue;
      if (chat.lastMessage.isEmpty()) continue;
      if (chat.lastMessage.last().direction != MessengerDialogChatMessageDirection::fromManager) notice = &chat;
    }
    const auto& n = self->_c.settings.getSettings().notificationsAndSoundsSettings;
    if (notice && n.isMessengerPushNotificationEnabled)
      self->notify(dearManager(), VX_TR("You have a message from ") + notice->client,
                   n.isMessengerSoundNotificationOnMessageEnabled);
  }
  // Lets the next onChatMessage start a new loop. No suspension lies between the last look at the
  // queue and this line.
  if (self) self->_chatFetchRunning = false;
}

void CoreBloc::onNewDialogEvent() {
  AppLogs::d(this, QStringLiteral("onNewDialogEvent"));
  if (isClosed()) return;
  const auto& n = _c.settings.getSettings().notificationsAndSoundsSettings;
  // The notice goes before the dialogs are fetched, so it doesn't depend on that fetch succeeding.
  if (n.isMessengerPushNotificationEnabled)
    notify(dearManager(), VX_TR("You have a new dialog in queue"), n.isMessengerSoundNotificationOnDialogueEnabled);
  detachLogged(newDialog(QPointer<CoreBloc>(this)), this, QStringLiteral("onNewDialogEvent"));
}

// Refreshes the count first and then tells the listeners, passing both the same generation. A
// failed fetch leaves the count alone and sends no event.
QCoro::Task<> CoreBloc::newDialog(QPointer<CoreBloc> self) {
  const quint64 generation = ++self->_dialogsFetches;
  const std::optional<Dialogs> d = co_await self->_getUpdatedDialogs();
  if (!self || self->isClosed() || !d) co_return;
  self->_updateDialogsCount(*d, generation);
  self->_coreEventStream.add(std::make_shared<const NewDialogNotificationWSSCoreEvent>(d->withoutManager, generation));
}

void CoreBloc::onDialogTakenEvent() {
  AppLogs::d(this, QStringLiteral("onDialogTakenEvent"));
  if (!isClosed())
    detachLogged(dialogTakenOrClosed(QPointer<CoreBloc>(this), true), this, QStringLiteral("onDialogTakenEvent"));
}

void CoreBloc::onDialogClosedEvent() {
  AppLogs::d(this, QStringLiteral("onDialogClosedEvent"));
  if (!isClosed())
    detachLogged(dialogTakenOrClosed(QPointer<CoreBloc>(this), false), this, QStringLiteral("onDialogClosedEvent"));
}

// Shared by the taken and closed callbacks: both need the same fetch and count update, and taken
// just picks which event carries the lists.
QCoro::Task<> CoreBloc::dialogTakenOrClosed(QPointer<CoreBloc> self, bool taken) {
  const quint64 generation = ++self->_dialogsFetches;
  const std::optional<Dialogs> d = co_await self->_getUpdatedDialogs();
  if (!self || self->isClosed() || !d) co_return;
  self->_updateDialogsCount(*d, generation);
  if (taken)
    self->_coreEventStream.add(
        std::make_shared<const DialogTakenNotificationWSSCoreEvent>(d->withoutManager, d->opened, generation));
  else
    self->_coreEventStream.add(
        std::make_shared<const DialogClosedNotificationWSSCoreEvent>(d->withoutManager, d->opened, generation));
}

void CoreBloc::onOutBoundCallEvent(const QString& to, const QString& from) {
  AppLogs::d(this, QStringLiteral("onOutBoundCallEvent"));
  // The machine may be absent or already closed, in which case the event is dropped.
  if (isClosed() || !_c.voip || _c.voip->isClosed()) return;
  _c.voip->add(std::make_shared<const SetClientDataFromTelephonyEvent>(to, QString(), from, QString()));
}

void CoreBloc::onTransferCall(const QString& originClid, const QString& caller, const QString& to,
                              const std::optional<QString>& clientId) {
  AppLogs::d(this, QStringLiteral("onTransferCall: originClid: %1 caller: %2 to: %3 clientId: %4")
                       .arg(originClid, caller, to, clientId.value_or(QStringLiteral("null"))));
  if (isClosed() || !_c.voip || _c.voip->isClosed()) return;
  // The event takes caller before originClid, the reverse of this method's parameters. A missing
  // clientId is passed on as an empty optional; the word "null" is for the log alone.
  _c.voip->add(std::make_shared<const SetActiveCallNumberAfterTransferEvent>(caller, originClid, to, clientId));
}

void CoreBloc::onCrmData(const QString& caller, const nlohmann::ordered_json& data) {
  AppLogs::d(this, QStringLiteral("onCrmData"));
  if (isClosed() || !_c.voip || _c.voip->isClosed()) return;
  try {
    // Parsing stays inside the try, so malformed data is logged and doesn't reach the code that
    // delivered it.
    auto crm = std::make_shared<const CRMCallData>(CRMCallData::fromJson(data));
    const std::optional<QString> clientName = crm->getClientName();
    // Without a client name neither event goes, so the CRM data isn't attached either.
    if (!clientName) return;
    _c.voip->add(std::make_shared<const SetClientNameToCallVoIPEvent>(caller, *clientName));
    _c.voip->add(std::make_shared<const SetCrmDataToCallVoIPEvent>(caller, crm));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("onCrmData: ") + caller);
  }
}

void CoreBloc::onContactsSyncedMiniCrm() {
  AppLogs::d(this, QStringLiteral("onContactsSyncedMiniCrm"));
  if (!isClosed()) detachLogged(contactsSynced(QPointer<CoreBloc>(this)), this, QStringLiteral("onContactsSyncedMiniCrm"));
}

// Looks up the active call's number and hands the result to the machine as two events. It stops
// early without a user, an open machine or an active call.
QCoro::Task<> CoreBloc::contactsSynced(QPointer<CoreBloc> self) {
  const QString name = QStringLiteral("onContactsSyncedMiniCrm");
  const std::optional<User> user = self->_c.user.getUser();
  VoIPBloc* voip = self->_c.voip;
  if (!user || !voip || voip->isClosed() || !voip->state()->activeCall) co_return;
  // The lookup is for this call; its answer goes to this call, whichever call is active by then.
  const QString number = voip->state()->activeCall->number;
  // Number and id are copied now because the state may be replaced while the lookup is running.
  const QString callId = voip->state()->activeCall->id;
  // Five characters or fewer end here, so "10234" isn't looked up while a six-character number can
  // be. SIP numbers and users with a CRM integration are skipped too.
  if (checkNumberIsSip(number) || number.size() <= 5 || user->crmIntegrationExists) co_return;
  CRMCallData answer;
  try {
    answer = co_await self->_c.insideInfo.getCallerDataFromCRM(number);
  } catch (...) {
    // Logged under a fixed name, since the bloc may be gone by the time the lookup fails.
    AppLogs::eCurrent(QStringLiteral("CoreBloc"), name + QStringLiteral(": ") + number);
    co_return;
  }
  if (!self || self->isClosed()) co_return;
  // The pointer read before the wait may be out of date, so it is fetched again and the call is
  // sought by id among the current calls.
  voip = self->_c.voip;
  if (!voip || voip->isClosed() || !voip->state()->calls || !voip->state()->calls->contains(callId)) {
    AppLogs::e(self.data(), name, QStringLiteral("the call of %1 ended during the lookup").arg(number));
    co_return;
  }
  // With no name in the answer the number stands in, so the call still gets a name, unlike in
  // onCrmData.
  const QString clientName = answer.getClientName().value_or(number);
  voip->add(std::make_shared<const SetClientNameToCallVoIPEvent>(number, clientName));
  voip->add(std::make_shared<const SetCrmDataToCallVoIPEvent>(number, std::make_shared<const CRMCallData>(answer)));
}
