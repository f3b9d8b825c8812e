/*
 * Two kinds of event drive the tab: a load request without data, and deferred updates that each
 * bring one complete list.
 */
#pragma once
// Events of the call-history tab.
#include <QList>
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"
#include "models/call_records.h"

struct CallHistoryEvent : AbstractEvent {};

struct CallHistoryLoadEvent : bloc::ValueOf<CallHistoryLoadEvent, CallHistoryEvent> {
  auto props() const { return std::tuple<>(); }
  // The event has no fields, so one immutable object, built at the first call, serves all callers.
  static std::shared_ptr<const CallHistoryLoadEvent> instance() {
    static const auto one = std::make_shared<const CallHistoryLoadEvent>();
    return one;
  }
  static std::shared_ptr<const CallHistoryLoadEvent> fromVariant(const QVariantMap&) { return instance(); }
};

// Queued by the repository's callback instead of changing the state there, so that the change
// happens in an event handler, which has an emitter.
struct CallHistoryDeferredUpdateMyCallsListEvent : bloc::ValueOf<CallHistoryDeferredUpdateMyCallsListEvent, CallHistoryEvent> {
  explicit CallHistoryDeferredUpdateMyCallsListEvent(QList<MyCall> list) : list(std::move(list)) {}
  QList<MyCall> list;
  auto props() const { return std::tie(list); }
};

// A type of its own, so that either list can be refreshed without the other.
struct CallHistoryDeferredUpdateMissedCallsListEvent
    : bloc::ValueOf<CallHistoryDeferredUpdateMissedCallsListEvent, CallHistoryEvent> {
  explicit CallHistoryDeferredUpdateMissedCallsListEvent(QList<MissedCall> list) : list(std::move(list)) {}
  QList<MissedCall> list;
  auto props() const { return std::tie(list); }
};
