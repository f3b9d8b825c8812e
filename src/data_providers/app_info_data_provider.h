#pragma once
// The entry "app_info": the information of the build that last ran.
#include <optional>

#include "data_providers/store_data_provider.h"
#include "models/app_info.h"

class AppInfoDataProvider : public StoreDataProvider {
 public:
  static const QString kKey;
  using StoreDataProvider::StoreDataProvider;

  // Nothing when missing; a record that does not read is logged as "getAppInfo" and answered as nothing.
  std::optional<AppInfo> getAppInfo() const;
  void setAppInfo(const AppInfo& info);
};
