/*
 * Answers a click on a notification: an installed callback takes it over completely, otherwise a
 * window of the application is restored and brought forward.
 */
#include "app/notifications_manager.h"

#include <QGuiApplication>
#include <QWindow>

#include "app/app_logs.h"
#include "app/app_window_manager.h"

void NotificationsManager::raiseWindow(QWindow* window) {
  if (!window) return;
  if (window->windowState() & Qt::WindowMinimized) window->showNormal();
  window->show();
  window->raise();
  window->requestActivate();
}

void NotificationsManager::clicked() {
  AppLogs::d(this, QStringLiteral("clicked"));
  if (_onClick) {
    _onClick();
    return;
  }
  QWindow* window = appWindowManager().window();
  if (!window) {
    // Without a managed window the first top-level one serves; if there is none either,
    // raiseWindow() receives null and returns.
    const auto windows = QGuiApplication::topLevelWindows();
    if (!windows.isEmpty()) window = windows.first();
  }
  raiseWindow(window);
}
