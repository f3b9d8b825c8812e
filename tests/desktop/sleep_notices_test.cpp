// Sleep, wake and terminate notices: the notice texts, logind's signals from a
// stand-in on a private system bus, and real POSIX signals.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "app/desktop_sleep_helper.h"
#include "desktop/system_notices.h"
#include "private_bus.h"
#include "test_support.h"

using testing_support::PrivateBus;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

// Registered during static initialisation, before the tests run, so the bus address is in the
// environment before the first of them opens the system bus. GoogleTest takes ownership of both
// environments and sets them up in the order of registration.
const auto* gEnvironment =
    ::testing::AddGlobalTestEnvironment(new testing_support::PrivateBusEnvironment("DBUS_SYSTEM_BUS_ADDRESS"));
PrivateBus* testBus() { return &testing_support::PrivateBusEnvironment::bus(); }

// The stand-in of logind owns its name from the start, as logind does on a real system.
QDBusConnection logind() { return testBus()->connect(QStringLiteral("logind")); }
class LogindEnvironment : public ::testing::Environment {
 public:
  // connectToBus() with a known connection name returns the existing connection, so the "logind"
  // connection that owns the service name here is the one that later sends the signals.
  void SetUp() override { ASSERT_TRUE(logind().registerService(QStringLiteral("org.freedesktop.login1"))); }
};
// Must be registered after gEnvironment: its SetUp needs the bus already running.
const auto* gLogind = ::testing::AddGlobalTestEnvironment(new LogindEnvironment);

// The callbacks hold a pointer to this object, so it must outlive the helper they are given to and
// must not be moved; the tests declare it first.
struct Counts {
  int wokeUp = 0;
  int terminate = 0;
  DesktopSleepHelper::Callbacks callbacks() {
    return {.wokeUp = [this] { ++wokeUp; }, .terminateApp = [this] { ++terminate; }};
  }
};

void logindSignal(QDBusConnection from, const char* name, bool start) {
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                   QStringLiteral("org.freedesktop.login1.Manager"),
                                                   QString::fromLatin1(name));
  signal << start;
  from.send(signal);
}

}  // namespace

TEST(SleepNotices, NoticeTextsDriveTheCallbacks) {
  Counts counts;
  DesktopSleepHelper helper(counts.callbacks());
  auto& notices = desktop::SystemNotices::instance();
  const struct {
    const char* text;
    int wokeUp, terminate;
  } cases[] = {{"sleep", 0, 0}, {"woke_up", 1, 0}, {"terminate_app", 1, 1}, {"hibernate", 1, 1}, {"", 1, 1},
               {"woke_up", 2, 1}};
  // The expected numbers are running totals, not changes per notice: "hibernate" and the empty
  // text leave 1 and 1 as they were, and the second "woke_up" raises wokeUp to 2.
  for (const auto& c : cases) {
    notices.deliver(QString::fromLatin1(c.text));
    EXPECT_EQ(counts.wokeUp, c.wokeUp) << c.text;
    EXPECT_EQ(counts.terminate, c.terminate) << c.text;
  }
}

TEST(SleepNotices, LogindSleepAndWakeFromLogindOnly) {
  Counts counts;
  DesktopSleepHelper helper(counts.callbacks());

  logindSignal(logind(), "PrepareForSleep", true);  // going to sleep: nothing happens
  logindSignal(logind(), "PrepareForSleep", false);
  ASSERT_TRUE(waitUntil([&] { return counts.wokeUp == 1; }));
  logindSignal(logind(), "PrepareForShutdown", true);
  ASSERT_TRUE(waitUntil([&] { return counts.terminate == 1; }));

  // Anyone else on the system bus cannot fake logind.
  QDBusConnection impostor = testBus()->connect(QStringLiteral("impostor"));
  logindSignal(impostor, "PrepareForSleep", false);
  logindSignal(impostor, "PrepareForShutdown", true);
  // Signals that should be ignored give nothing to wait for, so the loop runs for 300 ms and the
  // totals must still be 1 and 1. This also shows that the earlier PrepareForSleep(true) counted
  // nothing.
  spin(300);
  EXPECT_EQ(counts.wokeUp, 1);
  EXPECT_EQ(counts.terminate, 1);
}

TEST(SleepNotices, TheReceiverCreatedLastGetsTheNotices) {
  auto& notices = desktop::SystemNotices::instance();
  Counts login, core;
  auto first = std::make_unique<DesktopSleepHelper>(login.callbacks());
  auto second = std::make_unique<DesktopSleepHelper>(core.callbacks());
  notices.deliver(QStringLiteral("woke_up"));
  EXPECT_EQ(login.wokeUp, 0);
  EXPECT_EQ(core.wokeUp, 1);

  // Closing the older receiver leaves the newer one in place.
  first.reset();
  notices.deliver(QStringLiteral("woke_up"));
  EXPECT_EQ(core.wokeUp, 2);

  // With none left, a terminate notice still ends the window.
  second.reset();
  EXPECT_FALSE(notices.hasHandler());
  QWindow window;
  window.show();
  notices.deliver(QStringLiteral("terminate_app"));
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(core.terminate, 0);
}

TEST(SleepNotices, SigtermWithOnlyTheSignInScreenClosesTheWindow) {
  QWindow window;
  window.resize(300, 400);
  window.show();
  DesktopSleepHelper signIn;  // the sign-in screen's receiver has no callbacks
  // The signal goes to this very test program. SIGTERM's default action would end it, so the test
  // relies on a handler being installed by now.
  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
}

TEST(SleepNotices, SigintAndSighupWithTheMainWindowAskInstead) {
  QWindow window;
  window.show();
  Counts counts;
  DesktopSleepHelper core(counts.callbacks());
  ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
  ASSERT_TRUE(waitUntil([&] { return counts.terminate == 1; }));
  // Sent after SIGINT has been counted, so each signal is seen to raise the total by one.
  ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
  ASSERT_TRUE(waitUntil([&] { return counts.terminate == 2; }));
  EXPECT_TRUE(window.isVisible());
}
