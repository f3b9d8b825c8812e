// The sign-in state machine against the running local service: input changes,
// the password sign-in and its refusal, the SIP login choice that signs the
// user in, and the Google sign-in's two steps through the code gate.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "app/app_config.h"
#include "app/app_deep_linking.h"
#include "bloc/login/login_bloc.h"
#include "data_providers/preferences_local_storage.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "service_suite.h"
#include "repositories/authentication_repository.h"
#include "sign_in_browser.h"
#include "test_support.h"

using testing_support::run;
using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

// Puts a LoginBloc on a real repository and records what comes out on both sides: each state the
// bloc emits and each status the repository signals. The browser is replaced by a method that
// fetches the authorisation page and keeps its app link, so a test decides when, and whether, the
// link is followed.
class LoginBlocTest : public ServiceSuite {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    // Kept by the fixture as well as given to the repository, so that tests can read the user who
    // was stored.
    users = std::make_shared<UserDataProvider>(store);
    repo = std::make_unique<AuthenticationRepository>(
        std::make_shared<AuthenticationAPIDataProvider>(), std::make_shared<SettingsDataProvider>(store), users,
        std::make_shared<GoogleSignInDataProvider>([this](const QUrl& url) { return browser(url); }));
    // Registered before the bloc exists, so the status of the start is out of the way when a test
    // begins.
    repo->checkUser([this](const AuthenticationStatus& s) { statuses.push_back(s); });
    ASSERT_TRUE(waitUntil([&] { return !statuses.empty(); }));  // nobody stored: signed out
    // From here on an empty list means that nothing has been signalled since the set-up, which the
    // tests use as proof that no sign-in happened.
    statuses.clear();
    bloc = std::make_unique<LoginBloc>(*repo);
    // Copies the state at each emission. The count of copies lets a test show that an event
    // emitted nothing.
    QObject::connect(bloc.get(), &bloc::BlocBase::stateChanged, [this] { states.push_back(*bloc->state()); });
  }
  void TearDown() override {
    // The pointer is null if the assertion in SetUp ended it early. A test may have closed the
    // bloc itself, in which case close runs a second time here.
    if (bloc) bloc->close();
    // The deep-link object is shared by the whole process, so a handler left behind would reach
    // into the next test.
    EXPECT_EQ(appDeepLinking().oauthHandlerCount(), 0) << "a closed machine leaves no OAuth handler behind";
  }

  // The system browser: follows the stand-in authorisation page to its app link.
  bool browser(const QUrl& url) {
    opened << url;
    // The address is recorded even when the browser refuses, so opened can be longer than appLinks
    // and their indexes need not match.
    if (!browserOpens) return false;
    const QUrl link = testing_support::followSignInPage(url);
    if (!link.isEmpty()) appLinks << link;
    return true;
  }

  // What the deep-link service does with a "zavotel-oauth" link.
  bool followAppLink(const QUrl& link) {
    const QString code = QUrlQuery(link).queryItemValue("code");
    // The gate comes first: a refused code is not delivered, and a waiting handler stays where it
    // is.
    if (!repo->acceptOAuthCode(code)) return false;
    appDeepLinking().deliverOAuthCode(code);
    return true;
  }

  // Two events, each of which may emit a state of its own.
  void type(const QString& username, const QString& password) {
    bloc->add<LoginUsernameChanged>(username);
    bloc->add<LoginPasswordChanged>(password);
  }
  const LoginState& now() const { return *bloc->state(); }
  // Also true before anything was submitted. It works as a wait only because submitting sets
  // inProgress before add returns.
  bool settled() const { return now().formStatus != FormSubmissionStatus::inProgress; }

  std::shared_ptr<UserDataProvider> users;
  std::unique_ptr<AuthenticationRepository> repo;
  // Declared after the repository it is built on, so it is destroyed before it.
  std::unique_ptr<LoginBloc> bloc;
  std::vector<AuthenticationStatus> statuses;
  std::vector<LoginState> states;
  // Cleared by a test to make the opener report failure.
  bool browserOpens = true;
  QList<QUrl> opened;
  QList<QUrl> appLinks;
};

QStringList hosts(const LoginState& s) {
  QStringList out;
  // Before a successful sign-in there are no accounts, which gives an empty list here.
  for (const auto& a : s.accounts.value_or(QList<Account>{})) out << a.host;
  return out;
}

}  // namespace

