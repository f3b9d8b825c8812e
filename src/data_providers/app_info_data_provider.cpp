#include "data_providers/app_info_data_provider.h"

#include "app/app_logs.h"

const QString AppInfoDataProvider::kKey = QStringLiteral("app_info");

std::optional<AppInfo> AppInfoDataProvider::getAppInfo() const {
  AppLogs::d(this, QStringLiteral("getAppInfo"));
  try {
    const auto json = _storage->get(kKey);
    if (!json) return std::nullopt;
    return AppInfo::fromJson(*json);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("getAppInfo"));
    return std::nullopt;
  }
}

void AppInfoDataProvider::setAppInfo(const AppInfo& info) {
  AppLogs::d(this, QStringLiteral("setAppInfo"));
  _storage->set(kKey, info.toJson());
}
