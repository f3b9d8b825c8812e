/*
 * Passes settings to and from the local provider and tracks with two counters whether the cloud
 * copy is current. Each write raises _changes; an accepted upload moves _copied up to the count it
 * was sent with.
 */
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

void SettingsRepository::setSettings(const Settings& settings) {
  _settingsDataProvider->setSettings(settings);
  ++_changes;
}

QCoro::Task<std::optional<bool>> SettingsRepository::saveSettingsToCloud() {
  if (!_userDataProvider || !_cloudSettingsDataProvider) co_return std::nullopt;
  try {
    const Settings settings = getSettings();
    // Taken before the await: if the upload starts at 3 writes and a fourth lands meanwhile,
    // _copied becomes 3 against _changes 4, and the change still counts as unsent.
    const quint64 sending = _changes;
    const auto user = _userDataProvider->getUser();
    if (!user) throw std::runtime_error("no stored user");
    const bool accepted = co_await _cloudSettingsDataProvider->saveSettingsToCloud(user->username, settings);
    // An older upload that finishes late must not lower _copied.
    if (accepted && sending > _copied) _copied = sending;
    co_return accepted;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("saveSettingsToCloud"));
  }
  co_return std::nullopt;
}
