/*
 * Reads the dialer section with a default for every absent key, and writes all three keys back.
 */
#include "models/settings/power_dialer_settings.h"

namespace {
QString textOr(const Json& json, const char* key, const QString& fallback) {
  return JsonFields::isAbsent(json, key) ? fallback : JsonFields::text(json, key);
}
}  // namespace

PowerDialerSettings PowerDialerSettings::fromJson(const Json& json) {
  JsonFields::object(json, "powerDialerSettings");
  PowerDialerSettings s;
  // The new record supplies the fallbacks, so {"dialingDuration": "45"} gives "60", "45" and
  // false, and an empty object gives the full defaults.
  s.timeoutBetweenCalls = textOr(json, "timeoutBetweenCalls", s.timeoutBetweenCalls);
  s.dialingDuration = textOr(json, "dialingDuration", s.dialingDuration);
  s.isPriority = JsonFields::booleanOr(json, "isPriority", s.isPriority);
  return s;
}

Json PowerDialerSettings::toJson() const {
  Json j = Json::object();
  j["timeoutBetweenCalls"] = JsonFields::s(timeoutBetweenCalls);
  j["dialingDuration"] = JsonFields::s(dialingDuration);
  j["isPriority"] = isPriority;
  return j;
}
