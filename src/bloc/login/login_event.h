/*
 * Defines the messages that move the sign-in state machine. Events with data carry it as plain
 * fields listed in props(); those without data act on what the login state already holds, which is
 * why an input or account choice must be sent before its submit. fromVariant builds an event from
 * a map of named values, and it is absent from the events that are not registered by name.
 */
#pragma once
// Events of the sign-in screen; the ones the screen sends are addable by name.
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"
#include "bloc/login/login_state.h"
#include "models/user.h"

struct LoginEvent : AbstractEvent {};

struct LoginUsernameChanged : bloc::ValueOf<LoginUsernameChanged, LoginEvent> {
  explicit LoginUsernameChanged(QString u) : username(std::move(u)) {}
  QString username;
  auto props() const { return std::tie(username); }
  static std::shared_ptr<const LoginUsernameChanged> fromVariant(const QVariantMap& f) {
    // A missing key gives an empty string, so the event is still created and the input becomes
    // empty.
    return std::make_shared<LoginUsernameChanged>(f.value(QStringLiteral("username")).toString());
  }
};

struct LoginPasswordChanged : bloc::ValueOf<LoginPasswordChanged, LoginEvent> {
  explicit LoginPasswordChanged(QString p) : password(std::move(p)) {}
  QString password;
  auto props() const { return std::tie(password); }
  static std::shared_ptr<const LoginPasswordChanged> fromVariant(const QVariantMap& f) {
    return std::make_shared<LoginPasswordChanged>(f.value(QStringLiteral("password")).toString());
  }
};

struct LoginSubmitted : bloc::ValueOf<LoginSubmitted, LoginEvent> {
  static std::shared_ptr<const LoginSubmitted> fromVariant(const QVariantMap&) {
    return std::make_shared<LoginSubmitted>();
  }
};

struct LoginAccountSelectChanged : bloc::ValueOf<LoginAccountSelectChanged, LoginEvent> {
  explicit LoginAccountSelectChanged(LoginAccountOption o) : loginAccountOption(std::move(o)) {}
  LoginAccountOption loginAccountOption;
  auto props() const { return std::tie(loginAccountOption); }
  // {projectId, sip}
  static std::shared_ptr<const LoginAccountSelectChanged> fromVariant(const QVariantMap& f) {
    // A missing or non-numeric projectId becomes 0: {projectId: "abc", sip: "101"} gives the
    // option (0, "101"). Nothing is checked here; authorizeChoice rejects an id that matches no
    // account.
    return std::make_shared<LoginAccountSelectChanged>(LoginAccountOption(
        f.value(QStringLiteral("projectId")).toLongLong(), f.value(QStringLiteral("sip")).toString()));
  }
};

struct LoginAccountSelectSubmit : bloc::ValueOf<LoginAccountSelectSubmit, LoginEvent> {
  static std::shared_ptr<const LoginAccountSelectSubmit> fromVariant(const QVariantMap&) {
    return std::make_shared<LoginAccountSelectSubmit>();
  }
};

struct LoginReset : bloc::ValueOf<LoginReset, LoginEvent> {
  static std::shared_ptr<const LoginReset> fromVariant(const QVariantMap&) { return std::make_shared<LoginReset>(); }
};

// Without fromVariant this is added from C++: the Google callback sends it after storing the code
// and nonce.
struct GoogleSignInLogin : bloc::ValueOf<GoogleSignInLogin, LoginEvent> {};
struct AppleSignInLogin : bloc::ValueOf<AppleSignInLogin, LoginEvent> {};

struct RequestToGoogleSignIn : bloc::ValueOf<RequestToGoogleSignIn, LoginEvent> {
  static std::shared_ptr<const RequestToGoogleSignIn> fromVariant(const QVariantMap&) {
    return std::make_shared<RequestToGoogleSignIn>();
  }
};

struct RequestToAppleSignIn : bloc::ValueOf<RequestToAppleSignIn, LoginEvent> {};

struct SocialNetworkLoginAccountSelectSubmit : bloc::ValueOf<SocialNetworkLoginAccountSelectSubmit, LoginEvent> {
  explicit SocialNetworkLoginAccountSelectSubmit(LoginType t) : loginType(t) {}
  LoginType loginType;
  auto props() const { return std::tie(loginType); }
  // {loginType: "googleOauth" | "appleOauth" | "credentials"}
  static std::shared_ptr<const SocialNetworkLoginAccountSelectSubmit> fromVariant(const QVariantMap& f) {
    // An absent or unrecognised name falls back to googleOauth, so an empty map yields a Google
    // submit and not an error.
    return std::make_shared<SocialNetworkLoginAccountSelectSubmit>(
        loginTypeFromName(f.value(QStringLiteral("loginType")).toString()).value_or(LoginType::googleOauth));
  }
};
