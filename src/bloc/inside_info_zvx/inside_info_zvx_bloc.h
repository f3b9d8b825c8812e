#pragma once
// The visitor-insight panel's state machine: the insight of one visitor id,
// loaded again when the visitor is live on the site or the internet returns.
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/inside_info_zvx/inside_info_zvx_event.h"
#include "bloc/inside_info_zvx/inside_info_zvx_state.h"

class InsideInfoRepository;
class SettingsRepository;

class InsideInfoZVXBloc : public AbstractEventsBloc<InsideInfoZVXEvent, InsideInfoZVXState> {
  Q_OBJECT

 public:
  InsideInfoZVXBloc(InsideInfoRepository& insideInfoRepository, SettingsRepository& settingsRepository,
                    EventsRepository& eventsRepository, QObject* parent = nullptr);

  static void registerFactory();

 protected:
  void onLiveEvent(const QString& clientId) override;
  void onInternetOnline() override;

 private:
  QCoro::Task<> _requestInsideInfoZVXEvent(std::shared_ptr<const InsideInfoZVXRequestEvent> e, Emitter emitter);
  QCoro::Task<> _addClientLiveInSiteEvent(std::shared_ptr<const InsideInfoZVXAddClientLiveInSiteEvent> e, Emitter emitter);
  QCoro::Task<> _showMessageErrorEvent(std::shared_ptr<const InsideInfoZVXShowErrorMessageEvent> e, Emitter emitter);
  QCoro::Task<> _insideInfoZVXSetEmptyStateEvent(std::shared_ptr<const InsideInfoZVXSetEmptyStateEvent> e, Emitter emitter);

  InsideInfoRepository& _insideInfoRepository;
  SettingsRepository& _settingsRepository;
  QString _requestedClientId;  // the visitor of the latest request, loaded or not
};
