#pragma once
// The unanswered-dialog counter on the taskbar button: 1..9, "9+" from 10,
// a dot for 0 or less.
#include <QString>

#include <memory>

#include "app/notification_taskbar.h"

class NotificationTaskbarRepository {
 public:
  explicit NotificationTaskbarRepository(std::unique_ptr<NotificationTaskbar> taskbar = createPlatformNotificationTaskbar());

  void setNotificationNumber(int n);
  void clearNotification();

  // The counter picture of n, relative to the assets ("assets/images/counter/9+.ico").
  static QString counterIconPath(int n);

 private:
  std::unique_ptr<NotificationTaskbar> _taskbar;
};
