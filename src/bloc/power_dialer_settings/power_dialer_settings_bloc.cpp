/*
 * Keeps the power-dialer section of the stored settings and the published state in step. The state
 * is seeded from the stored settings at construction; after that each event handler passes its
 * single changed field to update(), which saves first and publishes second.
 */
#include "bloc/power_dialer_settings/power_dialer_settings_bloc.h"

#include "bloc/provider.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"

PowerDialerSettingsBloc::PowerDialerSettingsBloc(SettingsRepository& settingsRepository, QObject* parent)
    : BaseBloc(std::make_shared<PowerDialerSettingsState>(
                   PowerDialerSettingsState::fromSettings(settingsRepository.getSettings().powerDialerSettings)),
               parent),
      _settingsRepository(settingsRepository) {
  AppLogs::d(this, QStringLiteral("constructor"));
  on<PowerDialerSettingsUpdateTimeoutBetweenCallsEvent>(&PowerDialerSettingsBloc::_onPowerDialerUpdateTimeoutBetweenCallsEvent);
  on<PowerDialerSettingsUpdateDialingDurationEvent>(&PowerDialerSettingsBloc::_onPowerDialerUpdateDialingDurationEvent);
  on<PowerDialerSettingsUpdateIsPriorityEvent>(&PowerDialerSettingsBloc::_onPowerDialerUpdateIsPriorityEvent);
  namedEvent<PowerDialerSettingsUpdateTimeoutBetweenCallsEvent>(QStringLiteral("PowerDialerSettingsUpdateTimeoutBetweenCallsEvent"));
  namedEvent<PowerDialerSettingsUpdateDialingDurationEvent>(QStringLiteral("PowerDialerSettingsUpdateDialingDurationEvent"));
  namedEvent<PowerDialerSettingsUpdateIsPriorityEvent>(QStringLiteral("PowerDialerSettingsUpdateIsPriorityEvent"));
}

// Texts and not numbers, because the setting is stored as text; the power dialer converts it to
// whole seconds when a call ends. The static list lets callers hold the reference.
const QStringList& PowerDialerSettingsBloc::timeoutChoices() {
  static const QStringList c{"1", "10", "30", "60", "120", "180", "300"};
  return c;
}

const QStringList& PowerDialerSettingsBloc::dialingDurationChoices() {
  static const QStringList c{"20", "30", "45"};
  return c;
}

void PowerDialerSettingsBloc::registerFactory() {
  // The bloc is created without a parent, so its lifetime is up to the code that receives it.
  bloc::registerFactory(QStringLiteral("PowerDialerSettingsBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    return new PowerDialerSettingsBloc(RepositoryList::instance().settingsRepository());
  });
}

// Starts from the whole current settings, because setSettings() takes them all and the other
// sections have to go back as they were. Values are stored as given, without a check against the
// offered choices.
void PowerDialerSettingsBloc::update(const PowerDialerSettingsState::Changes& c, const Emitter& emitter) {
  Settings settings = _settingsRepository.getSettings();
  // Has to be a reference: a copy of the section would leave settings unchanged.
  auto& section = settings.powerDialerSettings;
  if (c.timeoutBetweenCalls) section.timeoutBetweenCalls = *c.timeoutBetweenCalls;
  if (c.dialingDuration) section.dialingDuration = *c.dialingDuration;
  if (c.isPriority) section.isPriority = *c.isPriority;
  // Saved before the state is emitted, so whoever reacts to the new state and reads the repository
  // is not ahead of the save.
  _settingsRepository.setSettings(settings);
  emitter(state()->copyWith(c));
}

QCoro::Task<> PowerDialerSettingsBloc::_onPowerDialerUpdateTimeoutBetweenCallsEvent(
    std::shared_ptr<const PowerDialerSettingsUpdateTimeoutBetweenCallsEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerUpdateTimeoutBetweenCallsEvent"));
  // The fields not named stay empty in Changes, so the other two settings keep their values.
  update({.timeoutBetweenCalls = e->value}, emitter);
  co_return;
}

QCoro::Task<> PowerDialerSettingsBloc::_onPowerDialerUpdateDialingDurationEvent(
    std::shared_ptr<const PowerDialerSettingsUpdateDialingDurationEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerUpdateDialingDurationEvent"));
  update({.dialingDuration = e->value}, emitter);
  co_return;
}

QCoro::Task<> PowerDialerSettingsBloc::_onPowerDialerUpdateIsPriorityEvent(
    std::shared_ptr<const PowerDialerSettingsUpdateIsPriorityEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerUpdateIsPriorityEvent"));
  update({.isPriority = e->value}, emitter);
  co_return;
}
