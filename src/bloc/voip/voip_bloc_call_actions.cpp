// The telephony machine's call actions: placing, answering, switching, holding, muting, tones, attaching data.
#include "bloc/voip/voip_bloc.h"

#include <QRegularExpression>

#include "app/app_logs.h"
#include "app/mobile_call_screen.h"
#include "bloc/voip/voip_bloc_helpers.h"
#include "repositories/sipua_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "services/app_player.h"

using namespace voip_bloc_helpers;

// --- placing calls -------------------------------------------------------------

QCoro::Task<> VoIPBloc::_callTheNumberVoipEvent(std::shared_ptr<const CallTheNumberVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_callTheNumberVoipEvent ") + extendedCallTypeName(e->type));
  // A number that is blank after trimming, such as "  ", or that fails the header check ends in
  // callNotPlacedError before any state is published or the agent is asked to dial.
  if (!isHeaderSafe(e->extensionNumber) || e->extensionNumber.trimmed().isEmpty()) {
    AppLogs::e(this, QStringLiteral("_callTheNumberVoipEvent"), QStringLiteral("not a number to call"));
    add<SetVoIPErrorEvent>(VoIPError::callNotPlacedError);
    co_return;
  }
  // Without a client id the store gets a record for this number with empty client data; an event
  // that brings an id leaves the store as it is.
  if (e->clientId.isEmpty()) add<SetClientDataFromTelephonyEvent>(e->extensionNumber, QString(), QString(), QString());
  // False stops the close timer that an earlier call's end may have armed, so the call screen does
  // not close under the new call.
  add<CloseCallViewVoIPEvent>(false);
  add<EndSpyCallEvent>();
  Changes c;
  // The type goes into the state before the agent dials, so that reports of the new call already
  // find it there.
  c.extendedType = e->type;
  publish(emitter, c);
  std::shared_ptr<sip::Call> call;
  try {
    call = _repos.sipua.callTo(e->extensionNumber);  // throws without an agent
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_callTheNumberVoipEvent"));
  }
  // A throw and a null result both leave `call` empty and end here. For a power-dialer call,
  // placeFailed also reports a failed row, which lets a running campaign go on to its next number.
  if (!call) placeFailed(e->type);
  co_return;
}

// Starts a listen-in call, at most one at a time: a second request is refused with
// spyCallExistError and leaves the running one alone.
QCoro::Task<> VoIPBloc::_spyCallTheNumberVoipEvent(std::shared_ptr<const _SpyCallTheNumberVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_spyCallTheNumberVoipEvent ") + extendedCallTypeName(e->type));
  // The id needs at least one digit besides the allowed characters: "a1.b" passes, "abc-def" is
  // refused with connectToSpyError.
  static const QRegularExpression digit(QStringLiteral("[0-9]"));
  // Only ids of letters, digits, dots, hyphens and underscores reach the header.
  if (!e->spyId.contains(digit) || !isValidSpyId(e->spyId) || !isHeaderSafe(e->number) ||
      (e->clientId && !isHeaderSafe(*e->clientId))) {
    add<SetVoIPErrorEvent>(VoIPError::connectToSpyError);
    co_return;
  }
  if (state()->getSpyCall()) {
    add<SetVoIPErrorEvent>(VoIPError::spyCallExistError);
    co_return;
  }
  Changes c;
  c.extendedType = ExtendedCallTypes::deepLinkSpy;
  c.spyClientId = e->clientId.value_or(QString());
  c.spyClientNumber = e->number;
  publish(emitter, c);
  add<CloseCallViewVoIPEvent>(false);
  auto call = _repos.sipua.callToSpy(e->spyId);
  if (!call) placeFailed(ExtendedCallTypes::deepLinkSpy);
  co_return;
}

// Ends the listen-in call through the ordinary end handler, and does nothing when there is none,
// so other handlers can add this event without asking first.
QCoro::Task<> VoIPBloc::_endSpyCallEvent(std::shared_ptr<const EndSpyCallEvent>, Emitter) {
  AppLogs::d(this, QStringLiteral("_endSpyCallEvent"));
  if (auto spy = state()->getSpyCall()) add<EndCallControlVoIPEvent>(spy->id, false);
  co_return;
}

