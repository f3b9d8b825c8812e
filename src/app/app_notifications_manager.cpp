/*
 * Hands out the Linux sender; release() gives up ownership, so no static destructor deletes it at
 * exit.
 */
#include "app/app_notifications_manager.h"

#include "app/linux_notifications_manager.h"

std::unique_ptr<NotificationsManager> AppNotificationsManager::create() {
  return std::make_unique<LinuxNotificationsManager>();
}

NotificationsManager& appNotify() {
  static NotificationsManager* instance = AppNotificationsManager::create().release();
  return *instance;
}
