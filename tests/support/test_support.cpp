/*
 * Lets a test drive asynchronous code from plain functions: waitUntil() and spin() turn the event
 * loop by hand, and run() starts a coroutine and waits for its done flag. TempHome moves the home
 * folders through environment variables, which act on the whole process.
 */
#include "test_support.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace testing_support {

bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    // One last look, for a condition met just as the time ran out.
    if (t.elapsed() > timeoutMs) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents() leaves deleteLater() objects waiting when no event loop runs, so they are
    // deleted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

void endWithThisProcess(QProcess& process) {
  // Runs in the child before exec; the setting survives the exec.
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
}

void run(QCoro::Task<> task, int timeoutMs) {
  std::exception_ptr error;
  bool done = false;
  // Captures nothing: the task is a parameter, which lives in the coroutine's frame across
  // suspensions, while e and d refer to run()'s own variables.
  auto wrapper = [](QCoro::Task<> t, std::exception_ptr& e, bool& d) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
  };
  auto w = wrapper(std::move(task), error, done);
  if (!waitUntil([&] { return done; }, timeoutMs)) throw std::runtime_error("task did not finish in time");
  if (error) std::rethrow_exception(error);
}

TempHome::TempHome() {
  _oldHome = qgetenv("HOME");
  const QString p = _dir.path();
  QDir().mkpath(p + QStringLiteral("/Documents"));
  qputenv("HOME", p.toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", (p + QStringLiteral("/Documents")).toUtf8());
  qputenv("XDG_DATA_HOME", (p + QStringLiteral("/.local/share")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (p + QStringLiteral("/.config")).toUtf8());
  qputenv("XDG_CACHE_HOME", (p + QStringLiteral("/.cache")).toUtf8());
  // In test mode QStandardPaths would ignore the XDG data, config and cache folders set above.
  QStandardPaths::setTestModeEnabled(false);
}

TempHome::~TempHome() { qputenv("HOME", _oldHome); }

QString sourceDir() { return qEnvironmentVariable("VOXLINE_SOURCE_DIR"); }
QString binaryDir() { return qEnvironmentVariable("VOXLINE_BINARY_DIR"); }

}  // namespace testing_support
