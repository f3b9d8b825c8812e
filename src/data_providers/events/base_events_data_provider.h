#pragma once
// The registered server-event listeners and the dispatcher that hands each
// frame to them, in registration order.
#include <QString>
#include <QCoroTask>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/events_listener.h"

class BaseEventsDataProvider {
 public:
  virtual ~BaseEventsDataProvider() = default;

  void addListener(const std::shared_ptr<EventsListener>& listener);
  void removeListener(const std::shared_ptr<EventsListener>& listener);
  void removeAllListeners();
  bool hasListener(const std::shared_ptr<EventsListener>& listener) const;
  qsizetype listenerCount() const { return qsizetype(_listeners.size()); }

  // One text frame of a channel: {"eventid": …, "text": {…}, …}. Frames are
  // delivered in the order they came; a long one is read on a worker thread
  // (the ones after it wait for it), a short one at once.
  void onData(const QString& frame);
  // Frames of at least this many characters are read on a worker thread.
  static constexpr qsizetype kWorkerFrameChars = 64 * 1024;

 private:
  struct ReadFrame {
    nlohmann::ordered_json frame;
    std::optional<std::string> error;  // why the frame was refused
  };
  // Checks, converts and parses; touches nothing else, so any thread may call it.
  static ReadFrame read(const QString& frameText);
  void dispatch(const QString& frameText, ReadFrame read);
  QCoro::Task<> drain();

  std::vector<std::shared_ptr<EventsListener>> _listeners;
  int _dispatching = 0;
  std::deque<QString> _pending;  // frames waiting for a long one before them
  bool _draining = false;
  // Expires with the provider: a drain resuming after it went stops.
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};
