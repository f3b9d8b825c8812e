#pragma once
// The call-history section: how many days back and how many calls per list.
#include <QString>

#include <optional>

#include "models/json_fields.h"

struct CallHistorySettings {
  QString periodInDays = QStringLiteral("7");
  QString callsLimit = QStringLiteral("25");

  struct Changes {
    std::optional<QString> periodInDays;
    std::optional<QString> callsLimit;
  };

  static CallHistorySettings defaultState() { return {}; }
  static CallHistorySettings fromJson(const Json& json);
  Json toJson() const;
  CallHistorySettings copyWith(const Changes& c) const;
  bool operator==(const CallHistorySettings&) const = default;
};
