/*
 * Holds what the tab can show: a load in progress without data, a visitor list with the user it
 * was loaded for, or an error text. The loaded state gives QML the count and a small map of the
 * user; the list itself is a plain member that C++ code reads.
 */
#pragma once
// States of the clients-on-site tab.
#include <QList>
#include <QObject>
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"
#include "models/client_on_site.h"
#include "models/user.h"

struct ClientsOnSiteState : AbstractState {};

struct ClientsOnSiteLoadingState : bloc::ValueOf<ClientsOnSiteLoadingState, ClientsOnSiteState> {
  auto props() const { return std::tuple<>(); }
};

struct ClientsOnSiteLoadedState : bloc::ValueOf<ClientsOnSiteLoadedState, ClientsOnSiteState> {
  Q_GADGET
  Q_PROPERTY(int count READ count)
  // What the rows' action row needs of the signed-in user.
  Q_PROPERTY(QVariantMap user READ userMap)

 public:
  ClientsOnSiteLoadedState() = default;
  // In the initialisers the inner name is the parameter and the outer one the member, so each
  // argument is moved into its field.
  ClientsOnSiteLoadedState(QList<ClientOnSite> list, User user) : list(std::move(list)), user(std::move(user)) {}
  QList<ClientOnSite> list;
  User user;
  int count() const { return int(list.size()); }
  QVariantMap userMap() const {
    // The user's id goes out under the key "projectId", so readers of the map must ask for that
    // name.
    return {{QStringLiteral("crmIntegrationExists"), user.crmIntegrationExists}, {QStringLiteral("projectId"), user.id}};
  }
  // References into this state, valid while it lives.
  auto props() const { return std::tie(list, user); }
};

struct ClientsOnSiteErrorState : bloc::ValueOf<ClientsOnSiteErrorState, ClientsOnSiteState> {
  Q_GADGET
  Q_PROPERTY(QString message MEMBER message)

 public:
  ClientsOnSiteErrorState() = default;
  explicit ClientsOnSiteErrorState(QString message) : message(std::move(message)) {}
  QString message;
  auto props() const { return std::tie(message); }
};
