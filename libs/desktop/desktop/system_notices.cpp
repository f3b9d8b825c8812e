/*
 * Turns Unix signals, logind's D-Bus signals and the end of the desktop session into text notices
 * for one handler. start() connects the sources once; the session part needs the QGuiApplication
 * to exist by then. Each source ends in deliver(), which runs the handler or, for a request to end
 * that nobody handles, endHostWindow(). Unix signals take a detour through gSignalFds, so that
 * logging and the handler run from the event loop and not inside the signal handler.
 */
#include "desktop/system_notices.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/log.h"

namespace desktop {

namespace {
const QString kSystemNoticesTag = QStringLiteral("SystemNotices");

// Self-pipe: the signal handler only writes the signal number; the UI thread reads it.
int gSignalFds[2] = {-1, -1};

void onSignal(int signo) {
  // The signal may land between a failed call and the code that reads its errno, so write() must
  // not leave its own value there.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  // The socket is non-blocking: when its buffer is full the byte is lost, but the bytes already
  // queued ask for the same thing.
  [[maybe_unused]] const auto n = ::write(gSignalFds[0], &byte, 1);
  errno = saved;
}
}  // namespace

SystemNotices& SystemNotices::instance() {
  static SystemNotices* notices = new SystemNotices();
  return *notices;
}

void SystemNotices::start() {
  if (_started) return;
  _started = true;
  watchSignals();
  watchLogind(QDBusConnection::systemBus());
  watchSession();
}

void SystemNotices::watchSignals() {
  if (_signalsWatched) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalFds) != 0) {
    vx::logd::e(kSystemNoticesTag, QStringLiteral("watchSignals: no socket pair"), QString::fromLocal8Bit(strerror(errno)));
    // The default actions stay in place, so SIGTERM still ends the process, only without a notice.
    return;
  }
  ::fcntl(gSignalFds[0], F_SETFL, O_NONBLOCK);
  ::fcntl(gSignalFds[1], F_SETFL, O_NONBLOCK);
  _signalNotifier = new QSocketNotifier(gSignalFds[1], QSocketNotifier::Read, this);
  connect(_signalNotifier, &QSocketNotifier::activated, this, &SystemNotices::readSignals);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // Lets interrupted calls such as a blocking read() resume where they can, instead of failing
  // with EINTR.
  action.sa_flags = SA_RESTART;
  // Installed last, because onSignal() needs the socket pair to be open.
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signo, &action, nullptr);
  _signalsWatched = true;
}

void SystemNotices::readSignals() {
  unsigned char bytes[16];
  ssize_t n = 0;
  bool terminate = false;
  // Reads until the non-blocking socket is empty: 20 queued signals come as 16 and 4 bytes and
  // still give one notice.
  while ((n = ::read(gSignalFds[1], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      vx::logd::i(kSystemNoticesTag, QStringLiteral("signal ") + QString::number(bytes[i]));
      terminate = true;
    }
  }
  // Several signals at once are one request to end.
  if (terminate) deliver(QString::fromLatin1(kTerminateApp));
}

void SystemNotices::watchLogind(QDBusConnection systemBus) {
  if (!systemBus.isConnected()) {
    vx::logd::i(kSystemNoticesTag, QStringLiteral("watchLogind: no system bus, no sleep notices"));
    return;
  }
  // Naming the service makes QtDBus accept these signals only from logind itself.
  const QString service = QStringLiteral("org.freedesktop.login1");
  const QString path = QStringLiteral("/org/freedesktop/login1");
  const QString iface = QStringLiteral("org.freedesktop.login1.Manager");
  systemBus.connect(service, path, iface, QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
  systemBus.connect(service, path, iface, QStringLiteral("PrepareForShutdown"), this,
                    SLOT(onPrepareForShutdown(bool)));
}

void SystemNotices::watchSession() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  // The desktop session is ending (log out); answered after the session manager's call returns.
  connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
    QMetaObject::invokeMethod(this, [this] { deliver(QString::fromLatin1(kTerminateApp)); }, Qt::QueuedConnection);
  });
}

void SystemNotices::onPrepareForSleep(bool start) {
  // logind sends true before the machine sleeps and false after it wakes.
  deliver(QString::fromLatin1(start ? kSleep : kWokeUp));
}

void SystemNotices::onPrepareForShutdown(bool start) {
  // False reports that the shutdown is no longer under way, so nothing is delivered.
  if (start) deliver(QString::fromLatin1(kTerminateApp));
}

quint64 SystemNotices::installHandler(Handler handler) {
  _handler = std::move(handler);
  return ++_token;
}

void SystemNotices::removeHandler(quint64 token) {
  // Only the latest token counts: after installs that returned 1 and 2, removeHandler(1) leaves
  // the second handler in place.
  if (token != _token) return;
  _handler = nullptr;
}

void SystemNotices::deliver(const QString& notice) {
  vx::logd::d(kSystemNoticesTag, QStringLiteral("notice: ") + notice);
  if (_handler) {
    // A copy: the handler may install another one (or remove itself) while it runs.
    Handler handler = _handler;
    handler(notice);
    return;
  }
  // Nobody listens: a request to end must still end the program.
  if (notice == QLatin1String(kTerminateApp)) endHostWindow();
}

void SystemNotices::endHostWindow() {
  if (_endHostWindow) {
    _endHostWindow();
    return;
  }
  bool closedOne = false;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->isVisible() || window->windowState() == Qt::WindowMinimized) {
      window->close();
      closedOne = true;
    }
  }
  // With no shown or minimized window to close, the event loop is told to stop directly.
  if (!closedOne) QCoreApplication::quit();
}

}  // namespace desktop

#include "moc_system_notices.cpp"
