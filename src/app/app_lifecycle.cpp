/*
 * Translates Qt's application signals into lifecycle states and calls the matching callback of
 * each listener. initialization connects the signals once; state changes then pass through fromQt
 * to didChangeAppLifecycleState, while quitting reports detached directly. Screen changes arrive
 * over the same connections but are merely logged.
 */
#include "app/app_lifecycle.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "app/app_logs.h"
#include "base/async.h"

QString toString(AppLifecycleState state) {
  switch (state) {
    case AppLifecycleState::detached:
      return QStringLiteral("AppLifecycleState.detached");
    case AppLifecycleState::resumed:
      return QStringLiteral("AppLifecycleState.resumed");
    case AppLifecycleState::inactive:
      return QStringLiteral("AppLifecycleState.inactive");
    case AppLifecycleState::hidden:
      return QStringLiteral("AppLifecycleState.hidden");
    case AppLifecycleState::paused:
      return QStringLiteral("AppLifecycleState.paused");
  }
  // Reached only for a value outside the enum, which gives an empty string.
  return {};
}

AppLifecycle& AppLifecycle::instance() {
  static AppLifecycle* lifecycle = new AppLifecycle();
  return *lifecycle;
}

// No Qt state maps to detached; that one comes from aboutToQuit. A value not listed here counts as
// inactive.
AppLifecycleState AppLifecycle::fromQt(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive:
      return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
      return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
      return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
      return AppLifecycleState::paused;
  }
  return AppLifecycleState::inactive;
}

QCoro::Task<bool> AppLifecycle::initialization() {
  // Guards against connecting twice, which would call each listener twice per change.
  if (!_observing) {
    _observing = true;
    // The cast gives null without an application object or with a plain QCoreApplication. As the
    // flag is already set, a later call would not try again, so the QGuiApplication must exist
    // before the first start.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app) {
      connect(app, &QGuiApplication::applicationStateChanged, this,
              [this](Qt::ApplicationState s) { didChangeAppLifecycleState(fromQt(s)); });
      // The process is leaving: the engine is detached from its views.
      connect(app, &QCoreApplication::aboutToQuit, this,
              [this] { didChangeAppLifecycleState(AppLifecycleState::detached); });
      auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { didChangeMetrics(); });
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { didChangeMetrics(); });
      };
      // Screens already present emit no screenAdded, so they are connected here; later ones are
      // connected by the handler below, which keeps its own copy of watchScreen.
      for (QScreen* s : QGuiApplication::screens()) watchScreen(s);
      connect(app, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* s) {
        watchScreen(s);
        didChangeMetrics();
      });
      connect(app, &QGuiApplication::screenRemoved, this, [this] { didChangeMetrics(); });
    }
  }
  co_return true;
}

// The current state is not replayed: a new listener hears of the next change and can ask
// isResumed() for the present.
void AppLifecycle::addListener(const std::shared_ptr<AppLifecycleListener>& listener) {
  AppLogs::d(this, QStringLiteral("addListener"));
  _listeners.add(listener);
}

void AppLifecycle::removeListener(const std::shared_ptr<AppLifecycleListener>& listener) {
  AppLogs::d(this, QStringLiteral("removeListener"));
  _listeners.remove(listener);
}

bool AppLifecycle::hasListener(const std::shared_ptr<AppLifecycleListener>& listener) const {
  return _listeners.contains(listener);
}

// Asks Qt directly instead of remembering the last notice, so the answer does not depend on
// initialization having run.
bool AppLifecycle::isResumed() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void AppLifecycle::didChangeAppLifecycleState(AppLifecycleState state) {
  AppLogs::d(this, QStringLiteral("didChangeAppLifecycleState: state:") + toString(state));
  _listeners.forEach([&](AppLifecycleListener& l) {
    // The switch picks a pointer to the callback and its name for the log, so the calling and
    // error handling below exist once: for paused these are l.onPaused and "onPaused".
    const char* name = nullptr;
    const std::function<void()>* cb = nullptr;
    switch (state) {
      case AppLifecycleState::detached:
        name = "onDetached", cb = &l.onDetached;
        break;
      case AppLifecycleState::resumed:
        name = "onResumed", cb = &l.onResumed;
        break;
      case AppLifecycleState::inactive:
        name = "onInactive", cb = &l.onInactive;
        break;
      case AppLifecycleState::hidden:
        name = "onHidden", cb = &l.onHidden;
        break;
      case AppLifecycleState::paused:
        name = "onPaused", cb = &l.onPaused;
        break;
    }
    // A listener may leave callbacks unset, and calling an empty std::function would throw. A null
    // pointer means the state matched no case.
    if (!cb || !*cb) return;
    try {
      (*cb)();
    } catch (...) {
      // The failure is logged under the callback's name and the loop goes on to the next listener.
      AppLogs::e(this, QString::fromLatin1(name), vx::currentExceptionText());
    }
  });
}

// This and the two methods after it write a log line and nothing more; AppLifecycleListener has no
// callbacks for them.
void AppLifecycle::didChangeMetrics() { AppLogs::d(this, QStringLiteral("didChangeMetrics")); }
void AppLifecycle::didHaveMemoryPressure() { AppLogs::d(this, QStringLiteral("didHaveMemoryPressure")); }
void AppLifecycle::didChangeAccessibilityFeatures() { AppLogs::d(this, QStringLiteral("didChangeAccessibilityFeatures")); }

#include "moc_app_lifecycle.cpp"