// Compares with a default state and then spells out its fields, so a change of the defaults
// themselves is noticed too.
TEST_F(LoginBlocTest, StartsOnAnEmptyUntouchedForm) {
  EXPECT_EQ(now(), LoginState());
  EXPECT_EQ(now().status, LoginStatus::form);
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::initial);
  EXPECT_TRUE(now().username.isPure());
  EXPECT_TRUE(now().password.isPure());
  EXPECT_EQ(now().loginType, LoginType::credentials);
  EXPECT_FALSE(now().error || now().accounts || now().loginAccountOption);
  EXPECT_EQ(loginStatusText(LoginStatus::accounts), "LoginStatus.accounts");
}

// Each case breaks one input, the last one both, and counts the emitted states around the submit.
// Errors are read from the state directly after typing, without submitting.
TEST_F(LoginBlocTest, InputChangesTouchTheInputsAndInvalidFormsSendNothing) {
  // Untouched: submitting sends nothing and emits nothing.
  bloc->add<LoginSubmitted>();
  EXPECT_TRUE(states.empty());

  struct Case {
    QString username, password;
    QString usernameError, passwordError;
  } cases[] = {
      {"olena", "olena-demo-pw", "Username too short", ""},
      {"olena.demo", "short", "", "Password too short"},
      {"olena@demo.x", "olena-demo-pw", "Username contains invalid characters", ""},
      {"", "", "Username is empty", "Password is empty"},
  };
  for (const auto& c : cases) {
    type(c.username, c.password);
    // Typing marks an input as touched even when the typed value is empty, as in the last case.
    EXPECT_FALSE(now().username.isPure());
    EXPECT_FALSE(now().password.isPure());
    EXPECT_EQ(now().usernameError(), c.usernameError) << c.username.toStdString();
    EXPECT_EQ(now().passwordError(), c.passwordError) << c.password.toStdString();
    const auto before = states.size();
    bloc->add<LoginSubmitted>();
    EXPECT_EQ(states.size(), before) << "an invalid form emits nothing";
  }
  // Lets the event loop run for a while, since a request sent by mistake might otherwise reach the
  // service after the check.
  testing_support::spin(100);
  EXPECT_TRUE(service->requests("/rpc/backend", "zvxApplicationGetSips").empty());

  // A state equal to the current one is not emitted.
  const auto before = states.size();
  // The last case left an empty, touched password, so this event produces the same state again.
  bloc->add<LoginPasswordChanged>(QString());
  EXPECT_EQ(states.size(), before);
}

// The password is typed with blanks around it. The service checks a digest, so it would refuse one
// made with the blanks; success therefore shows that they were removed before the digest.
TEST_F(LoginBlocTest, SubmitListsTheAccountsWithTrimmedCredentials) {
  type("olena.demo", "  olena-demo-pw ");
  bloc->add<LoginSubmitted>();
  // Holds directly after add, before the event loop has run. This is what lets the second submit
  // be recognised as a repeat.
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::inProgress);
  // Submitting again while it runs (Enter pressed twice) starts no second sign-in.
  bloc->add<LoginSubmitted>();
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  // Gives a second request, had one been started, the time to arrive before the count is taken.
  testing_support::spin(100);
  EXPECT_EQ(service->requests("/rpc/backend", "zvxApplicationGetSips").size(), 1u);
  EXPECT_EQ(now().status, LoginStatus::accounts);
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::success);
  EXPECT_EQ(now().loginType, LoginType::credentials);
  EXPECT_FALSE(now().loginAccountOption);
  EXPECT_EQ(hosts(now()),
            QStringList({"beta.voxline.local", "zeta.voxline.local", "gamma.voxline.local", "alpha.voxline.local"}));
  // The password the service accepted was the trimmed one; the state keeps it as typed.
  EXPECT_EQ(now().password.value(), "  olena-demo-pw ");
  const json sent = service->requests("/rpc/backend", "zvxApplicationGetSips");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["params"]["data"]["login"], "olena.demo");
}