// --- answering and refusing ---------------------------------------------------

QCoro::Task<> VoIPBloc::_acceptCallControlVoIPEvent(std::shared_ptr<const AcceptCallControlVoIPEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_acceptCallControlVoIPEvent ") + e->id + u' ' + flag(e->flag));
  auto rec = state()->calls->get(e->id);
  if (!rec) {
    logMissing(QStringLiteral("_acceptCallControlVoIPEvent"), e->id);
    co_return;
  }
  try {
    // The native call screen is told before the SIP call is answered; the number stands in for a
    // client name that is not set.
    co_await appMobileCallScreen().acceptIncomingCall(e->id, rec->clientName.value_or(rec->number));
    // The machine may have been closed during the wait. close() has then given up the agent, so
    // the call must not be touched.
    if (isClosed()) co_return;
    // The call talked on before is put on hold. When there was none, or it has ended meanwhile,
    // the hold handler finds no record and only logs.
    add<HoldCallControlVoipEvent>(state()->previousActiveCallId);
    add<UnmuteCallControlVoipEvent>(e->id, false);
    add<EndSpyCallEvent>();
    rec->call->answer(_repos.sipua.getCallOptions());
    Changes c;
    c.callingCallId = e->id;
    publish(emitter, c);
    // An answered incoming call pauses a running campaign, so that the dialer does not place its
    // next call during the conversation.
    if (_repos.powerDialer && _repos.powerDialer->isPowerDialerStarted()) _repos.powerDialer->setPause(true);
  } catch (...) {
    // The call is answered or declined, never left ringing after a failure.
    AppLogs::eCurrent(this, QStringLiteral("_acceptCallControlVoIPEvent: id:") + e->id);
    if (!isClosed()) add<DeclineCallControlVoIPEvent>(e->id);
  }
}

// Refuses a call on the SIP side first and on the native screen second, so the caller's answer
// does not wait for the native side. An id that is no longer tracked is only logged.
QCoro::Task<> VoIPBloc::_declineCallControlVoIPEvent(std::shared_ptr<const DeclineCallControlVoIPEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_declineCallControlVoIPEvent id:") + e->id + u' ');
  auto rec = state()->calls->get(e->id);
  if (!rec) {
    logMissing(QStringLiteral("_declineCallControlVoIPEvent"), e->id);
    co_return;
  }
  AppLogs::d(this, QStringLiteral("_declineCallControlVoIPEvent id:") + e->id + QStringLiteral("  callState: ") +
                       sip::toString(rec->call->state()));
  bool failed = false;
  try {
    // 486 is SIP's "Busy Here": the caller hears that the line is busy.
    rec->call->terminate(486);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_declineCallControlVoIPEvent: id:") + e->id + QStringLiteral(" calls:") +
                                QString::number(state()->calls->size()));
    failed = true;
  }
  if (failed) {
    // After a throw the agent's own end report cannot be relied on, so the end event is added
    // here; otherwise the record could stay in the calls.
    add<_EndCallVoIPEvent>(e->id, rec->number);
    co_return;
  }
  co_await appMobileCallScreen().rejectIncomingCall(rec->nativeCallId);
  if (isClosed()) co_return;
  Changes c;
  c.endedCallingCallId = e->id;
  publish(emitter, c);
}

