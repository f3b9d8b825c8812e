// The telephony machine's life: creation, close, lifecycle hooks, ticker and timers, power-dialer coupling, reconnect.
#include "bloc/voip/voip_bloc.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include "app/app_deep_linking.h"
#include "app/app_logs.h"
#include "app/app_window_manager.h"
#include "bloc/voip/voip_bloc_helpers.h"
#include "repositories/settings_repository.h"
#include "repositories/sipua_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "repositories/user_repository.h"
#include "services/app_player.h"

using namespace voip_bloc_helpers;

// --- creation and close ----------------------------------------------------

namespace {
std::shared_ptr<const VoIPState> initialState(UserRepository& users) {
  const auto user = users.getUser();
  if (!user) throw std::runtime_error("VoIPBloc: no stored user");
  return std::make_shared<const VoIPState>(VoIPState::initState(*user));
}
}  // namespace

VoIPBloc::VoIPBloc(Repositories repositories, std::unique_ptr<AppPlayer> player, Timings timings, QObject* parent)
    : AbstractInternetBloc(initialState(repositories.user), parent), _repos(repositories), _timings(timings) {
  // 1. the sound player at the stored ringtone volume
  const Settings settings = readSettings();
  _player = player ? std::move(player)
                   : AppPlayer::getInstance(settings.notificationsAndSoundsSettings.ringtoneVolumeLevel);
  // 2. the stored user (required, read by the initial state)
  AppLogs::d(this, QStringLiteral("constructor"));

  _ticker.setInterval(_timings.tickMs);
  QObject::connect(&_ticker, &QTimer::timeout, this, [this] { onTick(); });
  for (QTimer* t : {&_closeCallViewTimer, &_registrationRetryTimer, &_powerDialerRestartTimer}) t->setSingleShot(true);
  _closeCallViewTimer.setInterval(_timings.closeCallViewMs);
  QObject::connect(&_closeCallViewTimer, &QTimer::timeout, this, [this] {
    // The screen stays while a call is left (one held beside a call that ended).
    if (!isClosed() && state()->calls->isEmpty()) add<CloseCallViewVoIPEvent>(true);
  });
  _registrationRetryTimer.setInterval(_timings.registrationRetryMs);
  QObject::connect(&_registrationRetryTimer, &QTimer::timeout, this, [this] {
    if (!isClosed() && !_repos.sipua.isRegistered()) {
      AppLogs::d(this, QStringLiteral("registrationStateChanged:_conflictRegistrationTimer: add ReconnectVoIPEvent"));
      add<ReconnectVoIPEvent>();
    } else {
      AppLogs::d(this, QStringLiteral("registrationStateChanged:_conflictRegistrationTimer: skip ReconnectVoIPEvent"));
    }
  });
  _powerDialerRestartTimer.setInterval(_timings.powerDialerRestartMs);
  QObject::connect(&_powerDialerRestartTimer, &QTimer::timeout, this, [this] {
    if (isClosed() || !_repos.powerDialer) return;
    // Read before the start: at the last number the start ends the campaign
    // at once and leaves no row to ask.
    const auto loaded = _repos.powerDialer->loadedState();
    const bool last = loaded && loaded->isLastNumber;
    _repos.powerDialer->startNext(*this);
    if (last && state()->calls->isEmpty()) {
      add<CloseCallViewVoIPEvent>(true);
    } else if (!last && !(loaded && loaded->isPaused)) {
      // The next row's call keeps the screen (false cancels the close armed when
      // the failed call ended); a pause made meanwhile starts nothing, and the screen closes.
      add<CloseCallViewVoIPEvent>(false);
    }
  });

  // 3. one handler per event
  on<CallTheNumberVoipEvent>(&VoIPBloc::_callTheNumberVoipEvent);
  on<AcceptCallControlVoIPEvent>(&VoIPBloc::_acceptCallControlVoIPEvent);
  on<DeclineCallControlVoIPEvent>(&VoIPBloc::_declineCallControlVoIPEvent);
  on<EndCallControlVoIPEvent>(&VoIPBloc::_endCallControlVoIPEvent);
  on<HoldCallControlVoipEvent>(&VoIPBloc::_holdCallControlVoipEvent);
  on<UnholdCallControlVoipEvent>(&VoIPBloc::_unholdCallControlVoipEvent);
  on<MuteCallControlVoipEvent>(&VoIPBloc::_muteCallControlVoipEvent);
  on<UnmuteCallControlVoipEvent>(&VoIPBloc::_unmuteCallControlVoipEvent);
  on<ChangeActiveControlVoipEvent>(&VoIPBloc::_changeActiveControlVoipEvent);
  on<SendDTMFVoipEvent>(&VoIPBloc::_sendDTMFVoipEvent);
  on<BlindTransferVoipEvent>(&VoIPBloc::_blindTransferVoipEvent);
  on<AttendedTransferTheNumberVoipEvent>(&VoIPBloc::_attendedTransferTheNumberVoipEvent);
  on<_SpyCallTheNumberVoipEvent>(&VoIPBloc::_spyCallTheNumberVoipEvent);
  on<EndSpyCallEvent>(&VoIPBloc::_endSpyCallEvent);
  on<EndAllCallsVoIPEvent>(&VoIPBloc::_endAllCallsVoIPEvent);
  on<AutoRouteToCallViewEvent>(&VoIPBloc::_autoRouteToCallViewEvent);
  on<SetClientDataFromTelephonyEvent>(&VoIPBloc::_setClientDataFromTelephonyEvent);
  on<SetCrmDataToCallVoIPEvent>(&VoIPBloc::_setCrmDataToCallVoIPEvent);
  on<SetClientNameToCallVoIPEvent>(&VoIPBloc::_setClientNameToCallVoIPEvent);
  on<SetActiveCallNumberAfterTransferEvent>(&VoIPBloc::_setActiveCallNumberAfterTransferEvent);
  on<SetVoIPErrorEvent>(&VoIPBloc::_setVoIPErrorEvent);
  on<CloseCallViewVoIPEvent>(&VoIPBloc::_closeCallViewVoIPEvent);
  on<ReconnectVoIPEvent>(&VoIPBloc::_reconnectVoIPEvent);
  on<_TickCallVoipEvent>(&VoIPBloc::_tickCallVoipEvent);
  on<_IncomeCallVoIPEvent>(&VoIPBloc::_incomeCallVoIPEvent);
  on<_OutgoingCallVoIPEvent>(&VoIPBloc::_outgoingCallVoIPEvent);
  on<_ConnectingCallVoIPEvent>(&VoIPBloc::_connectingCallVoIPEvent);
  on<_ProgressCallVoIPEvent>(&VoIPBloc::_progressCallVoIPEvent);
  on<_EndCallVoIPEvent>(&VoIPBloc::_endCallVoIPEvent);
  on<_BusyCallControlVoipEvent>(&VoIPBloc::_busyCallControlVoipEvent);
  on<_MuteCallVoipEvent>(&VoIPBloc::_muteCallVoipEvent);
  on<_UnmuteCallVoipEvent>(&VoIPBloc::_unmuteCallVoipEvent);
  on<_GetCrmDataByNumberVoIPEvent>(&VoIPBloc::_getCrmDataByNumberVoIPEvent);
  on<_TransportConnectingEvent>(&VoIPBloc::_transportConnectingEvent);
  on<_TransportConnectedEvent>(&VoIPBloc::_transportConnectedEvent);
  on<_TransportDisconnectedEvent>(&VoIPBloc::_transportDisconnectedEvent);
  on<_TransportRegistrationStatusChangedEvent>(&VoIPBloc::_transportRegistrationStatusChangedEvent);
  // "Apply changes now" of the VoIP settings and the debug page's save restart the agent by name.
  namedEvent<ReconnectVoIPEvent>(QStringLiteral("ReconnectVoIPEvent"));

  // 4. the agent starts and registers at once
  _repos.sipua.connect(this);

  // 5. the link handlers; never removed, they do nothing once this machine is closed
  QPointer<VoIPBloc> self(this);
  _voipHandler = std::make_shared<VoIPHandler>();
  _voipHandler->onNumber = [self](const QString& number) {
    if (!self || self->isClosed()) return;
    // Dialled here and now: the link is not kept for the next sign-in to dial again.
    appDeepLinking().getInitialNumber();
    appWindowManager().show();
    self->add<CallTheNumberVoipEvent>(number, QString(), ExtendedCallTypes::outgoing);
    self->add<AutoRouteToCallViewEvent>(true);
  };
  appDeepLinking().addVoIPHandler(_voipHandler);
  _spyHandler = std::make_shared<VoIPSpyCallHandler>();
  _spyHandler->onSpyCall = [self](const QString& number, const QString& spyId, const std::optional<QString>& clientId) {
    if (!self || self->isClosed()) return;
    appWindowManager().show();
    self->add<_SpyCallTheNumberVoipEvent>(number, spyId, ExtendedCallTypes::deepLinkSpy, clientId);
    self->add<AutoRouteToCallViewEvent>(true);
  };
  appDeepLinking().addVoIPSpyCallHandler(_spyHandler);
}

