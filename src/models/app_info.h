#pragma once
// The application information of a build, stored under "app_info".
#include <QString>

#include "models/json_fields.h"

struct AppInfo {
  QString name;
  QString version;
  QString branch;
  QString commit;
  QString platform;

  // All five keys are required texts.
  static AppInfo fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const AppInfo&) const = default;
};
