#pragma once
// What the main window does for the SMS chat, for tests that show the chat
// alone: each message event of the real chat channel goes onto the stream
// the chat listens to, with the manager's fresh dialogs.
#include <gtest/gtest.h>

#include "base/async.h"
#include "base/broadcast.h"
#include "bloc/core/core_event.h"
#include "local_service.h"
#include "repositories/events_repository.h"
#include "repositories/messenger_api_repository.h"
#include "test_support.h"

class SmsChatRelay {
 public:
  using Stream = vx::Broadcast<std::shared_ptr<const CoreEvent>>;
  SmsChatRelay(EventsRepository& events, MessengerAPIRepository& api, Stream& stream)
      : _events(events), _api(api), _stream(stream) {}
  ~SmsChatRelay() { stop(); }

  // Connects the channels; true once the service has the chat channel open.
  bool start(testing_support::LocalService& service) {
    _listener = std::make_shared<EventsListener>();
    _listener->onChatMessage = [this](const MessengerWSSDialogChat& chat) {
      vx::detach(relayOne(&_api, &_stream, chat, _alive, _inFlight), QStringLiteral("relay"));
    };
    _events.addListener(_listener);
    testing_support::run(_events.connect());
    _started = true;
    return testing_support::waitUntil(
        [&] { return QString::fromStdString(service.control("GET", QStringLiteral("ws")).dump()).contains(u"chat"); },
        10000);
  }
  void stop() {
    *_alive = false;
    if (_started) {
      _started = false;
      _events.removeListener(_listener);
      testing_support::run(_events.destroy());
    }
    testing_support::waitUntil([&] { return *_inFlight == 0; }, 10000);
  }

 private:
  static QCoro::Task<> relayOne(MessengerAPIRepository* api, Stream* stream, MessengerWSSDialogChat chat,
                                std::shared_ptr<bool> alive, std::shared_ptr<int> inFlight) {
    ++*inFlight;
    try {
      const QList<MessengerDialog> dialogs = co_await api->getOpenedDialogsByManager();
      if (*alive) stream->add(std::make_shared<ChatMessageWSSCoreEvent>(0, dialogs, chat));
    } catch (...) {
    }
    --*inFlight;
  }

  EventsRepository& _events;
  MessengerAPIRepository& _api;
  Stream& _stream;
  std::shared_ptr<EventsListener> _listener;
  bool _started = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::shared_ptr<int> _inFlight = std::make_shared<int>(0);
};