VoIPBloc::~VoIPBloc() {
  if (!isClosed()) close();
}

void VoIPBloc::close() {
  if (isClosed()) return;
  AppLogs::d(this, QStringLiteral("close"));
  _repos.sipua.dispose(this);
  _ticker.stop();
  _registrationRetryTimer.stop();
  _powerDialerRestartTimer.stop();
  _closeCallViewTimer.stop();
  _repos.telephonyData.clear();
  if (_player) _player->dispose();
  _keys.clear();
  _transfers.clear();
  AbstractInternetBloc::close();
}

void VoIPBloc::onDetachedLifecycle() {
  AbstractInternetBloc::onDetachedLifecycle();
  AppLogs::d(this, QStringLiteral("onDetachedLifecycle: ") + state()->activeCallStatus());
}

void VoIPBloc::onPausedLifecycle() {
  AbstractInternetBloc::onPausedLifecycle();
  AppLogs::d(this, QStringLiteral("onPausedLifecycle: ") + state()->activeCallStatus());
}

Settings VoIPBloc::readSettings() const { return _repos.settings.getSettings(); }
std::optional<User> VoIPBloc::storedUser() const { return _repos.user.getUser(); }

void VoIPBloc::logMissing(const QString& handler, const QString& key) const {
  AppLogs::d(this, handler + QStringLiteral(" id:") + key + QStringLiteral(" doesn't exist in calls"));
}

