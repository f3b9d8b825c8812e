/*
 * Separates the request to load, which has no data, from the late list that the load's callback
 * delivers.
 */
#pragma once
// Events of the clients-on-site tab.
#include <QList>
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"
#include "models/client_on_site.h"

struct ClientsOnSiteEvent : AbstractEvent {};

struct ClientsOnSiteLoadEvent : bloc::ValueOf<ClientsOnSiteLoadEvent, ClientsOnSiteEvent> {
  auto props() const { return std::tuple<>(); }
  // The event has no fields, so one shared object serves each request; it is created on the first
  // call.
  static std::shared_ptr<const ClientsOnSiteLoadEvent> instance() {
    static const auto one = std::make_shared<const ClientsOnSiteLoadEvent>();
    return one;
  }
  // The map is ignored, as there is nothing to fill.
  static std::shared_ptr<const ClientsOnSiteLoadEvent> fromVariant(const QVariantMap&) { return instance(); }
};

struct ClientsOnSiteDeferredUpdateEvent : bloc::ValueOf<ClientsOnSiteDeferredUpdateEvent, ClientsOnSiteEvent> {
  explicit ClientsOnSiteDeferredUpdateEvent(QList<ClientOnSite> list) : list(std::move(list)) {}
  QList<ClientOnSite> list;
  auto props() const { return std::tie(list); }
};
