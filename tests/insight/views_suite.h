#pragma once
// The suite of the caller panels' and activity lists' view tests: one local
// service for the suite, the client's repository list over a store of its
// own with the demo user 1001 signed in, the state machines the views create
// by name, and a window that shows one QML snippet at a time at a given
// width (screenshots under xvfb-run).
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include "../contacts/contacts_suite.h"
#include "app/app_config.h"
#include "app/app_internet_connection_checker.h"
#include "bloc/call_history/call_history_bloc.h"
#include "bloc/call_history_settings/call_history_settings_bloc.h"
#include "bloc/clients_on_site/clients_on_site_bloc.h"
#include "bloc/inside_info_crm/inside_info_crm_bloc.h"
#include "bloc/inside_info_zvx/inside_info_zvx_bloc.h"
#include "bloc/provider.h"
#include "bloc/settings_vantix/vantix_settings_bloc.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "repositories/call_history_repository.h"
#include "repositories/clients_on_site_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "test_support.h"
#include "ui_checks.h"

// The contacts suite's demo user, for a suite that is no contacts suite.
struct DemoAccount : ContactsSuite {
  using ContactsSuite::demoUser;
};

// What a view gets as its context: the navigator only (no telephony).
class PanelContext : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* voipBloc MEMBER voipBloc CONSTANT)
  Q_PROPERTY(QObject* navigator MEMBER navigator CONSTANT)

 public:
  QObject* voipBloc = nullptr;
  QObject* navigator = nullptr;
};

class ViewsSuite : public ::testing::Test {
 protected:
  using json = nlohmann::ordered_json;

  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    home = new testing_support::TempHome();
    store = std::make_shared<PreferencesLocalStorage>(home->path() + "/preferences.json");
    testing_support::run(store->init());
    RepositoryList::build(store);
    InsideInfoCRMBloc::registerFactory();
    InsideInfoZVXBloc::registerFactory();
    VantixSettingsBloc::registerFactory();
    CallHistoryBloc::registerFactory();
    CallHistorySettingsBloc::registerFactory();
    ClientsOnSiteBloc::registerFactory();
    i18n::registerQmlTypes();
    bloc::registerQmlTypes();
    i18n::Translations::instance().init("en", "en");
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }

  void SetUp() override {
    service->reset();
    UserDataProvider(store).setUser(demoUser());
    SettingsDataProvider(store).setSettings(Settings::defaultState());
    RepositoryList::instance().callHistoryRepository().dispose();
    RepositoryList::instance().clientsOnSiteRepository().dispose();
    i18n::Translations::instance().attach(&engine);
    engine.rootContext()->setContextProperty("panelContext", &context);
  }
  void TearDown() override {
    delete root;
    root = nullptr;
    testing_support::spin(20);
  }

  // The demo account 1001 of the sign-in fixture as the signed-in user.
  static User demoUser() { return DemoAccount::demoUser(); }
  static void withCrmIntegration() {
    UserDataProvider users(store);
    User u = *users.getUser();
    u.crmIntegrationExists = true;
    users.setUser(u);
  }

  // Shows `qml` (an item filling the window) at `width`.
  QQuickItem* show(const QString& qml, int width = 400, int height = 710) {
    delete root;
    root = nullptr;
    window.resize(width, height);
    QQmlComponent c(&engine);
    c.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/views_test.qml")));
    root = qobject_cast<QQuickItem*>(c.create());
    EXPECT_TRUE(root) << c.errorString().toStdString();
    if (!root) return nullptr;
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return root;
  }
  void resize(int width, int height = 710) {
    window.resize(width, height);
    if (root) root->setSize(window.size());
    testing_support::spin(80);
  }
  QQuickItem* find(const QString& name) { return testing_support::findVisible(window, name); }
  bool waitVisible(const QString& name, int ms = 15000) {
    return testing_support::waitUntil([&] { return find(name) != nullptr; }, ms);
  }
  // Screenshots at the three widths, with no text cut off.
  void shootAtWidths(const QString& name, int height = 710) {
    for (int w : {320, 400, 600}) {
      resize(w, height);
      testing_support::spin(150);
      const QString file = testing_support::saveScreenshot(window, name + "_" + QString::number(w));
      EXPECT_FALSE(file.isEmpty());
      // Rows a list scrolls out of its view are clipped by design.
      const QStringList clipped =
          testing_support::clippedTexts(window).filter(QRegularExpression("^(?!.*clipped by QQuickListView)"));
      EXPECT_EQ(clipped.join("\n").toStdString(), "") << name.toStdString() << " at " << w;
    }
  }
  static QString text(QQuickItem* item) { return item ? item->property("text").toString() : QString(); }
  // A data text as the data reads: the bidi isolate it is shown in (Helpers.isolated) is not part of it.
  static QString dataText(QQuickItem* item) { return text(item).remove(QChar(0x2068)).remove(QChar(0x2069)); }

  static inline testing_support::LocalService* service = nullptr;
  static inline testing_support::TempHome* home = nullptr;
  static inline std::shared_ptr<PreferencesLocalStorage> store;
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* root = nullptr;
  PanelContext context;
};
