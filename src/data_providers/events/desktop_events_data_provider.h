#pragma once
// The event provider of the desktop client: the listener list and the two
// channels, the notifications channel of the project and the messenger
// channel of the user's manager account, both feeding the one dispatcher.
#include <QCoroTask>

#include <memory>

#include "data_providers/events/base_events_data_provider.h"
#include "data_providers/events/events_web_socket_channel.h"
#include "models/user.h"

class DesktopEventsDataProvider : public BaseEventsDataProvider {
 public:
  DesktopEventsDataProvider() = default;
  ~DesktopEventsDataProvider() override;

  // Creates the channels on first use and gives them the user's ids; a user
  // without a messenger id leaves the messenger channel as it is.
  void setup(const User& user);
  // The notifications channel, then the messenger channel; a failure skips the rest.
  QCoro::Task<> connect();
  QCoro::Task<> dispose(bool needReset = false);

  // Absent until the first setup.
  EventsWebSocketChannel* notificationsChannel() const { return _notifications.get(); }
  EventsWebSocketChannel* messengerChannel() const { return _messenger.get(); }

 private:
  EventsWebSocketChannel::FrameCallback dispatcher();
  std::unique_ptr<EventsWebSocketChannel> _notifications;
  std::unique_ptr<EventsWebSocketChannel> _messenger;
};

// The factory of the provider, with an empty listener list.
struct EventsDataProvider {
  static std::shared_ptr<DesktopEventsDataProvider> create() { return std::make_shared<DesktopEventsDataProvider>(); }
};
