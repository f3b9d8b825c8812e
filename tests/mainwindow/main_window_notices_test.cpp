// The main window's notices and modals driven by a stand-in of its state:
// the lost-connection dialog, the close confirmation over it, the version
// bar and the update sheets, the telephony errors' notices, and the bars in
// Ukrainian; at 320, 400 and 600 wide.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "i18n/i18n.h"
#include "bloc/provider.h"
#include "snack_bar.h"
#include "test_support.h"
#include "ui_checks.h"

using testing_support::waitUntil;

namespace {

// The views as the main page places them, over a state whose fields the test sets.
const char* kScene = R"(
import QtQuick
import QtQuick.Controls
import Voxline.Core
ApplicationWindow {
    id: window
    width: 400; height: 710; visible: true
    property var events: []
    readonly property QtObject fakeState: QtObject {
        property bool isInternetAvailable: true
        property string newVersionSeverity: "none"
        property var lastCheckVersionTime: 0
        property bool closeWindows: false
        property bool confirmedCloseWindows: false
        property bool closeWaitOver: false
        property bool mediaDeviceAccessError: false
        property string appStatus: "online"
        property var isSaveSettingsToCloudSuccess: null
        property bool isSelectAudioDeviceError: false
    }
    // A whole state at once, as the main window publishes one: every field changes together.
    property var wholeState: null
    readonly property QtObject page: QtObject {
        readonly property var coreState: window.wholeState ? window.wholeState : window.fakeState
        readonly property var coreBloc: null
        readonly property var callBars: bars
        function addCore(name, fields) { window.events = window.events.concat([name]) }
        function setStatus(status) { window.events = window.events.concat(["status " + status]) }
    }
    // The telephony side as the notices read it: the test sets its fields and announces them.
    QtObject {
        id: bars
        signal changed()
        property bool isTransportDisconnected: false
        property bool isConnected: true
        property string voIPError: ""
        property string voIPErrorText: ""
        property int cleared: 0
        property var calls: []
        function endAllCalls() {}
        function clearVoIPError() { cleared++; voIPError = ""; voIPErrorText = ""; changed() }
    }
    readonly property alias bars: bars
    Column {
        width: window.width
        CoreNotificationsView { width: window.width; corePage: window.page }
    }
    CoreCloseAppDialogView { id: closeDialog; corePage: window.page }
    NeedToUpdateNotificationModal { corePage: window.page }
    LostConnectionModal { corePage: window.page; closeDialog: closeDialog }
}
)";

class MainWindowNoticesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    i18n::registerQmlTypes();
    bloc::registerQmlTypes();
    i18n::Translations::instance().setDirectory(":/i18n");
    i18n::Translations::instance().init("en", "en");
  }
  void SetUp() override {
    QQmlComponent c(&engine);
    c.setData(kScene, QUrl("qrc:/tests/NoticesScene.qml"));
    window.reset(qobject_cast<QQuickWindow*>(c.create()));
    ASSERT_TRUE(window) << c.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    state = window->property("fakeState").value<QObject*>();
    ASSERT_TRUE(state);
    bars = window->property("bars").value<QObject*>();
    ASSERT_TRUE(bars);
    i18n::Translations::instance().attach(&engine);
  }
  void TearDown() override { i18n::Translations::instance().setLanguage("en"); }

  static QQuickItem* find(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name && root->isVisible() && root->opacity() > 0.99) return root;
    for (QQuickItem* child : root->childItems())
      if (QQuickItem* hit = find(child, name)) return hit;
    return nullptr;
  }
  // The window's whole tree, its overlay (the dialogs and sheets) included.
  QQuickItem* root() const {
    QQuickItem* r = window->contentItem();
    while (r->parentItem()) r = r->parentItem();
    return r;
  }
  bool visible(const QString& name) const { return find(root(), name) != nullptr; }
  // The texts drawn by every visible text item under `item`.
  static QStringList shownTexts(QQuickItem* item) {
    QStringList out;
    if (!item || !item->isVisible() || item->opacity() <= 0.0) return out;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) out << item->property("text").toString();
    for (QQuickItem* child : item->childItems()) out += shownTexts(child);
    return out;
  }
  void click(const QString& name) {
    QQuickItem* i = find(root(), name);
    ASSERT_TRUE(i) << name.toStdString();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  }
  QStringList events() const { return window->property("events").toStringList(); }
  void set(const char* field, const QVariant& value) {
    state->setProperty(field, value);
    testing_support::spin(50);
  }
  void screens(const QString& name) {
    for (int width : {320, 400, 600}) {
      SCOPED_TRACE(testing::Message() << name.toStdString() << " at " << width);
      window->resize(width, 710);
      testing_support::spin(300);
      // A loaded machine may lay the new width out later than that.
      waitUntil([&] { return testing_support::clippedTexts(*window).isEmpty(); });
      EXPECT_EQ(testing_support::clippedTexts(*window).join("\n").toStdString(), "");
      testing_support::saveScreenshot(*window, QStringLiteral("%1_%2").arg(name).arg(width));
    }
    window->resize(400, 710);
  }

  // A notices view over a stand-in main window machine (`machine`, with a
  // `state`) and telephony side; `parts` adds what the case needs (functions,
  // the machine, a navigator), `coreState` and `pageParts` finish the page.
  void openScene(const char* parts, const char* coreState, const char* pageParts, const char* url) {
    window.reset();
    QQmlComponent c(&engine);
    const QString qml = QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Voxline.Core
ApplicationWindow {
    id: window
    width: 400; height: 710; visible: true
%1
    QtObject {
        id: bars
        signal changed()
        property bool isTransportDisconnected: false
        property bool isConnected: true
        property string voIPError: ""
        property string voIPErrorText: ""
        property var calls: []
        function clearVoIPError() {}
    }
    readonly property QtObject page: QtObject {
        readonly property var coreBloc: machine
        readonly property var coreState: %2
        readonly property var callBars: bars
%3
        function addCore(name, fields) {}
        function setStatus(status) {}
    }
    Column {
        width: window.width
        CoreNotificationsView { width: window.width; corePage: window.page }
    }
}
)").arg(QString::fromUtf8(parts), QString::fromUtf8(coreState), QString::fromUtf8(pageParts));
    c.setData(qml.toUtf8(), QUrl(QString::fromUtf8(url)));
    window.reset(qobject_cast<QQuickWindow*>(c.create()));
    ASSERT_TRUE(window) << c.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The notices over a machine whose whole state the test replaces and a navigator
  // whose stack it moves: what a shown bar does when its page is left or the language changes.
  void openOverPages() {
    openScene(R"(
    function stateWith(fields) {
        const s = { "isInternetAvailable": true, "newVersionSeverity": "none", "lastCheckVersionTime": 0,
                    "closeWindows": false, "confirmedCloseWindows": false, "closeWaitOver": false,
                    "mediaDeviceAccessError": false, "appStatus": "online", "isSaveSettingsToCloudSuccess": null,
                    "isSelectAudioDeviceError": false }
        for (const k in fields) s[k] = fields[k]
        machine.state = s
    }
    function moveTo(depth, route) { nav.depth = depth; nav.currentRoute = route; nav.stackChanged() }
    QtObject {
        id: machine
        property var state: null
        function add(name, fields) {}
    }
    QtObject {
        id: nav
        signal stackChanged()
        property int depth: 2
        property string currentRoute: "SettingsView"
    }
)", R"(machine.state ? machine.state : ({ "newVersionSeverity": "none", "isInternetAvailable": true }))",
              "        readonly property var navigator: nav", "qrc:/tests/NoticesOverPagesScene.qml");
    i18n::Translations::instance().attach(&engine);
  }
  void publish(const QVariantMap& fields) {
    QMetaObject::invokeMethod(window.get(), "stateWith", Q_ARG(QVariant, QVariant(fields)));
    testing_support::spin(50);
  }
  QString bar() const {
    QQuickItem* t = testing_support::findVisible(*window, "snackBarText");
    return t ? t->property("text").toString() : QString();
  }

  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  QObject* state = nullptr;
  QObject* bars = nullptr;
};

}  // namespace