// Asks the agent to end a call, for the user, the dialling limit and the listen-in call alike. On
// success nothing is published here; only a failure adds the end event directly.
QCoro::Task<> VoIPBloc::_endCallControlVoIPEvent(std::shared_ptr<const EndCallControlVoIPEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_endCallControlVoIPEvent id: ") + e->id);
  auto rec = state()->calls->get(e->id);
  if (!rec) {
    logMissing(QStringLiteral("_endCallControlVoIPEvent"), e->id);
    co_return;
  }
  AppLogs::d(this, QStringLiteral("_endCallControlVoIPEvent id:") + e->id + QStringLiteral(" callState: ") +
                       sip::toString(rec->call->state()));
  const auto active = state()->activeCall;
  // The test looks at the active call, not at the call being ended.
  const bool activeConfirmed = active && active->call && active->call->isEstablished() && !active->call->isOver();
  try {
    if (!activeConfirmed) {
      // Detached, not awaited: the SIP call is ended without waiting for the native screen. With
      // skipNative that screen is not told at all.
      if (!e->skipNative) vx::detach(appMobileCallScreen().rejectIncomingCall(rec->nativeCallId), QStringLiteral("rejectIncomingCall"));
      rec->call->terminate(486);
    } else {
      rec->call->hangup();
    }
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_endCallControlVoIPEvent: id:") + e->id + QStringLiteral(" calls:") +
                                QString::number(state()->calls->size()));
    add<_EndCallVoIPEvent>(e->id, rec->number);
  }
  co_return;
}

// Ends every call without waiting for the agent's reports, after silencing whatever the player is
// sounding.
QCoro::Task<> VoIPBloc::_endAllCallsVoIPEvent(std::shared_ptr<const EndAllCallsVoIPEvent>, Emitter) {
  AppLogs::d(this, QStringLiteral("_endAllCallsVoIPEvent"));
  _player->stop();
  for (const auto& rec : state()->calls->values()) {
    // Telling the dialer here marks the record as told, so its later removal does not report the
    // same row again. Ended, unlike Failed, does not arm the restart timer.
    _powerDialerCallEndedEvent(rec, sip::CallState::Ended);
    // This event comes before the end event because its handler needs the record still in the
    // calls to reach the SIP call.
    add<EndCallControlVoIPEvent>(rec->id, false);
    add<_EndCallVoIPEvent>(rec->id, rec->number);
  }
  co_return;
}

// --- switching, holding, muting, tones ----------------------------------------

QCoro::Task<> VoIPBloc::_changeActiveControlVoipEvent(std::shared_ptr<const ChangeActiveControlVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_changeActiveControlVoipEvent id: ") + e->id + QStringLiteral(", unHoldActiveCall: ") +
                       flag(e->unHoldActiveCall));
  const auto& calls = *state()->calls;
  if (calls.isEmpty()) co_return;
  const auto active = state()->activeCall;
  // With A in progress and B on hold, a switch to B holds A and resumes B. If A has ended and B is
  // the only call left, B is resumed only when the event asks for it. With several calls and an
  // active one not in progress, nothing is held or resumed and only the active id changes.
  if (calls.size() > 1 && active && active->extendedStatus == ExtendedCallStatuses::progress) {
    add<HoldCallControlVoipEvent>(active->id);
    add<UnholdCallControlVoipEvent>(e->id);
  } else if (calls.size() == 1 && e->unHoldActiveCall) {
    add<UnholdCallControlVoipEvent>(calls.entries().front().first);
  }
  // The call may have ended between the adding of the event and its handling; the active call then
  // stays as it is.
  if (!calls.contains(e->id)) {
    AppLogs::d(this, QStringLiteral("_changeActiveControlVoipEvent: id:") + e->id + QStringLiteral(" calls:") +
                         QString::number(calls.size()));
    co_return;
  }
  Changes c;
  c.activeCallId = e->id;
  // _acceptCallControlVoIPEvent reads this id to know which call to put on hold.
  if (active) c.previousActiveCallId = active->id;
  publish(emitter, c);
}

// Switches the sound that comes from the far end, for hold and unhold. A call without media is
// logged and left alone.
void VoIPBloc::_switchMediaStreamAudioTrackState(const ExtendedCallPtr& rec, bool isEnabled) {
  auto* media = rec->call ? rec->call->media() : nullptr;
  if (!media) {
    AppLogs::d(this, QStringLiteral("_switchMediaStreamAudioTrackState: no remote stream found for the call."));
    return;
  }
  AppLogs::d(this, QStringLiteral("_switchMediaStreamAudioTrackState:  id:") + rec->call->id() + QStringLiteral(", isEnabled:") +
                       flag(isEnabled));
  media->setRemoteAudioEnabled(isEnabled);
}

