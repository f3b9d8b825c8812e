#pragma once
// Streams with any number of listeners. Broadcast delivers each value to the
// listeners subscribed at that moment, synchronously and in subscription
// order; BehaviorSubject also replays its latest value to a new listener.
// A listener may cancel itself (or others) while being called.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vx {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : _cancel(std::make_shared<std::function<void()>>(std::move(cancel))) {}
  void cancel() {
    if (_cancel && *_cancel) {
      auto c = std::move(*_cancel);
      *_cancel = nullptr;
      c();
    }
  }
  bool isActive() const { return _cancel && *_cancel; }

 private:
  std::shared_ptr<std::function<void()>> _cancel;
};

template <class T>
class Broadcast {
 public:
  using Listener = std::function<void(const T&)>;

  Subscription listen(Listener listener) {
    if (_s->closed) return {};
    auto entry = std::make_shared<Entry>(Entry{std::move(listener), true});
    _s->entries.push_back(entry);
    return Subscription([weak = std::weak_ptr<State>(_s), entry] {
      entry->active = false;
      if (auto s = weak.lock()) std::erase(s->entries, entry);
    });
  }
  void add(const T& value) {
    if (_s->closed) return;
    const auto snapshot = _s->entries;  // listeners may (un)subscribe while called
    for (const auto& e : snapshot)
      if (e->active) e->listener(value);
  }
  void close() {
    _s->closed = true;
    for (auto& e : _s->entries) e->active = false;
    _s->entries.clear();
  }
  bool isClosed() const { return _s->closed; }
  std::size_t listenerCount() const { return _s->entries.size(); }

 private:
  struct Entry {
    Listener listener;
    bool active;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    bool closed = false;
  };
  std::shared_ptr<State> _s = std::make_shared<State>();
};

template <class T>
class BehaviorSubject {
 public:
  Subscription listen(typename Broadcast<T>::Listener listener) {
    if (_b.isClosed()) return {};
    if (_latest) listener(*_latest);
    return _b.listen(std::move(listener));
  }
  void add(T value) {
    if (_b.isClosed()) return;
    _latest = std::move(value);
    _b.add(*_latest);
  }
  const std::optional<T>& value() const { return _latest; }
  void close() { _b.close(); }
  bool isClosed() const { return _b.isClosed(); }

 private:
  Broadcast<T> _b;
  std::optional<T> _latest;
};

}  // namespace vx
