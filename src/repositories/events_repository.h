#pragma once
// The application-wide owner of the server events: the stored user's ids set
// up the two channels of the event provider, whose dispatcher calls every
// registered listener.
#include <QCoroTask>

#include <memory>

#include "data_providers/events/desktop_events_data_provider.h"

class UserDataProvider;

class EventsRepository {
 public:
  explicit EventsRepository(std::shared_ptr<UserDataProvider> user = nullptr,
                            std::shared_ptr<DesktopEventsDataProvider> provider = EventsDataProvider::create());

  // Throws when no user is stored.
  QCoro::Task<> connect();
  // Closes both channels; ids and listeners stay.
  QCoro::Task<> dispose();
  // Removes every listener and closes both channels, forgetting their ids.
  QCoro::Task<> destroy();

  void addListener(const std::shared_ptr<EventsListener>& listener) { _provider->addListener(listener); }
  void removeListener(const std::shared_ptr<EventsListener>& listener) { _provider->removeListener(listener); }
  void removeAllListeners() { _provider->removeAllListeners(); }
  bool hasListener(const std::shared_ptr<EventsListener>& listener) const { return _provider->hasListener(listener); }
  qsizetype listenerCount() const { return _provider->listenerCount(); }

  // Delivers one frame to the listeners as a channel would.
  void onData(const QString& frame) { _provider->onData(frame); }

  DesktopEventsDataProvider& provider() { return *_provider; }

 private:
  std::shared_ptr<UserDataProvider> _user;
  std::shared_ptr<DesktopEventsDataProvider> _provider;
};
