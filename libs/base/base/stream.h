#pragma once
// A single-subscription stream: values added before anybody listens are kept
// and delivered, in order, when the one listener starts; after close() nothing
// more arrives.
#include <QCoreApplication>
#include <QMetaObject>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

namespace vx {

template <class T>
class SingleSubscriptionStream {
 public:
  using Listener = std::function<void(const T&)>;

  // Throws when the stream already has its listener.
  void listen(Listener listener) {
    if (_s->listened) throw std::logic_error("stream has already been listened to");
    _s->listened = true;
    _s->listener = std::move(listener);
    flush();
  }
  bool hasListener() const { return _s->listened && !_s->cancelled; }
  // Values are delivered from the event loop, never inside add(), so the code
  // that adds is never re-entered by the listener.
  void add(T value) {
    if (_s->closed) return;
    _s->pending.push_back(std::move(value));
    if (_s->listened) flush();
  }
  void cancel() {
    _s->cancelled = true;
    _s->listener = nullptr;
  }
  void close() {
    _s->closed = true;
    _s->pending.clear();
    _s->listener = nullptr;
  }
  bool isClosed() const { return _s->closed; }

 private:
  struct State {
    bool listened = false, cancelled = false, closed = false, scheduled = false;
    std::deque<T> pending;
    Listener listener;
  };
  void flush() {
    if (_s->scheduled) return;
    _s->scheduled = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr<State>(_s)] {
          auto s = weak.lock();
          if (!s) return;
          s->scheduled = false;
          while (!s->pending.empty() && s->listener && !s->closed) {
            T v = std::move(s->pending.front());
            s->pending.pop_front();
            auto l = s->listener;  // the listener may cancel itself
            l(v);
          }
        },
        Qt::QueuedConnection);
  }
  std::shared_ptr<State> _s = std::make_shared<State>();
};

}  // namespace vx
