/*
 * Keeps two stored text settings and the page's state in step. The state starts from the settings
 * repository; each event handler then passes its one changed field to update(), which writes the
 * settings first and emits the new state after. The handlers do not wait for anything, so a change
 * is stored and shown within one run.
 */
#include "bloc/call_history_settings/call_history_settings_bloc.h"

#include "bloc/provider.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"

// The base is built before the members, so the first state is read through the parameter;
// _settingsRepository is not bound yet at that point.
CallHistorySettingsBloc::CallHistorySettingsBloc(SettingsRepository& settingsRepository, QObject* parent)
    : BaseBloc(std::make_shared<CallHistorySettingsState>(
                   CallHistorySettingsState::fromSettings(settingsRepository.getSettings().callHistorySettings)),
               parent),
      _settingsRepository(settingsRepository) {
  AppLogs::d(this, QStringLiteral("constructor"));
  on<CallHistorySettingsUpdatePeriodInDaysEvent>(&CallHistorySettingsBloc::_callHistorySettingsUpdatePeriodInDaysEvent);
  on<CallHistorySettingsUpdateCallsLimitEvent>(&CallHistorySettingsBloc::_callHistorySettingsUpdateCallsLimitEvent);
  namedEvent<CallHistorySettingsUpdatePeriodInDaysEvent>(QStringLiteral("CallHistorySettingsUpdatePeriodInDaysEvent"));
  namedEvent<CallHistorySettingsUpdateCallsLimitEvent>(QStringLiteral("CallHistorySettingsUpdateCallsLimitEvent"));
}

const QStringList& CallHistorySettingsBloc::periodChoices() {
  // Built on the first call and kept for the rest of the program, which is why a reference can be
  // returned.
  static const QStringList c{"1", "3", "7", "14", "28", "60"};
  return c;
}

const QStringList& CallHistorySettingsBloc::callsLimitChoices() {
  static const QStringList c{"25", "50", "100"};
  return c;
}

void CallHistorySettingsBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("CallHistorySettingsBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    return new CallHistorySettingsBloc(RepositoryList::instance().settingsRepository());
  });
}

void CallHistorySettingsBloc::update(const CallHistorySettings::Changes& c, const Emitter& emitter) {
  // The whole settings are read again for each change and only this section is replaced, so
  // sections written since this object was built are kept.
  Settings settings = _settingsRepository.getSettings();
  settings.callHistorySettings = settings.callHistorySettings.copyWith(c);
  _settingsRepository.setSettings(settings);
  // Emitted after the write, so a listener that reads the repository on this state finds the new
  // value there.
  emitter(state()->copyWith(c));
}

QCoro::Task<> CallHistorySettingsBloc::_callHistorySettingsUpdatePeriodInDaysEvent(
    std::shared_ptr<const CallHistorySettingsUpdatePeriodInDaysEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_callHistorySettingsUpdatePeriodInDaysEvent"));
  // callsLimit stays unset here and so keeps its value: from "7" and "25", an event with "14"
  // gives "14" and "25".
  update({.periodInDays = e->value}, emitter);
  // Nothing is awaited, but this statement is what makes the function a coroutine and so produces
  // its Task.
  co_return;
}

QCoro::Task<> CallHistorySettingsBloc::_callHistorySettingsUpdateCallsLimitEvent(
    std::shared_ptr<const CallHistorySettingsUpdateCallsLimitEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_callHistorySettingsUpdateCallsLimitEvent"));
  update({.callsLimit = e->value}, emitter);
  co_return;
}

#include "moc_call_history_settings_bloc.cpp"
