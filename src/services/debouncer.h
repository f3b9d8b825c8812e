#pragma once
// Runs only the last of a burst of actions, `milliseconds` after it was scheduled.
#include <QTimer>

#include <functional>

class Debouncer {
 public:
  explicit Debouncer(int milliseconds);
  void run(std::function<void()> action);
  void cancel();
  bool isPending() const { return _timer.isActive(); }
  int milliseconds() const { return _milliseconds; }

 private:
  int _milliseconds;
  QTimer _timer;
  std::function<void()> _action;
};
