#include "bloc/voip/voip_bloc.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include "app/app_deep_linking.h"
#include "app/app_logs.h"
#include "app/app_notifications_manager.h"
#include "app/app_window_manager.h"
#include "app/mobile_call_screen.h"
#include "env/env.h"
#include "i18n/i18n.h"
#include "repositories/authentication_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/sipua_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "repositories/user_repository.h"
#include "services/app_player.h"
#include "services/check_helper.h"
#include "services/str_helper.h"

namespace {

qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }
QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Values that go into a SIP header line: nothing that could end the line.
bool isHeaderSafe(const QString& v) {
  for (QChar c : v)
    if (c == u'\r' || c == u'\n' || c == QChar(u'\0')) return false;
  return true;
}

// A user part taken from a remote identity before it goes into a header.
bool isSafeUserPart(const QString& user) {
  static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z._+*#-]{1,64}$"));
  return re.match(user).hasMatch();
}

}  // namespace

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
    _repos.powerDialer->startNext(*this);
    const auto loaded = _repos.powerDialer->loadedState();
    add<CloseCallViewVoIPEvent>(loaded && loaded->isLastNumber && state()->calls->isEmpty());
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

// --- the agent's reports ------------------------------------------------------

void VoIPBloc::callStateChanged(const std::shared_ptr<sip::Call>& call, sip::CallState s, const sip::Cause& cause) {
  if (isClosed() || !call) return;
  using CS = sip::CallState;
  const auto& calls = *state()->calls;
  // 1. the key, fixed at the first report
  QString key = _keys.value(call.get());
  if (key.isEmpty()) {
    const QString unique = getCallHeaderValue(call, QStringLiteral("X-Uniqueid")).trimmed();
    // The service's ids are short tokens; anything else from a peer is not a key.
    if (isValidClientId(unique)) key = unique;
    // A reused key never takes over the record of another live call.
    if (key.isEmpty() || calls.contains(key)) key = call->callId();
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
    rec->extendedType = call->direction() == sip::CallDirection::Incoming ? ExtendedCallTypes::incoming
                                                                         : state()->extendedType;
    rec->id = key;
    rec->nativeCallId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    rec->number = number;
    rec->call = call;
    rec->callStart = now();
    state()->calls->put(key, rec);
  } else if (s == CS::Progress) {
    // 4.
    if (auto rec = calls.get(key)) rec->extendedStatus = ExtendedCallStatuses::connecting;
    raise<_ConnectingCallVoIPEvent>(key, number);
  } else if (s == CS::Muted) {
    // 5. the call it concerns, not whichever is active
    raise<_MuteCallVoipEvent>(key, number);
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
    _keys.remove(call.get());
    _transfers.remove(call.get());
  }
}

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
      _setClientDataFromCallHeaders(call, number);
      const auto user = storedUser();
      if (!user || user->appStatus != AppStatus::online) {
        AppLogs::d(this, QStringLiteral("DeclineCallControlVoIPEvent: offline user"));
        raise<DeclineCallControlVoIPEvent>(key);
        return;
      }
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
      _player->setRingtoneVolume(settings.notificationsAndSoundsSettings.ringtoneVolumeLevel);
      ++_ringGeneration;
      vx::detach(_player->play(settings.notificationsAndSoundsSettings.ringtoneFileName, true), QStringLiteral("play"));
      _startTicker();
      raise<_IncomeCallVoIPEvent>(key, number);
    } else if (s == CS::Ended || s == CS::Failed) {
      stopRingtoneLater();
      raise<_EndCallVoIPEvent>(key, number);
    } else if (s == CS::Confirmed) {
      _player->stop();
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
  const auto rec = state()->calls->get(key);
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
      _player->stop();
      _startTicker();
      raise<_ProgressCallVoIPEvent>(key, number);
      break;
    case CS::Ended:
    case CS::Failed:
      if (cause.statusCode == 486 && cause.remote) {
        const QString native = rec ? rec->nativeCallId : key;
        vx::detach(appMobileCallScreen().rejectIncomingCall(native), QStringLiteral("rejectIncomingCall"));
        raise<_BusyCallControlVoipEvent>(key, rec ? rec->extendedType : ExtendedCallTypes::outgoing);
      } else if (state()->extendedType == ExtendedCallTypes::deepLinkSpy &&
                 (cause.statusCode == 404 || cause.statusCode == 603)) {
        raise<SetVoIPErrorEvent>(VoIPError::connectToSpyError);
        raise<_EndCallVoIPEvent>(key, number);
      } else {
        _player->stop();
        raise<_EndCallVoIPEvent>(key, number);
      }
      break;
    default:
      break;
  }
}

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
      if (cause.reasonPhrase != QLatin1String("close by local")) raise<_TransportDisconnectedEvent>();
      break;
    case sip::TransportState::Connecting: raise<_TransportConnectingEvent>(); break;
  }
}

