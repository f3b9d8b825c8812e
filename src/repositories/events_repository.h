#pragma once
// The application-wide owner of the server events: the listener registry of
// the event provider (the two channels join it later).
#include <memory>

#include "data_providers/events/base_events_data_provider.h"

class EventsRepository {
 public:
  explicit EventsRepository(std::shared_ptr<BaseEventsDataProvider> provider = std::make_shared<BaseEventsDataProvider>())
      : _provider(std::move(provider)) {}

  void addListener(const std::shared_ptr<EventsListener>& listener) { _provider->addListener(listener); }
  void removeListener(const std::shared_ptr<EventsListener>& listener) { _provider->removeListener(listener); }
  void removeAllListeners() { _provider->removeAllListeners(); }
  bool hasListener(const std::shared_ptr<EventsListener>& listener) const { return _provider->hasListener(listener); }
  qsizetype listenerCount() const { return _provider->listenerCount(); }

  // Delivers one frame to the listeners as a channel would.
  void onData(const QString& frame) { _provider->onData(frame); }

  BaseEventsDataProvider& provider() { return *_provider; }

 private:
  std::shared_ptr<BaseEventsDataProvider> _provider;
};
