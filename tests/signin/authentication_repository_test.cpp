// Sign-in against the running local service: the two digest forms, refusals,
// the account order, authorisation, the silent re-login, sign-out, the Google
// path through the stand-in authorisation page, and the version check.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrlQuery>

#include "api/api_exception.h"
#include "app/app_config.h"
#include "app/oauth_sign_in_gate.h"
#include "env/env.h"
#include "data_providers/app_info_data_provider.h"
#include "app/client_ip_data_provider.h"
#include "data_providers/cloud_settings_data_provider.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/qmt_api_data_provider.h"
#include "local_service.h"
#include "service_suite.h"
#include "repositories/authentication_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "repositories/version_repository.h"
#include "services/digest_helper.h"
#include "sign_in_browser.h"
#include "test_support.h"

using testing_support::run;
using json = nlohmann::ordered_json;

namespace {

// Awaits one call to the backend RPC address and hands back only the data of the answer. The
// parameters are taken by value because a coroutine copies them into its frame: a caller's
// temporary may be gone by the time the suspended call resumes.
QCoro::Task<json> backendRpc(std::shared_ptr<ApiClient> client, QString method, json params) {
  ApiResponse r = co_await client->rpc(method, Env::zvxBackendApi(), params);
  co_return r.data;
}

// Runs the repository on two real providers that share the suite's store. The tests read the same
// providers to see what was stored, and a restart is played by building a second repository over
// them: its memory is new, while the stored user and settings carry over.
class SignInTest : public ServiceSuite {
 protected:
  // The base set-up has to run first, since both providers are built on the store it leaves ready,
  // and the repository is built on the providers.
  void SetUp() override {
    ServiceSuite::SetUp();
    settings = std::make_shared<SettingsDataProvider>(store);
    users = std::make_shared<UserDataProvider>(store);
    repo = makeRepository();
  }

  // Each call gives a repository with its own API and Google providers but the fixture's settings
  // and users.
  std::unique_ptr<AuthenticationRepository> makeRepository(GoogleSignInDataProvider::Opener opener = {}) {
    // Without an opener of its own a test gets one that reports failure, so no real browser can be
    // started by a test that has nothing to do with Google.
    if (!opener) opener = [](const QUrl&) { return false; };
    return std::make_unique<AuthenticationRepository>(std::make_shared<AuthenticationAPIDataProvider>(), settings,
                                                      users, std::make_shared<GoogleSignInDataProvider>(opener));
  }

  // Signs in as olena with her SIP login and authorises SIP login 101 of project 1001.
  User signIn(AuthenticationRepository& r) {
    // The three steps depend on each other: the login lists the projects, authSips trades the
    // password and the chosen SIP login for the password of that SIP login, and only then can the
    // user be put together and stored.
    const auto accounts = run(r.login("olena.demo", "olena-demo-pw", LoginType::credentials));
    // The service's demo data must list project 1001; its id and lumoId go into the next call.
    const Account& project = *std::find_if(accounts.begin(), accounts.end(), [](const Account& a) { return a.id == 1001; });
    const QString zvxPassword =
        run(r.authSips("olena.demo", "olena-demo-pw", {"101"}, LoginType::credentials, project.id, project.lumoId));
    // The user keeps both passwords: the typed one, needed for a later silent re-login, and the
    // one issued for SIP login 101.
    const User user = User::fromAccount(project, AppStatus::online, "olena.demo", "olena-demo-pw", zvxPassword, "101",
                                        std::nullopt, std::nullopt, LoginType::credentials);
    // Stores the user together with the full account list and signals the new status to a listener
    // registered by listen.
    r.authorization(user, accounts);
    return user;
  }

  // Starts a fresh record, so index 0 is the first status this repository reports. The returned
  // copy holds only what arrived during the call; tests that expect a later status wait on the
  // member instead.
  std::vector<AuthenticationStatus> listen(AuthenticationRepository& r) {
    statuses.clear();
    r.checkUser([this](const AuthenticationStatus& s) { statuses.push_back(s); });
    return statuses;
  }

  std::shared_ptr<SettingsDataProvider> settings;
  std::shared_ptr<UserDataProvider> users;
  std::unique_ptr<AuthenticationRepository> repo;
  // Filled by the callback given in listen, and shared by the repositories of one test.
  std::vector<AuthenticationStatus> statuses;
};

// Reduces the accounts to their hosts in list order, so that one comparison checks both the
// content and the order.
QStringList hosts(const QList<Account>& accounts) {
  QStringList out;
  for (const auto& a : accounts) out << a.host;
  return out;
}

}  // namespace

