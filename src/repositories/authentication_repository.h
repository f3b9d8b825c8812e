#pragma once
// The signed-in state: SIP accounts of a login, authorisation of the chosen
// SIP login, the silent re-login, sign-out, the Google sign-in page, and the
// one status stream the authentication state machine follows.
#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "base/stream.h"
#include "data_providers/authentication_api_data_provider.h"
#include "data_providers/google_sign_in_data_provider.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "models/authentication_status.h"

class AuthenticationRepository {
 public:
  using StatusListener = std::function<void(const AuthenticationStatus&)>;

  AuthenticationRepository(std::shared_ptr<AuthenticationAPIDataProvider> api,
                           std::shared_ptr<SettingsDataProvider> settings, std::shared_ptr<UserDataProvider> user,
                           std::shared_ptr<GoogleSignInDataProvider> google);

  // Listens to the status stream (once): `authenticated` comes first when a
  // user is stored; without one the stored state is signed out.
  void checkUser(StatusListener listener);

  // The sorted accounts of a login; resets the stored settings on success.
  QCoro::Task<QList<Account>> login(QString username, QString password, LoginType loginType);
  QCoro::Task<QString> authSips(QString username, QString password, QStringList sips, LoginType loginType,
                                qint64 projectId, std::optional<QString> lumoId);
  // Stores the account's settings, the accounts and the user, then signals `authenticated`.
  void authorization(const User& user, const QList<Account>& accounts);
  QCoro::Task<> refreshUser();
  QCoro::Task<> logout(bool conflictLogout = false);
  // Opens the Google sign-in page; a code link is then expected for a while.
  bool requestToGoogleSignIn(const GoogleSignInArgs& args);
  // The hook the deep-link service calls with the code of a "zavotel-oauth"
  // link: true when a sign-in the user started was waiting for it.
  bool acceptOAuthCode(const QString& code);
  void dispose();

 private:
  void storeAccount(const Account& account, const QList<Account>& accounts, bool keepDebugSettings = false);
  bool applyRelogin(const User& stored, const QList<Account>& accounts);

  std::shared_ptr<AuthenticationAPIDataProvider> _api;
  std::shared_ptr<SettingsDataProvider> _settings;
  std::shared_ptr<UserDataProvider> _user;
  std::shared_ptr<GoogleSignInDataProvider> _google;
  vx::SingleSubscriptionStream<AuthenticationStatus> _status;
};
