// Snack bars never cover the call controls, and the do-not-disturb one goes
// when the status changes: the main window's notices over a stand-in of its
// state, with a bar of call controls at the window's bottom as the call
// screen has it.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include "bloc/provider.h"
#include "i18n/i18n.h"
#include "test_support.h"

using testing_support::spin;
using testing_support::waitUntil;

namespace {

// Shows the real notification view in a small window and checks where its snack bar stands and
// when it goes. The fixture loads this scene, changes the status in fakeState and raises the
// signal of fakeBloc that the view listens to. What the view calls on the page, and a click on the
// controls, is added by name to the window's events list, which the tests read back. The controls
// are marked with SnackBarArea.keepClear, and their top edge is the line the bar is measured
// against.
const char* kScene = R"(
import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.Core
ApplicationWindow {
    id: window
    width: 400; height: 710; visible: true
    property var events: []
    readonly property QtObject fakeState: QtObject {
        property bool isInternetAvailable: true
        property string newVersionSeverity: "none"
        property var lastCheckVersionTime: 0
        property bool mediaDeviceAccessError: false
        property string appStatus: "online"
        property var isSaveSettingsToCloudSuccess: null
        property bool isSelectAudioDeviceError: false
    }
    readonly property QtObject fakeBloc: QtObject {
        // Its change signal is what the view listens to.
        property var state: window.fakeState
    }
    readonly property QtObject page: QtObject {
        readonly property var coreState: window.fakeState
        readonly property var coreBloc: window.fakeBloc
        readonly property var callBars: bars
        function addCore(name, fields) { window.events = window.events.concat([name]) }
        function setStatus(status) { window.events = window.events.concat(["status " + status]) }
    }
    CoreCallBars { id: bars }
    Column {
        width: window.width
        CoreNotificationsView { width: window.width; corePage: window.page }
    }
    Rectangle {
        objectName: "callControls"
        SnackBarArea.keepClear: true
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 96
        color: "white"
        MouseArea { anchors.fill: parent; onClicked: window.events = window.events.concat(["hang up"]) }
    }
}
)";

class SnackBars : public ::testing::Test {
 protected:
  // The style has to be chosen before any Qt Quick Controls are loaded, and the types registered
  // before the scene that uses them is compiled, so both are done ahead of the first SetUp.
  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    i18n::registerQmlTypes();
    bloc::registerQmlTypes();
  }
  void SetUp() override {
    QQmlComponent c(&engine);
    c.setData(kScene, QUrl("qrc:/tests/SnackBarScene.qml"));
    window.reset(qobject_cast<QQuickWindow*>(c.create()));
    ASSERT_TRUE(window) << c.errorString().toStdString();
    // Clicks and positions mean something only once the window is on screen with its layout done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    state = window->property("fakeState").value<QObject*>();
    controls = window->findChild<QQuickItem*>("callControls");
    ASSERT_TRUE(state && controls);
  }
  void setStatus(const char* status) {
    state->setProperty("appStatus", QString::fromLatin1(status));
    // Only a property inside fakeState has changed while the bloc's state is still the same
    // object, so QML sends no change signal of its own and it is raised by hand.
    QMetaObject::invokeMethod(window->property("fakeBloc").value<QObject*>(), "stateChanged");
    spin(50);
  }
  // The bar is looked for among the direct children of the content item, so its y can be compared
  // with scene positions. The result is null as long as there is no bar, which barShown allows
  // for.
  QQuickItem* bar() const {
    for (QQuickItem* child : window->contentItem()->childItems())
      if (child->objectName() == u"snackBarHost") return child;
    return nullptr;
  }
  bool barShown() const { return bar() && bar()->isVisible(); }
  QStringList events() const { return window->property("events").toStringList(); }

  // Declared before the window so that it is destroyed after it; the window's objects need their
  // engine to the end.
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  // This and controls point into the scene, are owned by it and are valid only as long as the
  // window.
  QObject* state = nullptr;
  QQuickItem* controls = nullptr;
};

TEST_F(SnackBars, TheDoNotDisturbBarStandsAboveTheCallControlsAndGoesWhenTheStatusChanges) {
  // The second round goes from one do-not-disturb status to another: the notice must go on a
  // change of status, not only on the return to online.
  for (const char* next : {"online", "dnd1h"}) {
    SCOPED_TRACE(next);
    setStatus("dnd");
    ASSERT_TRUE(waitUntil([&] { return barShown(); }, 2000));
    EXPECT_EQ(bar()->property("message").toString(), "You are in Do Not Disturb mode");
    // Above the controls: a press on them reaches them.
    const qreal controlsTop = controls->mapToScene(QPointF(0, 0)).y();
    // Half a pixel is allowed for rounding.
    EXPECT_LE(bar()->y() + bar()->height(), controlsTop + 0.5);
    // The events list grows over both rounds, so the click is judged by the increase.
    const int before = int(events().count("hang up"));
    // The click lands 20 pixels below the top edge of the controls, where a bar hanging over them
    // would catch it first.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, controls->mapToScene(QPointF(controls->width() / 2, 20)).toPoint());
    EXPECT_EQ(events().count("hang up"), before + 1);
    // The status changed by any way: the notice about the old one goes.
    setStatus(next);
    EXPECT_TRUE(waitUntil([&] { return !barShown(); }, 2000));
    // Puts both rounds at the same start, so that "dnd" is a change again after "dnd1h".
    setStatus("online");
  }
}

TEST_F(SnackBars, ABarFollowsTheControlsAndReturnsToTheBottomWithoutThem) {
  QQmlComponent c(&engine);
  c.setData("import QtQuick\nimport Voxline.Ui\nItem { function alert(context) { SnackBarAlert.show(context, \"Failed\") } }",
            QUrl("qrc:/tests/SnackBarCaller.qml"));
  std::unique_ptr<QObject> caller(c.create());
  ASSERT_TRUE(caller) << c.errorString().toStdString();
  // The controls are passed as the context, an item that lies in the window where the bar should
  // appear.
  QMetaObject::invokeMethod(caller.get(), "alert", Q_ARG(QVariant, QVariant::fromValue<QObject*>(controls)));
  ASSERT_TRUE(waitUntil([&] { return barShown(); }, 2000));
  EXPECT_LE(bar()->y() + bar()->height(), controls->mapToScene(QPointF(0, 0)).y() + 0.5);
  // Taller controls push it up; without them it sits at the window's bottom.
  controls->setHeight(160);
  // In the 710 pixel high window the top of the controls moves from 614 up to 550, and the bar
  // needs a moment to follow.
  spin(50);
  EXPECT_LE(bar()->y() + bar()->height(), controls->mapToScene(QPointF(0, 0)).y() + 0.5);
  controls->setVisible(false);
  spin(50);
  // The hidden controls keep their height of 160, so the bar must go by their visibility and not
  // by their size alone.
  EXPECT_NEAR(bar()->y() + bar()->height(), window->height(), 0.5);
  window->resize(400, 600);
  spin(100);
  // The bar is already shown when the window shrinks, so it has to follow the new bottom edge and
  // not keep its old position.
  EXPECT_NEAR(bar()->y() + bar()->height(), 600, 0.5);
  controls->setVisible(true);
  spin(50);
  // The controls now begin at 600 - 160 = 440, and the bar must rise above them again without a
  // new alert.
  EXPECT_LE(bar()->y() + bar()->height(), controls->mapToScene(QPointF(0, 0)).y() + 0.5);
}

}  // namespace
