#pragma once
// The entry "settings". Writes start at once and are not awaited; a read right
// after already sees them.
#include <optional>

#include "data_providers/store_data_provider.h"
#include "models/settings/settings.h"

class SettingsDataProvider : public StoreDataProvider {
 public:
  static const QString kKey;
  using StoreDataProvider::StoreDataProvider;

  // Nothing when the entry is missing or does not read (logged as "getSettings").
  std::optional<Settings> getSettings() const;
  void setSettings(const Settings& settings);
  void setDefaultSettings();
  void clear();
};
