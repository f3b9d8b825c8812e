/*
 * Declares the messages that drive the telephony machine as small structs. Code that wants
 * something done builds an event and queues it; handlers such as the transfer ones receive it
 * through a shared pointer to const, so they read the fields without altering them. Events aimed
 * at one call carry its key, not its record, so the call is looked up when the handler runs and
 * may be gone by then. The macros supply the struct head and base, and props() exposes the fields
 * as a tuple. A new field belongs in both the constructor and props().
 */
#pragma once
// The events of the telephony state machine. Names with a leading underscore
// are raised only by the machine itself, from the SIP agent's reports and its
// own timers.
#include <QString>

#include <memory>
#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "bloc/voip/extended_call.h"
#include "bloc/voip/voip_state.h"

struct VoIPEvent : AbstractEvent {};

// Events that name a call by its key first.
struct ControlVoIPEvent : VoIPEvent {
  // The empty default makes this base default-constructible; the events below that build on it
  // each require a key.
  explicit ControlVoIPEvent(QString key = QString()) : id(std::move(key)) {}
  QString id;
};

// Opens a struct whose body and closing semicolon follow at the use. The name is written once and
// also passed to ValueOf as its template argument, so the two cannot disagree.
#define VOXLINE_VOIP_EVENT(Name) struct Name : bloc::ValueOf<Name, VoIPEvent>
// Constructors of these events hand the key to ValueOf, not to ControlVoIPEvent, because C++ lets
// a constructor initialise only its direct bases; ValueOf has to pass it on to fill id.
#define VOXLINE_CONTROL_EVENT(Name) struct Name : bloc::ValueOf<Name, ControlVoIPEvent>

VOXLINE_VOIP_EVENT(CallTheNumberVoipEvent) {
  CallTheNumberVoipEvent(QString n, QString c, ExtendedCallTypes t) : extensionNumber(std::move(n)), clientId(std::move(c)), type(t) {}
  QString extensionNumber;
  QString clientId;
  ExtendedCallTypes type;
  // std::tie holds references to the fields, not copies, so the tuple must not outlive the event.
  auto props() const { return std::tie(extensionNumber, clientId, type); }
};

