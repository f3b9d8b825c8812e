#pragma once
// SIGTERM and SIGINT reach the event loop through a pipe (a signal handler
// may do nothing else), so that the programs of the local service end their
// sockets and registrations cleanly when stopped by PID.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace service {

inline int stopSignalPipe[2] = {-1, -1};

// `onStop` runs once, on the event loop, at the first signal.
inline void onStopSignal(QCoreApplication& app, std::function<void()> onStop) {
  if (::pipe(stopSignalPipe) != 0) return;
  auto handler = [](int) {
    char c = 1;
    [[maybe_unused]] auto n = ::write(stopSignalPipe[1], &c, 1);
  };
  std::signal(SIGTERM, handler);
  std::signal(SIGINT, handler);
  auto* notifier = new QSocketNotifier(stopSignalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier, onStop = std::move(onStop)] {
    notifier->setEnabled(false);
    onStop();
  });
}

}  // namespace service