void VoIPBloc::newMessage(const sip::Message& message) {
  AppLogs::d(this, QStringLiteral("onNewMessage: msg:") + QString::fromUtf8(message.body()));
}

void VoIPBloc::newReinvite(const std::shared_ptr<sip::Call>&, const sip::Message&) {
  AppLogs::d(this, QStringLiteral("onNewReinvite"));
}

// The client transfers calls but never takes a transfer the far end asks
// for: the REFER is declined at once, so the far end is not left waiting and
// the call goes on as it was.
void VoIPBloc::referReceived(const std::shared_ptr<sip::Call>& call, const sip::IncomingRefer&) {
  if (!call) return;
  AppLogs::w(this, QStringLiteral("referReceived: declined on ") + call->id());
  try {
    call->declineRefer(603);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("referReceived"));
  }
}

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
    if (self && !self->isClosed() && self->_ringGeneration == generation) self->_player->stop();
  });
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

// --- placing calls -------------------------------------------------------------

QCoro::Task<> VoIPBloc::_callTheNumberVoipEvent(std::shared_ptr<const CallTheNumberVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_callTheNumberVoipEvent ") + extendedCallTypeName(e->type));
  if (!isHeaderSafe(e->extensionNumber) || e->extensionNumber.trimmed().isEmpty()) {
    AppLogs::e(this, QStringLiteral("_callTheNumberVoipEvent"), QStringLiteral("not a number to call"));
    add<SetVoIPErrorEvent>(VoIPError::callNotPlacedError);
    co_return;
  }
  if (e->clientId.isEmpty()) add<SetClientDataFromTelephonyEvent>(e->extensionNumber, QString(), QString(), QString());
  add<CloseCallViewVoIPEvent>(false);
  add<EndSpyCallEvent>();
  Changes c;
  c.extendedType = e->type;
  publish(emitter, c);
  auto call = _repos.sipua.callTo(e->extensionNumber);  // throws without an agent
  if (!call) placeFailed(e->type);
  co_return;
}

QCoro::Task<> VoIPBloc::_spyCallTheNumberVoipEvent(std::shared_ptr<const _SpyCallTheNumberVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_spyCallTheNumberVoipEvent ") + extendedCallTypeName(e->type));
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
    co_await appMobileCallScreen().acceptIncomingCall(e->id, rec->clientName.value_or(rec->number));
    if (isClosed()) co_return;
    add<HoldCallControlVoipEvent>(state()->previousActiveCallId);
    add<UnmuteCallControlVoipEvent>(e->id, false);
    add<EndSpyCallEvent>();
    rec->call->answer(_repos.sipua.getCallOptions());
    Changes c;
    c.callingCallId = e->id;
    publish(emitter, c);
    if (_repos.powerDialer && _repos.powerDialer->isPowerDialerStarted()) _repos.powerDialer->setPause(true);
  } catch (...) {
    // The call is answered or declined, never left ringing after a failure.
    AppLogs::eCurrent(this, QStringLiteral("_acceptCallControlVoIPEvent: id:") + e->id);
    if (!isClosed()) add<DeclineCallControlVoIPEvent>(e->id);
  }
}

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
    rec->call->terminate(486);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_declineCallControlVoIPEvent: id:") + e->id + QStringLiteral(" calls:") +
                                QString::number(state()->calls->size()));
    failed = true;
  }
  if (failed) {
    add<_EndCallVoIPEvent>(e->id, rec->number);
    co_return;
  }
  co_await appMobileCallScreen().rejectIncomingCall(rec->nativeCallId);
  if (isClosed()) co_return;
  Changes c;
  c.endedCallingCallId = e->id;
  publish(emitter, c);
}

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

