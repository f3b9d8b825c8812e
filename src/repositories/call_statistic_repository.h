#pragma once
// Tells the main backend that the user's SIP account works from this application.
#include <QCoroTask>

#include <memory>

#include "data_providers/call_statistic_data_provider.h"

class UserDataProvider;

class CallStatisticRepository {
 public:
  CallStatisticRepository(std::shared_ptr<CallStatisticDataProvider> provider, std::shared_ptr<UserDataProvider> user)
      : _provider(std::move(provider)), _user(std::move(user)) {}
  QCoro::Task<bool> setZVXCallStatisticRedis();

 private:
  std::shared_ptr<CallStatisticDataProvider> _provider;
  std::shared_ptr<UserDataProvider> _user;
};

// A repository without operations, kept for the repository list.
class CallControlRepository {
 public:
  CallControlRepository(std::shared_ptr<UserDataProvider> user, std::shared_ptr<CallControlAPIDataProvider> provider)
      : _user(std::move(user)), _provider(std::move(provider)) {}

 private:
  std::shared_ptr<UserDataProvider> _user;
  std::shared_ptr<CallControlAPIDataProvider> _provider;
};
