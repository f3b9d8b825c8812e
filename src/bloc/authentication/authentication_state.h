#pragma once
#include <QObject>

#include "bloc/bloc/abstract_state.h"
#include "models/authentication_status.h"

struct AuthenticationState : bloc::ValueOf<AuthenticationState, AbstractState> {
  Q_GADGET
  // The status by name ("authenticated", ...), as the root view routes by it.
  Q_PROPERTY(QString status READ statusName)

 public:
  AuthenticationState() = default;
  explicit AuthenticationState(AuthenticationStatus s) : status(s) {}
  AuthenticationStatus status = AuthenticationStatus::unknown;
  QString statusName() const { return authenticationStatusName(status); }
  auto props() const { return std::tie(status); }
};
