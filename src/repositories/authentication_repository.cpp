/*
 * Moves the application between signed in and signed out and reports it on one status stream. A
 * sign-in takes three steps: login() fetches the accounts, authSips() obtains the SIP password,
 * and authorization() stores the chosen account and signals it. refreshUser() repeats the login
 * with the stored credentials and, on success, rewrites the stored records without a signal.
 * logout() clears both stores and signals the end. The stored user record decides whether anyone
 * is signed in, so it is read anew where an await may have changed it.
 */
#include "repositories/authentication_repository.h"

#include <stdexcept>

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "app/app_window_manager.h"
#include "app/oauth_sign_in_gate.h"
#include "base/async.h"
#include "models/settings/settings.h"

AuthenticationRepository::AuthenticationRepository(std::shared_ptr<AuthenticationAPIDataProvider> api,
                                                   std::shared_ptr<SettingsDataProvider> settings,
                                                   std::shared_ptr<UserDataProvider> user,
                                                   std::shared_ptr<GoogleSignInDataProvider> google)
    : _api(std::move(api)), _settings(std::move(settings)), _user(std::move(user)), _google(std::move(google)) {}

void AuthenticationRepository::checkUser(StatusListener listener) {
  // Subscribes before any status is added, so the listener is in place for the first one.
  _status.listen(std::move(listener));
  if (_user->getUser()) {
    _status.add(AuthenticationStatus::authenticated);
  } else {
    AppLogs::d(this, QStringLiteral("checkUser: status logout user:"));
    // Runs detached because this method is no coroutine. Without a stored user, logout() skips the
    // service call but still clears both stores and signals.
    vx::detach(logout(), QStringLiteral("checkUser"));
  }
}

