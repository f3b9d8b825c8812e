#pragma once
// The application information of the build that last ran.
#include <memory>
#include <optional>

#include "data_providers/app_info_data_provider.h"

class AppInfoRepository {
 public:
  explicit AppInfoRepository(std::shared_ptr<AppInfoDataProvider> provider) : _provider(std::move(provider)) {}

  std::optional<AppInfo> getAppInfo() const;
  void setAppInfo(const AppInfo& info);

  // Writes `running` when nothing is stored or the stored record differs;
  // answers whether it wrote (the start-up's step for the application information).
  bool updateAppInfo(const AppInfo& running);

 private:
  std::shared_ptr<AppInfoDataProvider> _provider;
};
