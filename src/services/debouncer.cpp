/*
 * Keeps one pending action and a single-shot timer that every run() restarts.
 */
#include "services/debouncer.h"

Debouncer::Debouncer(int milliseconds) : _milliseconds(milliseconds) {
  _timer.setSingleShot(true);
  _timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&_timer, &QTimer::timeout, [this] {
    // Emptied before the call, so an action that calls run() keeps its newly stored successor.
    auto action = std::move(_action);
    _action = nullptr;
    if (action) action();
  });
}

void Debouncer::run(std::function<void()> action) {
  _timer.stop();
  _action = std::move(action);
  _timer.start(_milliseconds);
}

void Debouncer::cancel() {
  _timer.stop();
  _action = nullptr;
}
