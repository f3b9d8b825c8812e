#pragma once
// The registered server-event listeners and the dispatcher that hands each
// frame to them, in registration order.
#include <QString>

#include <memory>
#include <vector>

#include "models/events_listener.h"

class BaseEventsDataProvider {
 public:
  virtual ~BaseEventsDataProvider() = default;

  void addListener(const std::shared_ptr<EventsListener>& listener);
  void removeListener(const std::shared_ptr<EventsListener>& listener);
  void removeAllListeners();
  bool hasListener(const std::shared_ptr<EventsListener>& listener) const;
  qsizetype listenerCount() const { return qsizetype(_listeners.size()); }

  // One text frame of a channel: {"eventid": …, "text": {…}, …}.
  void onData(const QString& frame);

 private:
  std::vector<std::shared_ptr<EventsListener>> _listeners;
  int _dispatching = 0;
};
