// The telephony machine's answers to the SIP agent's reports, and the internal call events they raise.
#include "bloc/voip/voip_bloc.h"

#include <QUuid>

#include "app/app_deep_linking.h"
#include "app/app_logs.h"
#include "app/app_notifications_manager.h"
#include "app/app_window_manager.h"
#include "app/mobile_call_screen.h"
#include "bloc/voip/voip_bloc_helpers.h"
#include "i18n/i18n.h"
#include "repositories/authentication_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/sipua_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "repositories/user_repository.h"
#include "services/app_player.h"
#include "services/check_helper.h"
#include "services/str_helper.h"

using namespace voip_bloc_helpers;

// --- the agent's reports ------------------------------------------------------

void VoIPBloc::callStateChanged(const std::shared_ptr<sip::Call>& call, sip::CallState s, const sip::Cause& cause) {
  // Reports come in on a shared call object. The steps below settle its key and number, touch the
  // record in place, then hand over by direction to _incomingCall or _outgoingCall, which raise
  // the events handled in the second half. After the bloc has closed, or without a call, nothing
  // is recorded or raised.
  if (isClosed() || !call) return;
  using CS = sip::CallState;
  const auto& calls = *state()->calls;
  // 1. the key, fixed at the first report
  QString key = _keys.value(call.get());
  // The lookup is by object address, so later reports on the same call find the key chosen at the
  // first one, even if their headers would now give something else.
  if (key.isEmpty()) {
    const QString unique = getCallHeaderValue(call, QStringLiteral("X-Uniqueid")).trimmed();
    // The service's ids are short tokens; anything else from a peer is not a key.
    if (isValidClientId(unique)) key = unique;
    // A reused key never takes over the record of another live call.
    if (key.isEmpty() || calls.contains(key)) key = call->callId();
    // Last resort, when the call id is also empty or taken. For example, a header id "a1" already
    // held by another record falls back to callId(), and if that is in the calls too, the hash of
    // the object's address becomes the key.
    if (key.isEmpty() || calls.contains(key)) key = QString::number(qHash(quintptr(call.get())));
    _keys.insert(call.get(), key);
  }
  // 2. the number
  QString number;
  if (auto rec = calls.get(key))
    number = rec->number;
  else if (!call->remoteUser().isEmpty())
    number = call->remoteUser();
  else if (!call->remoteDisplayName().isEmpty())
    number = call->remoteDisplayName();
  else
    number = VX_TR("Unknown");

  if (s == CS::CallInitiation) {
    // 3. a new record, in place, without a state
    auto rec = std::make_shared<ExtendedCall>();
    rec->extendedStatus = ExtendedCallStatuses::progress;
    // Direction alone settles an incoming call. An outgoing one takes the type held in the state,
    // which is how a power dialer or spy call is told from a plain one later on.
    rec->extendedType = call->direction() == sip::CallDirection::Incoming ? ExtendedCallTypes::incoming
                                                                         : state()->extendedType;
    rec->id = key;
    rec->nativeCallId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    rec->number = number;
    rec->call = call;
    rec->callStart = now();
    // This must come before the hand-over by direction: _incomingCall counts the new record
    // against the limit, and the event handlers find the call by this key and give up when it is
    // absent.
    state()->calls->put(key, rec);
  } else if (s == CS::Progress) {
    // 4.
    if (auto rec = calls.get(key)) rec->extendedStatus = ExtendedCallStatuses::connecting;
    // For an outgoing call this is not the end of the report: _outgoingCall still gets it and
    // picks the ringback sound from the status code. _incomingCall does nothing with Progress.
    raise<_ConnectingCallVoIPEvent>(key, number);
  } else if (s == CS::Muted) {
    // 5. the call it concerns, not whichever is active
    raise<_MuteCallVoipEvent>(key, number);
    // A mute report says nothing about the call's progress, so it skips the direction handlers,
    // which would otherwise set the ringtone volume or pause the power dialer for it.
    return;
  } else if (s == CS::Unmuted) {
    raise<_UnmuteCallVoipEvent>(key, number);
    return;
  }
  // 6.
  if (call->direction() == sip::CallDirection::Incoming)
    _incomingCall(call, s, cause, key, number);
  else
    _outgoingCall(call, s, cause, key, number);
  if (s == CS::Ended || s == CS::Failed) {
    // Both maps are keyed by raw address, and a later call object may be allocated at the same
    // one. A leftover entry would give that call the old key. The events already raised carry the
    // key as a string, so they don't need the entry.
    _keys.remove(call.get());
    _transfers.remove(call.get());
  }
}