// Signs in twice, once per form of login, then recomputes each digest from the recorded request.
// The digest depends on the timestamp, so the expected value cannot be written down beforehand.
TEST_F(SignInTest, SipLoginAndEmailUseTheirDigestsAndAccountsAreOrdered) {
  // A language other than the default is stored first; otherwise the reset checked at the end
  // could not be told from settings never touched.
  Settings changed = Settings::defaultState();
  changed.applicationSettings.lang = "pl";
  settings->setSettings(changed);

  for (const QString& login : {QStringLiteral("olena.demo"), QStringLiteral("olena@demo.local")}) {
    const auto accounts = run(repo->login(login, "olena-demo-pw", LoginType::credentials));
    // The answer comes as beta, zeta (no SIP logins), alpha, gamma.
    EXPECT_EQ(hosts(accounts), QStringList({"beta.voxline.local", "zeta.voxline.local", "gamma.voxline.local",
                                            "alpha.voxline.local"}));
  }
  // One request for each login of the loop above, so both digest branches below are reached.
  const json sent = service->requests("/rpc/backend", "zvxApplicationGetSips");
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& call : sent) {
    const auto& p = call["params"];
    // The timestamp is read back from the request, as the client chose it while sending.
    const QString ts = QString::fromStdString(p["timestamp"].get<std::string>());
    const QString login = QString::fromStdString(p["data"]["login"].get<std::string>());
    const QString expected = login.contains('@') ? getPAEncodedPassword("olena-demo-pw", ts)
                                                 : getSIPEncodedPassword(login, "olena-demo-pw", "voxline.local", ts);
    EXPECT_EQ(QString::fromStdString(p["data"]["password"].get<std::string>()), expected);
    EXPECT_EQ(p["loginType"], "credentials");
    // Searches the whole serialised request, so the plain password would be found in any field,
    // not just in the password one.
    EXPECT_EQ(call.dump().find("olena-demo-pw"), std::string::npos) << "the password never travels";
  }
  // A successful sign-in resets the stored settings.
  EXPECT_EQ(settings->getSettings().value(), Settings::defaultState());
}

// Three ways to fail: a refusal by the service, an answer of the wrong shape, and a refused SIP
// login. The language uk stored at the start is the marker that a failed login does not run the
// reset a successful one does.
TEST_F(SignInTest, WrongPasswordReachesTheCallerAndChangesNothing) {
  Settings changed = Settings::defaultState();
  changed.applicationSettings.lang = "uk";
  settings->setSettings(changed);
  try {
    run(repo->login("olena.demo", "not-her-password", LoginType::credentials));
    // FAIL returns from the test body instead of throwing, so the handler below cannot swallow it.
    FAIL() << "a wrong password must fail";
  } catch (const ErrorResponse& e) {
    EXPECT_EQ(e.message(), "Wrong login or password");
  }
  EXPECT_EQ(settings->getSettings()->applicationSettings.lang, "uk");
  // A "result" of the wrong type is data the client cannot process, not an unexpected error.
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "zvxApplicationGetSips"}, {"result", "oops"}, {"times", 1}});
  // The credentials are right this time; only the single-use rule above spoils the answer, which
  // leaves the shape of the result as the one cause of failure.
  try {
    run(repo->login("olena.demo", "olena-demo-pw", LoginType::credentials));
    FAIL() << "a broken result must fail";
  } catch (const ApiException& e) {
    // kind is compared as C strings by content, since comparing the pointers would prove nothing.
    EXPECT_STREQ(e.kind(), "UnableToProcess");
    EXPECT_EQ(e.message(), "Unable to process the data");
  }
  // Still the marker from the start: the login fails before the settings are reset, even though
  // the service did not refuse it.
  EXPECT_EQ(settings->getSettings()->applicationSettings.lang, "uk");
  EXPECT_THROW(run(repo->authSips("olena.demo", "olena-demo-pw", {"555"}, LoginType::credentials, 1001, std::nullopt)),
               ErrorResponse);  // a SIP login that is not hers
}

