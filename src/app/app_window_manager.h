#pragma once
// The only way the client touches its desktop window: size and limits, always
// on top, title, show, close and the close guard, and the resize and close
// notices.
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/app.h"
#include "app/listener_list.h"

// What the window takes from the application settings.
struct WindowSetup {
  int width = 400;
  int height = 710;
  bool alwaysOnTop = true;
};

struct WindowListener {
  std::function<void()> onWindowResized;
  std::function<void()> onWindowClose;  // a close request while closing is prevented
};

class AppWindowManager : public QObject, public App {
  Q_OBJECT
 public:
  static AppWindowManager& instance();
  AppWindowManager() = default;

  static constexpr QSize kMinimumSize{320, 568};
  static constexpr QSize kMaximumSize{600, 800};
  static QString title() { return QStringLiteral("Zavotel Voxline"); }

  // The window this service controls; set before the start.
  void attach(QQuickWindow* window);
  QQuickWindow* window() const { return _window; }

  // Size, limits, always-on-top flag and title, in that order; then show and focus.
  QCoro::Task<> setupWindowSize(WindowSetup setup);
  void show();
  void close();
  std::optional<QSize> getSize() const;
  void setPreventClose(bool flag);
  bool isPreventClose() const { return _preventClose; }
  void setAlwaysOnTop(bool flag);

  void addListener(const std::shared_ptr<WindowListener>& listener);
  void removeListener(const std::shared_ptr<WindowListener>& listener);

 protected:
  QCoro::Task<bool> initialization() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void notify(std::function<void()> WindowListener::*callback, const char* name);

  QPointer<QQuickWindow> _window;
  bool _preventClose = false;
  ListenerList<WindowListener> _listeners;
};

inline AppWindowManager& appWindowManager() { return AppWindowManager::instance(); }
