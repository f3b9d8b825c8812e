/*
 * Turns load requests into loading, loaded or error states. A load shows the list that the
 * repository's cached call returns; a fresher list that comes through the callback is queued as an
 * event of its own and replaces the list only if one is shown. Both paths pair the list with the
 * user stored at that moment, and a missing user counts as a failure.
 */
#include "bloc/clients_on_site/clients_on_site_bloc.h"

#include "api/api_exception.h"
#include "bloc/provider.h"
#include "repositories/clients_on_site_repository.h"
#include "repositories/repository_list.h"
#include "repositories/user_repository.h"

ClientsOnSiteBloc::ClientsOnSiteBloc(ClientsOnSiteRepository& clientsOnSiteRepository, UserRepository& userRepository,
                                     QObject* parent)
    : AbstractInternetBloc(std::make_shared<ClientsOnSiteLoadingState>(), parent),
      _clientsOnSiteRepository(clientsOnSiteRepository),
      _userRepository(userRepository) {
  on<ClientsOnSiteLoadEvent>(&ClientsOnSiteBloc::_onClientsOnSiteLoadEvent);
  // Has no name registered below and no fromVariant(): it is raised from the load's callback.
  on<ClientsOnSiteDeferredUpdateEvent>(&ClientsOnSiteBloc::_onClientsOnSiteDeferredUpdateEvent);
  namedEvent<ClientsOnSiteLoadEvent>(QStringLiteral("ClientsOnSiteLoadEvent"));
}

void ClientsOnSiteBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("ClientsOnSiteBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    auto& r = RepositoryList::instance();
    return new ClientsOnSiteBloc(r.clientsOnSiteRepository(), r.userRepository());
  });
}

User ClientsOnSiteBloc::storedUser() const {
  std::optional<User> user = _userRepository.getUser();
  // Both callers run this inside their try block: a load turns it into the error state, a deferred
  // update just logs it.
  if (!user) throw UnauthorizedRequest();  // signed out meanwhile
  return *user;
}

void ClientsOnSiteBloc::onInternetOnline() {
  AbstractInternetBloc::onInternetOnline();
  add(ClientsOnSiteLoadEvent::instance());
}

QCoro::Task<> ClientsOnSiteBloc::_onClientsOnSiteLoadEvent(std::shared_ptr<const ClientsOnSiteLoadEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onClientsOnSiteLoadEvent"));
  // Emitted on each load, also over a list already shown, so from here until the load ends the
  // deferred handler drops what it gets.
  emitter(ClientsOnSiteLoadingState());
  try {
    UpdateCallback<QList<ClientOnSite>> onFresh([this](const QList<ClientOnSite>& list) {
      // The callback may run after the handler has ended, so it queues an event with its own
      // emitter instead of using this one.
      if (!isClosed()) add<ClientsOnSiteDeferredUpdateEvent>(list);
    });
    onFresh.setOwner(this);
    const QList<ClientOnSite> list = co_await _clientsOnSiteRepository.getCachedClientsOnSite(onFresh);
    // The user is read after the wait, so a sign-out during the request ends in the error state
    // instead of a list with an old user.
    emitter(ClientsOnSiteLoadedState(list, storedUser()));
  } catch (...) {
    AppLogs::e(this, QStringLiteral("_onClientsOnSiteLoadEvent"), vx::currentExceptionText());
    emitter(ClientsOnSiteErrorState(vx::currentExceptionText()));
  }
}

QCoro::Task<> ClientsOnSiteBloc::_onClientsOnSiteDeferredUpdateEvent(std::shared_ptr<const ClientsOnSiteDeferredUpdateEvent> e,
                                                                     Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onClientsOnSiteDeferredUpdateEvent"));
  // A late list must not cover a load in progress or an error.
  if (!stateIs<ClientsOnSiteLoadedState>()) co_return;
  try {
    emitter(ClientsOnSiteLoadedState(e->list, storedUser()));
  } catch (...) {
    // The list on display is still usable, so a failure here is logged and the state stays as it
    // was.
    AppLogs::e(this, QStringLiteral("_onClientsOnSiteDeferredUpdateEvent"), vx::currentExceptionText());
  }
}

#include "moc_clients_on_site_bloc.cpp"
