#pragma once
// The signed-in user's access to the mini-CRM, kept in the user record.
#include <QString>

#include "models/json_fields.h"

struct MiniCrmAccess {
  QString token;
  QString expired;

  static MiniCrmAccess fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const MiniCrmAccess&) const = default;
};
