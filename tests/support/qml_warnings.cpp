/*
 * Turns QML warnings and unheard state machine events into failures of the running test. Both
 * handlers set by install() end in fail(), which records the text and reports it unless an allowed
 * pattern matches. Those patterns and texts share one mutex, and the listener empties both lists
 * as each test ends.
 */
#include "qml_warnings.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <mutex>

#include "bloc/bloc.h"

namespace testing_support {
namespace {

QtMessageHandler previous = nullptr;
std::mutex lock;
QList<QRegularExpression> allowed;
QStringList seenInTest;

void fail(const char* kind, const QString& message) {
  bool isAllowed = false;
  {
    std::lock_guard<std::mutex> g(lock);
    for (const auto& p : allowed)
      if (p.match(message).hasMatch()) isAllowed = true;
    seenInTest << message;
  }
  // Reported after the lock is released, because the mutex is not recursive and a message logged
  // during the report would come back here. With no test running, the text is recorded but fails
  // nothing.
  if (!isAllowed && ::testing::UnitTest::GetInstance()->current_test_info())
    ADD_FAILURE() << kind << ": " << message.toStdString();
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (QmlWarnings::isQmlWarning(type, context.category, context.file, message)) fail("QML warning", message);
  if (previous) previous(type, context, message);
}

// Clears what a test allowed and saw when it ends.
class Listener : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> g(lock);
    allowed.clear();
    seenInTest.clear();
  }
};

}  // namespace

bool QmlWarnings::isQmlWarning(int type, const char* category, const char* file, const QString& message) {
  // Severity decides first, so a console.log passes although its category is "qml" or "js".
  if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) return false;
  const QByteArray cat(category ? category : "");
  // Engine warnings come as "qml" or "js" (console.warn too) and the qt.qml.* categories (binding loops, types).
  if (cat == "qml" || cat == "js" || cat.startsWith("qt.qml") || cat.startsWith("qt.quick")) return true;
  const QByteArray f(file ? file : "");
  if (f.endsWith(".qml") || f.endsWith(".js")) return true;
  // Warnings that carry their QML location in the text ("qrc:/Voxline/Ui/X.qml:12:5: ...").
  static const QRegularExpression located(QStringLiteral("(qrc:|file:)\\S*\\.(qml|js)(:\\d+)?"));
  return located.match(message).hasMatch();
}

// Call it once: a second call would get handler back as previous, and handler would then call
// itself without end.
void QmlWarnings::install() {
  previous = qInstallMessageHandler(handler);
  bloc::setUnheardEventHandler([](const QString& machine, const QString& eventName) {
    fail("Event nobody hears", QStringLiteral("unheard event %1.%2").arg(machine, eventName));
  });
  ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

void QmlWarnings::expect(const QRegularExpression& pattern) {
  std::lock_guard<std::mutex> g(lock);
  allowed << pattern;
}

QStringList QmlWarnings::seen() {
  std::lock_guard<std::mutex> g(lock);
  return seenInTest;
}

}  // namespace testing_support
