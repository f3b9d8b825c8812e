/*
 * Loads the insight of one visitor and keeps it current. A request shows loading and then the
 * record or an error, while a live event for the visitor on screen loads the same record again
 * without the loading step. _requestedClientId links the handlers: a request sets it, the
 * empty-state event clears it, and the return of the internet uses it to retry after an error.
 */
#include "bloc/inside_info_zvx/inside_info_zvx_bloc.h"

#include <QDateTime>

#include "bloc/provider.h"
#include "repositories/inside_info_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"

InsideInfoZVXBloc::InsideInfoZVXBloc(InsideInfoRepository& insideInfoRepository, SettingsRepository& settingsRepository,
                                     EventsRepository& eventsRepository, QObject* parent)
    : AbstractEventsBloc(eventsRepository, std::make_shared<InsideInfoZVXEmptyState>(), parent),
      _insideInfoRepository(insideInfoRepository),
      _settingsRepository(settingsRepository) {
  on<InsideInfoZVXRequestEvent>(&InsideInfoZVXBloc::_requestInsideInfoZVXEvent);
  on<InsideInfoZVXAddClientLiveInSiteEvent>(&InsideInfoZVXBloc::_addClientLiveInSiteEvent);
  on<InsideInfoZVXShowErrorMessageEvent>(&InsideInfoZVXBloc::_showMessageErrorEvent);
  on<InsideInfoZVXSetEmptyStateEvent>(&InsideInfoZVXBloc::_insideInfoZVXSetEmptyStateEvent);
  // The live event gets no name here; onLiveEvent adds it directly.
  namedEvent<InsideInfoZVXRequestEvent>(QStringLiteral("InsideInfoZVXRequestEvent"));
  namedEvent<InsideInfoZVXShowErrorMessageEvent>(QStringLiteral("InsideInfoZVXShowErrorMessageEvent"));
  namedEvent<InsideInfoZVXSetEmptyStateEvent>(QStringLiteral("InsideInfoZVXSetEmptyStateEvent"));
}

void InsideInfoZVXBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("InsideInfoZVXBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    auto& r = RepositoryList::instance();
    return new InsideInfoZVXBloc(r.insideInfoRepository(), r.settingsRepository(), r.eventsRepository());
  });
}

QCoro::Task<> InsideInfoZVXBloc::_requestInsideInfoZVXEvent(std::shared_ptr<const InsideInfoZVXRequestEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_requestInsideInfoZVXEvent clientId:") + e->clientId);
  // Noted before the load, so that it is there even if the load fails. The error state is built
  // from a text and a flag only, so onInternetOnline could not learn the visitor from it.
  _requestedClientId = e->clientId;
  emitter(InsideInfoZVXLoadingState());
  try {
    const InsideInfo info = co_await _insideInfoRepository.getZVXInsideInfo(e->clientId);
    // The settings are read after the await, so the state carries those in force when the answer
    // arrives. The last two values mark an ordinary load: not live, no time.
    emitter(InsideInfoZVXLoadedState(e->clientId, info, _settingsRepository.getSettings().vantixSettings, false, 0));
  } catch (...) {
    AppLogs::e(this, QStringLiteral("_requestInsideInfoZVXEvent"), vx::currentExceptionText());
    emitter(InsideInfoZVXErrorState(vx::currentExceptionText(), true));
  }
}

// Emits no loading state, so the insight on screen stays until the new one replaces it, now marked
// live with the current time in milliseconds. A failure does replace it with the error.
QCoro::Task<> InsideInfoZVXBloc::_addClientLiveInSiteEvent(std::shared_ptr<const InsideInfoZVXAddClientLiveInSiteEvent> e,
                                                           Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_addClientLiveInSiteEvent"));
  try {
    const InsideInfo info = co_await _insideInfoRepository.getZVXInsideInfo(e->clientId);
    emitter(InsideInfoZVXLoadedState(e->clientId, info, _settingsRepository.getSettings().vantixSettings, true,
                                     QDateTime::currentMSecsSinceEpoch()));
  } catch (...) {
    AppLogs::e(this, QStringLiteral("_addClientLiveInSiteEvent"), vx::currentExceptionText());
    emitter(InsideInfoZVXErrorState(vx::currentExceptionText(), true));
  }
}

QCoro::Task<> InsideInfoZVXBloc::_showMessageErrorEvent(std::shared_ptr<const InsideInfoZVXShowErrorMessageEvent> e,
                                                        Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_showMessageErrorEvent"));
  emitter(InsideInfoZVXErrorState(e->message, false));
  co_return;
}

QCoro::Task<> InsideInfoZVXBloc::_insideInfoZVXSetEmptyStateEvent(std::shared_ptr<const InsideInfoZVXSetEmptyStateEvent>,
                                                                  Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_insideInfoZVXSetEmptyStateEvent"));
  // Forgets the visitor as well as the record. Otherwise a later error notice would put the panel
  // in the error state, and the next return of the internet would load the old visitor again.
  _requestedClientId.clear();
  emitter(InsideInfoZVXEmptyState());
  co_return;
}

// Live events for other visitors, or arriving while nothing is loaded, are dropped, so they cannot
// switch the panel to someone else.
void InsideInfoZVXBloc::onLiveEvent(const QString& clientId) {
  AppLogs::d(this, QStringLiteral("onLiveEvent clientId:") + clientId);
  const auto loaded = stateAs<InsideInfoZVXLoadedState>();
  if (loaded && loaded->clientId == clientId) add<InsideInfoZVXAddClientLiveInSiteEvent>(clientId);
}

// The base class handles the event first, and the closed test after it keeps events from being
// added to a closed bloc. A loaded panel reloads the visitor held in its state, a failed one the
// last requested; an empty or loading panel does nothing.
void InsideInfoZVXBloc::onInternetOnline() {
  AbstractEventsBloc::onInternetOnline();
  if (isClosed()) return;
  if (const auto loaded = stateAs<InsideInfoZVXLoadedState>()) {
    add<InsideInfoZVXRequestEvent>(loaded->clientId);
    return;
  }
  // A panel whose load failed (the internet was gone, say) tries again too.
  if (stateAs<InsideInfoZVXErrorState>() && !_requestedClientId.isEmpty()) add<InsideInfoZVXRequestEvent>(_requestedClientId);
}

#include "moc_inside_info_zvx_bloc.cpp"
