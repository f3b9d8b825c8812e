/*
 * Reads the stored user afresh for each request and passes it to the API provider. Fetching the
 * data throws without a user, whereas reporting a call's status answers false, so callers must
 * handle the two differently.
 */
#include "repositories/power_dialer_repository.h"

#include <stdexcept>

#include "app/app_logs.h"
#include "data_providers/power_dialer_api_data_provider.h"
#include "data_providers/user_data_provider.h"

PowerDialerRepository::PowerDialerRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                                             std::shared_ptr<PowerDialerAPIDataProvider> apiDataProvider)
    : _user(std::move(userDataProvider)), _api(std::move(apiDataProvider)) {}

QCoro::Task<PowerDialer> PowerDialerRepository::getPowerDialerData() {
  // The user is held in the coroutine before the await, so a later change of the stored user does
  // not touch this request.
  const std::optional<User> user = _user->getUser();
  if (!user) throw std::runtime_error("getPowerDialerData: user is null");
  auto api = _api;  // the provider outlives the request even if the repository goes
  co_return co_await api->getPowerDialerData(*user);
}

QCoro::Task<bool> PowerDialerRepository::updateCallCompletionStatus(qint64 campaignRowId,
                                                                   PowerDialerCallCompletionStatus status) {
  const std::optional<User> user = _user->getUser();
  if (!user) {
    AppLogs::w("PowerDialerRepository", QStringLiteral("updateCallCompletionStatus: user is null"));
    co_return false;
  }
  // Held in the coroutine for the same reason as in getPowerDialerData().
  auto api = _api;
  co_return co_await api->postCallCompletionStatus(campaignRowId, status, *user);
}
