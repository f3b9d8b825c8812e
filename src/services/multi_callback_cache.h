#pragma once
// The five-second cache for several screens: every caller that read while a
// value was held gets the fresh value, last caller first.
#include <algorithm>

#include "services/callback_cache.h"

template <class T>
class MultiCallbackCache {
 public:
  using Fetch = std::function<QCoro::Task<T>()>;

  MultiCallbackCache() : _core(std::make_shared<cache_detail::Core<T>>()) {}
  ~MultiCallbackCache() { _core->dispose(); }
  MultiCallbackCache(const MultiCallbackCache&) = delete;
  MultiCallbackCache& operator=(const MultiCallbackCache&) = delete;

  QCoro::Task<T> get(Fetch fetch, UpdateCallback<T> onUpdate = {}) {
    AppLogs::d("MultiCallbackCache", QStringLiteral("get"));
    auto core = _core;
    if (!core->value) co_return co_await cache_detail::foreground<T>(core, std::move(fetch));
    push(*core, std::move(onUpdate));
    if (core->expired() && core->operationAllowed()) {
      auto op = cache_detail::startOperation<T>(fetch);
      core->operation = op;
      vx::detach(refresh(core, op), QStringLiteral("MultiCallbackCache:refresh"));
    }
    co_return *core->value;
  }

  // The callback stack stays: its callers still wait for a fresh value.
  void dispose() { _core->dispose(); }

  // Drops the waiting callbacks of an owner that goes away (a closed screen).
  void forget(const QObject* owner) {
    auto& stack = _core->stack;
    stack.erase(std::remove_if(stack.begin(), stack.end(), [owner](const UpdateCallback<T>& cb) { return cb.ownedBy(owner); }),
                stack.end());
  }

  const std::optional<T>& value() const { return _core->value; }
  qsizetype pendingCallbacks() const { return qsizetype(_core->stack.size()); }
  void setClock(std::function<qint64()> clock) { _core->clock = std::move(clock); }

 private:
  static void push(cache_detail::Core<T>& core, UpdateCallback<T> cb) {
    if (!cb) return;
    for (const auto& held : core.stack)
      if (held.sameAs(cb)) return;
    core.stack.push_back(std::move(cb));
  }

  static QCoro::Task<> refresh(std::weak_ptr<cache_detail::Core<T>> weak,
                               std::shared_ptr<cache_detail::Operation<T>> op) {
    std::optional<T> fresh;
    try {
      fresh.emplace(co_await op->result);
    } catch (...) {
    }
    auto core = weak.lock();
    if (!core || op->cancelled) co_return;
    if (!fresh) {
      core->dispose();
      co_return;
    }
    core->value = *fresh;
    core->time = core->clock();
    // A callback may read the cache again and push itself: take one at a time.
    while (!core->stack.empty()) {
      UpdateCallback<T> cb = std::move(core->stack.back());
      core->stack.pop_back();
      try {
        cb(*fresh);
      } catch (...) {
        AppLogs::d("MultiCallbackCache", QStringLiteral("_loopStack"), vx::currentExceptionText());
      }
    }
  }

  std::shared_ptr<cache_detail::Core<T>> _core;
};
