// One main for every GoogleTest executable: a GUI application (offscreen
// under CTest) so that timers, sockets and QML all work, and where a QML
// warning fails the test it happens in.
#include <QGuiApplication>
#include <QLoggingCategory>
#include <gtest/gtest.h>

#include "qml_warnings.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Lines logged while the client's logger is not built go to Qt's message log
  // (off in a shipped build); tests read them on stderr.
  QLoggingCategory::setFilterRules(QStringLiteral("voxline.log=true"));
  QGuiApplication::setOrganizationName(QStringLiteral("Zavotel"));
  QGuiApplication::setApplicationName(QStringLiteral("VoxlineTest"));
  ::testing::InitGoogleTest(&argc, argv);
  // A QML warning during a test fails it.
  testing_support::QmlWarnings::install();
  return RUN_ALL_TESTS();
}
