/*
 * Reads the two texts leniently, writes both back, and copies the section with chosen values
 * replaced.
 */
#include "models/settings/call_history_settings.h"

#include "models/settings/lenient_fields.h"

CallHistorySettings CallHistorySettings::fromJson(const Json& json) {
  JsonFields::object(json, "callHistorySettings");
  // A key that is missing or of another type takes its own default.
  CallHistorySettings s;
  // The fresh record's own value is the fallback, so {"periodInDays": 14, "callsLimit": "50"}
  // reads as "7" and "50": the number 14 is not a text.
  s.periodInDays = lenient_fields::text(json, "periodInDays", s.periodInDays);
  s.callsLimit = lenient_fields::text(json, "callsLimit", s.callsLimit);
  return s;
}

Json CallHistorySettings::toJson() const {
  Json j = Json::object();
  j["periodInDays"] = JsonFields::s(periodInDays);
  j["callsLimit"] = JsonFields::s(callsLimit);
  return j;
}

CallHistorySettings CallHistorySettings::copyWith(const Changes& c) const {
  CallHistorySettings s = *this;
  if (c.periodInDays) s.periodInDays = *c.periodInDays;
  if (c.callsLimit) s.callsLimit = *c.callsLimit;
  return s;
}
