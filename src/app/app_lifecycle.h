#pragma once
// Forwards each application lifecycle change to every registered listener.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/listener_list.h"

// The five lifecycle states, in their order.
enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };
QString toString(AppLifecycleState state);

struct AppLifecycleListener {
  std::function<void()> onDetached;
  std::function<void()> onResumed;
  std::function<void()> onInactive;
  std::function<void()> onHidden;
  std::function<void()> onPaused;
};

class AppLifecycle : public QObject, public App {
  Q_OBJECT
 public:
  static AppLifecycle& instance();

  void addListener(const std::shared_ptr<AppLifecycleListener>& listener);
  void removeListener(const std::shared_ptr<AppLifecycleListener>& listener);
  bool hasListener(const std::shared_ptr<AppLifecycleListener>& listener) const;
  qsizetype listenerCount() const { return _listeners.size(); }

  // Whether the application is in front now.
  bool isResumed() const;

  // The application's notice of a new state: every listener's callback of that state.
  void didChangeAppLifecycleState(AppLifecycleState state);
  void didChangeMetrics();
  void didHaveMemoryPressure();
  void didChangeAccessibilityFeatures();

  // The lifecycle state of a Qt application state.
  static AppLifecycleState fromQt(Qt::ApplicationState state);

 protected:
  QCoro::Task<bool> initialization() override;

 private:
  AppLifecycle() = default;
  ListenerList<AppLifecycleListener> _listeners;
  bool _observing = false;
};

inline AppLifecycle& appLifecycle() { return AppLifecycle::instance(); }
