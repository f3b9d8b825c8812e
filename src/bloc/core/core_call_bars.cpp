#include "bloc/core/core_call_bars.h"

#include "bloc/voip/voip_bloc.h"
#include "repositories/repository_list.h"
#include "repositories/telephony_data_store_repository.h"
#include "services/transformer_helper.h"

namespace {
QVariantMap callMap(const ExtendedCallPtr& c) {
  if (!c) return {};
  const TelephonyData data = RepositoryList::instance().telephonyDataStoreRepository().getTelephonyData(c->number);
  QString name = c->getName(data.name);
  // A caller nobody named yet is shown by number rather than as a blank bar.
  if (name.trimmed().isEmpty()) name = TransformerHelper::prettyDirectionTransformer(c->number);
  return {{QStringLiteral("id"), c->id},
          {QStringLiteral("number"), c->number},
          {QStringLiteral("name"), name},
          {QStringLiteral("status"), statusNameOf(c->extendedStatus)},
          {QStringLiteral("type"), extendedCallTypeName(c->extendedType)},
          {QStringLiteral("duration"), c->duration()},
          {QStringLiteral("isHold"), c->isHold()},
          {QStringLiteral("isIncoming"), c->isIncomingType()},
          {QStringLiteral("isOutgoing"), c->isOutgoingType()},
          {QStringLiteral("isDialing"), c->isDialingStatus()}};
}
QVariantList listOf(const std::vector<ExtendedCallPtr>& calls) {
  QVariantList out;
  for (const auto& c : calls) out << callMap(c);
  return out;
}
}  // namespace

CoreCallBars::CoreCallBars(QObject* parent) : QObject(parent) {}

QObject* CoreCallBars::voipBloc() const { return _bloc.data(); }

void CoreCallBars::setVoipBloc(QObject* object) {
  auto* b = qobject_cast<bloc::BlocBase*>(object);
  if (b == _bloc) return;
  QObject::disconnect(_connection);
  _bloc = b;
  if (b) _connection = connect(b, &bloc::BlocBase::stateChanged, this, &CoreCallBars::refresh);
  emit voipBlocChanged();
  refresh();
}

VoIPBloc* CoreCallBars::machine() const {
  auto* m = dynamic_cast<VoIPBloc*>(_bloc.data());
  return m && !m->isClosed() ? m : nullptr;
}

void CoreCallBars::refresh() {
  auto* m = dynamic_cast<VoIPBloc*>(_bloc.data());
  const auto s = m ? m->state() : nullptr;
  if (!s) {
    _calls.clear();
    _callingCalls.clear();
    _heldCalls.clear();
    _waitingCount = 0;
    _activeCall.clear();
    _autoRoute = _connected = _transportDisconnected = false;
    _voIPError.clear();
    _voIPErrorText.clear();
  } else {
    _calls = s->calls ? listOf(s->calls->values()) : QVariantList();
    _callingCalls = s->callingCalls ? listOf(s->callingCalls->values()) : QVariantList();
    _heldCalls = listOf(s->getWaitingCallsWithoutActive());
    _waitingCount = static_cast<int>(s->getWaitingCalls().size());
    _activeCall = callMap(s->activeCall);
    _autoRoute = s->isAutoRouteToCallView;
    _connected = isConnectedFor(s->kamailioRegistrationStatus, s->kamailioTransportStatus);
    _transportDisconnected = s->kamailioTransportStatus == KamailioTransportStatus::disconnected;
    _voIPError = s->voIPErrorName();
    _voIPErrorText = s->voIPError ? ::voIPErrorText(*s->voIPError) : QString();
  }
  emit changed();
}

QVariantMap CoreCallBars::call(const QString& id) const {
  for (const QVariant& c : _calls)
    if (c.toMap().value(QStringLiteral("id")).toString() == id) return c.toMap();
  return {};
}

QString CoreCallBars::prettyNumber(const QString& number) { return TransformerHelper::prettyDirectionTransformer(number); }

void CoreCallBars::changeActive(const QString& id) {
  if (auto* m = machine()) m->add<ChangeActiveControlVoipEvent>(id, true);
}
void CoreCallBars::accept(const QString& id) {
  if (auto* m = machine()) m->add<AcceptCallControlVoIPEvent>(id, true);
}
void CoreCallBars::decline(const QString& id) {
  if (auto* m = machine()) m->add<DeclineCallControlVoIPEvent>(id);
}
void CoreCallBars::end(const QString& id) {
  if (auto* m = machine()) m->add<EndCallControlVoIPEvent>(id, false);
}
void CoreCallBars::attendedTransfer(const QString& id) {
  if (auto* m = machine()) m->add<AttendedTransferTheNumberVoipEvent>(id);
}
void CoreCallBars::endAllCalls() {
  if (auto* m = machine()) m->add<EndAllCallsVoIPEvent>();
}
void CoreCallBars::autoRouteHandled() {
  if (auto* m = machine()) m->add<AutoRouteToCallViewEvent>(false);
}
void CoreCallBars::clearVoIPError() {
  if (auto* m = machine()) m->add<SetVoIPErrorEvent>();
}