QCoro::Task<> VoIPBloc::_holdCallControlVoipEvent(std::shared_ptr<const HoldCallControlVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_holdCallControlVoipEvent id:") + e->id);
  auto rec = state()->calls->get(e->id);
  if (!rec) {
    logMissing(QStringLiteral("_holdCallControlVoipEvent"), e->id);
    co_return;
  }
  try {
    // The hold comes first: if it throws, the audio stays on and no state is published.
    rec->call->hold();
    _switchMediaStreamAudioTrackState(rec, false);
    // No field of the state changes, but an empty change still emits a new copy, which lets
    // listeners read the call again.
    publish(emitter, Changes());
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_holdCallControlVoipEvent id:") + e->id + QStringLiteral(" calls:") +
                                QString::number(state()->calls->size()));
  }
}

QCoro::Task<> VoIPBloc::_unholdCallControlVoipEvent(std::shared_ptr<const UnholdCallControlVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_unholdCallControlVoipEvent id:") + e->id);
  auto rec = state()->calls->get(e->id);
  if (!rec) {
    logMissing(QStringLiteral("_unholdCallControlVoipEvent"), e->id);
    co_return;
  }
  try {
    // The far end is heard again only once the resume request has gone through without a throw.
    rec->call->unhold();
    _switchMediaStreamAudioTrackState(rec, true);
    publish(emitter, Changes());
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_unholdCallControlVoipEvent id:") + e->id + QStringLiteral(" calls:") +
                                QString::number(state()->calls->size()));
  }
}

// Mutes the native screen's call first, then the SIP call; if the native step throws, the SIP call
// is left unmuted. skipNative goes straight to the SIP call.
QCoro::Task<> VoIPBloc::_muteCallControlVoipEvent(std::shared_ptr<const MuteCallControlVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_muteCallControlVoipEvent id:") + e->id);
  auto rec = state()->calls->get(e->id);
  if (!rec) {
    logMissing(QStringLiteral("_muteCallControlVoipEvent"), e->id);
    co_return;
  }
  try {
    if (!e->skipNative) co_await appMobileCallScreen().setMuted(rec->nativeCallId, true);
    if (isClosed()) co_return;
    rec->call->mute();
    publish(emitter, Changes());
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_muteCallControlVoipEvent: id:") + e->id + QStringLiteral(" calls:") +
                                QString::number(state()->calls->size()));
  }
}

QCoro::Task<> VoIPBloc::_unmuteCallControlVoipEvent(std::shared_ptr<const UnmuteCallControlVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_unmuteCallControlVoipEvent id:") + e->id);
  auto rec = state()->calls->get(e->id);
  if (!rec) {
    logMissing(QStringLiteral("_unmuteCallControlVoipEvent"), e->id);
    co_return;
  }
  try {
    if (!e->skipNative) co_await appMobileCallScreen().setMuted(rec->nativeCallId, false);
    // Checked after the native wait, since the machine can be closed meanwhile.
    if (isClosed()) co_return;
    rec->call->unmute();
    publish(emitter, Changes());
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_unmuteCallControlVoipEvent: id:") + e->id + QStringLiteral(" calls:") +
                                QString::number(state()->calls->size()));
  }
}

// Tones go to the active call only, and only while it is in progress; at other times they are
// dropped without an error. A call that has no sender for them leaves a warning in the log.
QCoro::Task<> VoIPBloc::_sendDTMFVoipEvent(std::shared_ptr<const SendDTMFVoipEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_sendDTMFVoipEvent"));
  const auto active = state()->activeCall;
  if (!active || active->extendedStatus != ExtendedCallStatuses::progress || !active->call) co_return;
  try {
    if (!active->call->sendDtmf(e->tones)) AppLogs::w(this, QStringLiteral("_sendDTMFVoipEvent: no DTMF sender"));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_sendDTMFVoipEvent"));
  }
}