TEST_F(MainWindowNoticesTest, LostConnectionAndTheCloseRequestOverIt) {
  set("isInternetAvailable", false);
  ASSERT_TRUE(waitUntil([&] { return visible("lostConnectionTitle"); }));
  EXPECT_TRUE(waitUntil([&] { return visible("connectionNotice"); }, 20000));
  screens("notice_lost_connection");

  // The close button pressed while offline: the confirmation opens over the dialog.
  set("closeWindows", true);
  ASSERT_TRUE(waitUntil([&] { return visible("closeAppText"); }));
  screens("notice_close_over_lost");
  // The internet returns: the lost-connection dialog closes; the user's close request stays to be answered.
  set("isInternetAvailable", true);
  ASSERT_TRUE(waitUntil([&] { return !visible("lostConnectionTitle"); }));
  testing_support::spin(300);
  EXPECT_TRUE(visible("closeAppText"));
  EXPECT_FALSE(events().contains("CancelCloseAppEvent"));
  // "Yes" ends the calls and confirms and leaves the dialog; "No" afterwards cancels and closes it.
  click("closeAppYes");
  EXPECT_EQ(events(), QStringList{"ConfirmCloseAppEvent"});
  EXPECT_TRUE(visible("closeAppText"));
  click("closeAppNo");
  EXPECT_EQ(events(), (QStringList{"ConfirmCloseAppEvent", "CancelCloseAppEvent"}));
  set("closeWindows", false);
  ASSERT_TRUE(waitUntil([&] { return !visible("closeAppText"); }));

  // The dialog's cross cancels a close request and closes it; the connection bar fades after the internet returns.
  set("isInternetAvailable", false);
  ASSERT_TRUE(waitUntil([&] { return visible("lostConnectionTitle"); }));
  click("lostConnectionClose");
  ASSERT_TRUE(waitUntil([&] { return !visible("lostConnectionTitle"); }));
  EXPECT_EQ(events().back(), "CancelCloseAppEvent");
  set("isInternetAvailable", true);
  EXPECT_TRUE(waitUntil([&] { return !visible("connectionNotice"); }, 4000));
}

TEST_F(MainWindowNoticesTest, VersionBarAndUpdateSheets) {
  // A minor version: the green bar, no sheet.
  set("newVersionSeverity", "minor");
  set("lastCheckVersionTime", 1);
  ASSERT_TRUE(waitUntil([&] { return visible("versionNoticeText"); }));
  testing_support::spin(1200);
  EXPECT_FALSE(visible("updateSheetTitle"));
  screens("notice_version_minor");

  // Critical: the red bar and the sheet with "Later", which closes it.
  set("newVersionSeverity", "critical");
  set("lastCheckVersionTime", 2);
  ASSERT_TRUE(waitUntil([&] { return visible("updateSheetTitle"); }, 4000));
  testing_support::spin(1200);
  EXPECT_TRUE(visible("updateSheetLater"));
  screens("sheet_update_critical");
  click("updateSheetLater");
  ASSERT_TRUE(waitUntil([&] { return !visible("updateSheetTitle"); }, 4000));

  // One state that changes both the severity and the check time, as the main window publishes it:
  // the sheet opens on that first answer.
  for (const char* severity : {"critical", "block"}) {
    SCOPED_TRACE(severity);
    set("newVersionSeverity", "none");
    QVariantMap whole;
    for (const char* field : {"isInternetAvailable", "closeWindows", "confirmedCloseWindows", "closeWaitOver",
                              "mediaDeviceAccessError", "appStatus", "isSaveSettingsToCloudSuccess", "isSelectAudioDeviceError"})
      whole.insert(field, state->property(field));
    whole.insert("newVersionSeverity", "none");
    whole.insert("lastCheckVersionTime", 10);
    window->setProperty("wholeState", whole);
    testing_support::spin(1200);
    ASSERT_FALSE(visible("updateSheetTitle"));
    whole.insert("newVersionSeverity", severity);
    whole.insert("lastCheckVersionTime", 11);
    window->setProperty("wholeState", whole);
    ASSERT_TRUE(waitUntil([&] { return visible("updateSheetTitle"); }, 4000)) << "the first answer opens the sheet";
    testing_support::spin(1200);
    // A later minor answer leaves it as the user leaves it.
    if (std::string(severity) == "critical") {
      click("updateSheetLater");
      ASSERT_TRUE(waitUntil([&] { return !visible("updateSheetTitle"); }, 4000));
      whole.insert("newVersionSeverity", "minor");
      whole.insert("lastCheckVersionTime", 12);
      window->setProperty("wholeState", whole);
      testing_support::spin(1500);
      EXPECT_FALSE(visible("updateSheetTitle")) << "a minor answer opens no sheet";
    }
    window->setProperty("wholeState", QVariant());
    testing_support::spin(50);
  }
  // Closes the block sheet the first pass left (it has no "Later"): a fresh scene for the last step.
  window.reset();
  SetUp();

  // Block: "Update required!" without "Later"; a new check opens it again.
  set("newVersionSeverity", "block");
  set("lastCheckVersionTime", 3);
  ASSERT_TRUE(waitUntil([&] { return visible("updateSheetTitle"); }, 4000));
  testing_support::spin(1200);
  EXPECT_FALSE(visible("updateSheetLater"));
  screens("sheet_update_block");
}

