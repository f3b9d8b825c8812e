#pragma once
// The power-dialer section: pause between calls, ringing limit (whole seconds as
// texts) and whether incoming calls are rejected while the dialer runs.
#include <QString>

#include "models/json_fields.h"

struct PowerDialerSettings {
  QString timeoutBetweenCalls = QStringLiteral("60");
  QString dialingDuration = QStringLiteral("30");
  bool isPriority = false;

  static PowerDialerSettings defaultState() { return {}; }
  // Each missing (or null) key takes its default; a key of another type fails.
  static PowerDialerSettings fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const PowerDialerSettings&) const = default;
};