// Turns two call headers into one event that ties the number to a client. Either header is enough:
// with a malformed client id but a readable Diversion, the event goes out with an empty client id
// and the diverted number, and with neither no event is raised.
void VoIPBloc::_setClientDataFromCallHeaders(const std::shared_ptr<sip::Call>& call, const QString& number) {
  try {
    QString clientId = getCallHeaderValue(call, QStringLiteral("X-G-Clientid")).trimmed();
    if (!clientId.isEmpty() && !isValidClientId(clientId)) {
      AppLogs::w(this, QStringLiteral("_setClientDataFromCallHeaders: ignored a malformed X-G-Clientid"));
      clientId.clear();
    }
    const QString diversion = getCallHeaderValue(call, QStringLiteral("Diversion"));
    const std::optional<QString> to =
        diversion.isEmpty() ? std::nullopt : StrHelper::getPhoneNumberFromDiversion(diversion);
    if (!clientId.isEmpty() || to)
      raise<SetClientDataFromTelephonyEvent>(number, clientId, QString(), to.value_or(QString()));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_setClientDataFromCallHeaders"));
  }
}

// Decides whether a new incoming call is refused. The two settings each switch on one reason:
// isPriority refuses while the power dialer is started, declineInbound while the active call
// counts as busy, and with both on either reason is enough. With both off, or if reading the
// settings throws, the call is let through.
bool VoIPBloc::_isDeclineCall(const ExtendedCallPtr& active) {
  try {
    const Settings s = readSettings();
    const bool declineInbound = s.voIPSettings.declineInbound;
    const bool isPriority = s.powerDialerSettings.isPriority;
    const bool started = _repos.powerDialer && _repos.powerDialer->isPowerDialerStarted();
    bool busy = false;
    if (active) {
      const auto st = active->extendedStatus;
      const auto ty = active->extendedType;
      // Progress counts as busy for any type, but a call still being set up counts only if this
      // side placed it. So an active incoming call that is still connecting leaves busy false and
      // a second incoming call may ring, while an outgoing call in the same status makes it true.
      busy = st == ExtendedCallStatuses::progress ||
             ((st == ExtendedCallStatuses::init || st == ExtendedCallStatuses::connecting) &&
              (ty == ExtendedCallTypes::outgoing || ty == ExtendedCallTypes::powerDialer ||
               ty == ExtendedCallTypes::deepLinkSpy));
    }
    if (declineInbound && isPriority) return started || busy;
    if (isPriority) return started;
    if (declineInbound) return busy;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_isDeclineCall"));
  }
  return false;
}

