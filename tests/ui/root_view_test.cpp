// The root view with its shell: the splash on "/", the three routes, and the
// routing by sign-in status against the local service.
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_config.h"
#include "bloc/authentication/authentication_bloc.h"
#include "bloc/login/login_bloc.h"
#include "bloc/provider.h"
#include "data_providers/preferences_local_storage.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "models/user.h"
#include "repositories/authentication_repository.h"
#include "repositories/repository_list.h"
#include "test_support.h"
#include "ui_checks.h"
#include "ui/navigator.h"

using testing_support::run;
using testing_support::waitUntil;

namespace {
// Loads the application's root window from its built-in QML and follows which page its navigator
// shows. The navigator appears only once running is set, so properties that shape the start, such
// as storeKept and supportUrl, are set before it. The routing test first prepares configuration,
// storage, repositories and bloc factories, then changes the sign-in status through the repository
// or the window's bloc and waits for the route to follow. A failed load is recorded with the QML
// error and gives an empty pointer, which callers must assert on.
std::unique_ptr<QQuickWindow> loadRoot(QQmlEngine& engine) {
  QQmlComponent c(&engine, QUrl("qrc:/Voxline/Root/ZvxApp.qml"));
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(c.create()));
  if (!window) ADD_FAILURE() << c.errorString().toStdString();
  return window;
}
// The property holds a plain QObject pointer. The cast gives null both before the navigator exists
// and for an object of another type, so callers assert on the result.
Navigator* navigatorOf(QQuickWindow& w) { return qobject_cast<Navigator*>(w.property("rootNavigator").value<QObject*>()); }
}  // namespace

TEST(RootView, ShowsTheSplashAndKnowsItsRoutes) {
  // The C++ types are registered before the root QML is loaded.
  i18n::registerQmlTypes();
  bloc::registerQmlTypes();
  QQmlEngine engine;
  auto window = loadRoot(engine);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title(), "Zavotel Voxline");
  EXPECT_EQ(window->property("rootNavigator").value<QObject*>(), nullptr);  // nothing before the runner
  window->setProperty("running", true);
  auto* nav = navigatorOf(*window);
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->currentRoute(), "/");
  EXPECT_EQ(nav->currentItem()->objectName(), "SplashPage");
  auto* logo = nav->currentItem()->findChild<QQuickItem*>("splashLogo");
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->width(), 210);
  // /core comes last on purpose: the check after the loop expects its page to be the current one.
  for (const char* route : {"/login", "/core"}) {
    ASSERT_TRUE(nav->replaceAll(route)) << route;
    EXPECT_TRUE(nav->currentItem() != nullptr);
  }
  EXPECT_EQ(nav->currentItem()->objectName(), "CorePage");
}

TEST(RootView, ARunThatCannotKeepItsChangesSaysSoAtTheStart) {
  i18n::registerQmlTypes();
  bloc::registerQmlTypes();
  QQmlEngine engine;
  auto window = loadRoot(engine);
  ASSERT_TRUE(window);
  window->setProperty("storeKept", false);  // the keyring did not answer
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->setProperty("running", true);
  QQuickItem* notice = nullptr;
  // The bar is looked for among the direct children of the window's content item, not inside a
  // page, and a hidden host does not count as a notice.
  for (QQuickItem* child : window->contentItem()->childItems())
    if (child->objectName() == "snackBarHost" && child->isVisible()) notice = child;
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->property("message").toString(),
            "The system keyring did not answer: what you change in this run is not kept after the application closes.");
  EXPECT_EQ(notice->property("color").value<QColor>(), QColor::fromRgba(0xFF78261E));
  EXPECT_GT(notice->property("remaining").toDouble(), 0) << "kept until dismissed";
  for (int width : {320, 400, 600}) {
    window->setWidth(width);
    // A new window width reaches the content item through the event loop, so the notice is
    // measured only after the wait. A resize that never arrives shows up in the width check below.
    waitUntil([&] { return window->contentItem()->width() == width; }, 2000);
    testing_support::saveScreenshot(*window, QStringLiteral("root_store_not_kept_%1").arg(width));
    EXPECT_EQ(notice->width(), width);
    EXPECT_EQ(notice->y() + notice->height(), window->height()) << "at the window's bottom";
  }
}

