/*
 * Keeps five values with their defaults and a matching set of optional changes. fromJson takes its
 * fallbacks from these initialisers, so editing one here also changes how records lacking that key
 * are read.
 */
#pragma once
// The visitor-insight section: period, sessions limit and the three panel parts.
#include <QString>

#include <optional>

#include "models/json_fields.h"

struct VantixSettings {
  QString periodInDays = QStringLiteral("7");
  QString sessionsLimit = QStringLiteral("10");
  bool enabledGeneralInfo = true;
  bool enabledTopPagesForPeriod = true;
  bool enabledAllSessionsForPeriod = true;

  // An absent optional means no change, so false can be told from "not given".
  struct Changes {
    std::optional<QString> periodInDays;
    std::optional<QString> sessionsLimit;
    std::optional<bool> enabledGeneralInfo;
    std::optional<bool> enabledTopPagesForPeriod;
    std::optional<bool> enabledAllSessionsForPeriod;
  };

  static VantixSettings defaultState() { return {}; }
  static VantixSettings fromJson(const Json& json);
  Json toJson() const;
  VantixSettings copyWith(const Changes& c) const;
  bool operator==(const VantixSettings&) const = default;
};