void VoIPBloc::_incomingCall(const std::shared_ptr<sip::Call>& call, sip::CallState s, const sip::Cause&,
                             const QString& key, const QString& number) {
  using CS = sip::CallState;
  try {
    if (s == CS::CallInitiation) {
      // Done before the refusals below, so the client data is raised for a declined call as well.
      _setClientDataFromCallHeaders(call, number);
      const auto user = storedUser();
      // A missing stored user is treated like one who is not online. The three refusals all return
      // before the dialer is paused or the ringtone started, so a declined call makes no sound and
      // does not disturb dialing.
      if (!user || user->appStatus != AppStatus::online) {
        AppLogs::d(this, QStringLiteral("DeclineCallControlVoIPEvent: offline user"));
        raise<DeclineCallControlVoIPEvent>(key);
        return;
      }
      // The new call is already in the map here, so the size includes it: exactly kCallsLimit
      // calls with this one still pass, and one more is declined.
      if (state()->calls->size() > kCallsLimit) {
        AppLogs::d(this, QStringLiteral("DeclineCallControlVoIPEvent: count off calls more than ") +
                             QString::number(kCallsLimit));
        raise<DeclineCallControlVoIPEvent>(key);
        return;
      }
      if (_isDeclineCall(state()->activeCall)) {
        AppLogs::d(this, QStringLiteral("DeclineCallControlVoIPEvent:settings decline inbound is true or power dialer is a priority"));
        raise<DeclineCallControlVoIPEvent>(key);
        return;
      }
      if (_repos.powerDialer && _repos.powerDialer->isPowerDialerStarted()) _repos.powerDialer->setPause(true);
      const Settings settings = readSettings();
      // The volume is set before play so that the ringtone starts at the user's level. Play is
      // detached, which lets the event below go out without waiting for it.
      _player->setRingtoneVolume(settings.notificationsAndSoundsSettings.ringtoneVolumeLevel);
      ++_ringGeneration;
      vx::detach(_player->play(settings.notificationsAndSoundsSettings.ringtoneFileName, true), QStringLiteral("play"));
      _startTicker();
      raise<_IncomeCallVoIPEvent>(key, number);
    } else if (s == CS::Ended || s == CS::Failed) {
      stopRingtoneLater();
      raise<_EndCallVoIPEvent>(key, number);
    } else if (s == CS::Confirmed) {
      // One player serves all calls, so answering this one must not silence the ringtone of
      // another that is still waiting.
      if (!_anotherCallRings(key)) _player->stop();
      raise<_ProgressCallVoIPEvent>(key, number);
    }
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_incomingCall: id:") + key + QStringLiteral(", number:") + number);
    // A call the policy cannot handle is declined, not left ringing as a ghost.
    if (s == CS::CallInitiation) raise<DeclineCallControlVoIPEvent>(key);
  }
}

void VoIPBloc::_outgoingCall(const std::shared_ptr<sip::Call>&, sip::CallState s, const sip::Cause& cause,
                             const QString& key, const QString& number) {
  using CS = sip::CallState;
  // May be null if the record has already gone, so the uses below fall back to the key or to the
  // plain outgoing type.
  const auto rec = state()->calls->get(key);
  // Only a plain outgoing call pauses the dialer. Calls of the powerDialer type are its own work,
  // and pausing on them would stop it at its first call.
  if (_repos.powerDialer && _repos.powerDialer->isPowerDialerStarted() && rec &&
      rec->extendedType == ExtendedCallTypes::outgoing)
    _repos.powerDialer->setPause(true);
  _player->setRingtoneVolume(readSettings().notificationsAndSoundsSettings.ringtoneVolumeLevel);
  switch (s) {
    case CS::CallInitiation:
      _startTicker();
      raise<_OutgoingCallVoIPEvent>(key, number);
      break;
    case CS::Progress:
      // 180 is SIP's Ringing, so a local ringback tone is looped. 183 is Session Progress, where
      // the far side may send its own audio, so the local tone is stopped to keep the two from
      // overlapping. Other provisional codes leave the player as it is.
      if (cause.statusCode == 180) {
        vx::detach(_player->play(QStringLiteral("ringing.mp3"), true), QStringLiteral("play"));
      } else if (cause.statusCode == 183) {
        _player->stop();
      }
      break;
    case CS::Connecting:
      raise<_ConnectingCallVoIPEvent>(key, number);
      break;
    case CS::Confirmed:
      _ringtoneOrSilence(key);
      _startTicker();
      raise<_ProgressCallVoIPEvent>(key, number);
      break;
    case CS::Ended:
    case CS::Failed:
      // 486 is Busy Here, and it counts only when the far side sent it. This branch raises no
      // _EndCallVoIPEvent because the busy handler plays the tone and then removes the record
      // itself. A 486 from this side falls through to the ordinary ending.
      if (cause.statusCode == 486 && cause.remote) {
        const QString native = rec ? rec->nativeCallId : key;
        vx::detach(appMobileCallScreen().rejectIncomingCall(native), QStringLiteral("rejectIncomingCall"));
        raise<_BusyCallControlVoipEvent>(key, rec ? rec->extendedType : ExtendedCallTypes::outgoing);
      } else if (state()->extendedType == ExtendedCallTypes::deepLinkSpy &&
                 (cause.statusCode == 404 || cause.statusCode == 603)) {
        // The error is raised ahead of the end event, whose handler copies the state's voIPError
        // into both of its publishes.
        raise<SetVoIPErrorEvent>(VoIPError::connectToSpyError);
        raise<_EndCallVoIPEvent>(key, number);
      } else {
        _ringtoneOrSilence(key);
        // Busy has its tone; a number that does not exist is said, not left as a bare "Ended".
        const int c = cause.statusCode;
        // These codes say the address was not found, incomplete or nonexistent. For example, a
        // remote 404 on a plain outgoing call raises the error and then the end, while a remote
        // 603 raises just the end.
        if (s == CS::Failed && cause.remote && (c == 404 || c == 484 || c == 604))
          raise<SetVoIPErrorEvent>(VoIPError::numberNotFoundError);
        raise<_EndCallVoIPEvent>(key, number);
      }
      break;
    default:
      break;
  }
}