VOXLINE_CONTROL_EVENT(AcceptCallControlVoIPEvent) {
  explicit AcceptCallControlVoIPEvent(QString key, bool f = false) : ValueOf(std::move(key)), flag(f) {}
  bool flag;
  auto props() const { return std::tie(id, flag); }
};
VOXLINE_CONTROL_EVENT(DeclineCallControlVoIPEvent) {
  explicit DeclineCallControlVoIPEvent(QString key) : ValueOf(std::move(key)) {}
  auto props() const { return std::tie(id); }
};
VOXLINE_CONTROL_EVENT(EndCallControlVoIPEvent) {
  // A successful attended transfer queues this twice with skipNative false, once for the active
  // call and once for the waiting one.
  explicit EndCallControlVoIPEvent(QString key, bool skip = false) : ValueOf(std::move(key)), skipNative(skip) {}
  bool skipNative;
  auto props() const { return std::tie(id, skipNative); }
};
VOXLINE_CONTROL_EVENT(HoldCallControlVoipEvent) {
  explicit HoldCallControlVoipEvent(QString key) : ValueOf(std::move(key)) {}
  auto props() const { return std::tie(id); }
};
VOXLINE_CONTROL_EVENT(UnholdCallControlVoipEvent) {
  explicit UnholdCallControlVoipEvent(QString key) : ValueOf(std::move(key)) {}
  auto props() const { return std::tie(id); }
};
VOXLINE_CONTROL_EVENT(MuteCallControlVoipEvent) {
  explicit MuteCallControlVoipEvent(QString key, bool skip = false) : ValueOf(std::move(key)), skipNative(skip) {}
  bool skipNative;
  auto props() const { return std::tie(id, skipNative); }
};
VOXLINE_CONTROL_EVENT(UnmuteCallControlVoipEvent) {
  explicit UnmuteCallControlVoipEvent(QString key, bool skip = false) : ValueOf(std::move(key)), skipNative(skip) {}
  bool skipNative;
  auto props() const { return std::tie(id, skipNative); }
};
VOXLINE_CONTROL_EVENT(ChangeActiveControlVoipEvent) {
  // Both arguments are required, so each caller decides whether the call is also to be unheld.
  ChangeActiveControlVoipEvent(QString key, bool unHold) : ValueOf(std::move(key)), unHoldActiveCall(unHold) {}
  bool unHoldActiveCall;
  auto props() const { return std::tie(id, unHoldActiveCall); }
};
VOXLINE_VOIP_EVENT(SendDTMFVoipEvent) {
  explicit SendDTMFVoipEvent(QString t) : tones(std::move(t)) {}
  QString tones;
  auto props() const { return std::tie(tones); }
};
VOXLINE_VOIP_EVENT(BlindTransferVoipEvent) {
  // Takes the target unchecked. The handler refuses one that is blank after trimming or holds CR,
  // LF or NUL, and queues transferFailedError instead; with no active call it returns without an
  // error.
  explicit BlindTransferVoipEvent(QString n) : extensionNumber(std::move(n)) {}
  QString extensionNumber;
  auto props() const { return std::tie(extensionNumber); }
};
VOXLINE_CONTROL_EVENT(AttendedTransferTheNumberVoipEvent) {
  // The key names the waiting call; the other party to the transfer is whichever call is active
  // when the handler runs. The handler throws if the key is unknown, if it names the active call
  // itself, or if either record has no SIP call.
  explicit AttendedTransferTheNumberVoipEvent(QString key) : ValueOf(std::move(key)) {}
  auto props() const { return std::tie(id); }
};
VOXLINE_VOIP_EVENT(_SpyCallTheNumberVoipEvent) {
  // The client id is optional here, unlike in CallTheNumberVoipEvent, so an absent id stays
  // distinct from an empty one.
  _SpyCallTheNumberVoipEvent(QString n, QString s, ExtendedCallTypes t, std::optional<QString> c)
      : number(std::move(n)), spyId(std::move(s)), type(t), clientId(std::move(c)) {}
  QString number;
  QString spyId;
  ExtendedCallTypes type;
  std::optional<QString> clientId;
  auto props() const { return std::tie(number, spyId, type, clientId); }
};
VOXLINE_VOIP_EVENT(EndSpyCallEvent){};
VOXLINE_VOIP_EVENT(EndAllCallsVoIPEvent){};
VOXLINE_VOIP_EVENT(AutoRouteToCallViewEvent) {
  explicit AutoRouteToCallViewEvent(bool v) : value(v) {}
  bool value;
  auto props() const { return std::tie(value); }
};
VOXLINE_VOIP_EVENT(SetClientDataFromTelephonyEvent) {
  // Four strings in a row: a swapped pair still compiles. The order is number, client id, from,
  // to, whereas SetActiveCallNumberAfterTransferEvent takes the destination before the source and
  // the client id last.
  SetClientDataFromTelephonyEvent(QString n, QString c, QString f, QString t)
      : number(std::move(n)), clientId(std::move(c)), from(std::move(f)), to(std::move(t)) {}
  QString number, clientId, from, to;
  auto props() const { return std::tie(number, clientId, from, to); }
};
VOXLINE_VOIP_EVENT(SetCrmDataToCallVoIPEvent) {
  SetCrmDataToCallVoIPEvent(QString n, std::shared_ptr<const CRMCallData> d) : number(std::move(n)), data(std::move(d)) {}
  QString number;
  std::shared_ptr<const CRMCallData> data;
  // The tuple holds the pointer, so comparing two tuples compares record addresses: equal CRM
  // content in two separate objects counts as different.
  auto props() const { return std::tie(number, data); }
};
VOXLINE_VOIP_EVENT(SetClientNameToCallVoIPEvent) {
  SetClientNameToCallVoIPEvent(QString n, QString c) : number(std::move(n)), clientName(std::move(c)) {}
  QString number, clientName;
  auto props() const { return std::tie(number, clientName); }
};
VOXLINE_VOIP_EVENT(SetActiveCallNumberAfterTransferEvent) {
  SetActiveCallNumberAfterTransferEvent(QString n, QString t, QString f, std::optional<QString> c)
      : number(std::move(n)), to(std::move(t)), externalFrom(std::move(f)), clientId(std::move(c)) {}
  QString number, to, externalFrom;
  std::optional<QString> clientId;
  auto props() const { return std::tie(number, to, externalFrom, clientId); }
};
VOXLINE_VOIP_EVENT(SetVoIPErrorEvent) {
  // Built without an argument it carries no error, which matches VoIPState::Changes, where an
  // absent voIPError clears the notice.
  explicit SetVoIPErrorEvent(std::optional<VoIPError> e = std::nullopt) : error(e) {}
  std::optional<VoIPError> error;
  auto props() const { return std::tie(error); }
};
VOXLINE_VOIP_EVENT(CloseCallViewVoIPEvent) {
  explicit CloseCallViewVoIPEvent(bool v) : value(v) {}
  bool value;
  auto props() const { return std::tie(value); }
};
VOXLINE_VOIP_EVENT(ReconnectVoIPEvent){};
VOXLINE_VOIP_EVENT(_TickCallVoipEvent){};

