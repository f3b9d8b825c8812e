#pragma once
// The messenger media section: whether downloads may use a mobile network.
#include <optional>

#include "models/json_fields.h"

struct MediaSettings {
  bool allowCellular = true;

  static MediaSettings defaultState() { return {}; }
  // A missing or null "allowCellular" is true; anything else must be a boolean.
  static MediaSettings fromJson(const Json& json);
  Json toJson() const;
  MediaSettings copyWith(std::optional<bool> allowCellular) const;
  bool operator==(const MediaSettings&) const = default;
};
