/*
 * Controls one window, held by a QPointer that turns null when the window is destroyed, which is
 * why the methods check it on each call. attach() has to come first, since initialization fails
 * without a window, and most operations do nothing while isInitialized() is false. As the window's
 * event filter, the manager turns resizes and refused close requests into listener callbacks.
 */
#include "app/app_window_manager.h"

#include <QCloseEvent>
#include <QEvent>

#include <algorithm>

#include "app/app_logs.h"
#include "base/async.h"

AppWindowManager& AppWindowManager::instance() {
  static AppWindowManager* manager = new AppWindowManager();
  return *manager;
}

void AppWindowManager::attach(QQuickWindow* window) {
  if (_window == window) return;
  // Only the current window is filtered; attaching null just detaches the old one.
  if (_window) _window->removeEventFilter(this);
  _window = window;
  if (_window) _window->installEventFilter(this);
}

QCoro::Task<bool> AppWindowManager::initialization() {
  AppLogs::d(this, QStringLiteral("initialization"));
  if (!_window) {
    AppLogs::w(this, QStringLiteral("initialization: no window"));
    co_return false;
  }
  // Resizable: no fixed size, only the limits set up later.
  _window->setFlag(Qt::MSWindowsFixedSizeDialogHint, false);
  co_return true;
}

QCoro::Task<> AppWindowManager::setupWindowSize(WindowSetup setup) {
  AppLogs::d(this, QStringLiteral("setupWindowSize"));
  if (!isInitialized() || !_window) co_return;
  QQuickWindow* w = _window;
  // Out of full screen, maximised or minimised first, so the size applies.
  const Qt::WindowStates states = w->windowStates();
  if (states & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
    w->setWindowStates(states & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
  const QSize wanted(setup.width, setup.height);
  // Clamped here before the limits are set on the window: 400 x 710 stays as it is, while 700 x
  // 500 becomes 600 x 568.
  w->resize(wanted.expandedTo(kMinimumSize).boundedTo(kMaximumSize));
  w->setMinimumSize(kMinimumSize);
  w->setMaximumSize(kMaximumSize);
  w->setFlag(Qt::WindowStaysOnTopHint, setup.alwaysOnTop);
  w->setTitle(title());
  // Show and focus are started, not awaited.
  show();
}

void AppWindowManager::show() {
  AppLogs::d(this, QStringLiteral("show"));
  if (!isInitialized() || !_window) return;
  if (_window->windowStates() & Qt::WindowMinimized)
    _window->setWindowStates(_window->windowStates() & ~Qt::WindowMinimized);
  _window->show();
  _window->raise();
  _window->requestActivate();
}

void AppWindowManager::close() {
  AppLogs::d(this, QStringLiteral("close"));
  if (!isInitialized() || !_window) return;
  _window->close();
}

std::optional<QSize> AppWindowManager::getSize() const {
  if (!isInitialized() || !_window) return std::nullopt;
  return _window->size();
}

void AppWindowManager::setPreventClose(bool flag) {
  AppLogs::d(this, QStringLiteral("setPreventClose: isPreventClose:") + (flag ? QStringLiteral("true") : QStringLiteral("false")));
  // Needs no window, only initialization. An earlier call is dropped, not remembered for later.
  if (!isInitialized()) return;
  _preventClose = flag;
}

void AppWindowManager::setAlwaysOnTop(bool flag) {
  AppLogs::d(this, QStringLiteral("setAlwaysOnTop: isAlwaysOnTop:") + (flag ? QStringLiteral("true") : QStringLiteral("false")));
  if (!isInitialized() || !_window) return;
  _window->setFlag(Qt::WindowStaysOnTopHint, flag);
}

void AppWindowManager::addListener(const std::shared_ptr<WindowListener>& listener) {
  _listeners.add(listener);
}

void AppWindowManager::removeListener(const std::shared_ptr<WindowListener>& listener) {
  _listeners.remove(listener);
}

void AppWindowManager::notify(std::function<void()> WindowListener::*callback, const char* name) {
  _listeners.forEach([&](WindowListener& l) {
    const auto& cb = l.*callback;
    if (!cb) return;
    // Caught for each listener separately, so one that throws does not keep the next from being
    // called.
    try {
      cb();
    } catch (...) {
      AppLogs::e(this, QString::fromLatin1(name), vx::currentExceptionText());
    }
  });
}

bool AppWindowManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _window) {
    // ignore() refuses the close and returning true keeps the event from the window, so closing is
    // left to the listeners. With the guard off the event passes on and onWindowClose is not
    // called.
    if (event->type() == QEvent::Close && _preventClose) {
      event->ignore();
      notify(&WindowListener::onWindowClose, "onWindowClose");
      return true;
    }
    // A resize is only observed: it still goes on to the window after the listeners have run.
    if (event->type() == QEvent::Resize)
      notify(&WindowListener::onWindowResized, "onWindowResized");
  }
  return QObject::eventFilter(watched, event);
}

#include "moc_app_window_manager.cpp"
