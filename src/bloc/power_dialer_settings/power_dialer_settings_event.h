/*
 * Each event carries the new value of one setting, and its handler writes that value through to
 * the stored settings. fromVariant() builds an event from a map with the key "value", for callers
 * that do not construct the type themselves.
 */
#pragma once
// Events of the power-dialer settings page: its two drop-downs and its check box.
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"

struct PowerDialerSettingsEvent : AbstractEvent {};

struct PowerDialerSettingsUpdateTimeoutBetweenCallsEvent
    : bloc::ValueOf<PowerDialerSettingsUpdateTimeoutBetweenCallsEvent, PowerDialerSettingsEvent> {
  explicit PowerDialerSettingsUpdateTimeoutBetweenCallsEvent(QString v) : value(std::move(v)) {}
  QString value;
  auto props() const { return std::tie(value); }
  // {value}
  static std::shared_ptr<const PowerDialerSettingsUpdateTimeoutBetweenCallsEvent> fromVariant(const QVariantMap& f) {
    // A map without the key gives an invalid QVariant, which converts to an empty string; no check
    // stops it here.
    return std::make_shared<PowerDialerSettingsUpdateTimeoutBetweenCallsEvent>(f.value(QStringLiteral("value")).toString());
  }
};

struct PowerDialerSettingsUpdateDialingDurationEvent
    : bloc::ValueOf<PowerDialerSettingsUpdateDialingDurationEvent, PowerDialerSettingsEvent> {
  explicit PowerDialerSettingsUpdateDialingDurationEvent(QString v) : value(std::move(v)) {}
  QString value;
  auto props() const { return std::tie(value); }
  // {value}
  static std::shared_ptr<const PowerDialerSettingsUpdateDialingDurationEvent> fromVariant(const QVariantMap& f) {
    // Converted as text like the pause, so a number in the map arrives in its decimal form, 30 as
    // "30".
    return std::make_shared<PowerDialerSettingsUpdateDialingDurationEvent>(f.value(QStringLiteral("value")).toString());
  }
};

struct PowerDialerSettingsUpdateIsPriorityEvent
    : bloc::ValueOf<PowerDialerSettingsUpdateIsPriorityEvent, PowerDialerSettingsEvent> {
  explicit PowerDialerSettingsUpdateIsPriorityEvent(bool v) : value(v) {}
  bool value;
  auto props() const { return std::tie(value); }
  // {value}
  static std::shared_ptr<const PowerDialerSettingsUpdateIsPriorityEvent> fromVariant(const QVariantMap& f) {
    // A missing key reads as false. A text value is converted by Qt's rules: empty, "0" and
    // "false" give false, other texts true.
    return std::make_shared<PowerDialerSettingsUpdateIsPriorityEvent>(f.value(QStringLiteral("value")).toBool());
  }
};