// Maps the agent's registration state to two published values: Registered, and failed for anything
// else. Success also cancels a pending retry, which would otherwise fire on an agent that is
// already registered.
void VoIPBloc::registrationStateChanged(sip::RegistrationState s, const sip::Cause& cause) {
  if (isClosed()) {
    AppLogs::d(this, QStringLiteral("registrationStateChanged: ignore sipua event due to bloc is closed"));
    return;
  }
  AppLogs::d(this, QStringLiteral("registrationStateChanged: state:") + sip::toString(s) + QStringLiteral(" cause:") +
                       QString::number(cause.statusCode) + u' ' + cause.reasonPhrase);
  if (s == sip::RegistrationState::Registered) {
    _registrationRetryTimer.stop();
    raise<_TransportRegistrationStatusChangedEvent>(KamailioRegistrationStatus::registered);
    return;
  }
  raise<_TransportRegistrationStatusChangedEvent>(KamailioRegistrationStatus::failed);
  // A 409 ends the session through logout and starts no retry, since the timer would go on
  // registering for a user who is being logged out. Any other cause is retried when the timer
  // fires.
  if (cause.statusCode == 409) {
    vx::detach(_repos.authentication.logout(true), QStringLiteral("registrationStateChanged: logout"));
  } else {
    _registrationRetryTimer.start();  // replaces a pending one
  }
}

void VoIPBloc::transportStateChanged(sip::TransportState s, const sip::Cause& cause) {
  if (isClosed()) {
    AppLogs::d(this, QStringLiteral("transportStateChanged: ignore sipua event due to bloc is closed"));
    return;
  }
  AppLogs::d(this, QStringLiteral("transportStateChanged:state:") + sip::toString(s) + QStringLiteral(", cause:") +
                       cause.reasonPhrase);
  switch (s) {
    case sip::TransportState::Connected: raise<_TransportConnectedEvent>(); break;
    case sip::TransportState::Disconnected:
      // A close with this reason was asked for on this side, so no disconnect event is raised and
      // the published transport status keeps its last value.
      if (cause.reasonPhrase != QLatin1String("close by local")) raise<_TransportDisconnectedEvent>();
      break;
    case sip::TransportState::Connecting: raise<_TransportConnectingEvent>(); break;
  }
}

void VoIPBloc::newMessage(const sip::Message& message) {
  AppLogs::d(this, QStringLiteral("onNewMessage: msg:") + QString::fromUtf8(message.body()));
}

