#include "repositories/settings_repository.h"

#include <stdexcept>

#include "app/app_logs.h"

SettingsRepository::SettingsRepository(std::shared_ptr<SettingsDataProvider> settings,
                                       std::shared_ptr<UserDataProvider> user,
                                       std::shared_ptr<CloudSettingsDataProvider> cloud)
    : _settingsDataProvider(std::move(settings)),
      _userDataProvider(std::move(user)),
      _cloudSettingsDataProvider(std::move(cloud)) {}

Settings SettingsRepository::getSettings() const {
  return _settingsDataProvider->getSettings().value_or(Settings::defaultState());
}

void SettingsRepository::setSettings(const Settings& settings) { _settingsDataProvider->setSettings(settings); }

QCoro::Task<std::optional<bool>> SettingsRepository::saveSettingsToCloud() {
  if (!_userDataProvider || !_cloudSettingsDataProvider) co_return std::nullopt;
  try {
    const Settings settings = getSettings();
    const auto user = _userDataProvider->getUser();
    if (!user) throw std::runtime_error("no stored user");
    co_return co_await _cloudSettingsDataProvider->saveSettingsToCloud(user->username, settings);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("saveSettingsToCloud"));
  }
  co_return std::nullopt;
}
