// Desktop notifications and the launcher badge against a D-Bus daemon of the
// test's own, with a stand-in of the notification service that records calls.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QVariantMap>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/app_notifications_manager.h"
#include "app/linux_notifications_manager.h"
#include "notification_stand_in.h"
#include "private_bus.h"
#include "repositories/notification_taskbar_repository.h"
#include "test_support.h"

using testing_support::NotificationServiceStandIn;
using testing_support::PrivateBus;
using testing_support::run;
using testing_support::waitUntil;

namespace {

const auto* gEnvironment =
    ::testing::AddGlobalTestEnvironment(new testing_support::PrivateBusEnvironment("DBUS_SESSION_BUS_ADDRESS"));
PrivateBus* testBus() { return &testing_support::PrivateBusEnvironment::bus(); }

}  // namespace

class NotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standIn.start(*testBus()));
    run(appNotify().ensureInitialized());
    ASSERT_TRUE(appNotify().isInitialized());
  }
  void TearDown() override {
    standIn.stop();
    // appNotify() outlives the test, and a handler may hold references to the test's local
    // variables, so it must not stay set.
    appNotify().setOnClick(nullptr);
  }
  NotificationServiceStandIn standIn;
};

TEST_F(NotificationsTest, SendsTitleBodyAndTheSoundHint) {
  const struct {
    QString title, body;
    bool playSound;
  } cases[] = {
      {QStringLiteral("Dear Manager"), QStringLiteral("You have a new dialog in queue"), true},
      {QStringLiteral("Your microphone changed to: "), QStringLiteral("USB headset «Ω»"), false},
  };
  for (const auto& c : cases) {
    // The result is -1 here and also when no service is running, so it tells nothing about
    // delivery; the recorded calls do.
    EXPECT_EQ(run(appNotify().send(c.title, c.body, c.playSound)), -1);
    ASSERT_FALSE(standIn.calls.isEmpty());
    const auto& call = standIn.calls.last();
    EXPECT_EQ(call.appName, QStringLiteral("Zavotel Voxline"));
    EXPECT_EQ(call.title, c.title);
    EXPECT_EQ(call.body, c.body);
    // The hint is the inverse of playSound. A missing hint also reads as false, so it is the
    // second case that proves the hint is sent.
    EXPECT_EQ(call.hints.value(QStringLiteral("suppress-sound")).toBool(), !c.playSound) << c.title.toStdString();
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("voxline"));
    // A click on the body is the "default" action; there are no buttons.
    EXPECT_EQ(call.actions, QStringList({QStringLiteral("default"), QString()}));
  }
  EXPECT_EQ(standIn.calls.size(), 2);
}

