/*
 * Reads, writes and copies the application section; a written record holds all four keys.
 */
#include "models/settings/application_settings.h"

ApplicationSettings ApplicationSettings::fromJson(const Json& json) {
  JsonFields::object(json, "applicationSettings");
  ApplicationSettings s;
  s.alwaysOnTop = JsonFields::boolean(json, "alwaysOnTop");
  s.lang = JsonFields::text(json, "lang");
  // These repeat the member defaults 400 and 710 of the header, so both places must change
  // together.
  s.appWidth = JsonFields::realOr(json, "appWidth", 400);
  s.appHeight = JsonFields::realOr(json, "appHeight", 710);
  return s;
}

Json ApplicationSettings::toJson() const {
  Json j = Json::object();
  j["alwaysOnTop"] = alwaysOnTop;
  j["lang"] = JsonFields::s(lang);
  j["appWidth"] = appWidth;
  j["appHeight"] = appHeight;
  return j;
}

// Tests whether a change was given, not its value, so false still switches alwaysOnTop off.
ApplicationSettings ApplicationSettings::copyWith(const Changes& c) const {
  ApplicationSettings s = *this;
  if (c.alwaysOnTop) s.alwaysOnTop = *c.alwaysOnTop;
  if (c.lang) s.lang = *c.lang;
  if (c.appWidth) s.appWidth = *c.appWidth;
  if (c.appHeight) s.appHeight = *c.appHeight;
  return s;
}
