/*
 * Drives sign-in in two steps: a login request answers with project accounts, then authorising one
 * SIP login of a chosen account produces the User handed to the repository. Handlers read the
 * current LoginState and emit changed copies of it; the inputs travel through the state, not
 * through the submit events. A Google sign-in reuses the same two input fields: the deep-link
 * callback puts the code in username and the nonce in password, then starts the login. Failures of
 * the first step return to the form, while failures of the second leave the account list in place.
 */
#include "bloc/login/login_bloc.h"

#include <QPointer>

#include <stdexcept>

#include "api/api_exception.h"
#include "bloc/provider.h"
#include "i18n/i18n.h"
#include "models/google_sign_in_args.h"
#include "repositories/authentication_repository.h"
#include "repositories/repository_list.h"
#include "services/digest_helper.h"

namespace {

using Changes = LoginState::Changes;

// A failure of our own: its text is the message alone, with no technical
// prefix, as the user reads it in the alert.
class PlainException : public std::runtime_error {
 public:
  // toStdString() yields UTF-8 and currentFailureText decodes what() as UTF-8, so translated text
  // outside ASCII survives the round trip.
  explicit PlainException(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The service's sign-in refusals that the user reads in the interface's
// language; a refusal of any other text is shown as the service wrote it.
const QStringList& knownRefusals() {
  // Matching is on the whole text and is case-sensitive, so an entry has to equal the service's
  // wording exactly; the same string then serves as the translation key.
  static const QStringList known{VX_KEY("Wrong login or password"), VX_KEY("Login and password are required"),
                                 VX_KEY("Unknown SIP login"), VX_KEY("The SIP login does not belong to the user"),
                                 VX_KEY("No SIP login to authorise")};
  return known;
}

// The shown text of the failure in flight (call inside catch).
QString currentFailureText() {
  try {
    // A bare throw rethrows the exception being handled. With none in flight it calls
    // std::terminate, hence the rule about calling this inside a catch.
    throw;
  } catch (const ErrorResponse& e) {
    return knownRefusals().contains(e.message()) ? i18n::tr(e.message()) : e.message();
  } catch (const ApiException& e) {
    return e.message();
  } catch (const std::exception& e) {
    // Handlers are tried from top to bottom, so keep this one below the API types: above them it
    // would take any of them that derives from std::exception.
    return QString::fromUtf8(e.what());
  } catch (...) {
    return VX_TR("Unexpected error occurred");
  }
}

// The result points into the caller's list, so it is valid only while that list lives unchanged.
// The first match wins, and an unknown id gives nullptr.
const Account* findAccount(const QList<Account>& accounts, qint64 id) {
  for (const Account& a : accounts)
    if (a.id == id) return &a;
  return nullptr;
}

}  // namespace

LoginBloc::LoginBloc(AuthenticationRepository& repository, QObject* parent)
    : AbstractLifecycleBloc(std::make_shared<LoginState>(), parent), _authenticationRepository(repository) {
  // An event type needs its on<> entry to reach a handler; the namedEvent entries further down are
  // a separate step for events that can be built from a variant map through fromVariant.
  on<LoginUsernameChanged>(&LoginBloc::_onUsernameChanged);
  on<LoginPasswordChanged>(&LoginBloc::_onPasswordChanged);
  on<LoginSubmitted>(&LoginBloc::_onSubmitted);
  on<LoginAccountSelectChanged>(&LoginBloc::_loginAccountSelectChanged);
  on<LoginAccountSelectSubmit>(&LoginBloc::_loginAccountSelectSubmit);
  on<LoginReset>(&LoginBloc::_loginReset);
  on<GoogleSignInLogin>(&LoginBloc::_googleSignInLogin);
  on<AppleSignInLogin>(&LoginBloc::_appleSignInLogin);
  on<RequestToGoogleSignIn>(&LoginBloc::_requestToGoogleSignIn);
  on<RequestToAppleSignIn>(&LoginBloc::_requestToAppleSignIn);
  on<SocialNetworkLoginAccountSelectSubmit>(&LoginBloc::_socialNetworkLoginAccountSelectSubmit);

  namedEvent<LoginUsernameChanged>(QStringLiteral("LoginUsernameChanged"));
  namedEvent<LoginPasswordChanged>(QStringLiteral("LoginPasswordChanged"));
  namedEvent<LoginSubmitted>(QStringLiteral("LoginSubmitted"));
  namedEvent<LoginAccountSelectChanged>(QStringLiteral("LoginAccountSelectChanged"));
  namedEvent<LoginAccountSelectSubmit>(QStringLiteral("LoginAccountSelectSubmit"));
  namedEvent<LoginReset>(QStringLiteral("LoginReset"));
  namedEvent<RequestToGoogleSignIn>(QStringLiteral("RequestToGoogleSignIn"));
  namedEvent<SocialNetworkLoginAccountSelectSubmit>(QStringLiteral("SocialNetworkLoginAccountSelectSubmit"));

  // No callbacks: while the sign-in screen is the last receiver, a terminate
  // notice ends the application at once and sleep and wake do nothing.
  _sleepHelper = std::make_unique<DesktopSleepHelper>();
}

// Has to be called from within a catch block, because both the log call and currentFailureText
// work on the exception in flight. Inputs and accounts keep their values; status goes back to the
// form.
void LoginBloc::failed(const QString& name, const Emitter& emitter) {
  AppLogs::eCurrent(this, name);
  emitter(state()->copyWith(Changes{.status = LoginStatus::form,
                                    .formStatus = FormSubmissionStatus::failure,
                                    .error = std::optional<QString>(currentFailureText())}));
}

QCoro::Task<> LoginBloc::_onUsernameChanged(std::shared_ptr<const LoginUsernameChanged> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onUsernameChanged"));
  // Any edit puts formStatus back to initial, so a failure from the previous attempt no longer
  // marks the form.
  emitter(state()->copyWith(Changes{.status = LoginStatus::form,
                                    .formStatus = FormSubmissionStatus::initial,
                                    .username = Username::dirty(e->username)}));
  // With no co_await in the body, this statement is what makes the function a coroutine.
  co_return;
}

QCoro::Task<> LoginBloc::_onPasswordChanged(std::shared_ptr<const LoginPasswordChanged> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPasswordChanged"));
  emitter(state()->copyWith(Changes{.status = LoginStatus::form,
                                    .formStatus = FormSubmissionStatus::initial,
                                    .password = Password::dirty(e->password)}));
  co_return;
}

QCoro::Task<> LoginBloc::_onSubmitted(std::shared_ptr<const LoginSubmitted>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onSubmitted"));
  const auto s = state();
  // Returns without emitting, so a submit with invalid inputs leaves the state untouched.
  if (s->username.isNotValid() || s->password.isNotValid()) co_return;
  // A sign-in already running (Enter pressed again): a second request would
  // reset the stored settings in parallel with the first.
  if (s->formStatus == FormSubmissionStatus::inProgress) co_return;
  // Emitted before the first suspension, so that a repeated submit meets the inProgress check
  // above.
  emitter(s->copyWith(Changes{.status = LoginStatus::form, .formStatus = FormSubmissionStatus::inProgress}));
  try {
    const QList<Account> accounts = co_await _authenticationRepository.login(
        s->username.value().trimmed(), s->password.value().trimmed(), LoginType::credentials);
    // Built from state() and not from s: the state may have changed during the wait, and copying
    // the old snapshot would undo that. The inner none clears an option picked from an earlier
    // account list.
    emitter(state()->copyWith(Changes{.status = LoginStatus::accounts,
                                      .formStatus = FormSubmissionStatus::success,
                                      .loginType = LoginType::credentials,
                                      .accounts = std::optional<QList<Account>>(accounts),
                                      .loginAccountOption = std::optional<LoginAccountOption>()}));
  } catch (...) {
    failed(QStringLiteral("_onSubmitted"), emitter);
  }
}

QCoro::Task<> LoginBloc::_loginAccountSelectChanged(std::shared_ptr<const LoginAccountSelectChanged> e,
                                                    Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_loginAccountSelectChanged"));
  // Stores the choice alone; no request goes out until one of the submit events calls
  // authorizeChoice.
  emitter(state()->copyWith(Changes{.status = LoginStatus::accounts,
                                    .loginAccountOption = std::optional<LoginAccountOption>(e->loginAccountOption)}));
  co_return;
}

// Both submit handlers end here. The method checks the stored choice against the stored accounts,
// asks for the SIP authorisation, and builds the User from the answer. Success emits nothing,
// since the repository's signal carries the result onward.
QCoro::Task<> LoginBloc::authorizeChoice(const QString& name, LoginType loginType, bool social, Emitter emitter) {
  AppLogs::d(this, name);
  try {
    const auto s = state();
    // The texts of these exceptions are for the log: the catch below shows the user one fixed
    // message instead.
    if (!s->loginAccountOption) throw std::runtime_error("no account option");
    if (!s->accounts) throw std::runtime_error("no account list");
    const LoginAccountOption option = *s->loginAccountOption;
    // Local copies, since the coroutine suspends below and the state may be replaced meanwhile;
    // found also points into this list.
    const QList<Account> accounts = *s->accounts;
    const Account* found = findAccount(accounts, option.projectId);
    if (!found) throw std::runtime_error("no account with the chosen project id");
    const Account account = *found;
    // Trimmed as in the login request, so both steps send the same credentials: " user1 " becomes
    // "user1" in each.
    QString login = s->username.value().trimmed();
    QString password = s->password.value().trimmed();
    if (social) {
      // Checked before the optional is dereferenced, both just below and when the User is built.
      if (!account.userSocialNetworkId) throw std::runtime_error("the account has no social network id");
      // For a social sign-in the state holds a code and nonce, so the account's own ids replace
      // them: userId 42 gives the login "42", with the social network id as password.
      login = QString::number(account.userId);
      password = *account.userSocialNetworkId;
    }
    // A list of one element, the chosen login, as authSips takes a list.
    const QStringList sips(option.sip);
    const QString zvxPassword =
        co_await _authenticationRepository.authSips(login, password, sips, loginType, account.id, account.lumoId);
    // The social branch puts the chosen SIP where the other passes the typed login, and keeps the
    // social network id as the password. zvxPassword is the answer of authSips in both.
    const User user =
        social ? User::fromAccount(account, AppStatus::online, option.sip, *account.userSocialNetworkId, zvxPassword,
                                   option.sip, std::nullopt, std::nullopt, loginType)
               : User::fromAccount(account, AppStatus::online, login, password, zvxPassword, option.sip, std::nullopt,
                                   std::nullopt, LoginType::credentials);
    // Stores the user and signals `authenticated`; the root view takes over from here.
    _authenticationRepository.authorization(user, accounts);
  } catch (...) {
    AppLogs::eCurrent(this, name);
    // status is left out, so the account list stays on screen. Clearing the option means a new
    // choice must arrive before another submit can get past the first check.
    emitter(state()->copyWith(Changes{.formStatus = FormSubmissionStatus::failure,
                                      .error = std::optional<QString>(VX_TR("Please provide correct account")),
                                      .loginAccountOption = std::optional<LoginAccountOption>()}));
  }
}

QCoro::Task<> LoginBloc::_loginAccountSelectSubmit(std::shared_ptr<const LoginAccountSelectSubmit>, Emitter emitter) {
  co_await authorizeChoice(QStringLiteral("_loginAccountSelectSubmit"), LoginType::credentials, false,
                           std::move(emitter));
}

QCoro::Task<> LoginBloc::_socialNetworkLoginAccountSelectSubmit(
    std::shared_ptr<const SocialNetworkLoginAccountSelectSubmit> e, Emitter emitter) {
  co_await authorizeChoice(QStringLiteral("_socialNetworkLoginAccountSelectSubmit"), e->loginType, true,
                           std::move(emitter));
}

QCoro::Task<> LoginBloc::_loginReset(std::shared_ptr<const LoginReset>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_loginReset"));
  // A default state instead of copyWith, so the error, accounts and chosen option are dropped
  // together.
  emitter(LoginState());
  co_return;
}

// On success nothing is emitted here: the flow goes on when the handler's onCode is called with
// the code.
QCoro::Task<> LoginBloc::_requestToGoogleSignIn(std::shared_ptr<const RequestToGoogleSignIn>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_requestToGoogleSignIn"));
  try {
    // Renewed for each request and set before the handler is registered, so a callback finds the
    // nonce that belongs to this request.
    _oauthNonce = getNonce();
    // The handler is made once and reused by later requests. That works because onCode reads
    // _oauthNonce when it is called and does not capture a value.
    if (!_oauthHandler) {
      _oauthHandler = std::make_shared<OAuthHandler>();
      // The handler is shared and may outlive this bloc; the QPointer turns null when the bloc is
      // destroyed, where a captured this would dangle.
      QPointer<LoginBloc> self(this);
      _oauthHandler->onCode = [self](const QString& code) {
        if (!self || self->isClosed()) return;
        const QString nonce = self->_oauthNonce;
        // The order matters: socialLogin takes the code and nonce from the state, so both must be
        // stored before GoogleSignInLogin is added. The check is repeated after each add because
        // handling an event may close or delete the bloc.
        self->add<LoginUsernameChanged>(code);
        if (!self || self->isClosed()) return;
        self->add<LoginPasswordChanged>(nonce);
        if (!self || self->isClosed()) return;
        self->add<GoogleSignInLogin>();
      };
    }
    // Avoids a double registration when the user asks again before a code arrives, and restores
    // one that socialLogin removed.
    if (!appDeepLinking().hasOauthHandler(_oauthHandler)) appDeepLinking().addOauthHandler(_oauthHandler);

    const GoogleSignInArgs args = GoogleSignInArgs::fromStage(_oauthNonce);
    if (args.clientId.isEmpty() || args.redirectUri.isEmpty() || args.scope.isEmpty() || args.responseType.isEmpty() ||
        args.prompt.isEmpty()) {
      // A deployment fault: the detail is for the log, the user gets a text of their own language.
      AppLogs::e(this, QStringLiteral("_requestToGoogleSignIn"),
                 QStringLiteral("the stage's Google OAuth settings are incomplete"));
      throw PlainException(VX_TR("Google sign-in is not set up in this installation"));
    }
    if (!_authenticationRepository.requestToGoogleSignIn(args))
      throw PlainException(QStringLiteral("Exception: ") + VX_TR("Not found request error occurred"));
  } catch (...) {
    failed(QStringLiteral("_requestToGoogleSignIn"), emitter);
  }
  co_return;
}

QCoro::Task<> LoginBloc::socialLogin(const QString& name, LoginType loginType, bool withHandler, Emitter emitter) {
  AppLogs::d(this, name);
  // Here username holds the code and password the nonce; this snapshot supplies them to the
  // request below.
  const auto s = state();
  emitter(s->copyWith(
      Changes{.status = LoginStatus::form, .formStatus = FormSubmissionStatus::inProgress, .loginType = loginType}));
  // The code has arrived, so the handler is withdrawn before the request and a further callback
  // does not start a second login.
  if (withHandler) unregisterOauthHandler();
  try {
    const QList<Account> accounts =
        co_await _authenticationRepository.login(s->username.value().trimmed(), s->password.value().trimmed(), loginType);
    emitter(state()->copyWith(Changes{.status = LoginStatus::accounts,
                                      .formStatus = FormSubmissionStatus::success,
                                      .loginType = loginType,
                                      .accounts = std::optional<QList<Account>>(accounts)}));
  } catch (...) {
    // Removed again because a new Google request during the wait may have registered it anew.
    // Removal has to precede reset(), which drops the pointer it needs; the next request then
    // creates a fresh handler.
    if (withHandler) {
      unregisterOauthHandler();
      _oauthHandler.reset();
    }
    failed(name, emitter);
  }
}

QCoro::Task<> LoginBloc::_googleSignInLogin(std::shared_ptr<const GoogleSignInLogin>, Emitter emitter) {
  co_await socialLogin(QStringLiteral("_onGoogleSignInLogin"), LoginType::googleOauth, true, std::move(emitter));
}

QCoro::Task<> LoginBloc::_appleSignInLogin(std::shared_ptr<const AppleSignInLogin>, Emitter emitter) {
  co_await socialLogin(QStringLiteral("_appleSignInLogin"), LoginType::appleOauth, false, std::move(emitter));
}

QCoro::Task<> LoginBloc::_requestToAppleSignIn(std::shared_ptr<const RequestToAppleSignIn>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_requestToAppleSignIn"));
  // This desktop build has no Apple sign-in to ask for a credential.
  AppLogs::e(this, QStringLiteral("_requestToAppleSignIn"), QStringLiteral("no Apple sign-in on this platform"));
  // Emitted directly and not through failed(), which would rethrow although no exception is in
  // flight here.
  emitter(state()->copyWith(Changes{.status = LoginStatus::form,
                                    .formStatus = FormSubmissionStatus::failure,
                                    .error = std::optional<QString>(VX_TR("Unexpected error occurred"))}));
  co_return;
}

void LoginBloc::unregisterOauthHandler() {
  if (_oauthHandler) appDeepLinking().removeOauthHandler(_oauthHandler);
}

void LoginBloc::close() {
  // Makes a repeated close a no-op, so the handler removal and the base class's close are not run
  // twice.
  if (isClosed()) return;
  unregisterOauthHandler();
  AbstractLifecycleBloc::close();
}

void LoginBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("LoginBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    // The repository is looked up when a bloc is created, not at registration. No QObject parent
    // is passed, so no parent will delete the bloc.
    return new LoginBloc(RepositoryList::instance().authenticationRepository());
  });
}
