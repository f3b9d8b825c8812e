#pragma once
// The power dialer: one campaign row at a time for the signed-in employee,
// dialled as a power-dialer call, with a countdown between calls; every row
// is acknowledged exactly once with how its call ended. The telephony machine
// drives it through the VoIPPowerDialer seam.
#include <QHash>
#include <QSet>
#include <QTimer>

#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/power_dialer/power_dialer_event.h"
#include "bloc/power_dialer/power_dialer_state.h"
#include "bloc/voip/voip_power_dialer.h"

class PowerDialerRepository;
class SettingsRepository;
class TelephonyDataStoreRepository;
class UserRepository;

struct PowerDialerTimings {
  int tickMs = 1000;         // one second of the countdown
  int ackRetryMs = 1000;     // the first pause before a failed acknowledgement is sent again (doubles)
  int ackAttempts = 4;
};

class PowerDialerBloc : public AbstractEventsBloc<PowerDialerEvent, PowerDialerState>, public VoIPPowerDialer {
 public:
  using Timings = PowerDialerTimings;
  PowerDialerBloc(PowerDialerRepository& powerDialerRepository, UserRepository& userRepository,
                  TelephonyDataStoreRepository& telephonyDataStoreRepository, SettingsRepository& settingsRepository,
                  EventsRepository& eventsRepository, Timings timings = Timings(), QObject* parent = nullptr);
  void close() override;

  // VoIPPowerDialer
  bool isPowerDialerStarted() const override;
  std::optional<Loaded> loadedState() const override;
  void setPause(bool paused) override;
  void callEnded(VoIPBloc& voip) override;
  void startNext(VoIPBloc& voip) override;
  void sendCallStatus(VoIPBloc& voip, bool ok) override;

  bool hasCountdown() const { return _timer != nullptr; }

 protected:
  void onInternetOnline() override;
  void onStaffWasAddedToPowerDialer(const QString& sipname) override;
  void onPowerDialerHasNewNumbers(const QString& sipname) override;
  void onStaffWasRemovedFromPowerDialer(const QString& sipname) override;

 private:
  const PowerDialerLoadedState* loaded() const { return dynamic_cast<const PowerDialerLoadedState*>(state().get()); }
  void cancelTimer();
  bool isOwnSip(const QString& sipname) const;
  void storeUserFlags(std::optional<bool> access, std::optional<bool> numbers);

  QCoro::Task<> _onPowerDialerLoadEvent(std::shared_ptr<const PowerDialerLoadEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerStartEvent(std::shared_ptr<const PowerDialerStartEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerHasNewNumbersEvent(std::shared_ptr<const PowerDialerHasNewNumbersEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerStaffWasAddedToPowerDialerEvent(
      std::shared_ptr<const PowerDialerStaffWasAddedToPowerDialerEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerCallEndedEvent(std::shared_ptr<const PowerDialerCallEndedEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerSetTimeForTimerEvent(std::shared_ptr<const PowerDialerSetTimeForTimerEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerSetTimerValueEvent(std::shared_ptr<const PowerDialerSetTimerValueEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerSetPauseEvent(std::shared_ptr<const PowerDialerSetPauseEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerSendCallStatusEvent(std::shared_ptr<const PowerDialerSendCallStatusEvent> e, Emitter emitter);

  PowerDialerRepository& _repository;
  UserRepository& _userRepository;
  TelephonyDataStoreRepository& _telephonyData;
  SettingsRepository& _settings;
  Timings _timings;
  QTimer* _timer = nullptr;
  // Rows whose acknowledgement was taken on (each goes once), and the row whose end started a countdown.
  QSet<qint64> _acknowledged;
  std::optional<qint64> _countedRow;
  // The names the rows gave their numbers in the telephony store.
  QHash<QString, QString> _namedNumbers;
};
