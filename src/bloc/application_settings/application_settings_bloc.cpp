/*
 * Saves changes to the application settings and mirrors them in the state that listeners see. The
 * state starts from the stored record. Each handler then puts only its own fields into a Changes
 * value and hands it to update(), which saves first and emits afterwards. A failure is logged and
 * rethrown there, then swallowed by the handler, so the event ends without a new state.
 */
#include "bloc/application_settings/application_settings_bloc.h"

#include "app/app_window_manager.h"
#include "bloc/provider.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"

ApplicationSettingsBloc::ApplicationSettingsBloc(SettingsRepository& settingsRepository, QObject* parent)
    : BaseBloc(std::make_shared<ApplicationSettingsState>(
                   ApplicationSettingsState::fromSettings(settingsRepository.getSettings().applicationSettings)),
               parent),
      _settingsRepository(settingsRepository) {
  on<ApplicationSettingsUpdateAlwaysOnTopEvent>(&ApplicationSettingsBloc::_applicationSettingsUpdateAlwaysOnTopEvent);
  on<ApplicationSettingsUpdateLangEvent>(&ApplicationSettingsBloc::_applicationSettingsUpdateLangEvent);
  on<ApplicationSettingsUpdateAppSizeEvent>(&ApplicationSettingsBloc::_applicationSettingsUpdateAppSizeEvent);
  namedEvent<ApplicationSettingsUpdateAlwaysOnTopEvent>(QStringLiteral("ApplicationSettingsUpdateAlwaysOnTopEvent"));
  namedEvent<ApplicationSettingsUpdateLangEvent>(QStringLiteral("ApplicationSettingsUpdateLangEvent"));
  namedEvent<ApplicationSettingsUpdateAppSizeEvent>(QStringLiteral("ApplicationSettingsUpdateAppSizeEvent"));
}

void ApplicationSettingsBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("ApplicationSettingsBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    // The repository is looked up when a bloc is made, not at registration.
    return new ApplicationSettingsBloc(RepositoryList::instance().settingsRepository());
  });
}

void ApplicationSettingsBloc::update(const QString& name, const ApplicationSettings::Changes& changes,
                                     const Emitter& emitter) {
  try {
    // Read again for each change, so that the other sections and the untouched fields are written
    // back with their current values.
    const Settings settings = _settingsRepository.getSettings();
    _settingsRepository.setSettings(
        settings.copyWith({.applicationSettings = settings.applicationSettings.copyWith(changes)}));
    // Reached only once setSettings() has returned, so a value whose saving threw does not show up
    // in the state.
    emitter(state()->copyWith(changes));
  } catch (...) {
    AppLogs::eCurrent(this, name);
    // Tells the caller that nothing was emitted; the always-on-top handler relies on this to leave
    // the window alone.
    throw;
  }
}

QCoro::Task<> ApplicationSettingsBloc::_applicationSettingsUpdateAlwaysOnTopEvent(
    std::shared_ptr<const ApplicationSettingsUpdateAlwaysOnTopEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_applicationSettingsUpdateAlwaysOnTopEvent");
  AppLogs::d(this, name);
  try {
    update(name, {.alwaysOnTop = e->alwaysOnTop}, emitter);
  } catch (...) {
    co_return;
  }
  // Applied last, so the window changes its mode only after the setting was saved and emitted.
  appWindowManager().setAlwaysOnTop(e->alwaysOnTop);
}

QCoro::Task<> ApplicationSettingsBloc::_applicationSettingsUpdateLangEvent(
    std::shared_ptr<const ApplicationSettingsUpdateLangEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_applicationSettingsUpdateLangEvent");
  AppLogs::d(this, name);
  try {
    update(name, {.lang = e->lang}, emitter);
  } catch (...) {
  }
  co_return;
}

QCoro::Task<> ApplicationSettingsBloc::_applicationSettingsUpdateAppSizeEvent(
    std::shared_ptr<const ApplicationSettingsUpdateAppSizeEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_applicationSettingsUpdateAppSizeEvent");
  AppLogs::d(this, name);
  try {
    // Both dimensions go into one change, so a resize to 500 by 800 makes one write and one state,
    // with the language and always-on-top left as they were.
    update(name, {.appWidth = e->width, .appHeight = e->height}, emitter);
  } catch (...) {
  }
  co_return;
}
