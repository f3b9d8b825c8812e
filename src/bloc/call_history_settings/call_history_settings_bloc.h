#pragma once
// The call-history settings: how many days back and how many calls per list,
// each written at once; the lists take them at their next fetch.
#include "bloc/bloc/base_bloc.h"
#include "bloc/call_history_settings/call_history_settings_event.h"
#include "bloc/call_history_settings/call_history_settings_state.h"

class SettingsRepository;

class CallHistorySettingsBloc : public BaseBloc<CallHistorySettingsEvent, CallHistorySettingsState> {
  Q_OBJECT

 public:
  explicit CallHistorySettingsBloc(SettingsRepository& settingsRepository, QObject* parent = nullptr);

  static const QStringList& periodChoices();
  static const QStringList& callsLimitChoices();

  static void registerFactory();

 private:
  QCoro::Task<> _callHistorySettingsUpdatePeriodInDaysEvent(std::shared_ptr<const CallHistorySettingsUpdatePeriodInDaysEvent> e,
                                                            Emitter emitter);
  QCoro::Task<> _callHistorySettingsUpdateCallsLimitEvent(std::shared_ptr<const CallHistorySettingsUpdateCallsLimitEvent> e,
                                                          Emitter emitter);
  void update(const CallHistorySettings::Changes& changes, const Emitter& emitter);

  SettingsRepository& _settingsRepository;
};
