#pragma once
// The one state of the telephony state machine. The two call maps are made
// with the initial state and shared by every later state: records are changed
// in place, so a record change shows with the next state that differs in
// another field (at the latest the next tick).
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "bloc/bloc/abstract_state.h"
#include "bloc/voip/extended_call.h"
#include "models/user.h"

enum class KamailioTransportStatus { connecting, connected, disconnected };
enum class KamailioRegistrationStatus { registered, failed };
// One-shot listen-in notices.
enum class VoIPError {
  connectToSpyError,
  spyCallExistError,
  callNotPlacedError,    // the agent could not place the call (no connection)
  transferFailedError,   // the far end refused or failed a transfer; the calls stay
  numberNotFoundError,   // the called number does not exist (404, 484, 604)
};

QString kamailioTransportStatusName(KamailioTransportStatus s);
QString kamailioRegistrationStatusName(KamailioRegistrationStatus s);
// The text the notice shows (a translation key).
QString voIPErrorText(VoIPError e);

// The Replaces reference of an attended transfer.
struct CallTagReplaces {
  QString call_id;
  QString from_tag;
  QString to_tag;
};

struct VoIPState : bloc::ValueOf<VoIPState, AbstractState> {
  Q_GADGET
  Q_PROPERTY(QString transportStatus READ transportStatusName)
  Q_PROPERTY(QString registrationStatus READ registrationStatusName)
  Q_PROPERTY(int callsCount READ callsCount)
  Q_PROPERTY(int callingCallsCount READ callingCallsCount)
  Q_PROPERTY(QString activeCallId READ activeCallId)
  Q_PROPERTY(QString activeCallNumber READ activeCallNumber)
  Q_PROPERTY(QString activeCallStatus READ activeCallStatus)
  Q_PROPERTY(qint64 activeCallsSessionTime MEMBER activeCallsSessionTime)
  Q_PROPERTY(bool isAutoRouteToCallView MEMBER isAutoRouteToCallView)
  Q_PROPERTY(bool isCloseCallView MEMBER isCloseCallView)
  Q_PROPERTY(QString voIPError READ voIPErrorName)
  Q_PROPERTY(bool disableOutgoingCall READ disableOutgoingCall)

 public:
  KamailioTransportStatus kamailioTransportStatus = KamailioTransportStatus::connecting;
  KamailioRegistrationStatus kamailioRegistrationStatus = KamailioRegistrationStatus::failed;
  std::shared_ptr<CallMap> callingCalls;
  std::shared_ptr<CallMap> calls;
  User user;
  bool isAutoRouteToCallView = false;
  std::optional<QString> endedCallId;
  ExtendedCallPtr activeCall;
  QString previousActiveCallId;
  qint64 activeCallsSessionTime = 0;
  ExtendedCallTypes extendedType = ExtendedCallTypes::outgoing;
  bool isCloseCallView = false;
  std::optional<QString> spyClientId;
  std::optional<QString> spyClientNumber;
  std::optional<VoIPError> voIPError;

  static VoIPState initState(const User& user);

  // Every argument not given leaves its target alone, except voIPError,
  // which is none unless given. Record edits apply in place to calls[id].
  struct Changes {
    std::optional<QString> id;
    std::optional<ExtendedCallStatuses> extendedStatus;
    std::optional<ExtendedCallTypes> extendedType;
    std::shared_ptr<const CRMCallData> crmCallData;
    std::optional<QString> crmClientName;
    std::optional<QString> crmOrganizationsNames;
    std::optional<QString> clientName;
    std::optional<QString> number;
    std::optional<qint64> callStart;
    std::optional<QString> clientId;
    std::optional<QString> endedCallId;
    std::optional<QString> endedCallingCallId;
    std::optional<QString> callingCallId;
    std::optional<QString> activeCallId;
    std::optional<KamailioTransportStatus> kamailioTransportStatus;
    std::optional<KamailioRegistrationStatus> kamailioRegistrationStatus;
    std::optional<QString> previousActiveCallId;
    std::optional<qint64> activeCallsSessionTime;
    std::optional<bool> isAutoRouteToCallView;
    std::optional<User> user;
    std::optional<bool> isCloseCallView;
    std::optional<QString> spyClientId;
    std::optional<QString> spyClientNumber;
    std::optional<VoIPError> voIPError;
  };
  VoIPState copyWith(const Changes& c) const;

  // Ringing, dialling and held calls.
  std::vector<ExtendedCallPtr> getWaitingCalls() const;
  // Held calls other than the active one.
  std::vector<ExtendedCallPtr> getWaitingCallsWithoutActive() const;
  ExtendedCallPtr getSpyCall() const;
  ExtendedCallPtr getCallByNumber(const QString& number) const;
  bool disableOutgoingCall() const { return calls && calls->size() >= 5; }

  QString transportStatusName() const { return kamailioTransportStatusName(kamailioTransportStatus); }
  QString registrationStatusName() const { return kamailioRegistrationStatusName(kamailioRegistrationStatus); }
  int callsCount() const { return calls ? calls->size() : 0; }
  int callingCallsCount() const { return callingCalls ? callingCalls->size() : 0; }
  QString activeCallId() const { return activeCall ? activeCall->id : QString(); }
  QString activeCallNumber() const { return activeCall ? activeCall->number : QString(); }
  QString activeCallStatus() const { return activeCall ? statusNameOf(activeCall->extendedStatus) : QString(); }
  QString voIPErrorName() const;

  auto props() const {
    return std::tie(kamailioTransportStatus, kamailioRegistrationStatus, callingCalls, calls, user, isAutoRouteToCallView,
                    endedCallId, activeCall, previousActiveCallId, activeCallsSessionTime, extendedType, isCloseCallView,
                    spyClientId, spyClientNumber, voIPError);
  }
};