void VoIPBloc::holdFailed(const std::shared_ptr<sip::Call>& call, bool hold, const sip::Cause& cause) {
  if (isClosed() || !call) return;
  AppLogs::w(this, QStringLiteral("holdFailed: ") + (hold ? QStringLiteral("hold") : QStringLiteral("unhold")) +
                       QStringLiteral(" refused: ") + QString::number(cause.statusCode) + u' ' + cause.reasonPhrase);
  auto rec = state()->calls->get(_keys.value(call.get()));
  // The lookup goes through the key, so the record is compared with the reporting call before it
  // is touched. A call that is already over has no audio left to restore. After a refused hold
  // isOnHold() is false and true is passed below; after a refused unhold it is the reverse.
  if (!rec || rec->call != call || call->isOver()) return;
  // The press silenced (or opened) the far side at once; the refusal leaves the call as it was, and so
  // what the user hears follows the call's real state. The screen reads the hold from the call itself.
  _switchMediaStreamAudioTrackState(rec, !call->isOnHold());
}

void VoIPBloc::newReinvite(const std::shared_ptr<sip::Call>&, const sip::Message&) {
  AppLogs::d(this, QStringLiteral("onNewReinvite"));
}

// The client transfers calls but never takes a transfer the far end asks
// for: the REFER is declined at once, so the far end is not left waiting and
// the call goes on as it was.
void VoIPBloc::referReceived(const std::shared_ptr<sip::Call>& call, const sip::IncomingRefer&) {
  // There is no isClosed() check here, unlike in most of the other reports: the answer goes to the
  // call itself and needs no state, so the far end gets it even after the bloc has closed.
  if (!call) return;
  AppLogs::w(this, QStringLiteral("referReceived: declined on ") + call->id());
  // A throw from the decline is logged here and does not travel back into the agent that made the
  // report.
  try {
    call->declineRefer(603);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("referReceived"));
  }
}

// --- internal call events ---------------------------------------------------------

QCoro::Task<> VoIPBloc::notifyIncoming(QString title, QString body, vx::Promise<bool> shown) {
  try {
    co_await appNotify().send(title, body, true);
  } catch (...) {
    AppLogs::eCurrent("VoIPBloc", QStringLiteral("_incomeCallVoIPEvent: notification"));
  }
  shown.resolve(true);
}

QCoro::Task<> VoIPBloc::_incomeCallVoIPEvent(std::shared_ptr<const _IncomeCallVoIPEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_incomeCallVoIPEvent"));
  {
    // The ring is not held up by a notification service that does not answer.
    const QString body = VX_TR("You have an incoming call") + u' ' + VX_TR("from") + u' ' + e->number;
    vx::Promise<bool> shown;
    vx::detach(notifyIncoming(VX_TR("Dear Manager"), body, shown), QStringLiteral("_incomeCallVoIPEvent: notification"));
    // Whichever comes first ends the wait: the notification or this timer after
    // kNotificationWaitMs. The result is not used, so both outcomes continue the same way. With
    // this as context, the timer does not fire once the bloc is destroyed.
    QTimer::singleShot(kNotificationWaitMs, this, [shown]() mutable { shown.resolve(false); });
    co_await shown;
  }
  // The wait above is a suspension point, so the bloc may have closed or the caller hung up
  // meanwhile. Both are checked again before anything is published.
  if (isClosed()) co_return;
  appWindowManager().show();
  add<CloseCallViewVoIPEvent>(false);
  if (!state()->calls->contains(e->id)) {
    logMissing(QStringLiteral("_incomeCallVoIPEvent"), e->id);
    co_return;
  }
  const auto active = state()->activeCall;
  // An active call that is ended or busy is only waiting to leave the screen, so the new call is
  // asked to take its place. A live active call keeps its place, and the new one is published just
  // as the calling call.
  if (active && (active->extendedStatus == ExtendedCallStatuses::ended || active->extendedStatus == ExtendedCallStatuses::busy))
    add<ChangeActiveControlVoipEvent>(e->id, true);
  const auto data = _repos.telephonyData.getTelephonyData(e->number);
  Changes c;
  c.id = e->id;
  c.extendedStatus = ExtendedCallStatuses::connecting;
  c.extendedType = ExtendedCallTypes::incoming;
  c.number = e->number;
  c.clientId = data.clientId;
  c.callingCallId = e->id;
  // The new call becomes active straight away only when there is no active call. Otherwise the
  // current one is recorded as the previous active call.
  if (!state()->activeCall) c.activeCallId = e->id;
  if (state()->activeCall) c.previousActiveCallId = state()->activeCall->id;
  if (auto u = storedUser()) c.user = *u;
  publish(emitter, c);
  // Asked for after the publish, as the CRM answer may take time and the call should be shown
  // without it.
  add<_GetCrmDataByNumberVoIPEvent>(e->id, e->number);
}

