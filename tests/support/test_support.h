#pragma once
// Helpers for tests that drive the event loop: run a coroutine to its end,
// wait for a condition, work in a fresh home folder.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace testing_support {

// Processes events until pred() holds or timeoutMs passes; answers pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
// Processes events for ms milliseconds.
void spin(int ms);

// The child gets SIGTERM when this test process dies, however it dies: a
// peer left running by a crashed or timed-out test kept CTest's output pipe
// open until the suite's time-out, and held its ports.
void endWithThisProcess(QProcess& process);

// Runs a task on the event loop until it ends and answers its value; its
// exception is re-thrown here (QCoro's waitFor would swallow it).
template <class T>
T run(QCoro::Task<T> task, int timeoutMs = 30000) {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  auto wrapper = [](QCoro::Task<T> t, std::optional<T>& v, std::exception_ptr& e, bool& d) -> QCoro::Task<> {
    try {
      v.emplace(co_await std::move(t));
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
  };
  auto w = wrapper(std::move(task), value, error, done);
  if (!waitUntil([&] { return done; }, timeoutMs)) throw std::runtime_error("task did not finish in time");
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}
void run(QCoro::Task<> task, int timeoutMs = 30000);

// Tasks that are done at once: a fake of a coroutine interface returns one of
// these from a plain lambda, which may capture (a lambda coroutine may not: its
// captures live in a closure that can be gone when it resumes).
inline QCoro::Task<> readyTask() { co_return; }
template <class T>
QCoro::Task<T> readyTask(T value) {
  co_return value;
}
template <class T, class E>
QCoro::Task<T> failedTask(E error) {
  throw error;
  co_return T{};
}

// A temporary home: HOME and the XDG folders point inside it while it lives.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  QString path() const { return _dir.path(); }
  QString documents() const { return _dir.path() + QStringLiteral("/Documents"); }

 private:
  QTemporaryDir _dir;
  QByteArray _oldHome;
};

QString sourceDir();
QString binaryDir();

}  // namespace testing_support
