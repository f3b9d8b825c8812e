/*
 * Reads, writes and copies a single flag that falls back to true.
 */
#include "models/settings/media_settings.h"

MediaSettings MediaSettings::fromJson(const Json& json) {
  JsonFields::object(json, "mediaSettings");
  return MediaSettings{JsonFields::booleanOr(json, "allowCellular", true)};
}

Json MediaSettings::toJson() const {
  Json j = Json::object();
  j["allowCellular"] = allowCellular;
  return j;
}

// Tests whether a value was given, so false is applied too.
MediaSettings MediaSettings::copyWith(std::optional<bool> value) const {
  return MediaSettings{value ? *value : allowCellular};
}
