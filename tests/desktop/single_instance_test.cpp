// The real client as a process: started twice by one user (the first start
// takes its own link, a second start hands over to the first and ends at
// once), and a signed-in client against the local service, ended by SIGTERM.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "local_service.h"
#include "models/account.h"
#include "models/user.h"
#include "test_support.h"

using testing_support::waitUntil;

namespace {

class ClientStarts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(runtime()));
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile f(home.path() + "/debug.env");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The plain store, so that the test reads what reached the file.
    f.write("ZVX_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=false\n");
  }
  void TearDown() override {
    if (first.state() != QProcess::NotRunning) {
      first.terminate();
      if (!first.waitForFinished(10000)) first.kill();
      first.waitForFinished();
    }
  }
  QString runtime() const { return home.path() + "/run"; }
  QString storeFile() const { return home.path() + "/.local/share/Zavotel/Voxline/preferences.json"; }
  QString logFile() const { return home.path() + "/Documents/appLogs.txt"; }
  QString log() const {
    QFile f(logFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  void prepare(QProcess& p) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DOCUMENTS_DIR", home.path() + "/Documents");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_RUNTIME_DIR", runtime());  // the user's channel lives here
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VOXLINE_DEBUG_ENV", home.path() + "/debug.env");
    env.remove("VOXLINE_EXIT_AFTER_FIRST_FRAME");
    if (!configFile.isEmpty()) env.insert("VOXLINE_CONFIG", configFile);
    p.setProcessEnvironment(env);
    p.setProgram(testing_support::binaryDir() + "/bin/voxline-client");
  }

  QTemporaryDir home;
  QProcess first;
  QString configFile;
};

TEST_F(ClientStarts, ASecondStartForwardsItsLinkToTheFirst) {
  prepare(first);
  first.setArguments({"tel:+4951234"});
  first.start();
  ASSERT_TRUE(first.waitForStarted());
  // The first start delivers its own link once the service listens.
  ASSERT_TRUE(waitUntil([&] { return log().contains("_voipHandlerRunProcess: uri: tel:+4951234"); }, 60000))
      << log().toStdString();
  EXPECT_TRUE(QFileInfo::exists(runtime() + "/voxline-links"));

  QProcess second;
  prepare(second);
  second.setArguments({"zavotel-oauth://signin?code=X"});
  second.start();
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

  // The first took it; nobody asked for a Google sign-in, so the gate lets it go.
  ASSERT_TRUE(waitUntil([&] { return log().contains("_oauthHandlerRunProcess: uri: zavotel-oauth://signin?code="); },
                        10000))
      << log().toStdString();
  ASSERT_TRUE(waitUntil([&] { return log().contains("no Google sign-in is pending"); }, 5000));
  EXPECT_FALSE(log().contains("code=X")) << "the sign-in code stays out of the log";
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(log().count("bootstrap:init"), 1) << "the second start started nothing";
}

}  // namespace

namespace {

TEST_F(ClientStarts, ASecondStartWithoutALinkBringsTheRunningWindowToTheFront) {
  prepare(first);
  first.start();
  ASSERT_TRUE(first.waitForStarted());
  // The hand-over receiver is in place once the window is (the push check follows it).
  ASSERT_TRUE(waitUntil([&] { return log().contains(QRegularExpression("PushManager(@\\d+)?:isPlatformCompliant")); }, 60000))
      << log().toStdString();

  QProcess second;
  prepare(second);
  second.start();
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  ASSERT_TRUE(waitUntil([&] { return log().contains("a second start: the window comes to the front"); }, 10000))
      << log().toStdString();
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(log().count("bootstrap:init"), 1) << "the second start started nothing";
}

// A signed-in start against the local service: one re-login, then SIGTERM
// closes the window through its normal path and the store's last write is on disk.
TEST_F(ClientStarts, ASignedInClientRenewsOnceAndEndsCleanlyOnSigterm) {
  testing_support::LocalService service;
  configFile = service.configFile();
  const QString demoAccount = QStringLiteral(R"({"id": 1001, "kongAuthKey": "local-kong-1001", "employeeFio": "Olena Demo",
    "lumoId": null, "extensionNumber": "101", "staffId": 7001, "userId": 501, "server": "local",
    "registrationServer": "127.0.0.1", "host": "alpha.voxline.local", "departments": [], "sipForZvx": ["101"],
    "apiToken": null, "userSocialNetworkId": null})");
  {
    auto store = std::make_shared<PreferencesLocalStorage>(storeFile());
    testing_support::run(store->init());
    UserDataProvider(store).setUser(User::fromAccount(
        Account::fromJson(nlohmann::ordered_json::parse(demoAccount.toStdString())), AppStatus::online, "olena.demo",
        "olena-demo-pw", "demo-101-pw", "101", std::nullopt, std::nullopt, LoginType::credentials));
    SettingsDataProvider(store).setDefaultSettings();
    store->waitForWrites();
  }
  prepare(first);
  first.start();
  ASSERT_TRUE(first.waitForStarted());
  // Signed in: the main window and the renewal at creation; the first internet-up
  // notice comes after it, or before the listener exists when the first probe is quick.
  ASSERT_TRUE(waitUntil([&] { return log().count("_authenticationRefreshUser") >= 1; }, 60000)) << log().toStdString();
  if (log().contains(QRegularExpression("AuthenticationBloc(@\\d+)?:onInternetOnline"))) {
    ASSERT_TRUE(waitUntil([&] { return log().count("_authenticationRefreshUser") >= 2; }, 10000)) << log().toStdString();
  }
  // The renewal's request may be slow to arrive on a loaded machine; once it has,
  // a second one (from the internet-up notice) would follow within the pause.
  ASSERT_TRUE(waitUntil([&] { return !service.requests("/rpc/backend", "zvxApplicationGetSips").empty(); }, 30000));
  testing_support::spin(2000);
  EXPECT_EQ(service.requests("/rpc/backend", "zvxApplicationGetSips").size(), 1u)
      << "the start's renewal covers the first internet-up notice";

  ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
  ASSERT_TRUE(first.waitForFinished(20000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
  // The renewal wrote the service's accounts into the stored settings, and they reached the file.
  auto store = std::make_shared<PreferencesLocalStorage>(storeFile());
  testing_support::run(store->init());
  const auto settings = SettingsDataProvider(store).getSettings();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->accountsSettings.accounts.size(), 4);
}

}  // namespace
