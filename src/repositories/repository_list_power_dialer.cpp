/*
 * Makes the power dialer repository on its first lookup, over the shared user and an API provider
 * of its own.
 */
#include "data_providers/power_dialer_api_data_provider.h"
#include "repositories/power_dialer_repository.h"
#include "repositories/repository_list.h"

PowerDialerRepository& RepositoryList::powerDialerRepository() {
  if (!_powerDialerRepository)
    _powerDialerRepository = std::make_shared<PowerDialerRepository>(_user, std::make_shared<PowerDialerAPIDataProvider>());
  return *_powerDialerRepository;
}
