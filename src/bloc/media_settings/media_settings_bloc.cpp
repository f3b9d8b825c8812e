/*
 * Measures the media cache and clears it, with both operations running as coroutines over the
 * repositories. Clearing shows the loading state, removes the cached media, then queues a load so
 * that the size shown is measured again and not assumed to be zero. Failures are logged and become
 * the error state.
 */
#include "bloc/media_settings/media_settings_bloc.h"

#include <QPointer>

#include "bloc/provider.h"
#include "repositories/media_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"

MediaSettingsBloc::MediaSettingsBloc(MediaRepository& media, SettingsRepository& settings, QObject* parent)
    : AbstractLifecycleBloc(std::make_shared<MediaSettingsLoading>(), parent), _media(media), _settings(settings) {
  on<MediaSettingsLoad>(&MediaSettingsBloc::_onLoad);
  on<MediaSettingsClearCache>(&MediaSettingsBloc::_onClearCache);
  namedEvent<MediaSettingsLoad>(QStringLiteral("MediaSettingsLoad"));
  namedEvent<MediaSettingsClearCache>(QStringLiteral("MediaSettingsClearCache"));
}

void MediaSettingsBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("MediaSettingsBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    auto& r = RepositoryList::instance();
    return new MediaSettingsBloc(r.mediaRepository(), r.settingsRepository());
  });
}

QCoro::Task<> MediaSettingsBloc::_onLoad(std::shared_ptr<const MediaSettingsLoad>, Emitter emitter) {
  const QString name = QStringLiteral("_onLoad");
  AppLogs::d(this, name);
  QPointer<MediaSettingsBloc> self(this);
  try {
    const qint64 size = co_await _media.getMediaCacheSize();
    // The bloc may be destroyed during the wait, so self is tested before any member is touched.
    if (!self || emitter.isDone()) co_return;
    // Read after the wait, so the flag is the one in force when the result is emitted.
    const bool cellular = _settings.getSettings().mediaSettings.allowCellular;
    emitter(MediaSettingsLoaded(size, cellular));
  } catch (...) {
    if (!self) co_return;
    AppLogs::e(this, name, vx::currentExceptionText());
    emitter(MediaSettingsError());
  }
}

QCoro::Task<> MediaSettingsBloc::_onClearCache(std::shared_ptr<const MediaSettingsClearCache>, Emitter emitter) {
  const QString name = QStringLiteral("_onClearCache");
  AppLogs::d(this, name);
  QPointer<MediaSettingsBloc> self(this);
  emitter(MediaSettingsLoading());
  try {
    co_await _media.removeCachedMedia();
    if (!self || emitter.isDone()) co_return;
    add<MediaSettingsLoad>();
  } catch (...) {
    // Logging uses this, so a destroyed bloc has to leave first.
    if (!self) co_return;
    AppLogs::e(this, name, vx::currentExceptionText());
    emitter(MediaSettingsError());
  }
}

#include "moc_media_settings_bloc.cpp"
