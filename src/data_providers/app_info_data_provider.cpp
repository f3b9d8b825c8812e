/*
 * Keeps one JSON record in the local store, with reading and writing tied together by the same
 * key.
 */
#include "data_providers/app_info_data_provider.h"

#include "app/app_logs.h"

// Changing this text would leave records stored under the former key unread.
const QString AppInfoDataProvider::kKey = QStringLiteral("app_info");

std::optional<AppInfo> AppInfoDataProvider::getAppInfo() const {
  return readRecord<AppInfo>(kKey, "getAppInfo");
}

void AppInfoDataProvider::setAppInfo(const AppInfo& info) {
  AppLogs::d(this, QStringLiteral("setAppInfo"));
  _storage->set(kKey, info.toJson());
}
