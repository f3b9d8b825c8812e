/*
 * Reads server event frames and hands each one to the registered listeners. onData dispatches a
 * short frame directly; a long one goes into a queue that drain() empties, with the parsing done
 * on a worker thread and the dispatch after the await. While the queue holds anything, later
 * frames join it, so order is kept. Unreadable frames are logged and dropped, and an exception in
 * one listener does not keep the frame from the next.
 */
#include "data_providers/events/base_events_data_provider.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

#include <algorithm>

#include "app/app_logs.h"
#include "base/async.h"
#include "base/bounded_json.h"

namespace {
const char* kBaseEventsDataProviderTag = "BaseEventsDataProvider";
using Json = nlohmann::ordered_json;

// Throws when the field is missing or is not a string; dispatch catches that for each listener.
QString str(const Json& o, const char* key) { return QString::fromStdString(o.at(key).get<std::string>()); }
// Absent and null both give nothing, but a value of another type still throws.
std::optional<QString> optStr(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// Calls the callback the event id selects; false for an unknown id.
bool deliver(const EventsListener& l, const std::string& id, const Json& frame) {
  // "text" is looked up only by the events that use it, so a frame without it is still delivered
  // for events such as "new_dialog_lumo".
  auto text = [&]() -> const Json& { return frame.at("text"); };
  if (id == "new_dialog_lumo") {
    if (l.onNewDialogEvent) l.onNewDialogEvent();
  } else if (id == "dialog_taken_lumo") {
    if (l.onDialogTakenEvent) l.onDialogTakenEvent();
  } else if (id == "dialog_closed_lumo") {
    if (l.onDialogClosedEvent) l.onDialogClosedEvent();
  } else if (id == "outboundCall") {
    if (l.onOutBoundCallEvent) l.onOutBoundCallEvent(str(text(), "to"), str(text(), "from"));
  } else if (id == "live") {
    if (l.onLiveEvent) l.onLiveEvent(str(text().at("data"), "clientId"));
  } else if (id == "crmData") {
    if (l.onCrmData) l.onCrmData(str(text(), "caller"), text());
  } else if (id == "transferCall") {
    if (l.onTransferCall)
      l.onTransferCall(str(text(), "originClid"), str(text(), "caller"), str(text(), "to"), optStr(text(), "clientId"));
  } else if (id == "contactsSyncedMiniCrm") {
    if (l.onContactsSyncedMiniCrm) l.onContactsSyncedMiniCrm();
  } else if (id == "message_from_lumo") {
    if (l.onChatMessage) l.onChatMessage(MessengerWSSDialogChat::fromJson(text()));
  } else if (id == "message_media_download_fail") {
    // The media events are read from the whole frame, not from its "text".
    if (l.onChatMediaMessageError) l.onChatMediaMessageError(MessengerWSSMediaError::fromJson(frame));
  } else if (id == "message_media_uploaded") {
    if (l.onChatMediaUploaded) l.onChatMediaUploaded(MessengerWSSMediaUploaded::fromJson(frame));
  } else if (id == "receivedPhoneNumber") {
    if (l.onReceivedPhoneNumber) l.onReceivedPhoneNumber(str(text(), "dialog_id"), str(text(), "phone"));
  } else if (id == "receivedClientData") {
    if (l.onReceivedClientData) l.onReceivedClientData(str(text(), "dialogId"), optStr(text(), "clientPhoneNumber"));
  } else if (id == "staffWasRemovedFromPowerDialer") {
    // The power dialer events carry "sipname" at the top level of the frame, beside "eventid".
    if (l.onStaffWasRemovedFromPowerDialer) l.onStaffWasRemovedFromPowerDialer(str(frame, "sipname"));
  } else if (id == "staffWasAddedToPowerDialer") {
    if (l.onStaffWasAddedToPowerDialer) l.onStaffWasAddedToPowerDialer(str(frame, "sipname"));
  } else if (id == "powerDialerHasNewNumbers") {
    if (l.onPowerDialerHasNewNumbers) l.onPowerDialerHasNewNumbers(str(frame, "sipname"));
  } else {
    return false;
  }
  // A known id counts as delivered even when the listener has not set that callback; its fields
  // are then not read either.
  return true;
}
}  // namespace

void BaseEventsDataProvider::addListener(const std::shared_ptr<EventsListener>& listener) {
  if (!listener) return;
  // Duplicates are not filtered: a listener added twice gets each frame twice, and removeListener
  // takes away one registration at a time.
  _listeners.push_back(listener);
}

void BaseEventsDataProvider::removeListener(const std::shared_ptr<EventsListener>& listener) {
  if (!listener) return;
  auto it = std::find(_listeners.begin(), _listeners.end(), listener);
  if (it == _listeners.end()) return;
  _listeners.erase(it);
}

void BaseEventsDataProvider::removeAllListeners() {
  _listeners.clear();
}

bool BaseEventsDataProvider::hasListener(const std::shared_ptr<EventsListener>& listener) const {
  return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

void BaseEventsDataProvider::onData(const QString& frameText) {
  // A short frame may skip the queue only when it is empty. If a 70,000-character frame is still
  // being read, a 100-character one arriving after it has to wait, or it would overtake.
  if (_pending.empty() && frameText.size() < kWorkerFrameChars) {
    dispatch(frameText, read(frameText));
    return;
  }
  _pending.push_back(frameText);
  // One drain at a time is enough, since a running one also picks up frames added while it waits.
  if (!_draining) vx::detach(drain(), QStringLiteral("BaseEventsDataProvider:drain"));
}

// Failures are returned in error rather than thrown, so they travel back from the worker thread
// with the result and dispatch can log them.
BaseEventsDataProvider::ReadFrame BaseEventsDataProvider::read(const QString& frameText) {
  const vx::JsonLimits limits = vx::JsonLimits::eventFrame();
  ReadFrame r;
  try {
    // Every character is at least one byte of UTF-8: a frame that is too long is refused before converting it.
    if (std::size_t(frameText.size()) > limits.maxBytes)
      throw vx::JsonInputError("JSON refused: a frame of " + std::to_string(frameText.size()) + " characters");
    r.frame = vx::parseJson(frameText.toUtf8(), limits);
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  return r;
}

QCoro::Task<> BaseEventsDataProvider::drain() {
  _draining = true;
  // The weak pointer is a local of the coroutine, so it can still be asked after the provider and
  // its members are gone.
  const std::weak_ptr<int> life = _life;
  while (!_pending.empty()) {
    const QString frameText = _pending.front();
    ReadFrame r;
    if (frameText.size() >= kWorkerFrameChars) {
      // Handed back by pointer: awaiting a future copies its result.
      QFuture<std::shared_ptr<ReadFrame>> future =
          QtConcurrent::run([](const QString& text) { return std::make_shared<ReadFrame>(read(text)); }, frameText);
      std::shared_ptr<ReadFrame> done = co_await future;
      // The provider may have been destroyed during the await, so no member may be touched before
      // this test.
      if (life.expired()) co_return;
      r = std::move(*done);
    } else {
      r = read(frameText);
    }
    // The frame stays in the queue until it has been read; popping it before the await would leave
    // the queue empty and let a short frame pass it in onData.
    _pending.pop_front();
    dispatch(frameText, std::move(r));
    // A listener's callback may have destroyed the provider, and the loop condition reads a
    // member.
    if (life.expired()) co_return;
  }
  // Nothing suspends between finding the queue empty and this line, so no frame is left behind
  // without a drain.
  _draining = false;
}

void BaseEventsDataProvider::dispatch(const QString& frameText, ReadFrame read) {
  // A hostile frame is logged by its start only.
  const QString shown = frameText.size() > 512 ? frameText.left(512) + QStringLiteral("… (%1 characters)").arg(frameText.size())
                                               : frameText;
  if (read.error) {
    AppLogs::e(kBaseEventsDataProviderTag, QStringLiteral("onData: unreadable frame: ") + shown, QString::fromStdString(*read.error));
    return;
  }
  const Json frame = std::move(read.frame);
  // Valid JSON may still be an array or lack a string "eventid"; such a frame selects no callback
  // and is dropped here.
  if (!frame.is_object() || !frame.contains("eventid") || !frame["eventid"].is_string()) {
    AppLogs::e(kBaseEventsDataProviderTag, QStringLiteral("onData: unreadable frame"), shown);
    return;
  }
  const std::string id = frame["eventid"].get<std::string>();
  // A short frame's text is written out whole; of a long one only the start
  // of the frame: a customer's message may be a megabyte, and dumping it
  // would cost the UI thread as much as reading it.
  const auto textIt = frame.find("text");
  const QString text = frameText.size() > 512 ? shown
                       : textIt == frame.end() ? QStringLiteral("null")
                                               : QString::fromStdString(textIt->dump());
  AppLogs::d(kBaseEventsDataProviderTag,
             QStringLiteral("onData: eventid: %1 text: %2 listeners: %3").arg(QString::fromStdString(id), text).arg(_listeners.size()));
  // Delivered to the listeners registered when the frame arrived: one removed
  // by an earlier callback is skipped, the others still get the frame; one
  // added meanwhile gets the next frame.
  const auto listeners = _listeners;
  ++_dispatching;
  // Walking the copy keeps the loop valid when a callback adds or removes listeners, and keeps
  // each listener alive until its turn is over.
  for (const auto& l : listeners) {
    if (std::find(_listeners.begin(), _listeners.end(), l) == _listeners.end()) continue;
    // The try is inside the loop so that a malformed field or a throwing callback costs only this
    // listener the frame.
    try {
      if (!deliver(*l, id, frame))
        AppLogs::w(kBaseEventsDataProviderTag, QStringLiteral("onData: Unknown event:") + QString::fromStdString(id));
    } catch (...) {
      AppLogs::e(kBaseEventsDataProviderTag, QStringLiteral("onData: ") + shown, vx::currentExceptionText());
    }
  }
  --_dispatching;
}