// Follows the statuses from the first start to the sign-in: one unauthenticated for the empty
// store, then one authenticated from authorization. Waiting for an exact count also fixes their
// order.
TEST_F(SignInTest, AuthorisingStoresTheUserAndSignalsAuthenticated) {
  listen(*repo);  // nobody stored: the start signs out
  ASSERT_TRUE(testing_support::waitUntil([&] { return statuses.size() == 1; }));
  EXPECT_EQ(statuses[0], AuthenticationStatus::unauthenticated);
  const User user = signIn(*repo);
  ASSERT_TRUE(testing_support::waitUntil([&] { return statuses.size() == 2; }));
  EXPECT_EQ(statuses[1], AuthenticationStatus::authenticated);
  ASSERT_TRUE(users->getUser());
  // Compares the whole stored user with the one signIn built, so a field lost on the way to the
  // store or back would show.
  EXPECT_EQ(*users->getUser(), user);
  EXPECT_EQ(user.zvxPassword, "demo-101-pw");  // issued by the service for SIP login 101
  // The accounts passed to authorization end up in the settings, all four of them, and not just
  // the project that was chosen.
  EXPECT_EQ(settings->getSettings()->accountsSettings.accounts.size(), 4);
  // An account list without the user's project stores nothing.
  User stranger = user;
  // Neither the id 999 nor the empty list can give a match, so authorization has to throw.
  stranger.id = 999;
  EXPECT_THROW(repo->authorization(stranger, {}), std::runtime_error);
}

// The stored user is trusted for the first status, before the service has answered anything; the
// re-login is a separate step, run here by refreshUser.
TEST_F(SignInTest, RestartWithAStoredUserIsAuthenticatedAtOnceAndLogsInAgain) {
  signIn(*repo);
  // Forgets the requests of the first sign-in. Without this the count below would be two, and the
  // check for no further SIP authorisation would fail.
  service->clearRequests();
  auto restarted = makeRepository();
  listen(*restarted);
  ASSERT_TRUE(testing_support::waitUntil([&] { return !statuses.empty(); }));
  // Index 0 matters: a start that first reported unauthenticated and then corrected itself would
  // fail here.
  EXPECT_EQ(statuses[0], AuthenticationStatus::authenticated);
  run(restarted->refreshUser());
  const json relogin = service->requests("/rpc/backend", "zvxApplicationGetSips");
  // Exactly one login request in all, so the listen above adds none of its own to the one from
  // refreshUser.
  ASSERT_EQ(relogin.size(), 1u);
  EXPECT_EQ(relogin[0]["params"]["data"]["login"], "olena.demo");
  EXPECT_EQ(users->getUser()->zvxPassword, "demo-101-pw");  // the SIP login is not authorised again
  EXPECT_TRUE(service->requests("/rpc/backend", "zvxApplicationAuthSips").empty());
}

// Separates the two ways of logging in by what they do to the settings: refreshUser merges the
// service's accounts into the stored copy, while a login by the user begins with a reset.
TEST_F(SignInTest, TheDebugServerOutlivesTheReloginAndANewSignInClearsIt) {
  signIn(*repo);
  // Changes one field of the stored settings and writes the whole back, so the four accounts from
  // the sign-in stay in place.
  Settings withServer = settings->getSettings().value();
  withServer.debugSettings.registrationServer = "sip.debug.lan";
  settings->setSettings(withServer);

  // What a start or the return of the internet runs: the value set on the debug page stays.
  auto restarted = makeRepository();
  run(restarted->refreshUser());
  // One request from signIn and one from refreshUser. This proves the re-login really ran, without
  // which the surviving value would say nothing.
  ASSERT_EQ(service->requests("/rpc/backend", "zvxApplicationGetSips").size(), 2u);
  EXPECT_EQ(settings->getSettings()->debugSettings.registrationServer, "sip.debug.lan");
  EXPECT_EQ(settings->getSettings()->accountsSettings.accounts.size(), 4) << "the rest of the service's copy is taken";

  // A new sign-in starts from the defaults.
  signIn(*restarted);
  EXPECT_EQ(settings->getSettings()->debugSettings.registrationServer, "");
}

// The two failures differ in who answered. A 503 says nothing about the credentials, so the user
// stays; an error object from the service is a refusal of them, so the user is dropped.
TEST_F(SignInTest, RefusedReloginSignsOutButATransportFailureKeepsTheUser) {
  signIn(*repo);
  // The rule serves one request only, so the second refreshUser further down meets its own rule.
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "zvxApplicationGetSips"}, {"status", 503}, {"times", 1}});
  EXPECT_THROW(run(repo->refreshUser()), ApiException);
  EXPECT_TRUE(users->getUser().has_value()) << "a transport failure keeps the stored user";

  // Registered only now, with a user still stored, so the sign-out below is recorded after the
  // status of the start.
  listen(*repo);
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "zvxApplicationGetSips"},
                    {"error", {{"code", -32001}, {"message", "Password changed"}}}, {"times", 1}});
  EXPECT_THROW(run(repo->refreshUser()), ErrorResponse);
  EXPECT_FALSE(users->getUser().has_value()) << "a refused re-login signs out";
  // The refusal also tells the service about the sign-out. A count of one shows that the transport
  // failure before it sent none.
  EXPECT_EQ(service->requests("/rpc/backend", "zvxApplicationLogout").size(), 1u);
  // Looks at the last status, since the start with a stored user may have put one before it.
  ASSERT_TRUE(testing_support::waitUntil([&] { return !statuses.empty() && statuses.back() == AuthenticationStatus::unauthenticated; }));
}

