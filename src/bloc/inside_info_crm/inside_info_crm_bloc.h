#pragma once
// The CRM caller panel's state machine: what the CRM (or the mini-CRM) knows
// about one number, kept current by the "crmData" and "contactsSyncedMiniCrm"
// server events.
#include <optional>

#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/inside_info_crm/inside_info_crm_event.h"
#include "bloc/inside_info_crm/inside_info_crm_state.h"
#include "models/user.h"

class InsideInfoRepository;
class TelephonyDataStoreRepository;
class UserRepository;

class InsideInfoCRMBloc : public AbstractEventsBloc<InsideInfoCRMEvent, InsideInfoCRMState> {
  Q_OBJECT

 public:
  InsideInfoCRMBloc(QString number, InsideInfoRepository& insideInfoRepository,
                    TelephonyDataStoreRepository& telephonyDataStoreRepository, UserRepository& userRepository,
                    EventsRepository& eventsRepository, QObject* parent = nullptr);

  const QString& number() const { return _number; }

  // Whether two writings of a number name the same party: "+380 97…",
  // "38097…" and "sip:38097…@host" do; a SIP login only matches itself.
  static bool sameNumber(const QString& a, const QString& b);
  // What the loaded panel shows: the call's own CRM data when the lookup
  // found nothing better, else the state's data.
  static const CRMCallData& shownRecord(const InsideInfoCRMLoadedState& state, const std::optional<CRMCallData>& callData);

  static void registerFactory();

 protected:
  void onCrmData(const QString& caller, const nlohmann::ordered_json& data) override;
  void onContactsSyncedMiniCrm() override;

 private:
  QCoro::Task<> _requestInsideInfoCRMEvent(std::shared_ptr<const InsideInfoCRMRequestEvent> e, Emitter emitter);
  QCoro::Task<> _showMessageErrorEvent(std::shared_ptr<const InsideInfoCRMShowErrorMessageEvent> e, Emitter emitter);
  void _processDataFromWebhook(const nlohmann::ordered_json& webhookData, const Emitter& emitter);
  void storeTelephonyData(const CRMCallData& data);

  QString _number;
  std::optional<User> _user;
  InsideInfoRepository& _insideInfoRepository;
  TelephonyDataStoreRepository& _telephonyDataStoreRepository;
  UserRepository& _userRepository;
};
