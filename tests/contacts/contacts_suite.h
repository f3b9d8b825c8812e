#pragma once
// The contacts tests' suite: the sign-in tests' suite (one local service for
// the suite, a fresh store for every test) with the signed-in demo user of
// project 1001 (extension 101) and the default settings stored.
#include <QFile>

#include "../signin/service_suite.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "models/user.h"

class ContactsSuite : public ServiceSuite {
 protected:
  using json = nlohmann::ordered_json;

  void SetUp() override {
    ServiceSuite::SetUp();
    users = std::make_shared<UserDataProvider>(store);
    settings = std::make_shared<SettingsDataProvider>(store);
    settings->setDefaultSettings();
    users->setUser(demoUser());
  }

  // The demo account 1001 of the sign-in fixture as the signed-in user.
  static User demoUser() {
    QFile f(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sign_in.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const json fixture = json::parse(f.readAll().toStdString());
    for (const json& a : fixture["accounts"])
      if (a["id"] == 1001)
        return User::fromAccount(Account::fromJson(a), AppStatus::online, "olena.demo", "olena-demo-pw", "demo-101-pw", "101",
                                 std::nullopt, std::nullopt, LoginType::credentials);
    throw std::runtime_error("no account 1001 in the fixture");
  }

  std::shared_ptr<UserDataProvider> users;
  std::shared_ptr<SettingsDataProvider> settings;
};