QCoro::Task<> VoIPBloc::_endAllCallsVoIPEvent(std::shared_ptr<const EndAllCallsVoIPEvent>, Emitter) {
  AppLogs::d(this, QStringLiteral("_endAllCallsVoIPEvent"));
  _player->stop();
  for (const auto& rec : state()->calls->values()) {
    _powerDialerCallEndedEvent(rec, sip::CallState::Ended);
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
  if (calls.size() > 1 && active && active->extendedStatus == ExtendedCallStatuses::progress) {
    add<HoldCallControlVoipEvent>(active->id);
    add<UnholdCallControlVoipEvent>(e->id);
  } else if (calls.size() == 1 && e->unHoldActiveCall) {
    add<UnholdCallControlVoipEvent>(calls.entries().front().first);
  }
  if (!calls.contains(e->id)) {
    AppLogs::d(this, QStringLiteral("_changeActiveControlVoipEvent: id:") + e->id + QStringLiteral(" calls:") +
                         QString::number(calls.size()));
    co_return;
  }
  Changes c;
  c.activeCallId = e->id;
  if (active) c.previousActiveCallId = active->id;
  publish(emitter, c);
}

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
    rec->call->hold();
    _switchMediaStreamAudioTrackState(rec, false);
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
    rec->call->unhold();
    _switchMediaStreamAudioTrackState(rec, true);
    publish(emitter, Changes());
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_unholdCallControlVoipEvent id:") + e->id + QStringLiteral(" calls:") +
                                QString::number(state()->calls->size()));
  }
}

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
    if (isClosed()) co_return;
    rec->call->unmute();
    publish(emitter, Changes());
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_unmuteCallControlVoipEvent: id:") + e->id + QStringLiteral(" calls:") +
                                QString::number(state()->calls->size()));
  }
}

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
  TelephonyData d = TelephonyData::dummy(e->number);
  d.clientId = e->clientId;
  d.from = e->from;
  d.to = e->to;
  _repos.telephonyData.setTelephonyData(e->number, d);
  co_return;
}

QCoro::Task<> VoIPBloc::_setCrmDataToCallVoIPEvent(std::shared_ptr<const SetCrmDataToCallVoIPEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_setCrmDataToCallVoIPEvent: number: ") + e->number);
  auto rec = state()->getCallByNumber(e->number);
  if (!rec || !e->data || !_repos.contacts) co_return;
  rec->crmCallData = rec->crmCallData ? _repos.contacts->withLinksOf(*rec->crmCallData, *e->data) : e->data;
  rec->crmClientName = _repos.contacts->clientName(*rec->crmCallData);
  rec->crmOrganizationsNames = _repos.contacts->organizationsNames(*rec->crmCallData);
  co_return;
}

QCoro::Task<> VoIPBloc::_setClientNameToCallVoIPEvent(std::shared_ptr<const SetClientNameToCallVoIPEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_setClientNameToCallVoIPEvent: number: ") + e->number + QStringLiteral(", clientName: ") +
                       e->clientName);
  if (auto rec = state()->getCallByNumber(e->number)) rec->clientName = e->clientName;
  co_return;
}

QCoro::Task<> VoIPBloc::_setActiveCallNumberAfterTransferEvent(std::shared_ptr<const SetActiveCallNumberAfterTransferEvent> e,
                                                                 Emitter) {
  AppLogs::d(this, QStringLiteral("_setActiveCallNumberAfterTransferEvent: number: ") + e->number + QStringLiteral(", to: ") +
                       e->to + QStringLiteral(", clientId: ") + e->clientId.value_or(QString()));
  auto active = state()->activeCall;
  if (!active || active->number != e->number) co_return;
  active->number = e->to;
  add<SetClientDataFromTelephonyEvent>(e->to, e->clientId.value_or(QString()), e->externalFrom, QString());
  co_return;
}

QCoro::Task<> VoIPBloc::_setVoIPErrorEvent(std::shared_ptr<const SetVoIPErrorEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_setVoIPErrorEvent"));
  Changes c;
  c.voIPError = e->error;
  publish(emitter, c);
  co_return;
}

