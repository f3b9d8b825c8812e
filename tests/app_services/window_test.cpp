// The window service on a real X server (Xvfb): stored size, limits, flags,
// title, and the close guard turning a close request into a close notice.
#include <QGuiApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include "qt_print.h"
#include "app/app_window_manager.h"
#include "test_support.h"

using testing_support::run;
using testing_support::spin;
using testing_support::waitUntil;

namespace {
// Each fixture test starts with its own QQuickWindow and an AppWindowManager attached to it and
// initialised, then sends settings through the manager and reads the outcome from the window
// itself. Size and visibility are polled with waitUntil because the X server applies them later,
// while flags, limits and title are compared directly. The unattached test builds its own manager,
// so the fixture's set-up does not run for it.
class WindowService : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    window = std::make_unique<QQuickWindow>();
    manager = std::make_unique<AppWindowManager>();
    manager->attach(window.get());
    run(manager->ensureInitialized());
    ASSERT_TRUE(manager->isInitialized());
  }
  // Declared before the manager so that it is destroyed after it: the manager was attached through
  // a raw pointer to this window.
  std::unique_ptr<QQuickWindow> window;
  std::unique_ptr<AppWindowManager> manager;
};
}  // namespace

TEST(WindowServiceUnattached, DoesNothingBeforeItStarts) {
  AppWindowManager m;
  run(m.ensureInitialized());  // no window: stays uninitialised
  EXPECT_FALSE(m.isInitialized());
  EXPECT_EQ(m.getSize(), std::nullopt);
  // With no window these calls must simply return; the guard request is not kept either, so
  // isPreventClose() still reads false.
  run(m.setupWindowSize({500, 700, true}));
  m.show();
  m.setPreventClose(true);
  EXPECT_FALSE(m.isPreventClose());
}

TEST_F(WindowService, TakesTheStoredSizeLimitsFlagAndTitle) {
  // The third field is the stay-on-top flag. 450x700 lies within 320x568 to 600x800, so it arrives
  // unchanged.
  run(manager->setupWindowSize({450, 700, true}));
  ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
  ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(450, 700); })) << window->width() << "x" << window->height();
  EXPECT_EQ(manager->getSize(), QSize(450, 700));
  EXPECT_EQ(window->minimumSize(), QSize(320, 568));
  EXPECT_EQ(window->maximumSize(), QSize(600, 800));
  EXPECT_TRUE(window->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->title(), QStringLiteral("Zavotel Voxline"));

  manager->setAlwaysOnTop(false);
  EXPECT_FALSE(window->flags() & Qt::WindowStaysOnTopHint);

  // A stored size outside the limits is clamped to them.
  run(manager->setupWindowSize({1000, 300, false}));
  // Each side is clamped separately: 1000 falls to 600 while 300 rises to 568.
  ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(600, 568); })) << window->width() << "x" << window->height();
  run(manager->setupWindowSize({100, 5000, false}));
  ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(320, 800); })) << window->width() << "x" << window->height();
  EXPECT_FALSE(window->flags() & Qt::WindowStaysOnTopHint);

  // A minimised window is restored by the set-up.
  window->showMinimized();
  spin(100);
  // This size differs from the 320x800 before it, so the wait below cannot pass on the old size.
  run(manager->setupWindowSize({400, 710, true}));
  ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(400, 710) && window->isVisible(); }));
  EXPECT_FALSE(window->windowStates() & Qt::WindowMinimized);
}

TEST_F(WindowService, CloseGuardTurnsACloseRequestIntoTheCloseNotice) {
  run(manager->setupWindowSize({400, 710, true}));
  ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
  int notices = 0, resizes = 0;
  auto listener = std::make_shared<WindowListener>();
  listener->onWindowClose = [&] { ++notices; };
  listener->onWindowResized = [&] { ++resizes; };
  manager->addListener(listener);

  manager->setPreventClose(true);
  window->close();  // the same path as the window's close button
  // A fixed pause, not a wait for the first notice, so that a second notice or a late hide would
  // also be caught.
  spin(100);
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(window->isVisible());

  window->resize(500, 600);
  ASSERT_TRUE(waitUntil([&] { return resizes > 0; }));

  manager->setPreventClose(false);
  manager->close();
  ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
  EXPECT_EQ(notices, 1);
  // The manager outlives this test body, and the listener's lambdas refer to local counters, so it
  // must be removed before they go.
  manager->removeListener(listener);
}
