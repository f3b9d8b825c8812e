#pragma once
// The power dialer's campaign rows for the stored user.
#include <QCoroTask>

#include <memory>

#include "models/power_dialer.h"

class PowerDialerAPIDataProvider;
class UserDataProvider;

class PowerDialerRepository {
 public:
  PowerDialerRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                        std::shared_ptr<PowerDialerAPIDataProvider> apiDataProvider);
  // Throws without a stored user, or as the data provider does.
  QCoro::Task<PowerDialer> getPowerDialerData();
  // False without a stored user; else the service's answer (throws as the data provider does).
  QCoro::Task<bool> updateCallCompletionStatus(qint64 campaignRowId, PowerDialerCallCompletionStatus status);

 private:
  std::shared_ptr<UserDataProvider> _user;
  std::shared_ptr<PowerDialerAPIDataProvider> _api;
};