// Text from outside reaches a service that reads markup escaped, so it shows as
// written; a service that reads plain text gets it as it is.
TEST_F(NotificationsTest, BodiesReachAMarkupReadingServiceEscaped) {
  // Holds ampersands, angle brackets and double quotes: the first two must be escaped, while the
  // quotes stay as they are.
  const QString customer = QStringLiteral("<b>Tom & Jerry</b> <a href=\"https://x.invalid\">pay</a><img src=\"https://x.invalid/p.png\"/>");
  const QString body = QStringLiteral("You have a message from ") + customer;
  standIn.capabilities = {QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions")};
  run(appNotify().send(QStringLiteral("Dear <i>Manager</i>"), body, false));
  ASSERT_EQ(standIn.calls.size(), 1);
  EXPECT_EQ(standIn.calls[0].body,
            QStringLiteral("You have a message from &lt;b&gt;Tom &amp; Jerry&lt;/b&gt; &lt;a href=\"https://x.invalid\"&gt;pay&lt;/a&gt;"
                           "&lt;img src=\"https://x.invalid/p.png\"/&gt;"));
  EXPECT_FALSE(standIn.calls[0].body.contains(u'<'));
  EXPECT_EQ(standIn.calls[0].title, QStringLiteral("Dear <i>Manager</i>")) << "the summary is plain text by the protocol";

  // No new set-up happens between the two sends, so the second body comes out plain only if the
  // changed capabilities are noticed.
  standIn.capabilities = {QStringLiteral("body"), QStringLiteral("actions")};
  run(appNotify().send(QStringLiteral("Dear Manager"), body, false));
  ASSERT_EQ(standIn.calls.size(), 2);
  EXPECT_EQ(standIn.calls[1].body, body) << "plain text is shown as it is";
}

TEST_F(NotificationsTest, ClickRestoresAndRaisesTheMinimisedWindow) {
  QWindow window;
  window.resize(200, 200);
  window.show();
  window.showMinimized();
  // Without this check the wait below could succeed at once on a window that was never minimised.
  ASSERT_TRUE(window.windowState() & Qt::WindowMinimized);

  run(appNotify().send(QStringLiteral("Dear Manager"), QStringLiteral("You have an incoming call from 101")));
  standIn.click(standIn.lastId);
  ASSERT_TRUE(waitUntil([&] { return !(window.windowState() & Qt::WindowMinimized); }));
  EXPECT_TRUE(window.isVisible());
}

TEST_F(NotificationsTest, OnlyClicksOnOurNotificationsFromTheServiceCount) {
  int clicks = 0;
  appNotify().setOnClick([&] { ++clicks; });
  run(appNotify().send(QStringLiteral("Dear Manager"), QStringLiteral("You are back to online status now")));
  const quint32 ours = standIn.lastId;

  // Another program's notification, another action, and a sender that does
  // not own the service name: none of them raises the window.
  standIn.click(ours + 1000);
  NotificationServiceStandIn::emitClick(testBus()->connect(QStringLiteral("stand-in")), ours, QStringLiteral("reply"));
  NotificationServiceStandIn::emitClick(testBus()->connect(QStringLiteral("impostor")), ours);
  // That nothing happens cannot be waited for, so the three signals get a fixed time to arrive.
  testing_support::spin(300);
  EXPECT_EQ(clicks, 0);

  // The genuine click shows that the handler was reachable all along, so the zero above was no
  // accident.
  standIn.click(ours);
  EXPECT_TRUE(waitUntil([&] { return clicks == 1; }));
}

TEST_F(NotificationsTest, WithoutAServiceSendingLosesTheNotificationQuietly) {
  standIn.stop();
  EXPECT_EQ(run(appNotify().send(QStringLiteral("Dear Manager"), QStringLiteral("lost"))), -1);
  EXPECT_TRUE(standIn.calls.isEmpty());
}

// Uses a manager of its own, because the shared one may already have been set up by an earlier
// test. The exception comes out through run().
TEST(NotificationsSetUp, SendingBeforeTheSetUpFails) {
  LinuxNotificationsManager sender(testBus()->connect(QStringLiteral("not-set-up")));
  EXPECT_THROW(run(sender.send(QStringLiteral("Dear Manager"), QStringLiteral("too early"))), std::runtime_error);
}

// Q_OBJECT in a .cpp file needs the moc include at the end of this file.
class LauncherRecorder : public QObject {
  Q_OBJECT
 public:
  QList<std::pair<QString, QVariantMap>> updates;
 public slots:
  void onUpdate(const QString& appUri, const QVariantMap& properties) { updates.append({appUri, properties}); }
};

TEST(TaskbarBadge, LauncherEntryCarriesTheCount) {
  QDBusConnection listener = testBus()->connect(QStringLiteral("launcher"));
  LauncherRecorder recorder;
  // Empty service and path match any sender and any object path, so the interface and signal name
  // alone select the updates.
  ASSERT_TRUE(listener.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                               QStringLiteral("Update"), &recorder, SLOT(onUpdate(QString, QVariantMap))));
  NotificationTaskbarRepository badge;

  // Negative numbers are sent as 0: -3 gives a count of 0.
  const struct {
    int n;
    qint64 count;
  } cases[] = {{1, 1}, {9, 9}, {10, 10}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) {
    const auto before = recorder.updates.size();
    badge.setNotificationNumber(c.n);
    // Exactly one more update is expected per call; the last entry then belongs to this case.
    ASSERT_TRUE(waitUntil([&] { return recorder.updates.size() == before + 1; })) << c.n;
    const auto& [uri, props] = recorder.updates.last();
    EXPECT_EQ(uri, QStringLiteral("application://voxline.desktop"));
    EXPECT_EQ(props.value(QStringLiteral("count")).toLongLong(), c.count) << c.n;
    // Holds for 0 and -3 too: a zero count does not hide the badge, clearNotification() does.
    EXPECT_TRUE(props.value(QStringLiteral("count-visible")).toBool()) << c.n;
  }

  badge.clearNotification();
  // Five updates from the cases above and one from the clearing.
  ASSERT_TRUE(waitUntil([&] { return recorder.updates.size() == 6; }));
  EXPECT_FALSE(recorder.updates.last().second.value(QStringLiteral("count-visible")).toBool());
}

// The cases sit on the borders: 1 to 9 have their own picture, 10 and more share "9+", and 0 or
// less gives the dot.
TEST(TaskbarBadge, CounterPicturesForOverlayIcons) {
  const struct {
    int n;
    const char* path;
  } cases[] = {{1, "assets/images/counter/1.ico"},  {5, "assets/images/counter/5.ico"},
               {9, "assets/images/counter/9.ico"},  {10, "assets/images/counter/9+.ico"},
               {250, "assets/images/counter/9+.ico"}, {0, "assets/images/counter/dot.ico"},
               {-1, "assets/images/counter/dot.ico"}};
  for (const auto& c : cases) {
    const QString path = NotificationTaskbarRepository::counterIconPath(c.n);
    EXPECT_EQ(path, QString::fromLatin1(c.path)) << c.n;
    // The ":/" prefix looks in the Qt resources, so a picture left out of the build fails here.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + path)) << "no picture " << c.path;
  }
}

#include "notifications_test.moc"