// Goes through two kinds of failure in a row on the same form, without a reset between them.
TEST_F(LoginBlocTest, WrongPasswordShowsTheServiceTextAndTypingKeepsIt) {
  type("olena.demo", "not-her-password");
  bloc->add<LoginSubmitted>();
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(now().status, LoginStatus::form);
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::failure);
  EXPECT_EQ(now().error, "Wrong login or password");
  EXPECT_FALSE(now().accounts);

  // The error stays until replaced; typing only resets the form status.
  bloc->add<LoginPasswordChanged>("olena-demo-pw");
  // Back to initial, so the form can be submitted again, although the old error text is still in
  // the state.
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::initial);
  EXPECT_EQ(now().error, "Wrong login or password");

  // A transport failure gives the translated request error.
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "zvxApplicationGetSips"}, {"status", 503}, {"times", 1}});
  bloc->add<LoginSubmitted>();
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::failure);
  // Only the difference from the service's text is checked, and below that there is some text; the
  // exact wording belongs to the translations.
  EXPECT_NE(now().error, "Wrong login or password");
  EXPECT_FALSE(now().error.value_or("").isEmpty());
}

// The service's known refusals read in the interface's language; an unknown one as the service sent it.
TEST_F(LoginBlocTest, KnownRefusalsAreTranslatedAndOthersShownAsSent) {
  // The translations are one object for the whole process, which is why the test puts the language
  // back to English at its end.
  auto& t = i18n::Translations::instance();
  t.setDirectory(QStringLiteral(":/i18n"));
  ASSERT_TRUE(t.init(QStringLiteral("uk"), QStringLiteral("en")));
  type("olena.demo", "not-her-password");
  bloc->add<LoginSubmitted>();
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::failure);
  EXPECT_EQ(now().error, QStringLiteral("Неправильний логін або пароль"));

  // The service's own text comes through unchanged when no translation is known, so the user still
  // learns the time given in it.
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "zvxApplicationGetSips"},
                    {"error", {{"code", -32000}, {"message", "Account is locked until 12:00"}}}, {"times", 1}});
  bloc->add<LoginSubmitted>();
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::failure);
  EXPECT_EQ(now().error, QStringLiteral("Account is locked until 12:00"));
  t.setLanguage(QStringLiteral("en"));
}

// Two failed choices and a good one from the same list. Each failure clears the choice but keeps
// the accounts, so the next can be made without a new login.
TEST_F(LoginBlocTest, ChoosingASipLoginSignsTheUserIn) {
  type("olena.demo", "olena-demo-pw");
  bloc->add<LoginSubmitted>();
  ASSERT_TRUE(waitUntil([&] { return now().status == LoginStatus::accounts; }, 10000));

  // A project that is not in the list: the alert, the list stays, the choice is free again.
  bloc->add<LoginAccountSelectChanged>(LoginAccountOption(4242, "101"));
  EXPECT_TRUE(now().loginAccountOption);
  bloc->add<LoginAccountSelectSubmit>();
  ASSERT_TRUE(waitUntil([&] { return now().formStatus == FormSubmissionStatus::failure; }));
  EXPECT_EQ(now().status, LoginStatus::accounts);
  EXPECT_EQ(now().error, "Please provide correct account");
  EXPECT_FALSE(now().loginAccountOption);

  // A SIP login the service refuses for this project: the same.
  bloc->add<LoginAccountSelectChanged>(LoginAccountOption(1001, "555"));
  bloc->add<LoginAccountSelectSubmit>();
  // The cleared choice marks the end of this round. The error text could not, as it equals the one
  // from the round before.
  ASSERT_TRUE(waitUntil([&] { return !now().loginAccountOption; }, 10000));
  EXPECT_EQ(now().error, "Please provide correct account");
  // Neither of the failed choices reached the point of signalling a sign-in.
  EXPECT_TRUE(statuses.empty());

  bloc->add<LoginAccountSelectChanged>(LoginAccountOption(1001, "103"));
  bloc->add<LoginAccountSelectSubmit>();
  ASSERT_TRUE(waitUntil([&] { return !statuses.empty(); }, 10000));
  EXPECT_EQ(statuses.back(), AuthenticationStatus::authenticated);
  const auto user = users->getUser();
  // Stops the test here if nothing was stored, because the lines below dereference the user.
  ASSERT_TRUE(user);
  EXPECT_EQ(user->id, 1001);
  EXPECT_EQ(user->zvxSip, "103");
  EXPECT_EQ(user->username, "olena.demo");
  // The typed password is stored next to the issued one, as the silent re-login needs it.
  EXPECT_EQ(user->password, "olena-demo-pw");
  EXPECT_FALSE(user->zvxPassword.isEmpty());
  EXPECT_EQ(user->loginType, LoginType::credentials);
  const json auth = service->requests("/rpc/backend", "zvxApplicationAuthSips");
  ASSERT_FALSE(auth.empty());
  // The last request is the one for 103; the refused 555 went to the service before it.
  EXPECT_EQ(auth.back()["params"]["sips"], json::array({"103"}));

  // Back from the list: the initial state.
  bloc->add<LoginReset>();
  // Equal to a default state, so the typed inputs are cleared along with the accounts and the
  // choice.
  EXPECT_EQ(now(), LoginState());
}

