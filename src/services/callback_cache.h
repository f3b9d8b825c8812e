#pragma once
// One-value caches with a five-second lifetime: a read answers what is held at
// once and, when it is older than five seconds, refreshes it in the background
// and hands the fresh value to a callback. At most one fetch runs at a time;
// callers that arrive meanwhile share it.
#include <QDateTime>
#include <QString>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/app_logs.h"
#include "base/async.h"
#include "services/update_callback.h"

// What a waiting reader gets when the cache is disposed under it.
class CacheDisposedError : public std::runtime_error {
 public:
  CacheDisposedError() : std::runtime_error("the cache was disposed") {}
};

namespace cache_detail {

inline constexpr qint64 kLifetimeMs = 5000;

template <class T>
struct Operation {
  vx::Promise<T> result;
  bool cancelled = false;
  bool completed() const { return result.isSettled(); }
};

// The state both caches share; coroutines hold it weakly so that a cache
// dropped while a fetch runs is never touched again.
template <class T>
struct Core {
  std::optional<T> value;
  std::optional<qint64> time;
  std::shared_ptr<Operation<T>> operation;
  std::vector<UpdateCallback<T>> stack;  // MultiCallbackCache only
  std::function<qint64()> clock = [] { return QDateTime::currentMSecsSinceEpoch(); };

  bool operationAllowed() const { return !operation || operation->completed() || operation->cancelled; }
  bool expired() const { return time && clock() > *time + kLifetimeMs; }

  void dispose() {
    if (operation && !operation->completed()) {
      try {
        operation->cancelled = true;
        operation->result.reject(std::make_exception_ptr(CacheDisposedError()));
      } catch (...) {
        AppLogs::e("Cache", QStringLiteral("dispose"), vx::currentExceptionText());
      }
    } else if (operation) {
      operation->cancelled = true;
    }
    operation.reset();
    value.reset();
    time.reset();
  }
};

template <class T>
QCoro::Task<> runFetch(std::function<QCoro::Task<T>()> fetch, std::shared_ptr<Operation<T>> op) {
  try {
    T v = co_await fetch();
    op->result.resolve(std::move(v));
  } catch (...) {
    op->result.reject(std::current_exception());
  }
}

template <class T>
std::shared_ptr<Operation<T>> startOperation(const std::function<QCoro::Task<T>()>& fetch) {
  auto op = std::make_shared<Operation<T>>();
  vx::detach(runFetch<T>(fetch, op), QStringLiteral("Cache:fetch"));
  return op;
}

// No value held: start or join the fetch and wait for it.
template <class T>
QCoro::Task<T> foreground(std::shared_ptr<Core<T>> core, std::function<QCoro::Task<T>()> fetch) {
  if (core->operationAllowed()) core->operation = startOperation<T>(fetch);
  auto op = core->operation;
  T v = co_await op->result;
  if (!op->cancelled) {
    core->value = v;
    core->time = core->clock();
  }
  co_return v;
}

}  // namespace cache_detail

template <class T>
class CallbackCache {
 public:
  using Fetch = std::function<QCoro::Task<T>()>;

  CallbackCache() : _core(std::make_shared<cache_detail::Core<T>>()) {}
  ~CallbackCache() { _core->dispose(); }
  CallbackCache(const CallbackCache&) = delete;
  CallbackCache& operator=(const CallbackCache&) = delete;

  QCoro::Task<T> get(Fetch fetch, UpdateCallback<T> onUpdate = {}) {
    AppLogs::d("CallbackCache", QStringLiteral("get"));
    auto core = _core;
    if (!core->value) co_return co_await cache_detail::foreground<T>(core, std::move(fetch));
    // The answer is taken before a refresh starts: the held value must reach this reader whole.
    T held = *core->value;
    if (core->expired() && core->operationAllowed()) {
      auto op = cache_detail::startOperation<T>(fetch);
      core->operation = op;
      vx::detach(refresh(core, op, std::move(onUpdate)), QStringLiteral("CallbackCache:refresh"));
    }
    co_return held;
  }

  void dispose() { _core->dispose(); }

  const std::optional<T>& value() const { return _core->value; }
  // Tests move time by hand.
  void setClock(std::function<qint64()> clock) { _core->clock = std::move(clock); }

 private:
  static QCoro::Task<> refresh(std::weak_ptr<cache_detail::Core<T>> weak, std::shared_ptr<cache_detail::Operation<T>> op,
                               UpdateCallback<T> onUpdate) {
    std::optional<T> fresh;
    QString error;
    try {
      fresh.emplace(co_await op->result);
    } catch (...) {
      error = vx::currentExceptionText();
    }
    auto core = weak.lock();
    if (!core || op->cancelled) co_return;
    if (!fresh) {
      AppLogs::e("CallbackCache", QStringLiteral("CancelableOperation:onError"), error);
      core->dispose();
      co_return;
    }
    core->value = *fresh;
    core->time = core->clock();
    onUpdate(*fresh);
  }

  std::shared_ptr<cache_detail::Core<T>> _core;
};