bool VoIPBloc::isValidSpyId(const QString& spyId) {
  static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z._-]{1,128}$"));
  return re.match(spyId).hasMatch();
}

bool VoIPBloc::isValidClientId(const QString& clientId) {
  // Visitor ids (and the service's call ids) are dotted tokens of letters and digits ("GA1.2.3456.7890").
  static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z._-]{1,128}$"));
  return re.match(clientId).hasMatch();
}

QString VoIPBloc::getCallHeaderValue(const std::shared_ptr<sip::Call>& call, const QString& name) {
  try {
    if (!call) return {};
    return call->initialHeader(name);
  } catch (...) {
    AppLogs::eCurrent("VoIPBloc", QStringLiteral("getCallHeaderValue"));
  }
  return {};
}

QString VoIPBloc::keyOf(const std::shared_ptr<sip::Call>& call) const { return _keys.value(call.get()); }

// --- ticker and timers --------------------------------------------------------

void VoIPBloc::_startTicker() {
  AppLogs::d(this, QStringLiteral("_startTicker"));
  _ticker.stop();
  _limitCutKey.clear();
  bool ok = false;
  const int d = readSettings().powerDialerSettings.dialingDuration.toInt(&ok);
  _dialingDuration = ok ? d : 30;
  _dialingDeadline = _dialingDuration;
  _tickCount = 0;
  _ticker.start();
}

void VoIPBloc::onTick() {
  const int n = _tickCount++;
  const auto active = state()->activeCall;
  const bool started = _repos.powerDialer && _repos.powerDialer->isPowerDialerStarted();
  if (started && active && active->extendedType == ExtendedCallTypes::outgoing) _dialingDeadline = n + _dialingDuration;
  if (started && active && active->isDialingStatus() && n >= _dialingDeadline && active->id != _limitCutKey) {
    // A held call left beside the cut one keeps its durations running and the
    // call screen open: the ticker then stops only with the last call.
    _limitCutKey = active->id;
    if (state()->calls->size() <= 1) _stopTicker();
    add<EndCallControlVoIPEvent>(active->id, false);
  }
  if (!isClosed()) add<_TickCallVoipEvent>();
}

void VoIPBloc::_stopTicker() {
  AppLogs::d(this, QStringLiteral("_stopTicker"));
  _ticker.stop();
  _closeCallViewTimer.stop();
  _closeCallViewTimer.start();
}

void VoIPBloc::stopRingtoneLater() {
  // A call that starts ringing meanwhile is not silenced by the stop of an earlier one.
  const quint64 generation = _ringGeneration;
  QPointer<VoIPBloc> self(this);
  QTimer::singleShot(_timings.ringtoneStopMs, this, [self, generation] {
    // Nor is a call that still rings: one ringing incoming call keeps the ringtone going.
    if (self && !self->isClosed() && self->_ringGeneration == generation && !self->_anotherCallRings(QString()))
      self->_player->stop();
  });
}

bool VoIPBloc::_anotherCallRings(const QString& exceptKey) const {
  if (!state()->callingCalls) return false;
  for (const auto& [key, rec] : state()->callingCalls->entries())
    if (key != exceptKey && rec && rec->isIncomingType() && rec->call && !rec->call->isOver()) return true;
  return false;
}