// Asks for the Google sign-in twice and follows only the second link. The nonce of the second
// request must be the one used, since the service ties a code to the nonce of its own page.
TEST_F(LoginBlocTest, GoogleSignInTakesTheLatestNonceThroughTheGate) {
  EXPECT_FALSE(followAppLink(QUrl("zavotel-oauth://auth?code=forged"))) << "no sign-in pending: the gate refuses";

  bloc->add<RequestToGoogleSignIn>();
  bloc->add<RequestToGoogleSignIn>();
  ASSERT_EQ(opened.size(), 2);
  ASSERT_EQ(appLinks.size(), 2);
  // The second request reuses or replaces the handler; two of them would handle one code twice.
  EXPECT_EQ(appDeepLinking().oauthHandlerCount(), 1) << "one handler however often it is asked";
  EXPECT_TRUE(states.empty()) << "the first step emits nothing on success";
  // The nonce is read from the address opened, as the bloc makes it itself and gives it to no one
  // else.
  const QString secondNonce = QUrlQuery(opened[1]).queryItemValue("nonce");
  EXPECT_EQ(secondNonce.size(), 32);
  EXPECT_NE(QUrlQuery(opened[0]).queryItemValue("nonce"), secondNonce);

  ASSERT_TRUE(followAppLink(appLinks[1]));
  EXPECT_EQ(now().loginType, LoginType::googleOauth);
  // The nonce is kept in the password input, the place from which the login takes it.
  EXPECT_EQ(now().password.value(), secondNonce);
  EXPECT_EQ(appDeepLinking().oauthHandlerCount(), 0) << "the code arrived: the handler is gone";
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  ASSERT_EQ(now().status, LoginStatus::accounts) << now().errorText().toStdString();
  EXPECT_EQ(now().accounts->size(), 4);
  const json sent = service->requests("/rpc/backend", "zvxApplicationGetSips");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back()["params"]["loginType"], "googleOauth");

  // A project without a social id fails; one with it signs in with the social login.
  bloc->add<LoginAccountSelectChanged>(LoginAccountOption(1002, "102"));
  bloc->add<SocialNetworkLoginAccountSelectSubmit>(LoginType::googleOauth);
  ASSERT_TRUE(waitUntil([&] { return !now().loginAccountOption; }));
  EXPECT_EQ(now().error, "Please provide correct account");
  bloc->add<LoginAccountSelectChanged>(LoginAccountOption(1001, "101"));
  bloc->add<SocialNetworkLoginAccountSelectSubmit>(LoginType::googleOauth);
  ASSERT_TRUE(waitUntil([&] { return !statuses.empty(); }, 10000));
  EXPECT_EQ(statuses.back(), AuthenticationStatus::authenticated);
  const auto user = users->getUser();
  ASSERT_TRUE(user);
  // Unlike after a password sign-in, the username stored is the chosen SIP login, and the password
  // field holds the social id.
  EXPECT_EQ(user->username, "101");
  EXPECT_EQ(user->password, "g-501-olena");
  EXPECT_EQ(user->zvxSip, "101");
  EXPECT_EQ(user->loginType, LoginType::googleOauth);
  const json auth = service->requests("/rpc/backend", "zvxApplicationAuthSips");
  ASSERT_FALSE(auth.empty());
  // The login sent for authorisation is 501, not the username 101 that is stored.
  EXPECT_EQ(auth.back()["params"]["data"]["login"], "501");
  EXPECT_EQ(auth.back()["params"]["loginType"], "googleOauth");
}

