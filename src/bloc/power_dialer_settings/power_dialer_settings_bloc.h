#pragma once
// The power-dialer settings: pause between calls, ringing limit and the
// rejection of incoming calls while the dialer runs, each written at once.
#include "bloc/bloc/base_bloc.h"
#include "bloc/power_dialer_settings/power_dialer_settings_event.h"
#include "bloc/power_dialer_settings/power_dialer_settings_state.h"

class SettingsRepository;

class PowerDialerSettingsBloc : public BaseBloc<PowerDialerSettingsEvent, PowerDialerSettingsState> {
 public:
  explicit PowerDialerSettingsBloc(SettingsRepository& settingsRepository, QObject* parent = nullptr);

  // The choices the page's drop-downs offer.
  static const QStringList& timeoutChoices();
  static const QStringList& dialingDurationChoices();

  static void registerFactory();

 private:
  QCoro::Task<> _onPowerDialerUpdateTimeoutBetweenCallsEvent(
      std::shared_ptr<const PowerDialerSettingsUpdateTimeoutBetweenCallsEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerUpdateDialingDurationEvent(
      std::shared_ptr<const PowerDialerSettingsUpdateDialingDurationEvent> e, Emitter emitter);
  QCoro::Task<> _onPowerDialerUpdateIsPriorityEvent(std::shared_ptr<const PowerDialerSettingsUpdateIsPriorityEvent> e,
                                                     Emitter emitter);
  void update(const PowerDialerSettingsState::Changes& changes, const Emitter& emitter);

  SettingsRepository& _settingsRepository;
};
