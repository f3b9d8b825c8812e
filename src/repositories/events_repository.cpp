/*
 * Opens and closes the server event channels on behalf of the stored user, whom it looks up at
 * each connect.
 */
#include "repositories/events_repository.h"

#include <stdexcept>

#include "data_providers/user_data_provider.h"

EventsRepository::EventsRepository(std::shared_ptr<UserDataProvider> user,
                                   std::shared_ptr<DesktopEventsDataProvider> provider)
    : _user(std::move(user)), _provider(std::move(provider)) {}

QCoro::Task<> EventsRepository::connect() {
  const std::optional<User> user = _user ? _user->getUser() : std::nullopt;
  if (!user) throw std::runtime_error("EventsRepository:connect no signed-in user");
  // The ids must be set before the channels open.
  _provider->setup(*user);
  co_await _provider->connect();
}

QCoro::Task<> EventsRepository::dispose() { co_await _provider->dispose(false); }

QCoro::Task<> EventsRepository::destroy() {
  // Listeners go first, so an event arriving while the channels close finds none.
  removeAllListeners();
  co_await _provider->dispose(true);
}
