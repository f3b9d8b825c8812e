#pragma once
// The application settings: always on top, the interface language and the
// last window size, each change written at once into the stored record.
#include "bloc/application_settings/application_settings_event.h"
#include "bloc/application_settings/application_settings_state.h"
#include "bloc/bloc/base_bloc.h"

class SettingsRepository;

class ApplicationSettingsBloc : public BaseBloc<ApplicationSettingsEvent, ApplicationSettingsState> {
 public:
  explicit ApplicationSettingsBloc(SettingsRepository& settingsRepository, QObject* parent = nullptr);

  // "ApplicationSettingsBloc" for BlocProvider, over the application's repository.
  static void registerFactory();

 private:
  QCoro::Task<> _applicationSettingsUpdateAlwaysOnTopEvent(
      std::shared_ptr<const ApplicationSettingsUpdateAlwaysOnTopEvent> e, Emitter emitter);
  QCoro::Task<> _applicationSettingsUpdateLangEvent(std::shared_ptr<const ApplicationSettingsUpdateLangEvent> e,
                                                    Emitter emitter);
  QCoro::Task<> _applicationSettingsUpdateAppSizeEvent(std::shared_ptr<const ApplicationSettingsUpdateAppSizeEvent> e,
                                                       Emitter emitter);
  // Reads the record, writes it back with the section changed, emits the same change.
  void update(const QString& name, const ApplicationSettings::Changes& changes, const Emitter& emitter);

  SettingsRepository& _settingsRepository;
};
