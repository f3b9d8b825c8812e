/*
 * Reports the stored user's presence through an optional provider; a missing user or provider is
 * thrown inside the try, so it ends in the same log entry as a failed request.
 */
#include "repositories/user_repository.h"

#include <stdexcept>

#include "app/app_logs.h"

UserRepository::UserRepository(std::shared_ptr<UserDataProvider> user, std::shared_ptr<QMTAPIDataProvider> qmt)
    : _userDataProvider(std::move(user)), _qmtApiDataProvider(std::move(qmt)) {}

QCoro::Task<> UserRepository::sendQmtSipStatus() {
  AppLogs::d(this, QStringLiteral("sendQmtSipStatus"));
  try {
    const auto user = _userDataProvider->getUser();
    if (!user) throw std::runtime_error("no stored user");
    if (!_qmtApiDataProvider) throw std::runtime_error("no presence report provider");
    // Any status other than online is reported as false.
    co_await _qmtApiDataProvider->setQmtSipStatus(QString::number(user->id), user->zvxSip,
                                                  user->appStatus == AppStatus::online);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("sendQmtSipStatus"));
  }
}
