#include "models/app_info.h"

nlohmann::ordered_json AppInfo::toJson() const {
  return nlohmann::ordered_json{{"name", name.toStdString()},
                                {"version", version.toStdString()},
                                {"branch", branch.toStdString()},
                                {"commit", commit.toStdString()},
                                {"platform", platform.toStdString()}};
}

std::optional<AppInfo> AppInfo::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) return std::nullopt;
  auto text = [&](const char* key) -> std::optional<QString> {
    auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
  };
  auto name = text("name"), version = text("version"), branch = text("branch"), commit = text("commit"),
       platform = text("platform");
  if (!name || !version || !branch || !commit || !platform) return std::nullopt;
  return AppInfo{*name, *version, *branch, *commit, *platform};
}
