/*
 * Presents the active call of a VoIPBloc to the call view and turns the view's buttons into events
 * for that machine. The call's getters read the machine's state anew through bloc(), stateOf() and
 * activeOf(), so a missing or closed machine gives empty, false or zero values. A new state is
 * announced by changed(), while the converted CRM data is cached and has its own signal. Commands
 * only add events; their effect shows when the machine moves to a later state.
 */
#include "call_view_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include "app/app_logs.h"
#include "bloc/voip/voip_bloc.h"
#include "bloc/voip/voip_event.h"
#include "i18n/i18n.h"
#include "models/crm_call_data.h"
#include "models/qml_values.h"
#include "repositories/repository_list.h"
#include "repositories/sipua_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "services/str_helper.h"
#include "services/transformer_helper.h"
#include "sip/user_agent.h"

namespace {

const char* kCallViewModelTag = "CallView";

// Points into the state the machine holds at this moment, so the result must not be stored past a
// state change.
const VoIPState* stateOf(const VoIPBloc* b) { return b && b->state() ? b->state().get() : nullptr; }

ExtendedCallPtr activeOf(const VoIPBloc* b) {
  const VoIPState* s = stateOf(b);
  return s ? s->activeCall : nullptr;
}

// Gives dummy data for no call, for repositories not built yet and for a failed lookup, so the
// getters need no error handling of their own.
TelephonyData telephonyOf(const ExtendedCallPtr& call) {
  if (!call || !RepositoryList::isBuilt()) return TelephonyData::dummy();
  try {
    return RepositoryList::instance().telephonyDataStoreRepository().getTelephonyData(call->number);
  } catch (...) {
    return TelephonyData::dummy();
  }
}

}  // namespace

CallViewModel::CallViewModel(QObject* parent) : QObject(parent) {
  // The status and duration texts are written here in the language of the moment.
  connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, this, [this] { emit changed(); });
}

QObject* CallViewModel::voipBloc() const { return _bloc; }

void CallViewModel::setVoipBloc(QObject* b) {
  if (_bloc == b) return;
  // Without this, changes of the previous machine would still be announced after the switch.
  if (_connection) QObject::disconnect(_connection);
  _bloc = b;
  // An object of another type, or null, is stored all the same but not watched.
  if (auto* machine = qobject_cast<bloc::BlocBase*>(b))
    _connection = QObject::connect(machine, &bloc::BlocBase::stateChanged, this, [this] {
      ++_revision;
      updateCrmCallData();
      emit changed();
    });
  emit voipBlocChanged();
  // The new machine's present state counts as a change, since no stateChanged has announced it
  // here.
  ++_revision;
  updateCrmCallData();
  emit changed();
}

// Compares pointers, not contents: a state change that carries the same data object converts
// nothing and emits nothing. Holding the source also keeps its address from being reused, which
// the comparison relies on.
void CallViewModel::updateCrmCallData() {
  const auto d = crmData();
  if (d == _crmSource) return;
  _crmSource = d;
  _crmCallData = d ? QVariant(toVariantMap(*d)) : QVariant();
  emit crmCallDataChanged();
}

// A closed machine counts as none, so the getters fall back to their defaults and the commands add
// no events to it.
VoIPBloc* CallViewModel::bloc() const {
  auto* b = dynamic_cast<VoIPBloc*>(_bloc.data());
  return b && !b->isClosed() ? b : nullptr;
}