// An installation whose stage lacks the Google client: a text of the user's
// language, no browser opened, and the technical detail left to the log.
TEST_F(LoginBlocTest, AnIncompleteGoogleSetUpIsSaidInTheUsersLanguage) {
  // Passes everything on to the production stage except for one key, so a missing Google client is
  // the sole difference.
  class WithoutGoogleClient : public AppStage {
   public:
    QString name() const override { return base.name(); }
    QString value(const QString& key) const override {
      return key == QStringLiteral("googleOauthClientId") ? QString() : base.value(key);
    }
    QStringList list(const QString& key) const override { return base.list(key); }
    // Agrees with value: the key is absent whether the code asks for its presence or reads it.
    bool has(const QString& key) const override { return key != QStringLiteral("googleOauthClientId") && base.has(key); }
    ProdStage base;
  };
  // The configuration is shared by the process, so this stage stays in force until the guard below
  // puts the usual one back.
  AppConfig::instance().ensureInitialized(std::make_unique<WithoutGoogleClient>());
  auto& t = i18n::Translations::instance();
  t.setDirectory(QStringLiteral(":/i18n"));
  // A scope guard rather than lines at the end, because a failed ASSERT returns early and the
  // stage and language must be restored then too.
  const auto restore = qScopeGuard([&] {
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    t.setLanguage(QStringLiteral("en"));
  });
  for (const auto& [language, text] : {std::pair{QStringLiteral("en"), QStringLiteral("Google sign-in is not set up in this installation")},
                                       std::pair{QStringLiteral("uk"), QStringLiteral("Вхід через Google не налаштовано в цій інсталяції")}}) {
    // The language is set before the event, since the text is translated when the error is put
    // into the state.
    ASSERT_TRUE(t.init(language, QStringLiteral("en")));
    bloc->add<RequestToGoogleSignIn>();
    ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
    EXPECT_EQ(now().formStatus, FormSubmissionStatus::failure) << language.toStdString();
    EXPECT_EQ(now().error, text) << language.toStdString();
  }
  // Checked after both rounds: the failure comes before the opener is called.
  EXPECT_TRUE(opened.isEmpty()) << "no browser is opened for an address without its client";
}

// Three endings without a sign-in, run one after another on the same bloc, so the counts of links
// and handlers build up from step to step.
TEST_F(LoginBlocTest, GoogleFailuresAndALateCallback) {
  // The browser does not open: the plain exception's text, and the handler stays.
  browserOpens = false;
  // Read without waiting: the opener's refusal is turned into a state before add returns.
  bloc->add<RequestToGoogleSignIn>();
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::failure);
  EXPECT_EQ(now().error, "Exception: " + i18n::tr("Not found request error occurred"));
  EXPECT_EQ(appDeepLinking().oauthHandlerCount(), 1);

  // A code the service refuses (used twice): failure, and the handler is dropped.
  browserOpens = true;
  bloc->add<RequestToGoogleSignIn>();
  // One link for two opened addresses, as the refused browser above left none. The link at index 0
  // therefore belongs to the last address, whose nonce is used below.
  ASSERT_EQ(appLinks.size(), 1);
  const QString code = QUrlQuery(appLinks[0]).queryItemValue("code");
  // Takes the code through the gate by hand. It could not pass a second time, so the code is then
  // delivered directly instead of through followAppLink.
  ASSERT_TRUE(repo->acceptOAuthCode(code));
  run(repo->login(code, QUrlQuery(opened.back()).queryItemValue("nonce"), LoginType::googleOauth));  // spent here
  appDeepLinking().deliverOAuthCode(code);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(now().status, LoginStatus::form);
  EXPECT_EQ(now().formStatus, FormSubmissionStatus::failure);
  // The handler goes as soon as a code arrives, whether or not the login with it succeeds.
  EXPECT_EQ(appDeepLinking().oauthHandlerCount(), 0);

  // Closed while a Google sign-in is pending: the handler goes, a late code changes nothing.
  bloc->add<RequestToGoogleSignIn>();
  EXPECT_EQ(appDeepLinking().oauthHandlerCount(), 1);
  const auto before = states.size();
  // Closing has to withdraw the handler itself, since no code has arrived to do it.
  bloc->close();
  EXPECT_EQ(appDeepLinking().oauthHandlerCount(), 0);
  ASSERT_EQ(appLinks.size(), 2);
  // True because the gate is still waiting for a code; it knows nothing of the closed bloc. The
  // delivery then finds no handler.
  EXPECT_TRUE(followAppLink(appLinks[1]));
  testing_support::spin(100);
  // The loop has run in between, so a state emitted late would have been recorded by now.
  EXPECT_EQ(states.size(), before);
}
