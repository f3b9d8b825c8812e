/*
 * Carries one new value per settings change: a string for the period and the sessions limit, a
 * bool for the three switches. The concrete events add nothing but their type, by which the bloc
 * picks the handler; the value, its props and the building from a map come from the shared
 * template.
 */
#pragma once
// Events of the visitor-insight settings page, each with one new value.
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"

struct VantixSettingsEvent : AbstractEvent {};

// Self is the concrete event, so fromVariant can return that very type.
template <class Self, class V>
struct VantixSettingsValueEvent : bloc::ValueOf<Self, VantixSettingsEvent> {
  explicit VantixSettingsValueEvent(V v) : value(std::move(v)) {}
  V value;
  // The tuple holds references, so it must not outlive the event.
  auto props() const { return std::tie(value); }
  // {value}
  static std::shared_ptr<const Self> fromVariant(const QVariantMap& f) {
    // A missing key gives V's default: false for a bool, an empty string for a QString.
    return std::make_shared<Self>(f.value(QStringLiteral("value")).template value<V>());
  }
};

struct VantixSettingsUpdatePeriodInDaysEvent : VantixSettingsValueEvent<VantixSettingsUpdatePeriodInDaysEvent, QString> {
  using VantixSettingsValueEvent::VantixSettingsValueEvent;
};
struct VantixSettingsUpdateSessionsLimitEvent : VantixSettingsValueEvent<VantixSettingsUpdateSessionsLimitEvent, QString> {
  using VantixSettingsValueEvent::VantixSettingsValueEvent;
};
struct VantixSettingsUpdateGeneralInfoLimitEvent : VantixSettingsValueEvent<VantixSettingsUpdateGeneralInfoLimitEvent, bool> {
  using VantixSettingsValueEvent::VantixSettingsValueEvent;
};
struct VantixSettingsUpdateTopPagesForPeriodEvent : VantixSettingsValueEvent<VantixSettingsUpdateTopPagesForPeriodEvent, bool> {
  using VantixSettingsValueEvent::VantixSettingsValueEvent;
};
struct VantixSettingsUpdateAllSessionsForPeriodEvent
    : VantixSettingsValueEvent<VantixSettingsUpdateAllSessionsForPeriodEvent, bool> {
  using VantixSettingsValueEvent::VantixSettingsValueEvent;
};
