#pragma once
// The version check of the main window against the stored application information.
#include <QString>
#include <QCoroTask>

#include <memory>

#include "data_providers/app_info_data_provider.h"
#include "data_providers/zvx_version_api_data_provider.h"

class VersionRepository {
 public:
  VersionRepository(std::shared_ptr<AppInfoDataProvider> appInfo, std::shared_ptr<ZVXVersionAPIDataProvider> api);
  // "none" or the severity; fails without stored application information.
  QCoro::Task<QString> checkVersion();

 private:
  std::shared_ptr<AppInfoDataProvider> _appInfo;
  std::shared_ptr<ZVXVersionAPIDataProvider> _api;
};