TEST_F(MainWindowNoticesTest, TelephonyErrorsSayWhatWentWrong) {
  QSignalSpy shown(&SnackBarHub::instance(), &SnackBarHub::shown);
  struct Case {
    const char* error;
    const char* key;  // the notice's text (a translation key)
  } cases[] = {
      {"callNotPlacedError", "The call could not be placed: no connection to the telephony server"},
      {"transferFailedError", "The transfer did not go through; the calls stay as they were"},
      {"numberNotFoundError", "The number does not exist"},
      {"connectToSpyError", "Failed to connect to the dialog, please try again"},
      {"spyCallExistError", "Finish the call before starting to listen to a new one"},
  };
  for (const char* language : {"en", "uk"}) {
    ASSERT_TRUE(i18n::Translations::instance().setLanguage(language));
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << language << " " << c.error);
      shown.clear();
      const int cleared = bars->property("cleared").toInt();
      bars->setProperty("voIPErrorText", QString::fromUtf8(c.key));
      bars->setProperty("voIPError", QString::fromUtf8(c.error));
      QMetaObject::invokeMethod(bars, "changed");
      ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }, 10000)) << "no notice";
      EXPECT_EQ(shown.first().at(0).toString(), "alert");
      const QString text = shown.first().at(1).toString();
      EXPECT_EQ(text, i18n::tr(QString::fromUtf8(c.key)));
      if (QString::fromUtf8(language) != "en") EXPECT_NE(text, QString::fromUtf8(c.key)) << "translated";
      EXPECT_EQ(bars->property("cleared").toInt(), cleared + 1) << "the error is cleared once shown";
      if (QString::fromUtf8(c.error) == "transferFailedError") screens(QStringLiteral("notice_telephony_error_%1").arg(language));
    }
  }
}

TEST_F(MainWindowNoticesTest, TheBarsInUkrainian) {
  ASSERT_TRUE(i18n::Translations::instance().setLanguage("uk"));
  set("isInternetAvailable", false);
  set("mediaDeviceAccessError", true);
  set("newVersionSeverity", "minor");
  ASSERT_TRUE(waitUntil([&] { return visible("connectionNotice") && visible("microphoneNotice"); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return visible("lostConnectionTitle"); }, 10000));
  // Every text of the bars is the Ukrainian one.
  const QStringList texts = shownTexts(root());
  for (const char* key : {"Unable to establish connection with PBX servers",
                          "The speakers or microphone are not detected or are not working"}) {
    SCOPED_TRACE(key);
    const QString uk = i18n::tr(QString::fromUtf8(key));
    EXPECT_NE(uk, QString::fromUtf8(key));
    EXPECT_TRUE(texts.contains(uk)) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains(QString::fromUtf8(key)));
  }
  screens("notices_uk");
}

// A main window that opens in do-not-disturb (a restart or a sign-in with the
// status stored) shows the reminder at once, not only after the status changes.
TEST_F(MainWindowNoticesTest, TheDoNotDisturbReminderShowsWhenTheWindowOpensInDoNotDisturb) {
  openScene(R"(
    QtObject {
        id: machine
        property var state: ({ "isInternetAvailable": true, "newVersionSeverity": "none", "lastCheckVersionTime": 0,
                               "closeWindows": false, "confirmedCloseWindows": false, "closeWaitOver": false,
                               "mediaDeviceAccessError": false, "appStatus": "dnd", "isSaveSettingsToCloudSuccess": null,
                               "isSelectAudioDeviceError": false })
        function add(name, fields) {}
    }
)", "machine.state", "", "qrc:/tests/DndAtStartScene.qml");
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* bar = testing_support::findVisible(*window, "snackBarText");
    return bar && bar->property("text").toString() == "You are in Do Not Disturb mode";
  }, 3000));
  EXPECT_TRUE(visible("snackBarAction"));
}

