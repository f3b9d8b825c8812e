#pragma once
// The debug section: a registration server that replaces the account's one
// (the empty text keeps the account's).
#include <QString>

#include <optional>

#include "models/json_fields.h"

struct DebugSettings {
  QString registrationServer;

  static DebugSettings defaultState() { return {}; }
  static DebugSettings fromJson(const Json& json);
  Json toJson() const;
  DebugSettings copyWith(std::optional<QString> registrationServer) const;
  bool operator==(const DebugSettings&) const = default;
};