TEST(RootView, RoutesBySignInStatus) {
  testing_support::LocalService service;
  service.useAsConfig();
  service.trustCa();
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  QTemporaryDir dir;
  auto store = std::make_shared<PreferencesLocalStorage>(dir.path() + "/preferences.json");
  // The store finishes loading before the repositories are built on it; the blocs and the window
  // come after that. The directory is new, so there is no stored user to restore.
  run(store->init());
  RepositoryList::build(store);
  AuthenticationBloc::registerFactory();
  LoginBloc::registerFactory();
  i18n::registerQmlTypes();
  bloc::registerQmlTypes();

  QQmlEngine engine;
  auto window = loadRoot(engine);
  ASSERT_TRUE(window);
  window->setProperty("supportUrl", QStringLiteral("https://support.voxline.local/"));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->setProperty("running", true);
  Navigator* nav = navigatorOf(*window);
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->currentRoute(), "/");  // nobody stored: the splash first, the sign-in a second later
  // The limit is well above the one-second splash, so a slow machine does not fail the test.
  ASSERT_TRUE(waitUntil([&] { return nav->currentRoute() == "/login"; }, 5000));
  // The splash was replaced and not covered: with /login alone on the stack there is nothing to go
  // back to.
  EXPECT_EQ(nav->routeNames(), QStringList{"/login"});

  // A sign-in that authorises a SIP login: the main window at once.
  auto& auth = RepositoryList::instance().authenticationRepository();
  // Signing in takes two steps here: login returns the accounts, and authorization is then given a
  // user built from one of them. The route is expected to change after the second step.
  const auto accounts = run(auth.login("olena.demo", "olena-demo-pw", LoginType::credentials));
  // project refers into accounts, which therefore has to live until the second authorization
  // further down.
  const Account& project = *std::find_if(accounts.begin(), accounts.end(), [](const Account& a) { return a.id == 1001; });
  auth.authorization(User::fromAccount(project, AppStatus::online, "olena.demo", "olena-demo-pw", "demo-101-pw", "101",
                                       std::nullopt, std::nullopt, LoginType::credentials),
                     accounts);
  ASSERT_TRUE(waitUntil([&] { return nav->currentRoute() == "/core"; }, 3000));

  // Sign-out asked from a view: back to the sign-in screen.
  auto* machine = window->property("authenticationBloc").value<bloc::BlocBase*>();
  ASSERT_TRUE(machine);
  // The event is given by its name. Checking the answer separates a refused event from one that
  // was accepted but did not change the route.
  EXPECT_TRUE(machine->add("AuthenticationLogoutRequested"));
  ASSERT_TRUE(waitUntil([&] { return nav->currentRoute() == "/login"; }, 5000));
  // Exactly one request is expected, so a sign-out sent twice fails as well as one not sent at
  // all.
  EXPECT_EQ(service.requests("/rpc/backend", "zvxApplicationLogout").size(), 1u);

  // Signed out for a conflict: the sign-in screen with the notice that stays.
  auth.authorization(User::fromAccount(project, AppStatus::online, "olena.demo", "olena-demo-pw", "demo-101-pw", "101",
                                       std::nullopt, std::nullopt, LoginType::credentials),
                     accounts);
  ASSERT_TRUE(waitUntil([&] { return nav->currentRoute() == "/core"; }, 3000));
  // The flag is what sets this sign-out apart from the one above; both end on /login, but this one
  // must also raise the notice.
  run(auth.logout(/*conflictLogout=*/true));
  ASSERT_TRUE(waitUntil([&] { return nav->currentRoute() == "/login"; }, 5000));
  // The kit's alert snack bar, with the support link, kept until dismissed.
  QQuickItem* notice = nullptr;
  // The notice may come slightly later than the route change, so it is polled for. The lambda
  // stores the item it finds in notice, which the checks below use.
  ASSERT_TRUE(waitUntil([&] {
    for (QQuickItem* child : window->contentItem()->childItems())
      if (child->objectName() == "snackBarHost" && child->isVisible()) notice = child;
    return notice != nullptr;
  }, 1000));
  EXPECT_EQ(notice->property("color").value<QColor>(), QColor::fromRgba(0xFF78261E));
  EXPECT_EQ(notice->property("textColor").value<QColor>(), QColor(Qt::white));
  // The message ends in a space because the link text continues the sentence: "contact " and
  // "support." read as one.
  EXPECT_EQ(notice->property("message").toString(),
            "Your SIP account is logged in from another device. If it wasn’t you, contact ");
  EXPECT_EQ(notice->property("linkText").toString(), "support.");
  EXPECT_EQ(notice->property("link").toString(), "https://support.voxline.local/");
  auto* action = notice->findChild<QQuickItem*>("snackBarAction");
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->isVisible());
  EXPECT_EQ(action->property("text").toString(), "Dismiss");
  testing_support::spin(300);
  EXPECT_TRUE(notice->isVisible());
  // Time still left after the short wait shows only that the bar is running; together with the
  // visibility check it rules out an early close.
  EXPECT_GT(notice->property("remaining").toDouble(), 0) << "no 20-second limit: it stays until dismissed";
  for (int width : {320, 400, 600}) {
    window->setWidth(width);
    waitUntil([&] { return window->contentItem()->width() == width; }, 2000);
    testing_support::saveScreenshot(*window, QStringLiteral("root_conflict_notice_%1").arg(width));
    EXPECT_EQ(notice->width(), width);
  }
  // The signal is invoked directly, so the step does not depend on where the button lies after the
  // resizes. The bar must be hidden as soon as the call returns, since nothing waits here.
  QMetaObject::invokeMethod(action, "clicked");
  EXPECT_FALSE(notice->isVisible());
}
