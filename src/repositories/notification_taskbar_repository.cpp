/*
 * Turns a count into an overlay picture on the taskbar button: the count picks an icon path, and
 * both go to the platform object this class owns.
 */
#include "repositories/notification_taskbar_repository.h"

#include "app/app_logs.h"

NotificationTaskbarRepository::NotificationTaskbarRepository(std::unique_ptr<NotificationTaskbar> taskbar)
    : _taskbar(std::move(taskbar)) {}

QString NotificationTaskbarRepository::counterIconPath(int n) {
  const QString folder = QStringLiteral("assets/images/counter/");
  if (n <= 0) return folder + QStringLiteral("dot.ico");
  if (n >= 10) return folder + QStringLiteral("9+.ico");
  return folder + QString::number(n) + QStringLiteral(".ico");
}

// A negative count is passed on as 0 while the path takes it as it is; -3 gives 0 and dot.ico.
void NotificationTaskbarRepository::setNotificationNumber(int n) {
  AppLogs::d(this, QStringLiteral("setNotificationNumber: n:") + QString::number(n));
  _taskbar->setOverlayIcon(n < 0 ? 0 : n, counterIconPath(n));
}

void NotificationTaskbarRepository::clearNotification() {
  AppLogs::d(this, QStringLiteral("clearNotification"));
  _taskbar->clearOverlayIcon();
}
