// One main for every GoogleTest executable: a GUI application (offscreen
// under CTest) so that timers, sockets and QML all work, and where a QML
// warning fails the test it happens in.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "qml_warnings.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setOrganizationName(QStringLiteral("Zavotel"));
  QGuiApplication::setApplicationName(QStringLiteral("VoxlineTest"));
  ::testing::InitGoogleTest(&argc, argv);
  // A QML warning during a test fails it.
  testing_support::QmlWarnings::install();
  return RUN_ALL_TESTS();
}
