/*
 * Reports the stored user's SIP account and id through the data provider and returns its answer.
 */
#include "repositories/call_statistic_repository.h"

#include <stdexcept>

#include "app/app_logs.h"
#include "data_providers/user_data_provider.h"

QCoro::Task<bool> CallStatisticRepository::setZVXCallStatisticRedis() {
  AppLogs::d(this, QStringLiteral("setZVXCallStatisticRedis"));
  const auto user = _user->getUser();
  // Thrown inside the coroutine, so it reaches whoever awaits the task.
  if (!user) throw std::runtime_error("setZVXCallStatisticRedis: no stored user");
  const bool ok = co_await _provider->setZVXCallStatisticRedis(user->zvxSip, QString::number(user->id));
  co_return ok;
}
