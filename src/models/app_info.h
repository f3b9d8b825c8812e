#pragma once
// The application information of a build, stored under "app_info".
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>

struct AppInfo {
  QString name;
  QString version;
  QString branch;
  QString commit;
  QString platform;

  auto props() const { return std::tie(name, version, branch, commit, platform); }
  bool operator==(const AppInfo& o) const { return props() == o.props(); }

  nlohmann::ordered_json toJson() const;
  // All five keys are required and must be texts; otherwise none.
  static std::optional<AppInfo> fromJson(const nlohmann::ordered_json& json);
};
