#pragma once
// The platform's notification sender and the one application-wide instance.
#include <memory>

#include "app/notifications_manager.h"

class AppNotificationsManager {
 public:
  // The sender of the platform the client runs on, with no listeners.
  static std::unique_ptr<NotificationsManager> create();
};

// Created on first use; lives for the whole run.
NotificationsManager& appNotify();
