/*
 * Reports push messages as unsupported and gives no token, logging both questions, through one
 * instance made on first use and never deleted.
 */
#include "app/push_manager.h"

#include "app/app_logs.h"

bool UnsupportedPushManager::isPlatformCompliant() {
  AppLogs::w(this, QStringLiteral("isPlatformCompliant"));
  return false;
}

std::optional<QString> UnsupportedPushManager::getPushToken() {
  AppLogs::w(this, QStringLiteral("getPushToken"));
  return std::nullopt;
}

PushManager& AppPushManager() {
  static UnsupportedPushManager* manager = new UnsupportedPushManager();
  return *manager;
}
