/*
 * Passes the stored application information to the version service and hands its answer back
 * unchanged.
 */
#include "repositories/version_repository.h"

#include <stdexcept>

#include "app/app_logs.h"

VersionRepository::VersionRepository(std::shared_ptr<AppInfoDataProvider> appInfo,
                                     std::shared_ptr<ZVXVersionAPIDataProvider> api)
    : _appInfo(std::move(appInfo)), _api(std::move(api)) {}

QCoro::Task<QString> VersionRepository::checkVersion() {
  AppLogs::d(this, QStringLiteral("checkVersion"));
  const auto info = _appInfo->getAppInfo();
  // Nothing is caught here: this error and a failed request both reach whoever awaits the task.
  if (!info) throw std::runtime_error("checkVersion: no stored application information");
  QString severity = co_await _api->checkZVXVersion(info->name, info->branch, info->version, info->commit, info->platform);
  co_return severity;
}
