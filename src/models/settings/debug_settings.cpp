/*
 * Carries one text between the record and its JSON object.
 */
#include "models/settings/debug_settings.h"

DebugSettings DebugSettings::fromJson(const Json& json) {
  JsonFields::object(json, "debugSettings");
  return DebugSettings{JsonFields::text(json, "registrationServer")};
}

Json DebugSettings::toJson() const {
  Json j = Json::object();
  j["registrationServer"] = JsonFields::s(registrationServer);
  return j;
}

// A given empty text replaces the server; only an absent one keeps it.
DebugSettings DebugSettings::copyWith(std::optional<QString> server) const {
  return DebugSettings{server ? *server : registrationServer};
}
