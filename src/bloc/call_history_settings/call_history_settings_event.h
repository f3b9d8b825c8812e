/*
 * Carries single edits from the page as text. fromVariant() builds an event from a map's "value"
 * entry, and the settings state machine takes the text from there as it is.
 */
#pragma once
// Events of the call-history settings page, each with one new value.
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"

struct CallHistorySettingsEvent : AbstractEvent {};

struct CallHistorySettingsUpdatePeriodInDaysEvent
    : bloc::ValueOf<CallHistorySettingsUpdatePeriodInDaysEvent, CallHistorySettingsEvent> {
  // explicit keeps a bare string from turning into an event unasked, since both events here take
  // the same argument.
  explicit CallHistorySettingsUpdatePeriodInDaysEvent(QString v) : value(std::move(v)) {}
  QString value;
  auto props() const { return std::tie(value); }
  // {value}
  static std::shared_ptr<const CallHistorySettingsUpdatePeriodInDaysEvent> fromVariant(const QVariantMap& f) {
    // A map without "value" gives an empty string, not an error. A number is turned into text, so
    // 14 arrives as "14".
    return std::make_shared<CallHistorySettingsUpdatePeriodInDaysEvent>(f.value(QStringLiteral("value")).toString());
  }
};

struct CallHistorySettingsUpdateCallsLimitEvent
    : bloc::ValueOf<CallHistorySettingsUpdateCallsLimitEvent, CallHistorySettingsEvent> {
  explicit CallHistorySettingsUpdateCallsLimitEvent(QString v) : value(std::move(v)) {}
  QString value;
  auto props() const { return std::tie(value); }
  // {value}
  static std::shared_ptr<const CallHistorySettingsUpdateCallsLimitEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<CallHistorySettingsUpdateCallsLimitEvent>(f.value(QStringLiteral("value")).toString());
  }
};
