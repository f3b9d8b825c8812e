/*
 * Runs the notifications and messenger channels and feeds their frames into the inherited onData.
 * setup() has to come before connect(), which passes over a channel that does not exist yet.
 * Exceptions caught here are logged and do not reach the caller.
 */
#include "data_providers/events/desktop_events_data_provider.h"

#include "app/app_logs.h"
#include "base/async.h"

namespace {
const char* kDesktopEventsDataProviderTag = "DesktopEventsDataProvider";
}

DesktopEventsDataProvider::~DesktopEventsDataProvider() = default;

EventsWebSocketChannel::FrameCallback DesktopEventsDataProvider::dispatcher() {
  // The callback holds a plain this; the provider owns the channels that keep it.
  return [this](const QString& frame) { onData(frame); };
}

void DesktopEventsDataProvider::setup(const User& user) {
  try {
    if (!_notifications) _notifications = std::make_unique<NotificationsEventsWebSocketChannel>(dispatcher());
    // A repeated setup keeps the channel and only replaces its id, which the next connection uses.
    _notifications->setup(QString::number(user.id));
    if (user.lumoId) {
      if (!_messenger) _messenger = std::make_unique<MessengerEventsWebSocketChannel>(dispatcher());
      _messenger->setup(*user.lumoId);
    }
  } catch (...) {
    AppLogs::eCurrent(kDesktopEventsDataProviderTag, QStringLiteral("setup"));
  }
}

QCoro::Task<> DesktopEventsDataProvider::connect() {
  try {
    if (_notifications) co_await _notifications->connect();
    if (_messenger) co_await _messenger->connect();
  } catch (...) {
    AppLogs::eCurrent(kDesktopEventsDataProviderTag, QStringLiteral("connect"));
  }
}

QCoro::Task<> DesktopEventsDataProvider::dispose(bool needReset) {
  try {
    // With needReset the channels forget their ids, so setup is needed again before connect.
    if (_notifications) co_await _notifications->dispose(needReset);
    if (_messenger) co_await _messenger->dispose(needReset);
  } catch (...) {
    AppLogs::eCurrent(kDesktopEventsDataProviderTag, QStringLiteral("dispose"));
  }
}
