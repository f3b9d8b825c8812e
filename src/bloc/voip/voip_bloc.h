#pragma once
// The telephony state machine: the SIP agent's only listener. It tracks every
// call as a record in its one state, applies the incoming-call policy, plays
// the ringtone, ring-back and busy tones, runs the call ticker with the power
// dialer's dialling limit, and carries out the user's call actions.
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/voip/voip_contacts.h"
#include "bloc/voip/voip_event.h"
#include "bloc/voip/voip_power_dialer.h"
#include "bloc/voip/voip_state.h"
#include "sip/user_agent.h"

class AppPlayer;
class AuthenticationRepository;
class SettingsRepository;
class SIPUARepository;
class TelephonyDataStoreRepository;
class UserRepository;
struct VoIPHandler;
struct VoIPSpyCallHandler;

// The delays of the telephony machine's ticker and one-shot timers (shorter in tests).
struct VoIPBlocTimings {
  int tickMs = 1000;
  int closeCallViewMs = 3000;
  int ringtoneStopMs = 500;
  int registrationRetryMs = 60000;
  int powerDialerRestartMs = 1500;
};

class VoIPBloc : public AbstractInternetBloc<VoIPEvent, VoIPState>, public sip::UserAgentListener {
 public:
  struct Repositories {
    SIPUARepository& sipua;
    UserRepository& user;
    SettingsRepository& settings;
    AuthenticationRepository& authentication;
    TelephonyDataStoreRepository& telephonyData;
    VoIPContacts* contacts = nullptr;        // none: no caller lookup, no call-list refresh
    VoIPPowerDialer* powerDialer = nullptr;  // none: the power dialer never runs
  };
  using Timings = VoIPBlocTimings;
  static constexpr int kCallsLimit = 5;

  // Throws without a stored user. `player` null: a sound player of its own.
  explicit VoIPBloc(Repositories repositories, std::unique_ptr<AppPlayer> player = nullptr, Timings timings = Timings(),
                    QObject* parent = nullptr);
  ~VoIPBloc() override;
  void close() override;

  // sip::UserAgentListener
  void callStateChanged(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause) override;
  void registrationStateChanged(sip::RegistrationState state, const sip::Cause& cause) override;
  void transportStateChanged(sip::TransportState state, const sip::Cause& cause) override;
  void newMessage(const sip::Message& message) override;
  void newReinvite(const std::shared_ptr<sip::Call>& call, const sip::Message& request) override;
  void holdFailed(const std::shared_ptr<sip::Call>& call, bool hold, const sip::Cause& cause) override;
  void referReceived(const std::shared_ptr<sip::Call>& call, const sip::IncomingRefer& refer) override;
  void transferStateChanged(const std::shared_ptr<sip::Call>& call, sip::TransferState state,
                            const sip::Cause& cause) override;

  // The key a record of the call has (empty when not tracked).
  QString keyOf(const std::shared_ptr<sip::Call>& call) const;
  bool isTickerRunning() const { return _ticker.isActive(); }
  bool isReconnectPending() const { return _reconnectPending; }

  // The header value of the initial INVITE, or empty; a lookup failure is logged.
  static QString getCallHeaderValue(const std::shared_ptr<sip::Call>& call, const QString& name);
  // Whether a listen-in id may go into a header.
  static bool isValidSpyId(const QString& spyId);
  // Whether a visitor id from a header has the form visitor ids have.
  static bool isValidClientId(const QString& clientId);

 protected:
  void onDetachedLifecycle() override;
  void onPausedLifecycle() override;

