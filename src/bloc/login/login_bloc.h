#pragma once
// The sign-in screen's state machine: the user-name and password form, the
// password and Google sign-ins, the project accounts they answer, and the
// authorisation of the SIP login the user picks (which signs the user in).
#include <memory>

#include "app/desktop_sleep_helper.h"
#include "app/app_deep_linking.h"
#include "bloc/bloc/abstract_lifecycle_bloc.h"
#include "bloc/login/login_event.h"
#include "bloc/login/login_state.h"

class AuthenticationRepository;

class LoginBloc : public AbstractLifecycleBloc<LoginEvent, LoginState> {
 public:
  explicit LoginBloc(AuthenticationRepository& repository, QObject* parent = nullptr);
  void close() override;

  // Makes "LoginBloc" available to BlocProvider over the repository list.
  static void registerFactory();

 private:
  QCoro::Task<> _onUsernameChanged(std::shared_ptr<const LoginUsernameChanged> e, Emitter emitter);
  QCoro::Task<> _onPasswordChanged(std::shared_ptr<const LoginPasswordChanged> e, Emitter emitter);
  QCoro::Task<> _onSubmitted(std::shared_ptr<const LoginSubmitted> e, Emitter emitter);
  QCoro::Task<> _loginAccountSelectChanged(std::shared_ptr<const LoginAccountSelectChanged> e, Emitter emitter);
  QCoro::Task<> _loginAccountSelectSubmit(std::shared_ptr<const LoginAccountSelectSubmit> e, Emitter emitter);
  QCoro::Task<> _loginReset(std::shared_ptr<const LoginReset> e, Emitter emitter);
  QCoro::Task<> _googleSignInLogin(std::shared_ptr<const GoogleSignInLogin> e, Emitter emitter);
  QCoro::Task<> _appleSignInLogin(std::shared_ptr<const AppleSignInLogin> e, Emitter emitter);
  QCoro::Task<> _requestToGoogleSignIn(std::shared_ptr<const RequestToGoogleSignIn> e, Emitter emitter);
  QCoro::Task<> _requestToAppleSignIn(std::shared_ptr<const RequestToAppleSignIn> e, Emitter emitter);
  QCoro::Task<> _socialNetworkLoginAccountSelectSubmit(std::shared_ptr<const SocialNetworkLoginAccountSelectSubmit> e,
                                                       Emitter emitter);

  // The second step of a social sign-in: the state's code (or identifier) and nonce.
  QCoro::Task<> socialLogin(const QString& name, LoginType loginType, bool withHandler, Emitter emitter);
  // Authorises the chosen SIP login; `social` picks the login and password of a social sign-in.
  QCoro::Task<> authorizeChoice(const QString& name, LoginType loginType, bool social, Emitter emitter);
  void failed(const QString& name, const Emitter& emitter);
  void unregisterOauthHandler();

  AuthenticationRepository& _authenticationRepository;
  std::shared_ptr<OAuthHandler> _oauthHandler;
  QString _oauthNonce;  // the nonce of the latest Google request; the callback answers with it
  std::unique_ptr<DesktopSleepHelper> _sleepHelper;
};
