#include "data_providers/cloud_settings_data_provider.h"

Json CloudSettingsDataProvider::params(const QString& login, const Settings& settings) {
  Json p = Json::object();
  p["login"] = JsonFields::s(login);
  p["platform"] = kPlatform;
  p["settings"] = JsonFields::s(settings.toBase64());
  p["lang"] = JsonFields::s(settings.applicationSettings.lang);
  return p;
}

bool CloudSettingsDataProvider::readResult(const Json& result) {
  if (!result.is_boolean()) throw JsonReadError(std::string("saveSettings: the result is ") + result.type_name() + ", not a boolean");
  return result.get<bool>();
}
