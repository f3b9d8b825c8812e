/*
 * Builds the telephony machine's states and answers questions about the calls in them. initState
 * makes the two call maps, and copyWith derives each later state by editing records and maps in
 * place and then setting plain fields on a copy. Since the copy shares the maps, an older state
 * sees those edits too, while its plain fields stay as they were. The queries scan the shared map
 * at the time of the call, so their results are not a snapshot of one state.
 */
#include "bloc/voip/voip_state.h"

#include "i18n/i18n.h"

QString kamailioTransportStatusName(KamailioTransportStatus s) {
  switch (s) {
    case KamailioTransportStatus::connecting: return QStringLiteral("connecting");
    case KamailioTransportStatus::connected: return QStringLiteral("connected");
    case KamailioTransportStatus::disconnected: return QStringLiteral("disconnected");
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new one is left out.
  return {};
}

QString kamailioRegistrationStatusName(KamailioRegistrationStatus s) {
  return s == KamailioRegistrationStatus::registered ? QStringLiteral("registered") : QStringLiteral("failed");
}

QString voIPErrorText(VoIPError e) {
  switch (e) {
    case VoIPError::connectToSpyError: return VX_KEY("Failed to connect to the dialog, please try again");
    case VoIPError::spyCallExistError: return VX_KEY("Finish the call before starting to listen to a new one");
    case VoIPError::callNotPlacedError: return VX_KEY("The call could not be placed: no connection to the telephony server");
    case VoIPError::transferFailedError: return VX_KEY("The transfer did not go through; the calls stay as they were");
    case VoIPError::numberNotFoundError: return VX_KEY("The number does not exist");
  }
  return {};
}

QString VoIPState::voIPErrorName() const {
  if (!voIPError) return {};
  switch (*voIPError) {
    case VoIPError::connectToSpyError: return QStringLiteral("connectToSpyError");
    case VoIPError::spyCallExistError: return QStringLiteral("spyCallExistError");
    case VoIPError::callNotPlacedError: return QStringLiteral("callNotPlacedError");
    case VoIPError::transferFailedError: return QStringLiteral("transferFailedError");
    case VoIPError::numberNotFoundError: return QStringLiteral("numberNotFoundError");
  }
  return {};
}

// A default-constructed state has null maps, which copyWith and the queries dereference unchecked,
// so a usable state has to start here.
VoIPState VoIPState::initState(const User& user) {
  VoIPState s;
  s.callingCalls = std::make_shared<CallMap>();
  s.calls = std::make_shared<CallMap>();
  s.user = user;
  return s;
}

VoIPState VoIPState::copyWith(const Changes& c) const {
  VoIPState n = *this;
  // Record edits first, in place on the shared record.
  if (c.id) {
    // An unknown key skips the record edits silently; the changes below still apply.
    if (auto rec = calls->get(*c.id)) {
      if (c.extendedStatus) rec->extendedStatus = *c.extendedStatus;
      if (c.extendedType) rec->extendedType = *c.extendedType;
      if (c.crmCallData) rec->crmCallData = c.crmCallData;
      if (c.crmClientName) rec->crmClientName = c.crmClientName;
      if (c.crmOrganizationsNames) rec->crmOrganizationsNames = *c.crmOrganizationsNames;
      if (c.clientName) rec->clientName = c.clientName;
      if (c.number) rec->number = *c.number;
      if (c.callStart) rec->callStart = *c.callStart;
      // The type was set a few lines up, so this test sees the new one. A deepLinkSpy record with
      // client id "7" that is given "9" keeps "7"; with no id yet it takes "9".
      if (c.clientId) {
        // A listen-in call keeps the client id of its link.
        if (rec->extendedType != ExtendedCallTypes::deepLinkSpy || !rec->clientId) rec->clientId = c.clientId;
      }
    }
  }
  // The same argument that edits the record also sets the state's own type, even when no id is
  // given.
  if (c.extendedType) n.extendedType = *c.extendedType;
  if (c.endedCallId) {
    // Removal comes before the lookups below, so a key that is ended and made active in one change
    // yields no active call. Ending a call does not by itself reset activeCall, which keeps the
    // record alive until activeCallId is given.
    calls->remove(*c.endedCallId);
    callingCalls->remove(*c.endedCallId);
    n.endedCallId = c.endedCallId;
  }
  if (c.endedCallingCallId) callingCalls->remove(*c.endedCallingCallId);
  if (c.callingCallId) {
    if (auto rec = calls->get(*c.callingCallId)) callingCalls->put(*c.callingCallId, rec);
  }
  // A key that is not in the map, such as that of an ended call, clears the active call.
  if (c.activeCallId) n.activeCall = calls->get(*c.activeCallId);
  if (c.kamailioTransportStatus) n.kamailioTransportStatus = *c.kamailioTransportStatus;
  if (c.kamailioRegistrationStatus) n.kamailioRegistrationStatus = *c.kamailioRegistrationStatus;
  if (c.previousActiveCallId) n.previousActiveCallId = *c.previousActiveCallId;
  if (c.activeCallsSessionTime) n.activeCallsSessionTime = *c.activeCallsSessionTime;
  if (c.isAutoRouteToCallView) n.isAutoRouteToCallView = *c.isAutoRouteToCallView;
  if (c.user) n.user = *c.user;
  if (c.isCloseCallView) n.isCloseCallView = *c.isCloseCallView;
  // An absent value leaves the old one, so copyWith can replace the listen-in client but never
  // return it to none.
  if (c.spyClientId) n.spyClientId = c.spyClientId;
  if (c.spyClientNumber) n.spyClientNumber = c.spyClientNumber;
  n.voIPError = c.voIPError;
  return n;
}

// A call in progress counts only while held; one in another status counts whether held or not.
std::vector<ExtendedCallPtr> VoIPState::getWaitingCalls() const {
  std::vector<ExtendedCallPtr> out;
  for (const auto& c : calls->values())
    if (c->extendedStatus != ExtendedCallStatuses::progress || c->isHold()) out.push_back(c);
  return out;
}

// Compares record pointers, which works because activeCall is taken from the same map. With no
// active call, each held call is returned.
std::vector<ExtendedCallPtr> VoIPState::getWaitingCallsWithoutActive() const {
  std::vector<ExtendedCallPtr> out;
  for (const auto& c : calls->values())
    if (c->isHold() && c != activeCall) out.push_back(c);
  return out;
}

ExtendedCallPtr VoIPState::getSpyCall() const {
  for (const auto& c : calls->values())
    if (c->extendedType == ExtendedCallTypes::deepLinkSpy) return c;
  return nullptr;
}

// Exact text match: "100" does not find "+100". If two calls share a number, the first in map
// order wins; null if none matches.
ExtendedCallPtr VoIPState::getCallByNumber(const QString& number) const {
  for (const auto& c : calls->values())
    if (c->number == number) return c;
  return nullptr;
}

#include "moc_voip_state.cpp"
