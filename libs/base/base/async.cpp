/*
 * Turns exceptions into text, runs coroutines nobody awaits and pauses a coroutine on a timer. A
 * detached task's failure is caught in its runner and logged, while a pause awaits a Promise that
 * the timer or the token settles.
 */
#include "base/async.h"

namespace vx {

QString currentExceptionText() {
  try {
    // Needs an exception in flight; without one, a bare throw ends the process.
    throw;
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}

QString errorText(std::exception_ptr error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (...) {
    return currentExceptionText();
  }
}

namespace {
// Takes `what` by value because the coroutine can outlive the caller's string.
QCoro::Task<> runDetached(QCoro::Task<> task, QString what) {
  try {
    co_await std::move(task);
  } catch (...) {
    log(LogLevel::Error, what, QStringLiteral("failed"), currentExceptionText());
  }
}
}  // namespace

void detach(QCoro::Task<> task, const QString& what) {
  // The runner's own task is dropped on purpose: the coroutine keeps running
  // and frees itself when it ends.
  auto runner = runDetached(std::move(task), what);
  Q_UNUSED(runner);
}

QCoro::Task<bool> sleep(int ms, CancelToken token) {
  if (token.isCancelled()) co_return false;
  Promise<bool> done;
  auto timer = std::make_shared<QTimer>();
  timer->setSingleShot(true);
  QObject::connect(timer.get(), &QTimer::timeout, [done]() mutable { done.resolve(true); });
  token.onCancel([done, timer]() mutable {
    timer->stop();
    done.resolve(false);
  });
  timer->start(ms);
  const bool elapsed = co_await done;
  co_return elapsed;
}

}  // namespace vx
