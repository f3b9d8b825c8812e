/*
 * Suite setup points the configuration at the local service before AppConfig is initialised and
 * the logs are opened. SetUp then resets the service, opens the preferences in the test's own
 * directory and writes the user through UserDataProvider. A derived fixture that overrides SetUp
 * has to call this one first, because store and users are null until it has run. A test may call
 * signIn again to replace the user halfway through.
 */
#pragma once
// One local service for a messenger suite, a fresh store per test, and the
// demo user signed in (messenger id "lumo-501" unless a test says otherwise).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/app_config.h"
#include "app/app_debug.h"
#include "app/app_logs.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "local_service.h"
#include "test_support.h"

class MessengerSuite : public ::testing::Test {
 protected:
  using json = nlohmann::ordered_json;
  static void SetUpTestSuite() {
    home = new testing_support::TempHome();
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    appDebug().apply({{QStringLiteral("ZVX_DEBUG"), QStringLiteral("true")}});
    testing_support::run(appLogs().ensureInitialized());
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override {
    service->reset();
    // gtest builds a new fixture object for each test, so dir, and with it this file, starts out
    // empty.
    store = std::make_shared<PreferencesLocalStorage>(dir.path() + QStringLiteral("/preferences.json"));
    testing_support::run(store->init());
    users = std::make_shared<UserDataProvider>(store);
    signIn(QStringLiteral("lumo-501"));
  }
  void signIn(std::optional<QString> lumoId) {
    User u;
    u.id = 1001;
    u.userId = 501;
    u.staffId = 7001;
    u.departments = {AccountDepartment{11, QStringLiteral("Sales")}, AccountDepartment{12, QStringLiteral("Support")}};
    u.lumoId = std::move(lumoId);
    users->setUser(u);
  }
  // Flushes first so that lines still buffered are in the file when it is read; a log that cannot
  // be opened gives an empty string.
  static QString logText() {
    appLogs().flush();
    QFile f(appLogs().logFilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  static json sent(const QString& method) { return service->requests(QString(), method); }

  static inline testing_support::TempHome* home = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  QTemporaryDir dir;
  std::shared_ptr<PreferencesLocalStorage> store;
  std::shared_ptr<UserDataProvider> users;
};
