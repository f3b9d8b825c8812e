#include "models/settings/vantix_settings.h"

VantixSettings VantixSettings::fromJson(const Json& json) {
  JsonFields::object(json, "vantixSettings");
  VantixSettings s;
  s.periodInDays = JsonFields::text(json, "periodInDays");
  s.sessionsLimit = JsonFields::text(json, "sessionsLimit");
  s.enabledGeneralInfo = JsonFields::boolean(json, "enabledGeneralInfo");
  s.enabledTopPagesForPeriod = JsonFields::boolean(json, "enabledTopPagesForPeriod");
  s.enabledAllSessionsForPeriod = JsonFields::boolean(json, "enabledAllSessionsForPeriod");
  return s;
}

Json VantixSettings::toJson() const {
  Json j = Json::object();
  j["periodInDays"] = JsonFields::s(periodInDays);
  j["sessionsLimit"] = JsonFields::s(sessionsLimit);
  j["enabledGeneralInfo"] = enabledGeneralInfo;
  j["enabledTopPagesForPeriod"] = enabledTopPagesForPeriod;
  j["enabledAllSessionsForPeriod"] = enabledAllSessionsForPeriod;
  return j;
}

VantixSettings VantixSettings::copyWith(const Changes& c) const {
  VantixSettings s = *this;
  if (c.periodInDays) s.periodInDays = *c.periodInDays;
  if (c.sessionsLimit) s.sessionsLimit = *c.sessionsLimit;
  if (c.enabledGeneralInfo) s.enabledGeneralInfo = *c.enabledGeneralInfo;
  if (c.enabledTopPagesForPeriod) s.enabledTopPagesForPeriod = *c.enabledTopPagesForPeriod;
  if (c.enabledAllSessionsForPeriod) s.enabledAllSessionsForPeriod = *c.enabledAllSessionsForPeriod;
  return s;
}
