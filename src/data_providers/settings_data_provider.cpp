/*
 * Reads, replaces and removes the single settings record in the shared store, converting between
 * Settings and JSON on the way.
 */
#include "data_providers/settings_data_provider.h"

#include "app/app_logs.h"

const QString SettingsDataProvider::kKey = QStringLiteral("settings");

std::optional<Settings> SettingsDataProvider::getSettings() const {
  return readRecord<Settings>(kKey, "getSettings");
}

void SettingsDataProvider::setSettings(const Settings& settings) {
  AppLogs::d(this, QStringLiteral("setSettings"));
  _storage->set(kKey, settings.toJson());
}

void SettingsDataProvider::setDefaultSettings() {
  AppLogs::d(this, QStringLiteral("setDefaultSettings"));
  // Writes the defaults as a real entry, whereas clear() leaves none, so getSettings() then
  // answers nothing.
  _storage->set(kKey, Settings::defaultState().toJson());
}

void SettingsDataProvider::clear() {
  AppLogs::d(this, QStringLiteral("clear"));
  _storage->remove(kKey);
}
