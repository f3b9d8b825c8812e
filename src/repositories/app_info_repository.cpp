/*
 * Passes the stored application information to and from the data provider, logging each access,
 * and lets the start-up replace it only when it changed.
 */
#include "repositories/app_info_repository.h"

#include "app/app_logs.h"

std::optional<AppInfo> AppInfoRepository::getAppInfo() const {
  AppLogs::d(this, QStringLiteral("getAppInfo"));
  return _provider->getAppInfo();
}

void AppInfoRepository::setAppInfo(const AppInfo& info) {
  AppLogs::d(this, QStringLiteral("setAppInfo"));
  _provider->setAppInfo(info);
}

bool AppInfoRepository::updateAppInfo(const AppInfo& running) {
  const auto stored = getAppInfo();
  // A second start of the same build finds an equal record and writes nothing.
  if (stored && *stored == running) return false;
  AppLogs::d("bootstrap", QStringLiteral("set app version"));
  setAppInfo(running);
  return true;
}
