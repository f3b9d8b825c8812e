// The agent's Contact address: by default the registration server's, as the
// service expects; a deployment behind a proxy that cannot route back to it
// names another host with the key "sipContactHost".
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/app_config.h"
#include "data_providers/preferences_local_storage.h"
#include "repositories/repository_list.h"
#include "repositories/sipua_repository.h"
#include "repositories/user_repository.h"
#include "test_support.h"

namespace {

// The built-in stage with some keys replaced.
class StageWith : public AppStage {
 public:
  explicit StageWith(QMap<QString, QString> values) : _values(std::move(values)) {}
  QString name() const override { return _base.name(); }
  QString value(const QString& key) const override { return _values.contains(key) ? _values.value(key) : _base.value(key); }
  QStringList list(const QString& key) const override { return _base.list(key); }
  bool has(const QString& key) const override { return _values.contains(key) || _base.has(key); }

 private:
  ProdStage _base;
  QMap<QString, QString> _values;
};

TEST(SipContact, TheContactHostIsTheServerUnlessTheDeploymentNamesOne) {
  QTemporaryDir dir;
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  auto store = std::make_shared<PreferencesLocalStorage>(dir.path() + "/preferences.json");
  testing_support::run(store->init());
  RepositoryList::build(store);
  User u;
  u.zvxSip = "101";
  u.zvxPassword = "pw-101";
  u.registrationServer = "sip.example.test";
  RepositoryList::instance().userRepository().setUser(u);
  auto& repo = RepositoryList::instance().sipuaRepository();

  struct Case {
    const char* name;
    std::optional<QString> key;
    QString contact;
  } cases[] = {
      {"no key", std::nullopt, "sip:101@sip.example.test:5071;transport=ws"},
      {"empty", QString(), "sip:101@sip.example.test:5071;transport=ws"},
      {"a .invalid host", QStringLiteral("df7jal23ls0d.invalid"), "sip:101@df7jal23ls0d.invalid:5071;transport=ws"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMap<QString, QString> values;
    if (c.key) values.insert(QStringLiteral("sipContactHost"), *c.key);
    AppConfig::instance().ensureInitialized(std::make_unique<StageWith>(values));
    const sip::UserAgentSettings s = repo.buildSetting();
    EXPECT_EQ(s.contactUri.toString(), c.contact);
    // The address of record and the registration parameters stay the server's.
    EXPECT_EQ(s.uri.toString(), "sip:101@sip.example.test:5071");
    EXPECT_EQ(s.registerContactParams.toString(), ";transport=ws;port=5071");
  }
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
}

}  // namespace
