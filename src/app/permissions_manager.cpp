/*
 * Answers both permission requests with a logged warning and no record, through one instance that
 * is made on first use and never deleted.
 */
#include "app/permissions_manager.h"

#include "app/app_logs.h"

std::optional<QVariantMap> UnsupportedPermissionsManager::request() {
  AppLogs::w(this, QStringLiteral("request"));
  return std::nullopt;
}

std::optional<QVariantMap> UnsupportedPermissionsManager::requestForDebug() {
  AppLogs::w(this, QStringLiteral("requestForDebug"));
  return std::nullopt;
}

PermissionsManager& AppPermissionsManager() {
  static UnsupportedPermissionsManager* manager = new UnsupportedPermissionsManager();
  return *manager;
}
