/*
 * Carries what AuthenticationBloc handles: a status reported by the repository, a request to sign
 * out and a request to renew the stored sign-in.
 */
#pragma once
#include "bloc/bloc/abstract_state.h"
#include "models/authentication_status.h"

struct AuthenticationEvent : AbstractEvent {};

struct AuthenticationStatusChanged : bloc::ValueOf<AuthenticationStatusChanged, AuthenticationEvent> {
  explicit AuthenticationStatusChanged(AuthenticationStatus s) : status(s) {}
  AuthenticationStatus status;
  auto props() const { return std::tie(status); }
};

struct AuthenticationLogoutRequested : bloc::ValueOf<AuthenticationLogoutRequested, AuthenticationEvent> {
  /* The map is ignored, as a sign-out takes no arguments. */
  static std::shared_ptr<const AuthenticationLogoutRequested> fromVariant(const QVariantMap&) {
    return std::make_shared<AuthenticationLogoutRequested>();
  }
};

struct AuthenticationRefreshUser : bloc::ValueOf<AuthenticationRefreshUser, AuthenticationEvent> {};
