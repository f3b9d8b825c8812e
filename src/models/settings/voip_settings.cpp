/*
 * Reads and writes the two VoIP values.
 */
#include "models/settings/voip_settings.h"

VoIPSettings VoIPSettings::fromJson(const Json& json) {
  JsonFields::object(json, "voIPSettings");
  VoIPSettings s;
  // Neither read names a fallback, so the header's initialisers are not offered for a missing key.
  s.declineInbound = JsonFields::boolean(json, "declineInbound");
  s.userSTUNServer = JsonFields::text(json, "userSTUNServer");
  return s;
}

Json VoIPSettings::toJson() const {
  Json j = Json::object();
  j["declineInbound"] = declineInbound;
  j["userSTUNServer"] = JsonFields::s(userSTUNServer);
  return j;
}
