#pragma once
// QML warnings as test failures. Every test executable installs the guard in
// its main: a QML warning (binding loop, unknown property, failed import,
// missing file, type error, a script's console.warn/error) during a test
// fails that test with the warning's text. So does an event added to a state
// machine by a name that no handler of it hears ("unheard event
// VoIPBloc.ReconnectVoIPEvent"), from QML or from C++. A test that provokes
// either on purpose names it first:
//   testing_support::QmlWarnings::expect(QRegularExpression("Cannot open"));
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testing_support {

class QmlWarnings {
 public:
  // Installs the message handler (chains to the previous one), the state
  // machines' unheard-event handler and the gtest listener.
  static void install();
  // The next warnings matching the pattern are allowed, for the current test only.
  static void expect(const QRegularExpression& pattern);
  // The QML warnings seen in the current test so far, the allowed ones too.
  static QStringList seen();
  // Whether a message is a QML warning (public for the guard's own test).
  static bool isQmlWarning(int type, const char* category, const char* file, const QString& message);
};

}  // namespace testing_support