 private:
  using Changes = VoIPState::Changes;
  void publish(Emitter& emitter, const Changes& c) { emitter(state()->copyWith(c)); }
  // Events raised by the machine start after the raising code has run or waits.
  template <class E, class... Args>
  void raise(Args&&... args) {
    auto event = std::make_shared<const E>(std::forward<Args>(args)...);
    QPointer<VoIPBloc> self(this);
    QMetaObject::invokeMethod(
        this, [self, event] { if (self && !self->isClosed()) self->add(EventPtr(event)); }, Qt::QueuedConnection);
  }
  Settings readSettings() const;
  std::optional<User> storedUser() const;
  void logMissing(const QString& handler, const QString& key) const;

  // policies of the agent's reports
  void _incomingCall(const std::shared_ptr<sip::Call>& call, sip::CallState s, const sip::Cause& cause,
                     const QString& key, const QString& number);
  void _outgoingCall(const std::shared_ptr<sip::Call>& call, sip::CallState s, const sip::Cause& cause,
                     const QString& key, const QString& number);
  bool _isDeclineCall(const ExtendedCallPtr& active);
  void _setClientDataFromCallHeaders(const std::shared_ptr<sip::Call>& call, const QString& number);

  // ticker and timers
  void _startTicker();
  void _stopTicker();
  void onTick();
  void stopRingtoneLater();
  // Whether an incoming call other than `exceptKey` still rings (unanswered and not over).
  bool _anotherCallRings(const QString& exceptKey) const;
  // Once the sound of `key` is done: the ringtone again while another incoming call rings, else silence.
  void _ringtoneOrSilence(const QString& key);
  void _powerDialerCallEndedEvent(const ExtendedCallPtr& record, sip::CallState sipState);
  void afterCallRemoved(const ExtendedCallPtr& record, sip::CallState lastState, bool unHold);
  void placeFailed(ExtendedCallTypes type);