// The application information lives in the same store as the user and settings, so clearing the
// store as a whole would be caught here.
TEST_F(SignInTest, SignOutTellsTheServiceAndClearsUserAndSettingsButNotAppInfo) {
  AppInfoDataProvider appInfo(store);
  appInfo.setAppInfo(AppInfo{"Voxline", "1.0.0", "main", "c0ffee", "linux"});
  signIn(*repo);
  listen(*repo);

  // A failed sign-out clears nothing.
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "zvxApplicationLogout"}, {"status", 500}, {"times", 1}});
  // The service is told first and the local data cleared only after it agreed; the user can
  // therefore try again after this failure.
  EXPECT_THROW(run(repo->logout()), ApiException);
  EXPECT_TRUE(users->getUser().has_value());
  EXPECT_TRUE(settings->getSettings().has_value());

  // The flag changes the status signalled at the end, conflictUnauthenticated in place of
  // unauthenticated.
  run(repo->logout(/*conflictLogout=*/true));
  const json out = service->requests("/rpc/backend", "zvxApplicationLogout");
  ASSERT_FALSE(out.empty());
  // The last request is taken because the failed attempt may be on record too. The project id
  // travels as a number here.
  EXPECT_EQ(out.back()["params"], (json{{"sips", {"101"}}, {"projectId", 1001}}));
  EXPECT_FALSE(users->getUser().has_value());
  EXPECT_FALSE(settings->getSettings().has_value());
  EXPECT_TRUE(appInfo.getAppInfo().has_value());
  ASSERT_TRUE(testing_support::waitUntil([&] { return !statuses.empty() && statuses.back() == AuthenticationStatus::conflictUnauthenticated; }));
}

// Walks the whole path: request, authorisation page, app link, the repository's check of the code,
// and the login with it.
TEST_F(SignInTest, GoogleSignInThroughTheStandInPage) {
  // The "browser": follows the authorisation page to the return page and picks the app link out of it.
  QString appLink;
  QUrl opened;
  // Captures by reference, so appLink and opened must outlive the repository that holds this
  // opener; both are declared before it.
  auto browser = [&](const QUrl& url) {
    opened = url;
    appLink = testing_support::followSignInPage(url).toString();
    return true;
  };
  auto google = makeRepository(browser);
  EXPECT_FALSE(google->acceptOAuthCode("code-forged")) << "a link nobody asked for is ignored";

  // The same nonce goes into the authorisation address and later into the login, where it takes
  // the place of the password.
  const QString nonce = getNonce();
  ASSERT_TRUE(google->requestToGoogleSignIn(GoogleSignInArgs::fromStage(nonce)));
  // The address: the authorisation endpoint with its parameters in order.
  EXPECT_EQ(opened.path(), "/o/oauth2/v2/auth");
  QStringList keys;
  for (const auto& item : QUrlQuery(opened).queryItems()) keys << item.first;
  // A list comparison, so a parameter that is missing, added or moved fails alike.
  EXPECT_EQ(keys, QStringList({"scope", "response_type", "redirect_uri", "client_id", "state", "nonce", "prompt"}));
  EXPECT_EQ(QUrlQuery(opened).queryItemValue("state"), "zvx-app");

  ASSERT_TRUE(appLink.startsWith("zavotel-oauth:")) << appLink.toStdString();
  const QString code = QUrlQuery(QUrl(appLink)).queryItemValue("code");
  ASSERT_FALSE(code.isEmpty());
  EXPECT_TRUE(google->acceptOAuthCode(code));
  // The first acceptance ends the pending state, so the same code is now as unwelcome as the
  // forged one before the request.
  EXPECT_FALSE(google->acceptOAuthCode(code)) << "a code is taken once";

  const auto accounts = run(google->login(code, nonce, LoginType::googleOauth));
  EXPECT_EQ(accounts.size(), 4);
  // This refusal comes from the service, independent of the check in acceptOAuthCode, which this
  // call does not pass through.
  EXPECT_THROW(run(google->login(code, nonce, LoginType::googleOauth)), ErrorResponse) << "the service takes a code once";
}

