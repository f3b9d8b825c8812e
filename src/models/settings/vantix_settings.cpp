/*
 * Reads, writes and copies the visitor-insight section. Reading starts from a record that holds
 * the defaults and lets the lenient readers replace its values one by one, so a bad key costs only
 * itself. Writing puts out all five keys, and copying touches only the values given.
 */
#include "models/settings/vantix_settings.h"

#include "models/settings/lenient_fields.h"

VantixSettings VantixSettings::fromJson(const Json& json) {
  JsonFields::object(json, "vantixSettings");
  // A key that is missing or of another type (another client version's
  // record) takes its own default; the other keys and sections stand.
  VantixSettings s;
  // For example {"periodInDays": 30, "sessionsLimit": "20", "enabledGeneralInfo": "no"} gives "7",
  // "20" and true, since a number is not a text and a text is not a flag.
  s.periodInDays = lenient_fields::text(json, "periodInDays", s.periodInDays);
  s.sessionsLimit = lenient_fields::text(json, "sessionsLimit", s.sessionsLimit);
  s.enabledGeneralInfo = lenient_fields::boolean(json, "enabledGeneralInfo", s.enabledGeneralInfo);
  s.enabledTopPagesForPeriod = lenient_fields::boolean(json, "enabledTopPagesForPeriod", s.enabledTopPagesForPeriod);
  s.enabledAllSessionsForPeriod = lenient_fields::boolean(json, "enabledAllSessionsForPeriod", s.enabledAllSessionsForPeriod);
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

// A given false turns a part off; only an absent change leaves it.
VantixSettings VantixSettings::copyWith(const Changes& c) const {
  VantixSettings s = *this;
  if (c.periodInDays) s.periodInDays = *c.periodInDays;
  if (c.sessionsLimit) s.sessionsLimit = *c.sessionsLimit;
  if (c.enabledGeneralInfo) s.enabledGeneralInfo = *c.enabledGeneralInfo;
  if (c.enabledTopPagesForPeriod) s.enabledTopPagesForPeriod = *c.enabledTopPagesForPeriod;
  if (c.enabledAllSessionsForPeriod) s.enabledAllSessionsForPeriod = *c.enabledAllSessionsForPeriod;
  return s;
}
