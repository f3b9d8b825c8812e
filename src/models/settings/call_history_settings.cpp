#include "models/settings/call_history_settings.h"

CallHistorySettings CallHistorySettings::fromJson(const Json& json) {
  JsonFields::object(json, "callHistorySettings");
  CallHistorySettings s;
  s.periodInDays = JsonFields::text(json, "periodInDays");
  s.callsLimit = JsonFields::text(json, "callsLimit");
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
