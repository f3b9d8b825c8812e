// The guard that fails a test on a QML warning: what counts as one, and that
// a real warning of the engine reaches it (allowed here on purpose).
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "qml_warnings.h"
#include "test_support.h"

using testing_support::QmlWarnings;

// Checks the decision and the collecting of QML warnings separately. The first test hands message
// parts straight to isQmlWarning and needs no engine; the other two load faulty QML into a real
// engine and look for its complaints in QmlWarnings::seen(). In those two, expect() has to come
// before the component is created, because the warnings arrive during creation and shortly after
// it, and the list is read only after a short spin.
TEST(QmlWarnings, TellsQmlWarningsFromOtherMessages) {
  struct Row {
    int type;
    const char* category;
    const char* file;
    const char* message;
    bool qml;
  };
  // Category, source file or the message text can each mark a warning as QML's: the fifth row has
  // neither a QML category nor a file and counts by its text alone. Severity comes first, so debug
  // and info rows stay false even under "qml" and "js". QtInfoMsg has a higher number than
  // QtCriticalMsg, so a plain "at least warning" comparison would not do.
  const std::vector<Row> table = {
      {QtWarningMsg, "qml", nullptr, "ReferenceError: foo is not defined", true},
      {QtWarningMsg, "js", nullptr, "console.warn from a script", true},
      {QtWarningMsg, "qt.qml.binding.removal", nullptr, "Binding removed", true},
      {QtWarningMsg, "default", "qrc:/Voxline/Ui/X.qml", "anything", true},
      {QtWarningMsg, "default", nullptr, "qrc:/Voxline/Ui/LoginField.qml:12:5: QML Text: Binding loop detected", true},
      {QtWarningMsg, "default", nullptr, "file:///tmp/Gallery.qml:3: module \"Nope\" is not installed", true},
      {QtCriticalMsg, "qml", nullptr, "critical", true},
      {QtDebugMsg, "qml", nullptr, "console.log is not a warning", false},
      {QtInfoMsg, "js", nullptr, "console.info", false},
      {QtWarningMsg, "default", nullptr, "QSocketNotifier: cannot enable", false},
      {QtWarningMsg, "qt.network.ssl", nullptr, "certificate", false},
  };
  for (const Row& r : table)
    EXPECT_EQ(QmlWarnings::isQmlWarning(r.type, r.category, r.file, r.message), r.qml) << r.message;
}

TEST(QmlWarnings, CatchesTheEnginesOwnWarnings) {
  // Each of these is a fault a view can carry: an unknown property read, a type error, a missing file.
  QmlWarnings::expect(QRegularExpression("ReferenceError|TypeError|Cannot open"));
  QQmlEngine engine;
  QQmlComponent c(&engine);
  // All three faults appear at run time, not at compile time, so create() still returns an object.
  // The second property reads `more` of an undefined value, which is what raises the TypeError.
  c.setData(R"(
    import QtQuick
    Item {
      property int n: missingObject.value
      property string s: ({}).nothing.more
      Image { source: "qrc:/assets/images/no_such_picture.svg" }
    }
  )", QUrl("qrc:/test/Faulty.qml"));
  std::unique_ptr<QObject> o(c.create());
  ASSERT_TRUE(o) << c.errorString().toStdString();
  // Lets warnings raised after create() has returned reach the list before it is read.
  testing_support::spin(50);
  const QString seen = QmlWarnings::seen().join('\n');
  EXPECT_TRUE(seen.contains("missingObject")) << seen.toStdString();
  EXPECT_TRUE(seen.contains("TypeError")) << seen.toStdString();
  EXPECT_TRUE(seen.contains("no_such_picture")) << seen.toStdString();
}

TEST(QmlWarnings, ABindingLoopIsSeen) {
  QmlWarnings::expect(QRegularExpression("Binding loop"));
  QQmlEngine engine;
  QQmlComponent c(&engine);
  // The two bindings have no solution: width = height + 1 and height = width + 1 would need width
  // = width + 2. The engine gives up with a warning and still creates the item.
  c.setData(R"(
    import QtQuick
    Item { id: a; width: height + 1; height: width + 1 }
  )", QUrl("qrc:/test/Loop.qml"));
  std::unique_ptr<QObject> o(c.create());
  ASSERT_TRUE(o);
  testing_support::spin(20);
  EXPECT_TRUE(QmlWarnings::seen().join('\n').contains("Binding loop")) << QmlWarnings::seen().join('\n').toStdString();
}