QCoro::Task<QList<Account>> AuthenticationRepository::login(QString username, QString password, LoginType loginType) {
  try {
    QList<Account> accounts = co_await _api->login(username, password, loginType);
    // Runs only after the login succeeded, so a refused one leaves the stored settings alone.
    _settings->setDefaultSettings();
    co_return accounts;
  } catch (...) {
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<QString> AuthenticationRepository::authSips(QString username, QString password, QStringList sips,
                                                        LoginType loginType, qint64 projectId,
                                                        std::optional<QString> lumoId) {
  QString zvxPassword = co_await _api->authSips(username, password, sips, loginType, projectId, lumoId);
  co_return zvxPassword;
}

// Starts from the settings that came with the account, replaces the debug settings and the account
// list, then writes once. authorization() lets the debug settings fall back to their defaults;
// applyRelogin() asks to keep the stored ones.
void AuthenticationRepository::storeAccount(const Account& account, const QList<Account>& accounts,
                                            bool keepDebugSettings) {
  Settings settings = account.settings();
  // A copy from the service never brings a registration-server override (older clients sent theirs);
  // the one set on this computer stays until the user clears it, signs out or signs in anew.
  settings.debugSettings = DebugSettings::defaultState();
  if (keepDebugSettings) {
    if (const auto kept = _settings->getSettings()) settings.debugSettings = kept->debugSettings;
  }
  settings.accountsSettings = settings.accountsSettings.copyWith(accounts);
  _settings->setSettings(settings);
}

void AuthenticationRepository::authorization(const User& user, const QList<Account>& accounts) {
  const Account* chosen = nullptr;
  for (const auto& a : accounts) {
    if (a.id == user.id) {
      chosen = &a;
      break;
    }
  }
  // Thrown before anything is written, so both stores and the status stay as they were.
  if (!chosen) throw std::runtime_error("authorization: no account of the user's project");
  storeAccount(*chosen, accounts);
  _user->setUser(user);
  // Signalled last, so a listener that reads the stores finds the new settings and user.
  _status.add(AuthenticationStatus::authenticated);
}

namespace {
// Which login the stored user signs in again with.
QString reloginName(const User& user) {
  // A Google user with userId 42 signs in again as "42"; an Apple user does so only when no social
  // network id is stored.
  switch (user.loginType) {
    case LoginType::credentials:
      return user.username;
    case LoginType::appleOauth:
      return user.userSocialNetworkId.value_or(QString::number(user.userId));
    case LoginType::googleOauth:
      return QString::number(user.userId);
  }
  return user.username;
}
}  // namespace

// The answer of a re-login: the project's account and settings, then the user
// record rebuilt from it. Answers false when the user went away meanwhile.
bool AuthenticationRepository::applyRelogin(const User& stored, const QList<Account>& accounts) {
  const Account* mine = nullptr;
  for (const auto& a : accounts) {
    if (a.id == stored.id) {
      mine = &a;
      break;
    }
  }
  if (!mine) throw std::runtime_error("refreshUser: the answer has no account of the user's project");
  storeAccount(*mine, accounts, true);
  // Read again because the user may have signed out during the request. The settings are already
  // written by then; refreshUser() answers the false with a logout() that clears them.
  const auto again = _user->getUser();
  if (!again) return false;
  // The client's own fields come from the fresh record, so a status changed during the request
  // survives. The mini CRM access is dropped.
  _user->setUser(User::fromAccount(*mine, again->appStatus, again->username, again->password, again->zvxPassword,
                                   again->zvxSip, again->dndUntil, std::nullopt, again->loginType));
  return true;
}

QCoro::Task<> AuthenticationRepository::refreshUser() {
  const std::optional<User> stored = _user->getUser();
  if (!stored) {
    AppLogs::d(this, QStringLiteral("refreshUser: status logout user:"));
    vx::detach(logout(), QStringLiteral("refreshUser"));
    co_return;
  }
  // C++ allows no co_await inside a catch block, so the failure is kept here and dealt with after
  // the try.
  std::exception_ptr failure;
  bool refused = false;
  bool gone = false;
  try {
    const QList<Account> accounts = co_await _api->login(reloginName(*stored), stored->password, stored->loginType);
    gone = !applyRelogin(*stored, accounts);
    if (!gone) co_return;
    // Caught by the general handler just below, so this case is logged and rethrown like other
    // failures.
    throw std::runtime_error("refreshUser: the user was signed out meanwhile");
  } catch (const ErrorResponse&) {
    // Only an error response counts as a refusal; after a failure such as a lost connection the
    // user stays signed in.
    refused = true;
    failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  AppLogs::e(this, QStringLiteral("refreshUser"), vx::errorText(failure));
  if (gone) vx::detach(logout(), QStringLiteral("refreshUser"));
  // The service refused the stored login: sign out (a failing sign-out is reported instead).
  if (refused) co_await logout();
  ApiException::rethrow(failure);
}

QCoro::Task<> AuthenticationRepository::logout(bool conflictLogout) {
  if (const auto user = _user->getUser()) {
    QStringList sips;  // not a braced list: g++ 12 cannot keep one across co_await
    sips.append(user->zvxSip);
    // Comes before the clearing because it needs the stored user. If it throws, nothing is cleared
    // and no status is sent; an answer of false is only logged.
    const bool done = co_await _api->logout(sips, user->id);
    AppLogs::d(this, QStringLiteral("logout: logout:") + (done ? QStringLiteral("true") : QStringLiteral("false")));
  }
  _user->clear();
  _settings->clear();
  _status.add(conflictLogout ? AuthenticationStatus::conflictUnauthenticated : AuthenticationStatus::unauthenticated);
  appWindowManager().setPreventClose(false);
}

bool AuthenticationRepository::requestToGoogleSignIn(const GoogleSignInArgs& args) {
  const bool opened = _google->requestToGoogleSignIn(args);
  // Waiting for a code starts only once the page has opened, so a failed request does not begin a
  // wait.
  if (opened) OAuthSignInGate::instance().begin();
  return opened;
}

bool AuthenticationRepository::acceptOAuthCode(const QString& code) { return OAuthSignInGate::instance().accept(code); }

void AuthenticationRepository::dispose() { _status.close(); }