// --- attaching data -------------------------------------------------------------

QCoro::Task<> VoIPBloc::_setClientDataFromTelephonyEvent(std::shared_ptr<const SetClientDataFromTelephonyEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_setClientDataFromTelephonyEvent: number: ") + e->number + QStringLiteral(", clientId: ") +
                       e->clientId + QStringLiteral(", from: ") + e->from + QStringLiteral(", to: ") + e->to);
  // Starting from the dummy record gives the fields this event does not carry their default
  // values.
  TelephonyData d = TelephonyData::dummy(e->number);
  d.clientId = e->clientId;
  d.from = e->from;
  d.to = e->to;
  _repos.telephonyData.setTelephonyData(e->number, d);
  co_return;
}

// Finds the call by number, so data that arrives after the call has ended is dropped. The record
// is changed in place and nothing is published: listeners see it with the next state, such as the
// ticker's.
QCoro::Task<> VoIPBloc::_setCrmDataToCallVoIPEvent(std::shared_ptr<const SetCrmDataToCallVoIPEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_setCrmDataToCallVoIPEvent: number: ") + e->number);
  auto rec = state()->getCallByNumber(e->number);
  if (!rec || !e->data || !_repos.contacts) co_return;
  // The first data is taken as it comes, later data is combined with what the call already has.
  // The names below are read from the result, so they must follow this line.
  rec->crmCallData = rec->crmCallData ? _repos.contacts->withLinksOf(*rec->crmCallData, *e->data) : e->data;
  rec->crmClientName = _repos.contacts->clientName(*rec->crmCallData);
  rec->crmOrganizationsNames = _repos.contacts->organizationsNames(*rec->crmCallData);
  co_return;
}

QCoro::Task<> VoIPBloc::_setClientNameToCallVoIPEvent(std::shared_ptr<const SetClientNameToCallVoIPEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_setClientNameToCallVoIPEvent: number: ") + e->number + QStringLiteral(", clientName: ") +
                       e->clientName);
  // The page sends the cleared number; the call may hold "+…", blanks or a SIP name.
  const QString wanted = TelephonyDataStoreRepository::cleanedNumber(e->number);
  for (const auto& c : state()->calls->values())
    if (c->number == e->number || (!wanted.isEmpty() && TelephonyDataStoreRepository::cleanedNumber(c->number) == wanted))
      c->clientName = e->clientName;
  co_return;
}

QCoro::Task<> VoIPBloc::_setActiveCallNumberAfterTransferEvent(std::shared_ptr<const SetActiveCallNumberAfterTransferEvent> e,
                                                                 Emitter) {
  AppLogs::d(this, QStringLiteral("_setActiveCallNumberAfterTransferEvent: number: ") + e->number + QStringLiteral(", to: ") +
                       e->to + QStringLiteral(", clientId: ") + e->clientId.value_or(QString()));
  auto active = state()->activeCall;
  // The user may have switched calls before this event is handled; a different active call must
  // not get the new number.
  if (!active || active->number != e->number) co_return;
  active->number = e->to;
  // The client data is stored under the new number, the one the record now carries, so a lookup by
  // the call's number finds it.
  add<SetClientDataFromTelephonyEvent>(e->to, e->clientId.value_or(QString()), e->externalFrom, QString());
  co_return;
}

QCoro::Task<> VoIPBloc::_setVoIPErrorEvent(std::shared_ptr<const SetVoIPErrorEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_setVoIPErrorEvent"));
  Changes c;
  // _tickCallVoipEvent passes the current error on with each tick, so the ticker does not wipe
  // what is set here.
  c.voIPError = e->error;
  publish(emitter, c);
  co_return;
}

// Both link handlers add this event with true right after their call event, to bring the user to
// the call screen.
QCoro::Task<> VoIPBloc::_autoRouteToCallViewEvent(std::shared_ptr<const AutoRouteToCallViewEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_autoRouteToCallViewEvent: ") + flag(e->value));
  Changes c;
  c.isAutoRouteToCallView = e->value;
  publish(emitter, c);
  co_return;
}