QCoro::Task<> VoIPBloc::_outgoingCallVoIPEvent(std::shared_ptr<const _OutgoingCallVoIPEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_outgoingCallVoIPEvent"));
  auto rec = state()->calls->get(e->id);
  if (!rec) {
    logMissing(QStringLiteral("_outgoingCallVoIPEvent"), e->id);
    co_return;
  }
  const auto before = state()->activeCall;
  // Only a call in progress is put on hold; one still being set up has no conversation to hold.
  // The comparison with rec keeps the new call from holding itself when it is already the active
  // one.
  if (before && before != rec && before->extendedStatus == ExtendedCallStatuses::progress)
    add<HoldCallControlVoipEvent>(before->id);
  QString number = e->number;
  QString clientId;
  // For a spy call the dialled number is not the client's, so the client's number and id come from
  // the state, with the dialled number and an empty id as fallbacks. Other calls look the id up by
  // number.
  if (state()->extendedType == ExtendedCallTypes::deepLinkSpy) {
    number = state()->spyClientNumber.value_or(number);
    clientId = state()->spyClientId.value_or(QString());
  } else {
    clientId = _repos.telephonyData.getTelephonyData(number).clientId;
  }
  add<CloseCallViewVoIPEvent>(false);
  add<AutoRouteToCallViewEvent>(true);
  Changes c;
  c.id = e->id;
  c.extendedStatus = ExtendedCallStatuses::init;
  c.extendedType = state()->extendedType;
  c.number = number;
  c.clientId = clientId;
  c.activeCallId = e->id;
  c.callingCallId = e->id;
  if (before && before != rec) c.previousActiveCallId = before->id;
  if (auto u = storedUser()) c.user = *u;
  publish(emitter, c);
  // Left to the end because it suspends: the state is already published, and rec is a shared
  // pointer, so the record stays valid even if the call is removed during the wait.
  co_await appMobileCallScreen().startCall(rec->nativeCallId, e->id, number, rec->getName(number));
}

QCoro::Task<> VoIPBloc::_connectingCallVoIPEvent(std::shared_ptr<const _ConnectingCallVoIPEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_connectingCallVoIPEvent"));
  // The changes are empty on purpose: for a Progress report callStateChanged has already set the
  // connecting status on the record, and this publish follows that edit.
  publish(emitter, Changes());
  co_return;
}

