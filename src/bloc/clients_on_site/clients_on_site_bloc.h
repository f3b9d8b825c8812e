#pragma once
// The clients-on-site tab's state machine: the visitors on the site now,
// through the repository's cache, loaded again when the internet returns.
#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/clients_on_site/clients_on_site_event.h"
#include "bloc/clients_on_site/clients_on_site_state.h"

class ClientsOnSiteRepository;
class UserRepository;

class ClientsOnSiteBloc : public AbstractInternetBloc<ClientsOnSiteEvent, ClientsOnSiteState> {
  Q_OBJECT

 public:
  ClientsOnSiteBloc(ClientsOnSiteRepository& clientsOnSiteRepository, UserRepository& userRepository, QObject* parent = nullptr);

  static void registerFactory();

 protected:
  void onInternetOnline() override;

 private:
  QCoro::Task<> _onClientsOnSiteLoadEvent(std::shared_ptr<const ClientsOnSiteLoadEvent> e, Emitter emitter);
  QCoro::Task<> _onClientsOnSiteDeferredUpdateEvent(std::shared_ptr<const ClientsOnSiteDeferredUpdateEvent> e, Emitter emitter);
  User storedUser() const;

  ClientsOnSiteRepository& _clientsOnSiteRepository;
  UserRepository& _userRepository;
};