  // handlers
  QCoro::Task<> _callTheNumberVoipEvent(std::shared_ptr<const CallTheNumberVoipEvent> e, Emitter emitter);
  QCoro::Task<> _acceptCallControlVoIPEvent(std::shared_ptr<const AcceptCallControlVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _declineCallControlVoIPEvent(std::shared_ptr<const DeclineCallControlVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _endCallControlVoIPEvent(std::shared_ptr<const EndCallControlVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _holdCallControlVoipEvent(std::shared_ptr<const HoldCallControlVoipEvent> e, Emitter emitter);
  QCoro::Task<> _unholdCallControlVoipEvent(std::shared_ptr<const UnholdCallControlVoipEvent> e, Emitter emitter);
  QCoro::Task<> _muteCallControlVoipEvent(std::shared_ptr<const MuteCallControlVoipEvent> e, Emitter emitter);
  QCoro::Task<> _unmuteCallControlVoipEvent(std::shared_ptr<const UnmuteCallControlVoipEvent> e, Emitter emitter);
  QCoro::Task<> _changeActiveControlVoipEvent(std::shared_ptr<const ChangeActiveControlVoipEvent> e, Emitter emitter);
  QCoro::Task<> _sendDTMFVoipEvent(std::shared_ptr<const SendDTMFVoipEvent> e, Emitter emitter);
  QCoro::Task<> _blindTransferVoipEvent(std::shared_ptr<const BlindTransferVoipEvent> e, Emitter emitter);
  QCoro::Task<> _attendedTransferTheNumberVoipEvent(std::shared_ptr<const AttendedTransferTheNumberVoipEvent> e,
                                                    Emitter emitter);
  QCoro::Task<> _spyCallTheNumberVoipEvent(std::shared_ptr<const _SpyCallTheNumberVoipEvent> e, Emitter emitter);
  QCoro::Task<> _endSpyCallEvent(std::shared_ptr<const EndSpyCallEvent> e, Emitter emitter);
  QCoro::Task<> _endAllCallsVoIPEvent(std::shared_ptr<const EndAllCallsVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _autoRouteToCallViewEvent(std::shared_ptr<const AutoRouteToCallViewEvent> e, Emitter emitter);
  QCoro::Task<> _setClientDataFromTelephonyEvent(std::shared_ptr<const SetClientDataFromTelephonyEvent> e, Emitter emitter);
  QCoro::Task<> _setCrmDataToCallVoIPEvent(std::shared_ptr<const SetCrmDataToCallVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _setClientNameToCallVoIPEvent(std::shared_ptr<const SetClientNameToCallVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _setActiveCallNumberAfterTransferEvent(std::shared_ptr<const SetActiveCallNumberAfterTransferEvent> e,
                                                       Emitter emitter);
  QCoro::Task<> _setVoIPErrorEvent(std::shared_ptr<const SetVoIPErrorEvent> e, Emitter emitter);
  QCoro::Task<> _closeCallViewVoIPEvent(std::shared_ptr<const CloseCallViewVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _reconnectVoIPEvent(std::shared_ptr<const ReconnectVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _tickCallVoipEvent(std::shared_ptr<const _TickCallVoipEvent> e, Emitter emitter);
  QCoro::Task<> _incomeCallVoIPEvent(std::shared_ptr<const _IncomeCallVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _outgoingCallVoIPEvent(std::shared_ptr<const _OutgoingCallVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _connectingCallVoIPEvent(std::shared_ptr<const _ConnectingCallVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _progressCallVoIPEvent(std::shared_ptr<const _ProgressCallVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _endCallVoIPEvent(std::shared_ptr<const _EndCallVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _busyCallControlVoipEvent(std::shared_ptr<const _BusyCallControlVoipEvent> e, Emitter emitter);
  QCoro::Task<> _muteCallVoipEvent(std::shared_ptr<const _MuteCallVoipEvent> e, Emitter emitter);
  QCoro::Task<> _unmuteCallVoipEvent(std::shared_ptr<const _UnmuteCallVoipEvent> e, Emitter emitter);
  QCoro::Task<> _getCrmDataByNumberVoIPEvent(std::shared_ptr<const _GetCrmDataByNumberVoIPEvent> e, Emitter emitter);
  QCoro::Task<> _transportConnectingEvent(std::shared_ptr<const _TransportConnectingEvent> e, Emitter emitter);
  QCoro::Task<> _transportConnectedEvent(std::shared_ptr<const _TransportConnectedEvent> e, Emitter emitter);
  QCoro::Task<> _transportDisconnectedEvent(std::shared_ptr<const _TransportDisconnectedEvent> e, Emitter emitter);
  QCoro::Task<> _transportRegistrationStatusChangedEvent(
      std::shared_ptr<const _TransportRegistrationStatusChangedEvent> e, Emitter emitter);

  static constexpr int kNotificationWaitMs = 2000;
  static QCoro::Task<> notifyIncoming(QString title, QString body, vx::Promise<bool> shown);
  void _switchMediaStreamAudioTrackState(const ExtendedCallPtr& record, bool isEnabled);
  // A REFER of ours that waits for the far end's verdict.
  struct PendingTransfer {
    bool attended = false;
    QStringList keysToEnd;  // attended: the active and the waiting call
    ExtendedCallPtr record;  // blind: the transferred call's record
  };
  QHash<const sip::Call*, PendingTransfer> _transfers;

  Repositories _repos;
  std::unique_ptr<AppPlayer> _player;
  Timings _timings;
  QTimer _ticker;
  int _tickCount = 0;
  int _dialingDeadline = 0;
  int _dialingDuration = 30;
  QString _limitCutKey;  // the call the dialling limit has cut (cut once)
  QTimer _closeCallViewTimer;
  QTimer _registrationRetryTimer;
  QTimer _powerDialerRestartTimer;
  quint64 _ringGeneration = 0;
  bool _initialNumberTaken = false;
  bool _reconnectPending = false;
  // The key each live agent call was given at its first report.
  QHash<const sip::Call*, QString> _keys;
  std::shared_ptr<VoIPHandler> _voipHandler;
  std::shared_ptr<VoIPSpyCallHandler> _spyHandler;
};