QCoro::Task<> VoIPBloc::_progressCallVoIPEvent(std::shared_ptr<const _ProgressCallVoIPEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_progressCallVoIPEvent"));
  if (!state()->calls->contains(e->id)) {
    logMissing(QStringLiteral("_progressCallVoIPEvent"), e->id);
    co_return;
  }
  const auto active = state()->activeCall;
  // One conversation at a time: when another call is answered, the active one is put on hold. It
  // is looked up first because the state may still point to a call that has left the map.
  if (active && active->id != e->id && state()->calls->contains(active->id)) add<HoldCallControlVoipEvent>(active->id);
  add<UnmuteCallControlVoipEvent>(e->id, false);
  const auto data = _repos.telephonyData.getTelephonyData(e->number);
  Changes c;
  c.id = e->id;
  c.extendedStatus = ExtendedCallStatuses::progress;
  // Replaces the time set when the record was created, so the start now marks the answer and not
  // the first ring.
  c.callStart = now();
  c.number = e->number;
  c.clientId = data.clientId;
  c.activeCallId = e->id;
  // Closes what the incoming and outgoing handlers opened with callingCallId: an answered call is
  // no longer the one being called.
  c.endedCallingCallId = e->id;
  if (active && active->id != e->id) c.previousActiveCallId = active->id;
  publish(emitter, c);
  // With declineInbound on, answering one call refuses the incoming ones still waiting. If A is
  // answered while B is connecting and C is in progress, B is declined and C is left alone.
  if (readSettings().voIPSettings.declineInbound) {
    for (const auto& rec : state()->calls->values()) {
      if (rec->id != e->id && rec->extendedType == ExtendedCallTypes::incoming &&
          (rec->extendedStatus == ExtendedCallStatuses::connecting || rec->extendedStatus == ExtendedCallStatuses::init))
        add<DeclineCallControlVoIPEvent>(rec->id);
    }
  }
}

QCoro::Task<> VoIPBloc::_endCallVoIPEvent(std::shared_ptr<const _EndCallVoIPEvent> e, Emitter emitter) {
  auto rec = state()->calls->get(e->id);
  // A second end report for the same call stops here, so the record is not removed or its
  // follow-up run twice.
  if (!rec) {
    AppLogs::d(this, QStringLiteral("_endCallVoIPEvent id:") + e->id + QStringLiteral(" doesn't exist in calls"));
    co_return;
  }
  AppLogs::d(this, QStringLiteral("_endCallVoIPEvent id:") + e->id);
  // Ending takes two publishes: the first shows the call as active and ended while its record is
  // still in the map, the second removes it. Merged into one, the ended status would have no step
  // of its own.
  Changes ended;
  ended.id = e->id;
  ended.extendedStatus = ExtendedCallStatuses::ended;
  ended.number = e->number;
  ended.activeCallId = e->id;
  ended.activeCallsSessionTime = now();
  ended.voIPError = state()->voIPError;
  publish(emitter, ended);
  Changes removed;
  removed.endedCallId = e->id;
  removed.voIPError = state()->voIPError;
  publish(emitter, removed);
  // rec keeps the record alive after its removal, so its last state can still be read. A record
  // without a call counts as Ended. A Failed call passes false as the last argument here, whereas
  // the busy handler passes true with Failed.
  const sip::CallState last = rec->call ? rec->call->state() : sip::CallState::Ended;
  afterCallRemoved(rec, last, last != sip::CallState::Failed);
  vx::detach(appMobileCallScreen().endCall(rec->nativeCallId), QStringLiteral("endCall"));
  co_return;
}

QCoro::Task<> VoIPBloc::_busyCallControlVoipEvent(std::shared_ptr<const _BusyCallControlVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_busyCallControlVoipEvent"));
  // The tone is awaited before the record is touched, so the call stays in the map meanwhile. That
  // is why the closed check and the lookup come after it and not before.
  co_await _player->play(QStringLiteral("busy.wav"), false);
  if (isClosed()) co_return;
  auto rec = state()->calls->get(e->id);
  if (!rec) {
    logMissing(QStringLiteral("_busyCallControlVoipEvent"), e->id);
    co_return;
  }
  Changes busy;
  busy.id = e->id;
  busy.extendedStatus = ExtendedCallStatuses::busy;
  busy.activeCallsSessionTime = now();
  publish(emitter, busy);
  // Shown as busy first and then removed, the same two steps as an ordinary end. The system call
  // screen needs no call here, as _outgoingCall has already sent it the rejection.
  Changes removed;
  removed.endedCallId = e->id;
  publish(emitter, removed);
  afterCallRemoved(rec, sip::CallState::Failed, true);
}

