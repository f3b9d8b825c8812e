#pragma once
// Reads and writes the settings record and sends its cloud copy.
#include <memory>
#include <optional>
#include <QCoroTask>

#include "data_providers/cloud_settings_data_provider.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"

class SettingsRepository {
 public:
  // Without the user and cloud providers (the start-up's own reading) there is no cloud copy.
  explicit SettingsRepository(std::shared_ptr<SettingsDataProvider> settings,
                              std::shared_ptr<UserDataProvider> user = nullptr,
                              std::shared_ptr<CloudSettingsDataProvider> cloud = nullptr);

  // The stored record, or the defaults when nothing can be read.
  Settings getSettings() const;
  void setSettings(const Settings& settings);
  // The service's answer, or nothing when the copy could not be sent. Never throws.
  QCoro::Task<std::optional<bool>> saveSettingsToCloud();

 private:
  std::shared_ptr<SettingsDataProvider> _settingsDataProvider;
  std::shared_ptr<UserDataProvider> _userDataProvider;
  std::shared_ptr<CloudSettingsDataProvider> _cloudSettingsDataProvider;
};