// Drives the gate with a settable clock, so its time limit is checked without waiting for it.
TEST(OAuthGate, PendingForABoundedTime) {
  auto& gate = OAuthSignInGate::instance();
  QDateTime now = QDateTime::currentDateTimeUtc();
  // The clock reads the local variable by reference: moving now moves the gate's time.
  gate.setClock([&] { return now; });
  gate.begin();
  // One second past the limit, which is the first whole second that must be refused.
  now = now.addSecs(OAuthSignInGate::kPendingSeconds + 1);
  EXPECT_FALSE(gate.accept("late-code"));
  gate.begin();
  // An empty code is refused without using up the pending sign-in, as the next line still gets its
  // code accepted.
  EXPECT_FALSE(gate.accept(""));
  EXPECT_TRUE(gate.accept("in-time"));
  // The gate is one object for the whole process and its clock refers to a local variable, so the
  // clock has to be taken out before the test returns.
  gate.setClock({});
}

// Goes from no stored information, through each severity the service can be told to give, to an
// answer that is not an object.
TEST_F(SignInTest, VersionCheckAnswers) {
  auto appInfo = std::make_shared<AppInfoDataProvider>(store);
  VersionRepository versions(appInfo, std::make_shared<ZVXVersionAPIDataProvider>());
  // The request is built from the stored application information, so the check cannot run before
  // that is set.
  EXPECT_ANY_THROW(run(versions.checkVersion())) << "without stored application information";
  appInfo->setAppInfo(AppInfo{"Voxline", "1.0.0", "main", "c0ffee", "linux"});
  EXPECT_EQ(run(versions.checkVersion()), "none");
  const json sent = service->requests("/rpc/backend", "checkVersion").back()["params"];
  EXPECT_EQ(sent, (json{{"appName", "Voxline"}, {"branchName", "main"}, {"version", "1.0.0"}, {"commitHash", "c0ffee"},
                        {"platform", "linux"}}));
  // Each rule is used up by the one check that follows it, so the severities do not mix between
  // rounds.
  for (const char* severity : {"minor", "major", "critical"}) {
    service->addRule({{"rpcMethod", "checkVersion"}, {"result", {{"severity", severity}}}, {"times", 1}});
    EXPECT_EQ(run(versions.checkVersion()), severity);
  }
  service->addRule({{"rpcMethod", "checkVersion"}, {"result", "yes"}, {"times", 1}});
  EXPECT_THROW(run(versions.checkVersion()), ApiException) << "an answer of another shape";
}

// Three reports that need a signed-in user or a live connection, each checked by what the service
// received or answered.
TEST_F(SignInTest, CloudCopyPresenceReportAndPublicAddress) {
  signIn(*repo);
  SettingsRepository settingsRepo(settings, users, std::make_shared<CloudSettingsAPIDataProvider>());
  EXPECT_EQ(run(settingsRepo.saveSettingsToCloud()), std::optional<bool>(true));
  const json copy = service->requests("/rpc/backend", "saveSettings").back()["params"];
  EXPECT_EQ(copy["login"], "olena.demo");
  // Decodes the copy sent and compares it with the stored settings, which checks the round trip
  // without depending on the encoded text.
  EXPECT_EQ(Settings::fromBase64(QString::fromStdString(copy["settings"].get<std::string>())), *settings->getSettings());

  UserRepository userRepo(users, std::make_shared<QMTAPIRpcDataProvider>());
  run(userRepo.sendQmtSipStatus());
  // In this report the project id is a string, unlike the number in the sign-out request.
  EXPECT_EQ(service->requests("/rpc/backend", "catchQmtSipStatus").back()["params"],
            (json{{"projectId", "1001"}, {"sip", "101"}, {"qmtOffline", false}}));

  auto client = std::make_shared<ApiClient>();
  // The lambda holds the client by value, which keeps it alive as long as the provider, and the
  // references it is given are copied on entering backendRpc.
  ClientIpDataProvider ip([client](const QString& method, const json& params) {
    return backendRpc(client, method, params);
  });
  // The service runs on the same machine, so the address it sees is the loopback one.
  EXPECT_EQ(run(ip.getClientIp()), std::optional<QString>("127.0.0.1"));
}
