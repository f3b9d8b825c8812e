#pragma once
// Small coroutine tools on top of QCoro 0.8 that avoid its known traps:
// a detached task's failure is logged instead of swallowed, and one-shot
// awaiters replace awaiting repeatable signals.
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "base/log.h"

namespace vx {

// Text of the exception in flight (call inside a catch block).
QString currentExceptionText();
// Text of a caught exception.
QString errorText(std::exception_ptr error);

// Runs a started task to its end without anyone awaiting it; a failure is logged under `what`.
void detach(QCoro::Task<> task, const QString& what);

// Resumes the awaiting coroutine from the event loop, after the input and
// sockets that are waiting there: a long piece of work split by it lets the
// loop answer between its parts. A timer, not a posted call: the loop
// delivers the calls posted meanwhile before it looks at sockets, so two
// parts joined by one would still be one wait for a socket.
struct NextTurn {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    QTimer::singleShot(1, Qt::PreciseTimer, QCoreApplication::instance(), [h] { h.resume(); });
  }
  void await_resume() const noexcept {}
};
inline NextTurn nextTurn() { return {}; }

// A value that is set once and can be awaited by any number of coroutines.
// Awaiters resume from the event loop, never inside resolve(), so the code
// that resolves is never re-entered.
template <class T>
class Promise {
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;
    bool settled() const { return value.has_value() || error; }
  };

 public:
  Promise() : _s(std::make_shared<State>()) {}

  bool isSettled() const { return _s->settled(); }

  void resolve(T value) {
    if (_s->settled()) return;
    _s->value.emplace(std::move(value));
    wake();
  }
  void reject(std::exception_ptr e) {
    if (_s->settled()) return;
    _s->error = std::move(e);
    wake();
  }

  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<State> s;
      bool await_ready() const noexcept { return s->settled(); }
      void await_suspend(std::coroutine_handle<> h) { s->waiters.push_back(h); }
      T await_resume() {
        if (s->error) std::rethrow_exception(s->error);
        return *s->value;
      }
    };
    return Awaiter{_s};
  }

 private:
  void wake() {
    auto waiters = std::move(_s->waiters);
    _s->waiters.clear();
    for (auto h : waiters) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
  }
  std::shared_ptr<State> _s;
};

// Waits for the next emission of `signal` on `obj` (or until `timeoutMs`, or
// until the object is destroyed). Answers the signal's arguments, or nothing.
template <class Obj, class... Args>
QCoro::Task<std::optional<std::tuple<std::decay_t<Args>...>>> nextSignal(Obj* obj, void (Obj::*signal)(Args...),
                                                                          int timeoutMs = -1) {
  using Result = std::optional<std::tuple<std::decay_t<Args>...>>;
  Promise<Result> done;
  auto ctx = std::make_unique<QObject>();
  QObject::connect(obj, signal, ctx.get(), [done](Args... args) mutable {
    done.resolve(Result(std::in_place, std::forward<Args>(args)...));
  });
  QObject::connect(obj, &QObject::destroyed, ctx.get(), [done]() mutable { done.resolve(Result{}); });
  if (timeoutMs >= 0) QTimer::singleShot(timeoutMs, ctx.get(), [done]() mutable { done.resolve(Result{}); });
  Result r = co_await done;
  co_return r;
}

// A cancellable pause: answers true when the time ran out, false when the
// token was cancelled first (owners cancel on close so nothing waits on them).
class CancelToken {
 public:
  CancelToken() : _s(std::make_shared<State>()) {}
  void cancel() {
    if (_s->cancelled) return;
    _s->cancelled = true;
    auto cbs = std::move(_s->callbacks);
    for (auto& cb : cbs) cb();
  }
  bool isCancelled() const { return _s->cancelled; }
  void onCancel(std::function<void()> cb) {
    if (_s->cancelled)
      cb();
    else
      _s->callbacks.push_back(std::move(cb));
  }

 private:
  struct State {
    bool cancelled = false;
    std::vector<std::function<void()>> callbacks;
  };
  std::shared_ptr<State> _s;
};

QCoro::Task<bool> sleep(int ms, CancelToken token = {});

}  // namespace vx
