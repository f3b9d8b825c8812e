/*
 * Holds four plain values whose initialisers are the defaults, and a set of optional changes for
 * copying a record with some values replaced.
 */
#pragma once
// The application section: window flag, interface language and last window size.
#include <QString>

#include <optional>

#include "models/json_fields.h"

struct ApplicationSettings {
  bool alwaysOnTop = true;
  QString lang = QStringLiteral("en");
  double appWidth = 400;
  double appHeight = 710;

  // An absent optional leaves the value as it is, which keeps "no change" apart from false or 0.
  struct Changes {
    std::optional<bool> alwaysOnTop;
    std::optional<QString> lang;
    std::optional<double> appWidth;
    std::optional<double> appHeight;
  };

  static ApplicationSettings defaultState() { return {}; }
  static ApplicationSettings fromJson(const Json& json);
  Json toJson() const;
  ApplicationSettings copyWith(const Changes& c) const;
  bool operator==(const ApplicationSettings&) const = default;
};