TEST_F(MainWindowNoticesTest, TheCloudCopysNoticeGoesWithThePageItWasShownOver) {
  ASSERT_NO_FATAL_FAILURE(openOverPages());
  publish({});
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved);
    QMetaObject::invokeMethod(window.get(), "moveTo", Q_ARG(QVariant, 2), Q_ARG(QVariant, "SettingsView"));
    publish({{"isSaveSettingsToCloudSuccess", saved}});
    const QString notice = saved ? "Settings saved successfully" : "Oops! Something went wrong while saving the settings";
    ASSERT_TRUE(waitUntil([&] { return bar() == notice; }, 3000)) << bar().toStdString();
    publish({});
    EXPECT_EQ(bar(), notice) << "a later state on the same page keeps it";
    // The settings list is left: the main window's page comes back without the notice.
    QMetaObject::invokeMethod(window.get(), "moveTo", Q_ARG(QVariant, 1), Q_ARG(QVariant, "/core"));
    EXPECT_TRUE(waitUntil([&] { return bar().isEmpty(); }, 1000)) << bar().toStdString();
  }
  // Another notice shown after it is not taken away by the move.
  publish({{"isSaveSettingsToCloudSuccess", true}});
  ASSERT_TRUE(waitUntil([&] { return !bar().isEmpty(); }, 3000));
  publish({{"appStatus", "dnd"}});
  ASSERT_TRUE(waitUntil([&] { return bar() == "You are in Do Not Disturb mode"; }, 3000));
  QMetaObject::invokeMethod(window.get(), "moveTo", Q_ARG(QVariant, 2), Q_ARG(QVariant, "SettingsView"));
  testing_support::spin(100);
  EXPECT_EQ(bar(), "You are in Do Not Disturb mode");
}

TEST_F(MainWindowNoticesTest, ABarShownBeforeALanguageSwitchDoesNotStayInTheOldLanguage) {
  ASSERT_NO_FATAL_FAILURE(openOverPages());
  publish({});
  // A one-shot notice closes on the switch.
  publish({{"isSaveSettingsToCloudSuccess", true}});
  ASSERT_TRUE(waitUntil([&] { return bar() == "Settings saved successfully"; }, 3000));
  ASSERT_TRUE(i18n::Translations::instance().setLanguage("uk"));
  EXPECT_TRUE(waitUntil([&] { return bar().isEmpty(); }, 1000)) << bar().toStdString();
  // The do-not-disturb reminder, still due, is written again in the new language, its action too.
  ASSERT_TRUE(i18n::Translations::instance().setLanguage("en"));
  publish({{"appStatus", "dnd"}});
  ASSERT_TRUE(waitUntil([&] { return bar() == "You are in Do Not Disturb mode"; }, 3000));
  ASSERT_TRUE(i18n::Translations::instance().setLanguage("uk"));
  const QString uk = i18n::tr("You are in Do Not Disturb mode");
  ASSERT_NE(uk, "You are in Do Not Disturb mode");
  EXPECT_TRUE(waitUntil([&] { return bar() == uk; }, 1000)) << bar().toStdString();
  testing_support::spin(200);
  EXPECT_EQ(bar(), uk);
  QQuickItem* action = testing_support::findVisible(*window, "snackBarAction");
  ASSERT_TRUE(action);
  EXPECT_TRUE(QStringList(shownTexts(action)).contains(i18n::tr("Disable"))) << shownTexts(action).join("|").toStdString();
  // Closed by the user, it does not come back on the next switch.
  QMetaObject::invokeMethod(testing_support::findVisible(*window, "snackBarHost"), "dismiss");
  ASSERT_TRUE(i18n::Translations::instance().setLanguage("en"));
  testing_support::spin(200);
  EXPECT_TRUE(bar().isEmpty()) << bar().toStdString();
}
