#pragma once
// The version check on the main backend.
#include <QString>
#include <QCoroTask>

#include "data_providers/api_data_provider.h"

class ZVXVersionAPIDataProvider : public APIDataProvider {
 public:
  virtual ~ZVXVersionAPIDataProvider() = default;
  // "none" when the service answers false, otherwise its "severity".
  virtual QCoro::Task<QString> checkZVXVersion(QString appName, QString branchName, QString version,
                                               QString commitHash, QString platform);
};