// From the SIP reports: the call key and the number.
#define VOXLINE_CALL_REPORT_EVENT(Name)                                              \
  VOXLINE_CONTROL_EVENT(Name) {                                                      \
    Name(QString key, QString n) : ValueOf(std::move(key)), number(std::move(n)) {} \
    QString number;                                                                  \
    auto props() const { return std::tie(id, number); }                             \
  }
// Unlike the other two macros, this one writes the whole body, so only the semicolon follows. Key
// and number are both strings, with the key first.
VOXLINE_CALL_REPORT_EVENT(_IncomeCallVoIPEvent);
VOXLINE_CALL_REPORT_EVENT(_OutgoingCallVoIPEvent);
VOXLINE_CALL_REPORT_EVENT(_ConnectingCallVoIPEvent);
VOXLINE_CALL_REPORT_EVENT(_ProgressCallVoIPEvent);
VOXLINE_CALL_REPORT_EVENT(_EndCallVoIPEvent);
VOXLINE_CALL_REPORT_EVENT(_MuteCallVoipEvent);
VOXLINE_CALL_REPORT_EVENT(_UnmuteCallVoipEvent);
VOXLINE_CALL_REPORT_EVENT(_GetCrmDataByNumberVoIPEvent);
// Written out in full because it carries a call type where the report events carry a number.
VOXLINE_CONTROL_EVENT(_BusyCallControlVoipEvent) {
  _BusyCallControlVoipEvent(QString key, ExtendedCallTypes t) : ValueOf(std::move(key)), type(t) {}
  ExtendedCallTypes type;
  auto props() const { return std::tie(id, type); }
};
VOXLINE_VOIP_EVENT(_TransportConnectingEvent){};
VOXLINE_VOIP_EVENT(_TransportConnectedEvent){};
VOXLINE_VOIP_EVENT(_TransportDisconnectedEvent){};
// Registration has one event with a status field, while each of the three transport states has an
// event of its own.
VOXLINE_VOIP_EVENT(_TransportRegistrationStatusChangedEvent) {
  explicit _TransportRegistrationStatusChangedEvent(KamailioRegistrationStatus s) : status(s) {}
  KamailioRegistrationStatus status;
  auto props() const { return std::tie(status); }
};

#undef VOXLINE_CALL_REPORT_EVENT
#undef VOXLINE_CONTROL_EVENT
#undef VOXLINE_VOIP_EVENT