void VoIPBloc::_ringtoneOrSilence(const QString& key) {
  if (!_anotherCallRings(key)) {
    _player->stop();
    return;
  }
  // The ringback or busy tone of this call took the player: the ringing call gets its ringtone back.
  try {
    const Settings settings = readSettings();
    _player->setRingtoneVolume(settings.notificationsAndSoundsSettings.ringtoneVolumeLevel);
    ++_ringGeneration;
    vx::detach(_player->play(settings.notificationsAndSoundsSettings.ringtoneFileName, true), QStringLiteral("play"));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_ringtoneOrSilence"));
  }
}

void VoIPBloc::_powerDialerCallEndedEvent(const ExtendedCallPtr& record, sip::CallState sipState) {
  AppLogs::d(this, QStringLiteral("_powerDialerCallEndedEvent call: ") + (record ? record->toString() : QStringLiteral("null")) +
                       QStringLiteral(", ") + sip::toString(sipState));
  if (!record || record->extendedType != ExtendedCallTypes::powerDialer || !_repos.powerDialer) return;
  if (record->powerDialerTold) return;
  const auto loaded = _repos.powerDialer->loadedState();
  if (!loaded) {
    AppLogs::e(this, QStringLiteral("_powerDialerCallEndedEvent: id:") + record->id);
    return;
  }
  record->powerDialerTold = true;
  // The row is acknowledged first: the end notice of the last row ends the
  // campaign at once, and with it the row the acknowledgement names.
  _repos.powerDialer->sendCallStatus(*this, sipState == sip::CallState::Ended);
  if (loaded->hasAccessToPowerDialer && loaded->campaignsHasNumbersForPowerDialer && loaded->isStarted && !loaded->isPaused) {
    if (sipState == sip::CallState::Failed)
      _powerDialerRestartTimer.start();
    else
      _repos.powerDialer->callEnded(*this);
  }
}

// After a record left the maps: the ticker, the next active call, the power
// dialer, a reconnect that waited for the calls to end, the call list.
void VoIPBloc::afterCallRemoved(const ExtendedCallPtr& record, sip::CallState lastState, bool unHold) {
  const auto& calls = *state()->calls;
  if (calls.isEmpty()) {
    _stopTicker();
  } else {
    add<ChangeActiveControlVoipEvent>(calls.entries().front().first, unHold);
  }
  _powerDialerCallEndedEvent(record, lastState);
  if (calls.isEmpty() && _reconnectPending) {
    AppLogs::d(this, QStringLiteral("the last call ended: the waiting reconnect runs"));
    raise<ReconnectVoIPEvent>();
  }
  if (_repos.contacts) {
    try {
      _repos.contacts->refreshMyCalls();
    } catch (...) {
      AppLogs::eCurrent(this, QStringLiteral("getCachedMyCallsList"));
    }
  }
}

void VoIPBloc::placeFailed(ExtendedCallTypes type) {
  // The agent placed nothing (no transport): say so, and let the power dialer go on.
  AppLogs::w(this, QStringLiteral("the call was not placed: the SIP transport is down"));
  add<SetVoIPErrorEvent>(VoIPError::callNotPlacedError);
  if (type == ExtendedCallTypes::powerDialer) {
    auto record = std::make_shared<ExtendedCall>();
    record->extendedType = ExtendedCallTypes::powerDialer;
    record->id = QStringLiteral("not-placed");
    _powerDialerCallEndedEvent(record, sip::CallState::Failed);
  }
}

// --- life -------------------------------------------------------------------------

QCoro::Task<> VoIPBloc::_closeCallViewVoIPEvent(std::shared_ptr<const CloseCallViewVoIPEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_closeCallViewVoIPEvent:") + flag(e->value));
  _closeCallViewTimer.stop();
  Changes c;
  c.isCloseCallView = e->value;
  publish(emitter, c);
  co_return;
}

QCoro::Task<> VoIPBloc::_reconnectVoIPEvent(std::shared_ptr<const ReconnectVoIPEvent>, Emitter) {
  AppLogs::d(this, QStringLiteral("_reconnectVoIPEvent"));
  // A restart would end the calls without their reports: it waits for the last one.
  if (!state()->calls->isEmpty()) {
    AppLogs::d(this, QStringLiteral("_reconnectVoIPEvent: waits for ") + QString::number(state()->calls->size()) +
                         QStringLiteral(" calls to end"));
    _reconnectPending = true;
    co_return;
  }
  _reconnectPending = false;
  _ticker.stop();
  _keys.clear();
  _repos.sipua.dispose(this);
  _repos.sipua.connect(this);
  co_return;
}

QCoro::Task<> VoIPBloc::_tickCallVoipEvent(std::shared_ptr<const _TickCallVoipEvent>, Emitter emitter) {
  Changes c;
  c.activeCallsSessionTime = now();
  c.voIPError = state()->voIPError;
  publish(emitter, c);
  co_return;
}
