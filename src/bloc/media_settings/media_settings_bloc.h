#pragma once
// The media cache page: measures the cache folder, reads the stored download
// flag, and clears the cache (files and database rows) on the user's word.
#include "bloc/bloc/abstract_lifecycle_bloc.h"
#include "bloc/media_settings/media_settings_event.h"
#include "bloc/media_settings/media_settings_state.h"

class MediaRepository;
class SettingsRepository;

class MediaSettingsBloc : public AbstractLifecycleBloc<MediaSettingsEvent, MediaSettingsState> {
  Q_OBJECT

 public:
  MediaSettingsBloc(MediaRepository& media, SettingsRepository& settings, QObject* parent = nullptr);

  static void registerFactory();

 private:
  QCoro::Task<> _onLoad(std::shared_ptr<const MediaSettingsLoad> e, Emitter emitter);
  QCoro::Task<> _onClearCache(std::shared_ptr<const MediaSettingsClearCache> e, Emitter emitter);

  MediaRepository& _media;
  SettingsRepository& _settings;
};