bool CallViewModel::hasActiveCall() const { return activeOf(bloc()) != nullptr; }
QString CallViewModel::callId() const {
  auto c = activeOf(bloc());
  return c ? c->id : QString();
}
QString CallViewModel::number() const {
  auto c = activeOf(bloc());
  return c ? c->number : QString();
}
QString CallViewModel::clearedNumber() const {
  auto c = activeOf(bloc());
  return c ? TransformerHelper::clearedPhoneNumber(c->number) : QString();
}
QString CallViewModel::status() const {
  auto c = activeOf(bloc());
  return c ? statusNameOf(c->extendedStatus) : QString();
}
QString CallViewModel::type() const {
  auto c = activeOf(bloc());
  return c ? extendedCallTypeName(c->extendedType) : QString();
}
bool CallViewModel::isSpy() const {
  auto c = activeOf(bloc());
  return c && !c->isNotSpyType();
}
// Also false while the entry has no underlying call object; isHeld() does the same.
bool CallViewModel::isMuted() const {
  auto c = activeOf(bloc());
  return c && c->call && c->call->isMuted();
}
bool CallViewModel::isHeld() const {
  auto c = activeOf(bloc());
  return c && c->call && c->call->isOnHold();
}
QString CallViewModel::name() const {
  auto c = activeOf(bloc());
  return c ? c->getName(telephonyOf(c).name) : QString();
}
bool CallViewModel::hasOrganizations() const {
  auto c = activeOf(bloc());
  return c && telephonyOf(c).organizations.has_value();
}
QString CallViewModel::organizations() const {
  auto c = activeOf(bloc());
  if (!c) return {};
  const TelephonyData t = telephonyOf(c);
  if (!t.organizations) return {};
  // The line is limited with 30, while organizationsTooltip() returns the stored text as it is.
  return StrHelper::ellipsis(c->getOrganizations(*t.organizations), 30);
}
QString CallViewModel::organizationsTooltip() const {
  auto c = activeOf(bloc());
  return c ? telephonyOf(c).organizations.value_or(QString()) : QString();
}
QString CallViewModel::statusText() const { return StrHelper::getExtendedStatusText(activeOf(bloc()).get()); }
QString CallViewModel::durationText() const { return StrHelper::getDurationText(activeOf(bloc()).get()); }
bool CallViewModel::callerIsTo() const { return !telephonyOf(activeOf(bloc())).to.isEmpty(); }
QString CallViewModel::fromLine() const {
  const QString from = telephonyOf(activeOf(bloc())).from;
  // Takes six characters or more: "12345" gives an empty line, "123456" is formatted. toLine()
  // uses the same limit.
  return StrHelper::characterCount(from) > 5 ? TransformerHelper::prettyDirectionTransformer(from) : QString();
}
QString CallViewModel::toLine() const {
  const QString to = telephonyOf(activeOf(bloc())).to;
  return StrHelper::characterCount(to) > 5 ? TransformerHelper::prettyDirectionTransformer(to) : QString();
}
bool CallViewModel::hasContact() const { return telephonyOf(activeOf(bloc())).id.has_value(); }
QVariant CallViewModel::contactId() const {
  const auto id = telephonyOf(activeOf(bloc())).id;
  return id ? QVariant(*id) : QVariant();
}
double CallViewModel::projectId() const {
  const VoIPState* s = stateOf(bloc());
  // Zero stands for no state. A double holds whole numbers exactly up to 2^53.
  return s ? double(s->user.id) : 0;
}
// Numbers that clear to fewer than six characters have no visitor. Otherwise a non-empty client id
// on the call itself wins over the one from the telephony store.
QString CallViewModel::visitorId() const {
  auto c = activeOf(bloc());
  if (!c) return {};
  if (TransformerHelper::clearedPhoneNumber(c->number).size() < 6) return {};
  if (c->clientId && !c->clientId->isEmpty()) return *c->clientId;
  return telephonyOf(c).clientId;
}
// Unlike visitorId(), this measures the number as it stands, before clearing, and does not consult
// the call's own client id.
QString CallViewModel::smsClientId() const {
  auto c = activeOf(bloc());
  if (!c || c->number.size() <= 5) return {};
  return telephonyOf(c).clientId;
}
int CallViewModel::callsCount() const {
  const VoIPState* s = stateOf(bloc());
  return s ? s->callsCount() : 0;
}
bool CallViewModel::isCloseCallView() const {
  const VoIPState* s = stateOf(bloc());
  return s && s->isCloseCallView;
}
QString CallViewModel::host() const {
  const VoIPState* s = stateOf(bloc());
  return s ? s->user.host : QString();
}
bool CallViewModel::crmIntegrationExists() const {
  const VoIPState* s = stateOf(bloc());
  return s && s->user.crmIntegrationExists;
}
// Needs a call that is not of a spy type, and both user flags: access alone does not show the
// strip while the campaigns have no numbers.
bool CallViewModel::powerDialerStrip() const {
  const VoIPState* s = stateOf(bloc());
  if (!s || !s->activeCall || !s->activeCall->isNotSpyType()) return false;
  return s->user.hasAccessToPowerDialer && s->user.campaignsHasNumbersForPowerDialer;
}

void CallViewModel::pickUp() {
  if (auto* b = bloc(); b && hasActiveCall()) b->add<AcceptCallControlVoIPEvent>(callId(), true);
}

