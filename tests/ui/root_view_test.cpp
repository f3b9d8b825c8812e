// The root view with its shell: the splash on "/", the three routes, the title.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "i18n/i18n.h"
#include "test_support.h"
#include "ui/navigator.h"
#include "voxline_qml_plugins.h"

TEST(RootView, ShowsTheSplashAndKnowsItsRoutes) {
  i18n::registerQmlTypes();
  QQmlEngine engine;
  QQmlComponent c(&engine, QUrl("qrc:/Voxline/Root/ZvxApp.qml"));
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(c.create()));
  ASSERT_TRUE(window) << c.errorString().toStdString();
  EXPECT_EQ(window->title(), "Zavotel Voxline");
  EXPECT_EQ(window->property("rootNavigator").value<QObject*>(), nullptr);  // nothing before the runner
  window->setProperty("running", true);
  auto* nav = qobject_cast<Navigator*>(window->property("rootNavigator").value<QObject*>());
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->currentRoute(), "/");
  EXPECT_EQ(nav->currentItem()->objectName(), "SplashPage");
  auto* logo = nav->currentItem()->findChild<QQuickItem*>("splashLogo");
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->width(), 210);
  for (const char* route : {"/login", "/core"}) {
    ASSERT_TRUE(nav->replaceAll(route)) << route;
    EXPECT_TRUE(nav->currentItem() != nullptr);
  }
  EXPECT_EQ(nav->currentItem()->objectName(), "CorePage");
}
