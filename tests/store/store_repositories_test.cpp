// The repositories over the store: the cloud copy of the settings and the
// presence report, with stand-ins for the two request providers.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/app.h"
#include "data_providers/preferences_local_storage.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "store_test_util.h"
#include "test_support.h"

using testing_support::run;

namespace {

// The override builds its body with the inherited params(), so the test inspects what the provider
// would really send. answer runs inside the coroutine: when it throws, the error reaches the
// caller at its co_await, as that of a failed request would.
struct FakeCloud : CloudSettingsDataProvider {
  int calls = 0;
  QString login;
  Json sent;
  std::function<bool()> answer = [] { return true; };
  QCoro::Task<bool> saveSettingsToCloud(const QString& l, const Settings& settings) override {
    ++calls;
    login = l;
    sent = params(l, settings);
    co_return answer();
  }
};

// The call is counted and its body kept before fail is looked at, so a refused report still shows
// in calls and sent.
struct FakeQmt : QMTAPIDataProvider {
  int calls = 0;
  Json sent;
  bool fail = false;
  QCoro::Task<bool> setQmtSipStatus(const QString& projectId, const QString& sip, bool isOnline) override {
    ++calls;
    sent = params(projectId, sip, isOnline);
    if (fail) throw std::runtime_error("connection refused");
    co_return true;
  }
};

// The account id is the number 42, while the presence test expects the text "42" as projectId. The
// sip expectation "101" matches the extension, the sipForZvx entry and the argument alike.
User userWith(AppStatus status) {
  const Json account = Json::parse(R"({"id": 42, "kongAuthKey": "k", "employeeFio": "F", "lumoId": null,
    "extensionNumber": "101", "staffId": 5, "userId": 9, "server": "s", "registrationServer": "r", "host": "h",
    "departments": [], "sipForZvx": ["101"], "apiToken": null, "userSocialNetworkId": null})");
  return User::fromAccount(Account::fromJson(account), status, QStringLiteral("olena"), QStringLiteral("pw"),
                           QStringLiteral("sp"), QStringLiteral("101"), std::nullopt, std::nullopt, LoginType::credentials);
}

class RepositoryTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the store and its providers are released before the
  // folder of preferences.json is removed.
  QTemporaryDir dir;
  std::shared_ptr<PreferencesLocalStorage> store;
  std::shared_ptr<SettingsDataProvider> settings;
  std::shared_ptr<UserDataProvider> users;
  void SetUp() override {
    store = std::make_shared<PreferencesLocalStorage>(dir.path() + "/preferences.json");
    // init() runs to its end before either provider gets the store. Each test has a new folder, so
    // it starts with no stored user.
    run(store->init());
    settings = std::make_shared<SettingsDataProvider>(store);
    users = std::make_shared<UserDataProvider>(store);
  }
};

}  // namespace

// Two outcomes must stay apart: false is an answer the cloud gave, nullopt means that there was no
// answer at all, because nothing was sent or the request threw.
TEST_F(RepositoryTest, CloudCopyNeedsAUserAndABooleanAnswer) {
  auto cloud = std::make_shared<FakeCloud>();
  SettingsRepository repo(settings, users, cloud);
  // No stored user: nothing is sent.
  EXPECT_EQ(run(repo.saveSettingsToCloud()), std::nullopt);
  EXPECT_EQ(cloud->calls, 0);

  // The user is set in the provider that repo already holds, so the same repository object must
  // pick it up on its next call.
  users->setUser(userWith(AppStatus::online));
  Settings s;
  s.applicationSettings.lang = QStringLiteral("bg");
  repo.setSettings(s);
  EXPECT_EQ(run(repo.saveSettingsToCloud()), std::optional<bool>(true));
  EXPECT_EQ(cloud->login, "olena");
  EXPECT_EQ(cloud->sent["platform"], App::currentPlatform().toStdString());  // the real platform
  EXPECT_EQ(cloud->sent["lang"], "bg");
  // The settings travel as base64 text; decoding them must give an object equal to the one stored.
  EXPECT_EQ(Settings::fromBase64(QString::fromStdString(cloud->sent["settings"].get<std::string>())), s);

  cloud->answer = [] { return false; };
  EXPECT_EQ(run(repo.saveSettingsToCloud()), std::optional<bool>(false));
  cloud->answer = []() -> bool { throw std::runtime_error("the request failed"); };
  EXPECT_EQ(run(repo.saveSettingsToCloud()), std::nullopt);

  // The start-up's own repository has no cloud copy.
  EXPECT_EQ(run(SettingsRepository(settings).saveSettingsToCloud()), std::nullopt);

  EXPECT_TRUE(CloudSettingsDataProvider::readResult(Json(true)));
  // Only a JSON boolean counts: the text "true", the number 1, null and an empty object must each
  // throw instead of being converted.
  for (const Json& bad : {Json("true"), Json(1), Json(nullptr), Json::object()})
    EXPECT_THROW(CloudSettingsDataProvider::readResult(bad), JsonReadError) << bad.dump();
}

TEST_F(RepositoryTest, PresenceReportFollowsTheStatusAndNeverFails) {
  auto qmt = std::make_shared<FakeQmt>();
  UserRepository repo(users, qmt);
  run(repo.sendQmtSipStatus());  // no user: logged, nothing sent
  EXPECT_EQ(qmt->calls, 0);

  // The second value is the qmtOffline expected in the body: false for online, true for the three
  // dnd states.
  const std::vector<std::pair<AppStatus, bool>> cases = {
      {AppStatus::online, false}, {AppStatus::dnd1h, true}, {AppStatus::dnd1d, true}, {AppStatus::dnd, true}};
  for (const auto& [status, offline] : cases) {
    // The status is stored anew in each round, so a report built from an earlier user would fail
    // the next expectation.
    repo.setUser(userWith(status));
    run(repo.sendQmtSipStatus());
    EXPECT_EQ(qmt->sent["qmtOffline"], offline) << static_cast<int>(status);
    EXPECT_EQ(qmt->sent["projectId"], "42");
    EXPECT_EQ(qmt->sent["sip"], "101");
  }
  // The fake now throws from inside the request, and sendQmtSipStatus() has to absorb it. The last
  // user is still stored, so the request is really attempted.
  qmt->fail = true;
  EXPECT_NO_THROW(run(repo.sendQmtSipStatus()));
  EXPECT_TRUE(QMTAPIDataProvider::readResult(Json(true)));
  // Unlike the cloud reader, this one turns a value that is not a boolean into false and does not
  // throw.
  EXPECT_FALSE(QMTAPIDataProvider::readResult(Json("true")));
}