QCoro::Task<> VoIPBloc::_muteCallVoipEvent(std::shared_ptr<const _MuteCallVoipEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_muteCallVoipEvent"));
  // The call the report is about: muting some other active call would hide the wrong side.
  auto rec = state()->calls->get(e->id);
  // Skipping a call that is already muted keeps a report caused by our own mute() from muting
  // again. A call that is over is left alone.
  if (rec && rec->call && !rec->call->isOver() && !rec->call->isMuted()) {
    try {
      rec->call->mute();
    } catch (...) {
      AppLogs::eCurrent(this, QStringLiteral("_muteCallVoipEvent"));
    }
  }
  co_return;
}

QCoro::Task<> VoIPBloc::_unmuteCallVoipEvent(std::shared_ptr<const _UnmuteCallVoipEvent>, Emitter) {
  AppLogs::d(this, QStringLiteral("_unmuteCallVoipEvent"));
  co_return;
}

QCoro::Task<> VoIPBloc::_getCrmDataByNumberVoIPEvent(std::shared_ptr<const _GetCrmDataByNumberVoIPEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_getCrmDataByNumberVoIPEvent"));
  // Short numbers and SIP names are not looked up: "12345" has five characters and is skipped,
  // "123456" goes to the CRM.
  if (!_repos.contacts || e->number.size() <= 5 || checkNumberIsSip(e->number)) co_return;
  try {
    auto data = co_await _repos.contacts->getCallerDataFromCRM(e->number);
    if (isClosed()) co_return;
    // The call may have ended during the request, and then the answer is dropped.
    if (!state()->calls->contains(e->id)) {
      AppLogs::d(this, QStringLiteral("_getCrmDataByNumberVoIPEvent id:") + e->id + QStringLiteral(" doesn't exist in calls"));
      co_return;
    }
    if (!data) co_return;
    const auto name = _repos.contacts->clientName(*data);
    // Data without a usable name is dropped whole. Both events are keyed by number and not by call
    // id.
    if (name) {
      add<SetCrmDataToCallVoIPEvent>(e->number, data);
      add<SetClientNameToCallVoIPEvent>(e->number, *name);
    }
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_getCrmDataByNumberVoIPEvent: number:") + e->number);
  }
}

QCoro::Task<> VoIPBloc::_transportConnectingEvent(std::shared_ptr<const _TransportConnectingEvent>, Emitter emitter) {
  Changes c;
  c.kamailioTransportStatus = KamailioTransportStatus::connecting;
  publish(emitter, c);
  co_return;
}

QCoro::Task<> VoIPBloc::_transportConnectedEvent(std::shared_ptr<const _TransportConnectedEvent>, Emitter emitter) {
  Changes c;
  c.kamailioTransportStatus = KamailioTransportStatus::connected;
  publish(emitter, c);
  // A call link that came before the main window is dialled once, on the first connected transport.
  if (!_initialNumberTaken) {
    // Set before the link is read and whether or not there is one, so a reconnect does not dial
    // again, and a first connection without a link uses up the chance.
    _initialNumberTaken = true;
    if (auto number = appDeepLinking().getInitialNumber())
      add<CallTheNumberVoipEvent>(*number, QString(), ExtendedCallTypes::outgoing);
  }
  co_return;
}

QCoro::Task<> VoIPBloc::_transportDisconnectedEvent(std::shared_ptr<const _TransportDisconnectedEvent>, Emitter emitter) {
  Changes c;
  c.kamailioTransportStatus = KamailioTransportStatus::disconnected;
  publish(emitter, c);
  co_return;
}

// Publishes the status chosen in registrationStateChanged. Retry and logout are handled there, so
// this handler has no side effects beyond the state.
QCoro::Task<> VoIPBloc::_transportRegistrationStatusChangedEvent(
    std::shared_ptr<const _TransportRegistrationStatusChangedEvent> e, Emitter emitter) {
  Changes c;
  c.kamailioRegistrationStatus = e->status;
  publish(emitter, c);
  co_return;
}
