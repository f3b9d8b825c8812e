// The navigator's route semantics and what its observer hears.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include "test_support.h"
#include "ui/navigator.h"

namespace {

// Drives a Navigator created from QML through pushes, pops, replacements and removals, and
// compares the stack of route names with the signals it sends. The fixture writes three one-item
// pages into a temporary directory, maps the routes to them and turns the four observer signals
// into lines of text in events. Tests that care only about later signals clear events after their
// own preparation. transitionMs is 0, so the stack and the current item are read directly after a
// call.
class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A", "B", "C"}) {
      // f leaves scope at the end of the pass, which flushes and closes the page before the
      // navigator loads it.
      QFile f(dir.path() + "/" + name + ".qml");
      f.open(QIODevice::WriteOnly);
      // tag gives the parameters of pushAwait a declared property to land in.
      f.write("import QtQuick\nItem { property string tag: \"\"; objectName: \"page\" }\n");
    }
    QQmlComponent c(&engine);
    // One arg() call replaces all three %1, and the result is pasted into the QML below as an
    // object literal.
    const QString routes = QStringLiteral(R"({"/": "file://%1/A.qml", "/login": "file://%1/B.qml", "/core": "file://%1/C.qml"})")
                               .arg(dir.path());
    c.setData(QStringLiteral("import QtQuick\nimport Voxline.Ui\nNavigator { width: 400; height: 700; transitionMs: 0; "
                             "initialRoute: \"/\"; routes: %1 }")
                  .arg(routes)
                  .toUtf8(),
              QUrl());
    nav.reset(qobject_cast<Navigator*>(c.create()));
    ASSERT_TRUE(nav) << c.errorString().toStdString();
    QObject::connect(nav.get(), &Navigator::didPush, [this](auto r, auto p) { events << "push " + r + " over " + p; });
    QObject::connect(nav.get(), &Navigator::didPop, [this](auto r, auto p) { events << "pop " + r + " to " + p; });
    QObject::connect(nav.get(), &Navigator::didRemove, [this](auto r, auto) { events << "remove " + r; });
    QObject::connect(nav.get(), &Navigator::didReplace, [this](auto r, auto o) { events << "replace " + o + " by " + r; });
  }
  QTemporaryDir dir;
  // Members are destroyed in reverse order, so nav goes before the engine that created it and the
  // directory with the pages goes last.
  QQmlEngine engine;
  std::unique_ptr<Navigator> nav;
  QStringList events;
};

}  // namespace

TEST_F(NavigatorTest, StartsOnTheInitialRoute) {
  EXPECT_EQ(nav->routeNames(), QStringList{"/"});
  EXPECT_FALSE(nav->canPop());
  EXPECT_FALSE(nav->pop());  // the last route stays
}

TEST_F(NavigatorTest, PushAnswersThePoppedResult) {
  // The task is kept and run only after the pop, because pop(42) is what supplies its result.
  auto task = nav->pushAwait("/login", {{"tag", "x"}});
  EXPECT_EQ(nav->currentRoute(), "/login");
  EXPECT_EQ(nav->currentItem()->property("tag").toString(), "x");
  EXPECT_TRUE(nav->canPop());
  EXPECT_TRUE(nav->pop(42));
  EXPECT_EQ(testing_support::run(std::move(task)).toInt(), 42);
  EXPECT_EQ(events, QStringList({"push /login over /", "pop /login to /"}));
}

TEST_F(NavigatorTest, ReplaceAllLeavesOnlyTheNewRoute) {
  nav->push("/login");
  nav->pushPage("CallView", QUrl::fromLocalFile(dir.path() + "/A.qml"));
  events.clear();
  EXPECT_TRUE(nav->replaceAll("/core"));
  EXPECT_EQ(nav->routeNames(), QStringList{"/core"});
  // The replacement is reported first, against the old top; then the old stack is removed from the
  // top down.
  EXPECT_EQ(events, QStringList({"replace CallView by /core", "remove CallView", "remove /login", "remove /"}));
  EXPECT_FALSE(nav->replaceAll("/unknown"));
  EXPECT_EQ(nav->routeNames(), QStringList{"/core"});
}

TEST_F(NavigatorTest, RemoveTakesTheNewestRouteOfThatName) {
  nav->replaceAll("/core");
  auto first = nav->pushAwait("/login");
  nav->pushPage("CallView", QUrl::fromLocalFile(dir.path() + "/A.qml"));
  nav->pushPage("SettingsView", QUrl::fromLocalFile(dir.path() + "/B.qml"));
  events.clear();
  // The stack is /core, /login, CallView, SettingsView here, so this takes the third of four and
  // leaves the top alone.
  EXPECT_TRUE(nav->removeRoute("CallView"));  // from the middle of the stack
  EXPECT_EQ(nav->routeNames(), QStringList({"/core", "/login", "SettingsView"}));
  EXPECT_EQ(events, QStringList({"remove CallView"}));
  EXPECT_FALSE(nav->removeRoute("CallView"));
  EXPECT_TRUE(nav->removeRoute("/login"));
  EXPECT_FALSE(testing_support::run(std::move(first)).isValid());  // a removed route answers no result
  EXPECT_EQ(nav->currentRoute(), "SettingsView");
  // Only the top route is shown.
  EXPECT_TRUE(nav->currentItem()->isVisible());
}

TEST_F(NavigatorTest, UnknownRouteOrBrokenPageIsRefused) {
  EXPECT_FALSE(nav->push("/nowhere"));
  QFile broken(dir.path() + "/Broken.qml");
  broken.open(QIODevice::WriteOnly);
  // The file exists but does not parse, so the refusal comes from the page's content and not from
  // a missing file.
  broken.write("import QtQuick\nItem { this is not qml }\n");
  broken.close();
  EXPECT_FALSE(nav->pushPage("Broken", QUrl::fromLocalFile(broken.fileName())));
  EXPECT_EQ(nav->routeNames(), QStringList{"/"});
}
