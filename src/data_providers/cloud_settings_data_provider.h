#pragma once
// The cloud copy of the settings: JSON-RPC "saveSettings" on the main backend.
// The transport joins with the HTTP client; the request and the reading of its
// answer are fixed here.
#include <QString>
#include <QCoroTask>

#include "models/json_fields.h"
#include "models/settings/settings.h"

class CloudSettingsDataProvider {
 public:
  static constexpr const char* kMethod = "saveSettings";
  // The platform the client runs on is reported as it is ("linux" here).
  static QString platform();

  virtual ~CloudSettingsDataProvider() = default;
  // Answers the service's "result"; throws the mapped request error on failure.
  virtual QCoro::Task<bool> saveSettingsToCloud(const QString& login, const Settings& settings) = 0;

  // {"login", "platform", "settings" (Base64), "lang"}.
  static Json params(const QString& login, const Settings& settings);
  // The "result" must be a boolean; anything else throws.
  static bool readResult(const Json& result);
};

#include "data_providers/api_data_provider.h"

// The cloud copy over the main backend's JSON-RPC.
class CloudSettingsAPIDataProvider : public CloudSettingsDataProvider, public APIDataProvider {
 public:
  QCoro::Task<bool> saveSettingsToCloud(const QString& login, const Settings& settings) override;
};
