/*
 * Converts build information between its struct and JSON under the same five keys in both
 * directions, so a key renamed in one function must be renamed in the other.
 */
#include "models/app_info.h"

AppInfo AppInfo::fromJson(const Json& json) {
  JsonFields::object(json, "app_info");
  return AppInfo{JsonFields::text(json, "name"), JsonFields::text(json, "version"), JsonFields::text(json, "branch"),
                 JsonFields::text(json, "commit"), JsonFields::text(json, "platform")};
}

Json AppInfo::toJson() const {
  Json j = Json::object();
  j["name"] = JsonFields::s(name);
  j["version"] = JsonFields::s(version);
  j["branch"] = JsonFields::s(branch);
  j["commit"] = JsonFields::s(commit);
  j["platform"] = JsonFields::s(platform);
  return j;
}
