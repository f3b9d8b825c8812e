/*
 * Defines the panel's inputs: two events that name a visitor, an error notice and a reset. The
 * visitor events share their field through a common base but remain separate types, because the
 * bloc picks the handler by type. Each event lists its value in props() and can be built from a
 * QVariantMap with fromVariant.
 */
#pragma once
// Events of the visitor-insight panel.
#include <QString>
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"

struct InsideInfoZVXEvent : AbstractEvent {};

// The base of the two events that name a visitor.
struct InsideClientInfoZVXEvent : InsideInfoZVXEvent {
  explicit InsideClientInfoZVXEvent(QString clientId) : clientId(std::move(clientId)) {}
  QString clientId;
};

struct InsideInfoZVXRequestEvent : bloc::ValueOf<InsideInfoZVXRequestEvent, InsideClientInfoZVXEvent> {
  using ValueOf::ValueOf;
  // clientId lives in the base struct, so it has to be tied here to count in the event's value.
  auto props() const { return std::tie(clientId); }
  // {clientId}
  static std::shared_ptr<const InsideInfoZVXRequestEvent> fromVariant(const QVariantMap& f) {
    // A missing key gives an empty clientId, not a failure.
    return std::make_shared<InsideInfoZVXRequestEvent>(f.value(QStringLiteral("clientId")).toString());
  }
};

// Same data as the request, but its handler skips the loading state and marks the result as live.
struct InsideInfoZVXAddClientLiveInSiteEvent : bloc::ValueOf<InsideInfoZVXAddClientLiveInSiteEvent, InsideClientInfoZVXEvent> {
  using ValueOf::ValueOf;
  auto props() const { return std::tie(clientId); }
  static std::shared_ptr<const InsideInfoZVXAddClientLiveInSiteEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<InsideInfoZVXAddClientLiveInSiteEvent>(f.value(QStringLiteral("clientId")).toString());
  }
};

struct InsideInfoZVXShowErrorMessageEvent : bloc::ValueOf<InsideInfoZVXShowErrorMessageEvent, InsideInfoZVXEvent> {
  InsideInfoZVXShowErrorMessageEvent(QString message, bool show) : message(std::move(message)), show(show) {}
  QString message;
  bool show;
  auto props() const { return std::tie(message, show); }
  // {message, show}
  static std::shared_ptr<const InsideInfoZVXShowErrorMessageEvent> fromVariant(const QVariantMap& f) {
    // A map without show gives false, one without message an empty text.
    return std::make_shared<InsideInfoZVXShowErrorMessageEvent>(f.value(QStringLiteral("message")).toString(),
                                                                f.value(QStringLiteral("show")).toBool());
  }
};

struct InsideInfoZVXSetEmptyStateEvent : bloc::ValueOf<InsideInfoZVXSetEmptyStateEvent, InsideInfoZVXEvent> {
  auto props() const { return std::tuple<>(); }
  // The map is ignored; the parameter gives this builder the same signature as the others.
  static std::shared_ptr<const InsideInfoZVXSetEmptyStateEvent> fromVariant(const QVariantMap&) {
    return std::make_shared<InsideInfoZVXSetEmptyStateEvent>();
  }
};
