/*
 * Carries user actions on the VoIP page as immutable value objects for the bloc. Each concrete
 * event offers fromVariant(), which builds a shared const event from a loose key-value map, and
 * those with data list it in props() for the value base.
 */
#pragma once
// Events of the VoIP settings page.
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"

struct VoIPSettingsEvent : AbstractEvent {};

struct VoIPSettingsUpdateDeclineInboundEvent : bloc::ValueOf<VoIPSettingsUpdateDeclineInboundEvent, VoIPSettingsEvent> {
  explicit VoIPSettingsUpdateDeclineInboundEvent(bool v) : declineInbound(v) {}
  // Part of props(), so a later field has to be added to the tie as well.
  bool declineInbound;
  auto props() const { return std::tie(declineInbound); }
  // {declineInbound}
  static std::shared_ptr<const VoIPSettingsUpdateDeclineInboundEvent> fromVariant(const QVariantMap& f) {
    // A missing key gives an invalid QVariant, which reads as false.
    return std::make_shared<VoIPSettingsUpdateDeclineInboundEvent>(f.value(QStringLiteral("declineInbound")).toBool());
  }
};

struct VoIPSettingsUpdateUserSTUNServerEvent : bloc::ValueOf<VoIPSettingsUpdateUserSTUNServerEvent, VoIPSettingsEvent> {
  explicit VoIPSettingsUpdateUserSTUNServerEvent(QString t) : text(std::move(t)) {}
  QString text;
  auto props() const { return std::tie(text); }
  // {text}
  static std::shared_ptr<const VoIPSettingsUpdateUserSTUNServerEvent> fromVariant(const QVariantMap& f) {
    // A missing key reads as empty text, just like a cleared input.
    return std::make_shared<VoIPSettingsUpdateUserSTUNServerEvent>(f.value(QStringLiteral("text")).toString());
  }
};

struct ResetUserSTUNServerFormEvent : bloc::ValueOf<ResetUserSTUNServerFormEvent, VoIPSettingsEvent> {
  static std::shared_ptr<const ResetUserSTUNServerFormEvent> fromVariant(const QVariantMap&) {
    return std::make_shared<ResetUserSTUNServerFormEvent>();
  }
};
