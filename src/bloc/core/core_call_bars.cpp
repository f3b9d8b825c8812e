/*
 * Turns the state of a VoIP machine into plain maps, lists and flags that the call bars can bind
 * to, and turns the bars' actions into events for that machine. Each stateChanged runs refresh,
 * which builds a fresh set of values, compares it with the stored one and emits changed only on a
 * difference. Actions don't touch the stored values: they go to the machine, and their effect
 * comes back with a later state.
 */
#include "bloc/core/core_call_bars.h"

#include <QHash>

#include "bloc/voip/voip_bloc.h"
#include "repositories/repository_list.h"
#include "repositories/telephony_data_store_repository.h"
#include "services/transformer_helper.h"

namespace {
// The name is worked out from the call and the telephony data stored for its number. A null call
// gives an empty map, which is how a missing active call is shown.
QVariantMap callMap(const ExtendedCallPtr& c) {
  if (!c) return {};
  const TelephonyData data = RepositoryList::instance().telephonyDataStoreRepository().getTelephonyData(c->number);
  QString name = c->getName(data.name);
  // A caller nobody named yet is shown by number rather than as a blank bar.
  if (name.trimmed().isEmpty()) name = TransformerHelper::prettyDirectionTransformer(c->number);
  // The duration is read once, when the map is built; a different value at the next refresh makes
  // the maps unequal and so counts as a change.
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
// The maps of one state: each call's map (and its telephony-data lookup) is made once, however
// many of the lists hold the call.
class CallMaps {
 public:
  // Keyed by the call object's address, which holds because the cache lives within one refresh
  // while the state keeps its calls alive. A call that is both listed and active costs one lookup.
  QVariantMap of(const ExtendedCallPtr& c) {
    if (!c) return {};
    auto it = _made.constFind(c.get());
    if (it == _made.constEnd()) it = _made.insert(c.get(), callMap(c));
    return *it;
  }
  QVariantList listOf(const std::vector<ExtendedCallPtr>& calls) {
    QVariantList out;
    out.reserve(static_cast<qsizetype>(calls.size()));
    // A null entry becomes an empty map, so the list keeps the length and order of its source.
    for (const auto& c : calls) out << of(c);
    return out;
  }

 private:
  QHash<const ExtendedCall*, QVariantMap> _made;
};
}  // namespace

CoreCallBars::CoreCallBars(QObject* parent) : QObject(parent) {}

QObject* CoreCallBars::voipBloc() const { return _bloc.data(); }

void CoreCallBars::setVoipBloc(QObject* object) {
  // An object that isn't a bloc casts to null and is handled as if none were set.
  auto* b = qobject_cast<bloc::BlocBase*>(object);
  if (b == _bloc) return;
  // The old connection goes first, otherwise the previous machine's changes would keep triggering
  // refresh.
  QObject::disconnect(_connection);
  _bloc = b;
  if (b) _connection = connect(b, &bloc::BlocBase::stateChanged, this, &CoreCallBars::refresh);
  emit voipBlocChanged();
  // The new machine already has a state, so it is read now instead of at its next change.
  refresh();
}

// The gate for the actions below: with no machine, one of another type or a closed one they do
// nothing.
VoIPBloc* CoreCallBars::machine() const {
  auto* m = dynamic_cast<VoIPBloc*>(_bloc.data());
  return m && !m->isClosed() ? m : nullptr;
}

void CoreCallBars::refresh() {
  // Casts directly instead of calling machine(), so the state of a closed machine is still shown.
  // Without a machine the locals keep their empty defaults and the bars are cleared.
  auto* m = dynamic_cast<VoIPBloc*>(_bloc.data());
  const auto s = m ? m->state() : nullptr;
  QVariantList calls, callingCalls, heldCalls;
  int waitingCount = 0;
  QVariantMap activeCall;
  bool autoRoute = false, connected = false, transportDisconnected = false;
  QString error, errorText;
  if (s) {
    CallMaps maps;
    if (s->calls) calls = maps.listOf(s->calls->values());
    if (s->callingCalls) callingCalls = maps.listOf(s->callingCalls->values());
    heldCalls = maps.listOf(s->getWaitingCallsWithoutActive());
    // Counted from a different getter than heldCalls, so the two need not agree.
    waitingCount = static_cast<int>(s->getWaitingCalls().size());
    activeCall = maps.of(s->activeCall);
    autoRoute = s->isAutoRouteToCallView;
    connected = isConnectedFor(s->kamailioRegistrationStatus, s->kamailioTransportStatus);
    transportDisconnected = s->kamailioTransportStatus == KamailioTransportStatus::disconnected;
    error = s->voIPErrorName();
    errorText = s->voIPError ? ::voIPErrorText(*s->voIPError) : QString();
  }
  // A state that changes nothing the bars show rebuilds no binding of theirs.
  if (_refreshed && calls == _calls && callingCalls == _callingCalls && heldCalls == _heldCalls &&
      waitingCount == _waitingCount && activeCall == _activeCall && autoRoute == _autoRoute && connected == _connected &&
      transportDisconnected == _transportDisconnected && error == _voIPError && errorText == _voIPErrorText)
    return;
  // The first pass always gets here, even when every value equals its default, so changed is
  // emitted at least once.
  _refreshed = true;
  _calls = std::move(calls);
  _callingCalls = std::move(callingCalls);
  _heldCalls = std::move(heldCalls);
  _waitingCount = waitingCount;
  _activeCall = std::move(activeCall);
  _autoRoute = autoRoute;
  _connected = connected;
  _transportDisconnected = transportDisconnected;
  _voIPError = std::move(error);
  _voIPErrorText = std::move(errorText);
  // Emitted once, after all fields are stored, so a listener reading several of them sees one
  // state.
  emit changed();
}

// Searches the maps of the last refresh, not the machine; an unknown id gives an empty map.
QVariantMap CoreCallBars::call(const QString& id) const {
  for (const QVariant& c : _calls)
    if (c.toMap().value(QStringLiteral("id")).toString() == id) return c.toMap();
  return {};
}

// The same formatter callMap uses for unnamed callers, so both show a number alike.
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
  // The stored flag stays as it is until the machine publishes a state with the new value.
  if (auto* m = machine()) m->add<AutoRouteToCallViewEvent>(false);
}
void CoreCallBars::clearVoIPError() {
  if (auto* m = machine()) m->add<SetVoIPErrorEvent>();
}

#include "moc_core_call_bars.cpp"
