#pragma once
// The call-statistics flag on the main backend.
#include <QString>
#include <QCoroTask>

#include "data_providers/api_data_provider.h"

class CallStatisticDataProvider : public APIDataProvider {
 public:
  virtual ~CallStatisticDataProvider() = default;
  // True only when the service answers the text "OK".
  virtual QCoro::Task<bool> setZVXCallStatisticRedis(QString sip, QString projectId);
};

// Without operations; kept for the repository list.
class CallControlAPIDataProvider : public APIDataProvider {};
