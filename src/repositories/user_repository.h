#pragma once
// Reads and stores the signed-in user, and reports the user's presence.
#include <memory>
#include <optional>
#include <QCoroTask>

#include "data_providers/qmt_api_data_provider.h"
#include "data_providers/user_data_provider.h"

class UserRepository {
 public:
  explicit UserRepository(std::shared_ptr<UserDataProvider> user, std::shared_ptr<QMTAPIDataProvider> qmt = nullptr);

  std::optional<User> getUser() const { return _userDataProvider->getUser(); }
  void setUser(const User& user) { _userDataProvider->setUser(user); }
  // Never fails its caller; a failure is logged.
  QCoro::Task<> sendQmtSipStatus();

 private:
  std::shared_ptr<UserDataProvider> _userDataProvider;
  std::shared_ptr<QMTAPIDataProvider> _qmtApiDataProvider;
};