void CallViewModel::declineIncoming() {
  if (auto* b = bloc(); b && hasActiveCall()) b->add<DeclineCallControlVoIPEvent>(callId());
}

void CallViewModel::hangUp() {
  VoIPBloc* b = bloc();
  auto c = activeOf(b);
  // A call found here also means that `b` is not null, so the cases below use it unchecked.
  if (!c) return;
  switch (c->extendedStatus) {
    case ExtendedCallStatuses::progress:
      // A call in progress state is declined when incoming and ended when of any other type; the
      // remaining statuses do not look at the direction.
      if (c->extendedType == ExtendedCallTypes::incoming)
        b->add<DeclineCallControlVoIPEvent>(c->id);
      else
        b->add<EndCallControlVoIPEvent>(c->id, false);
      return;
    case ExtendedCallStatuses::init:
      b->add<DeclineCallControlVoIPEvent>(c->id);
      return;
    case ExtendedCallStatuses::connecting:
      b->add<EndCallControlVoIPEvent>(c->id, false);
      return;
    // Any other status only leaves a warning, and no event is added.
    default:
      AppLogs::w(kCallViewModelTag, QStringLiteral("_buttonsByCallStatus: unknown call status: ") + statusNameOf(c->extendedStatus));
  }
}

// Muting takes a held call off hold and holding unmutes it: the agent reports one of the two at a time.
void CallViewModel::mute() {
  VoIPBloc* b = bloc();
  if (!b || !hasActiveCall()) return;
  b->add<UnholdCallControlVoipEvent>(callId());
  b->add<MuteCallControlVoipEvent>(callId(), false);
}
void CallViewModel::unmute() {
  if (auto* b = bloc(); b && hasActiveCall()) b->add<UnmuteCallControlVoipEvent>(callId(), false);
}
void CallViewModel::pause() {
  VoIPBloc* b = bloc();
  if (!b || !hasActiveCall()) return;
  // The mirror of mute(): the opposite condition is lifted first, then the wanted one is
  // requested.
  b->add<UnmuteCallControlVoipEvent>(callId(), false);
  b->add<HoldCallControlVoipEvent>(callId());
}
void CallViewModel::play() {
  if (auto* b = bloc(); b && hasActiveCall()) b->add<UnholdCallControlVoipEvent>(callId());
}

void CallViewModel::closeCallView() {
  if (auto* b = bloc()) b->add<CloseCallViewVoIPEvent>(false);
}

// True means that the request was added, not that the call was set up. The limit itself is already
// refused: with kCallsLimit calls present nothing is added, with one fewer the call is requested.
bool CallViewModel::callNumber(const QString& number) {
  VoIPBloc* b = bloc();
  if (!b) return false;
  if (callsCount() >= VoIPBloc::kCallsLimit) return false;
  b->add<CallTheNumberVoipEvent>(number, QString(), ExtendedCallTypes::outgoing);
  return true;
}

void CallViewModel::prepareCall() {
  if (RepositoryList::isBuilt()) RepositoryList::instance().sipuaRepository().prepareCall();
}

void CallViewModel::sendDtmf(const QString& tone) {
  // The event names no call, and unlike the buttons above nothing here checks for an active one;
  // blindTransfer() works the same way.
  if (auto* b = bloc()) b->add<SendDTMFVoipEvent>(tone);
}

void CallViewModel::blindTransfer(const QString& number) {
  if (auto* b = bloc()) b->add<BlindTransferVoipEvent>(number);
}

void CallViewModel::copyNumber() {
  // Copies the cleared form, not the raw one that number() returns.
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(clearedNumber());
}

// The same limit of six as in visitorId(), so a five-character extension has no panel, nor has a
// missing call, whose cleared number is empty.
bool CallViewModel::hasCrmPanel() const { return StrHelper::characterCount(clearedNumber()) >= 6; }

// Null means either no active call or a call without CRM data; updateCrmCallData() treats both
// alike and publishes an invalid value.
std::shared_ptr<const CRMCallData> CallViewModel::crmData() const {
  auto c = activeOf(bloc());
  return c ? c->crmCallData : nullptr;
}

QString CallViewModel::prettyNumber(const QString& number) const { return TransformerHelper::prettyDirectionTransformer(number); }

#include "moc_call_view_model.cpp"
