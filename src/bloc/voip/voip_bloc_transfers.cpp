// The telephony machine's transfers: blind and attended, and the far end's verdict on them.
#include "bloc/voip/voip_bloc.h"

#include "app/app_logs.h"
#include "app/mobile_call_screen.h"
#include "bloc/voip/voip_bloc_helpers.h"
#include "env/env.h"
#include "repositories/sipua_repository.h"
#include "repositories/telephony_data_store_repository.h"

using namespace voip_bloc_helpers;

// --- transfers --------------------------------------------------------------------

QCoro::Task<> VoIPBloc::_blindTransferVoipEvent(std::shared_ptr<const BlindTransferVoipEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_blindTransferVoipEvent: ") + e->extensionNumber);
  const auto active = state()->activeCall;
  if (!active || !active->call) co_return;
  if (!isHeaderSafe(e->extensionNumber) || e->extensionNumber.trimmed().isEmpty()) {
    AppLogs::e(this, QStringLiteral("_blindTransferVoipEvent"), QStringLiteral("not a transfer target"));
    add<SetVoIPErrorEvent>(VoIPError::transferFailedError);
    co_return;
  }
  try {
    _transfers.insert(active->call.get(), PendingTransfer{false, {}, active});
    active->call->refer(e->extensionNumber);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_blindTransferVoipEvent"));
    _transfers.remove(active->call.get());
    add<SetVoIPErrorEvent>(VoIPError::transferFailedError);
    co_return;
  }
  // The power dialer hears of the call once the far end gives its verdict.
  co_return;
}

QCoro::Task<> VoIPBloc::_attendedTransferTheNumberVoipEvent(std::shared_ptr<const AttendedTransferTheNumberVoipEvent> e,
                                                              Emitter) {
  AppLogs::d(this, QStringLiteral("_attendedTransferTheNumberVoipEvent id:") + e->id);
  const auto waiting = state()->calls->get(e->id);
  const auto active = state()->activeCall;
  if (!waiting || !active || waiting == active || !waiting->call || !active->call)
    throw std::runtime_error("_attendedTransferTheNumberVoipEvent: both the waiting and the active call must exist");
  const bool wOut = waiting->call->direction() == sip::CallDirection::Outgoing;
  const bool aOut = active->call->direction() == sip::CallDirection::Outgoing;
  // Outgoing W: refer on W, replace A. Incoming W: refer on W when A is outgoing.
  const bool referOnWaiting = (wOut && aOut) || (!wOut && aOut);
  const auto referring = referOnWaiting ? waiting : active;
  const auto replaced = referOnWaiting ? active : waiting;
  CallTagReplaces tags{replaced->call->callId(), replaced->call->localTag(), replaced->call->remoteTag()};
  const QString target = replaced->call->remoteUser();
  const QString referredBy = referring->call->remoteUser();
  if (!isSafeUserPart(target) || !isSafeUserPart(referredBy)) {
    AppLogs::e(this, QStringLiteral("_attendedTransferTheNumberVoipEvent"), QStringLiteral("a remote identity that cannot go into a header"));
    add<SetVoIPErrorEvent>(VoIPError::transferFailedError);
    co_return;
  }
  try {
    // The agent sends this Referred-By in place of its own: one per REFER.
    QStringList extra;
    extra << QStringLiteral("Referred-By:<sip:") + referredBy + u'@' + Env::sipDomain() + u'>';
    sip::ReplacesRef replaces;
    replaces.callId = tags.call_id;
    replaces.toTag = tags.to_tag;
    replaces.fromTag = tags.from_tag;
    PendingTransfer pending;
    pending.attended = true;
    pending.keysToEnd << active->id << waiting->id;
    _transfers.insert(referring->call.get(), pending);
    referring->call->refer(target, replaces, extra);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_attendedTransferTheNumberVoipEvent"));
    _transfers.remove(referring->call.get());
    add<SetVoIPErrorEvent>(VoIPError::transferFailedError);
    co_return;
  }
  // Both calls end only once the far end reports the transfer succeeded.
  co_return;
}

// The far end's verdict on a REFER of ours. A transfer that did not succeed
// keeps the calls and tells the user; an attended one ends both calls only
// once the far end reports success.
void VoIPBloc::transferStateChanged(const std::shared_ptr<sip::Call>& call, sip::TransferState s, const sip::Cause& cause) {
  if (isClosed() || !call) return;
  AppLogs::d(this, QStringLiteral("transferStateChanged: ") + sip::toString(s) + QStringLiteral(" cause:") +
                       QString::number(cause.statusCode));
  auto it = _transfers.find(call.get());
  if (it == _transfers.end()) return;
  if (s != sip::TransferState::Succeeded && s != sip::TransferState::Failed) return;
  const PendingTransfer pending = it.value();
  _transfers.erase(it);
  if (s == sip::TransferState::Failed) {
    // The call goes on: its own end tells the power dialer how it went.
    add<SetVoIPErrorEvent>(VoIPError::transferFailedError);
    return;
  }
  if (!pending.attended) {
    _powerDialerCallEndedEvent(pending.record, sip::CallState::Ended);
    return;
  }
  const auto active = state()->calls->get(pending.keysToEnd.value(0));
  for (const QString& key : pending.keysToEnd) add<EndCallControlVoIPEvent>(key, false);
  vx::detach(appMobileCallScreen().endAllCalls(), QStringLiteral("endAllCalls"));
  if (active) _powerDialerCallEndedEvent(active, sip::CallState::Ended);
}