QCoro::Task<> VoIPBloc::_autoRouteToCallViewEvent(std::shared_ptr<const AutoRouteToCallViewEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_autoRouteToCallViewEvent: ") + flag(e->value));
  Changes c;
  c.isAutoRouteToCallView = e->value;
  publish(emitter, c);
  co_return;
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
    QTimer::singleShot(kNotificationWaitMs, this, [shown]() mutable { shown.resolve(false); });
    co_await shown;
  }
  if (isClosed()) co_return;
  appWindowManager().show();
  add<CloseCallViewVoIPEvent>(false);
  if (!state()->calls->contains(e->id)) {
    logMissing(QStringLiteral("_incomeCallVoIPEvent"), e->id);
    co_return;
  }
  const auto active = state()->activeCall;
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
  if (!state()->activeCall) c.activeCallId = e->id;
  if (state()->activeCall) c.previousActiveCallId = state()->activeCall->id;
  if (auto u = storedUser()) c.user = *u;
  publish(emitter, c);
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
  if (before && before != rec && before->extendedStatus == ExtendedCallStatuses::progress)
    add<HoldCallControlVoipEvent>(before->id);
  QString number = e->number;
  QString clientId;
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
  co_await appMobileCallScreen().startCall(rec->nativeCallId, e->id, number, rec->getName(number));
}

QCoro::Task<> VoIPBloc::_connectingCallVoIPEvent(std::shared_ptr<const _ConnectingCallVoIPEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_connectingCallVoIPEvent"));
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
  if (active && active->id != e->id && state()->calls->contains(active->id)) add<HoldCallControlVoipEvent>(active->id);
  add<UnmuteCallControlVoipEvent>(e->id, false);
  const auto data = _repos.telephonyData.getTelephonyData(e->number);
  Changes c;
  c.id = e->id;
  c.extendedStatus = ExtendedCallStatuses::progress;
  c.callStart = now();
  c.number = e->number;
  c.clientId = data.clientId;
  c.activeCallId = e->id;
  c.endedCallingCallId = e->id;
  if (active && active->id != e->id) c.previousActiveCallId = active->id;
  publish(emitter, c);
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
  if (!rec) {
    AppLogs::d(this, QStringLiteral("_endCallVoIPEvent id:") + e->id + QStringLiteral(" doesn't exist in calls"));
    co_return;
  }
  AppLogs::d(this, QStringLiteral("_endCallVoIPEvent id:") + e->id);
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
  const sip::CallState last = rec->call ? rec->call->state() : sip::CallState::Ended;
  afterCallRemoved(rec, last, last != sip::CallState::Failed);
  vx::detach(appMobileCallScreen().endCall(rec->nativeCallId), QStringLiteral("endCall"));
  co_return;
}

QCoro::Task<> VoIPBloc::_busyCallControlVoipEvent(std::shared_ptr<const _BusyCallControlVoipEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_busyCallControlVoipEvent"));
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
  Changes removed;
  removed.endedCallId = e->id;
  publish(emitter, removed);
  afterCallRemoved(rec, sip::CallState::Failed, true);
}

QCoro::Task<> VoIPBloc::_muteCallVoipEvent(std::shared_ptr<const _MuteCallVoipEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_muteCallVoipEvent"));
  // The call the report is about: muting some other active call would hide the wrong side.
  auto rec = state()->calls->get(e->id);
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
  if (!_repos.contacts || e->number.size() <= 5 || checkNumberIsSip(e->number)) co_return;
  try {
    auto data = co_await _repos.contacts->getCallerDataFromCRM(e->number);
    if (isClosed()) co_return;
    if (!state()->calls->contains(e->id)) {
      AppLogs::d(this, QStringLiteral("_getCrmDataByNumberVoIPEvent id:") + e->id + QStringLiteral(" doesn't exist in calls"));
      co_return;
    }
    if (!data) co_return;
    const auto name = _repos.contacts->clientName(*data);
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

QCoro::Task<> VoIPBloc::_transportRegistrationStatusChangedEvent(
    std::shared_ptr<const _TransportRegistrationStatusChangedEvent> e, Emitter emitter) {
  Changes c;
  c.kamailioRegistrationStatus = e->status;
  publish(emitter, c);
  co_return;
}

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
