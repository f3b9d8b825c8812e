/*
 * Turns lookups by number and CRM data pushed by the server into the panel's states. Both arrive
 * as the same request event: with webhookData the handler shows or merges the given record at
 * once, without it the handler awaits the repository and then saves the names it got to the
 * telephony store. The handlers share _number, which each request sets first and which the merge,
 * the store and the filter for pushed data read afterwards.
 */
#include "bloc/inside_info_crm/inside_info_crm_bloc.h"

#include <QRegularExpression>

#include "bloc/provider.h"
#include "repositories/inside_info_repository.h"
#include "repositories/repository_list.h"
#include "repositories/telephony_data_store_repository.h"
#include "repositories/user_repository.h"

// The user is read once here and kept, so later checks on _user see the account as it was when the
// bloc was made.
InsideInfoCRMBloc::InsideInfoCRMBloc(QString number, InsideInfoRepository& insideInfoRepository,
                                     TelephonyDataStoreRepository& telephonyDataStoreRepository, UserRepository& userRepository,
                                     EventsRepository& eventsRepository, QObject* parent)
    : AbstractEventsBloc(eventsRepository, std::make_shared<InsideInfoCRMEmptyState>(), parent),
      _number(std::move(number)),
      _user(userRepository.getUser()),
      _insideInfoRepository(insideInfoRepository),
      _telephonyDataStoreRepository(telephonyDataStoreRepository),
      _userRepository(userRepository) {
  // With restartable a new request cancels the one still running, so a slow answer for an earlier
  // number cannot overwrite a later one. The handler does its part by testing isDone after its
  // await.
  on<InsideInfoCRMRequestEvent>(&InsideInfoCRMBloc::_requestInsideInfoCRMEvent, bloc::restartable());
  on<InsideInfoCRMShowErrorMessageEvent>(&InsideInfoCRMBloc::_showMessageErrorEvent);
  namedEvent<InsideInfoCRMRequestEvent>(QStringLiteral("InsideInfoCRMRequestEvent"));
  namedEvent<InsideInfoCRMShowErrorMessageEvent>(QStringLiteral("InsideInfoCRMShowErrorMessageEvent"));
}

void InsideInfoCRMBloc::registerFactory() {
  // The bloc is made without a number; the first request event brings it.
  bloc::registerFactory(QStringLiteral("InsideInfoCRMBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    auto& r = RepositoryList::instance();
    return new InsideInfoCRMBloc(QString(), r.insideInfoRepository(), r.telephonyDataStoreRepository(), r.userRepository(),
                                 r.eventsRepository());
  });
}

// Reduces both writings to a canonical form and compares those. The pattern keeps what stands
// between the scheme and the first "@" or ";", so "sip:38097@host" becomes "38097" before
// cleaning. An empty canonical form matches nothing, so two blank callers do not count as the same
// party.
bool InsideInfoCRMBloc::sameNumber(const QString& a, const QString& b) {
  static const QRegularExpression sipUri(QStringLiteral("^sips?:([^@;]*)"), QRegularExpression::CaseInsensitiveOption);
  auto canonical = [](const QString& n) {
    QString t = n.trimmed();
    const auto m = sipUri.match(t);
    if (m.hasMatch()) t = m.captured(1);
    return TelephonyDataStoreRepository::cleanedNumber(t);
  };
  const QString x = canonical(a);
  return !x.isEmpty() && x == canonical(b);
}

// The call's own data wins only if all of this holds: the state did not come from a merge,
// callData is set, and the state's record has neither an id nor the crmDataIsPresent mark. The
// result refers into one of the arguments, so both must outlive it; a bare CRMCallData passed as
// callData would be wrapped in a temporary optional and leave the reference dangling.
const CRMCallData& InsideInfoCRMBloc::shownRecord(const InsideInfoCRMLoadedState& state,
                                                  const std::optional<CRMCallData>& callData) {
  if (!state.fromWebhook && callData && !state.data.id && !state.data.crmDataIsPresent) return *callData;
  return state.data;
}

QCoro::Task<> InsideInfoCRMBloc::_requestInsideInfoCRMEvent(std::shared_ptr<const InsideInfoCRMRequestEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_requestInsideInfoCRMEvent ") + e->number);
  // Set before any branch, because _processDataFromWebhook and storeTelephonyData read the member
  // instead of taking the number as an argument.
  _number = e->number;
  bool loaded = false;
  try {
    // Comes before the length test, so pushed data is shown for short numbers too.
    if (e->webhookData) {
      _processDataFromWebhook(*e->webhookData, emitter);
      co_return;
    }
    // Short numbers are not looked up: "12345" empties the panel, "123456" goes on to the
    // repository. Every character counts, a leading plus included.
    if (e->number.size() <= 5) {
      emitter(InsideInfoCRMEmptyState());
      co_return;
    }
    // A refresh of the number already on screen skips the loading state, so its record stays
    // visible until the answer comes. The comparison is exact: "+38097" after "38097" does show
    // loading.
    const auto current = stateAs<InsideInfoCRMLoadedState>();
    if (!(current && current->number == e->number)) emitter(InsideInfoCRMLoadingState());
    const CRMCallData data = co_await _insideInfoRepository.getCallerDataFromCRM(e->number, e->id, e->leadId, e->externalId);
    if (emitter.isDone()) co_return;  // a newer request took over: it alone emits and stores
    emitter(InsideInfoCRMLoadedState(e->number, data, false));
    loaded = true;
    storeTelephonyData(data);
  } catch (...) {
    AppLogs::e(this, QStringLiteral("_requestInsideInfoCRMEvent"), vx::currentExceptionText());
    // A good answer on screen stays: only what was not shown becomes the error.
    if (!loaded) emitter(InsideInfoCRMErrorState(vx::currentExceptionText(), true));
  }
}

// Reads the known entry first so that clientId, from and to survive; the name, organizations and
// id are replaced by the new answer, a missing name by an empty string. The try block of its own
// keeps a failing store out of the request handler.
void InsideInfoCRMBloc::storeTelephonyData(const CRMCallData& data) {
  try {
    const TelephonyData known = _telephonyDataStoreRepository.getTelephonyData(_number);
    // The name as the panel shows it: single blanks, trimmed.
    _telephonyDataStoreRepository.setTelephonyData(
        _number, TelephonyData{known.clientId, known.from, known.to, data.getClientName().value_or(QString()),
                               data.getOrganizationsNames(), data.id});
  } catch (...) {
    AppLogs::e(this, QStringLiteral("_requestInsideInfoCRMEvent: setTelephonyData"), vx::currentExceptionText());
  }
}

// Pushed data completes a loaded record that has no id: its links, names and flags go into a copy
// of that record, and fromWebhook becomes true, which makes shownRecord keep the merged data. If
// nothing is loaded, or the loaded record has an id, the incoming record stands alone with
// fromWebhook false. An exception here reaches the caller's catch and becomes an error state.
void InsideInfoCRMBloc::_processDataFromWebhook(const nlohmann::ordered_json& webhookData, const Emitter& emitter) {
  AppLogs::d(this, QStringLiteral("_processDataFromWebhook"));
  const CRMCallData incoming = CRMCallData::fromJson(webhookData);
  const auto current = stateAs<InsideInfoCRMLoadedState>();
  if (current && !current->data.id) {
    const CRMCallData merged = current->data.copyWith(
        incoming.contactLink, incoming.dealLink, incoming.leadLink,
        {incoming.firstName, incoming.lastName, incoming.patronymic, incoming.integrationIsActive, incoming.crmDataIsPresent});
    emitter(InsideInfoCRMLoadedState(_number, merged, true));
    return;
  }
  emitter(InsideInfoCRMLoadedState(_number, incoming, false));
}

QCoro::Task<> InsideInfoCRMBloc::_showMessageErrorEvent(std::shared_ptr<const InsideInfoCRMShowErrorMessageEvent> e,
                                                        Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_showMessageErrorEvent"));
  emitter(InsideInfoCRMErrorState(e->message, false));
  co_return;
}

void InsideInfoCRMBloc::onCrmData(const QString& caller, const nlohmann::ordered_json& data) {
  // The service writes the caller as it likes ("+380…", digits, a SIP name):
  // the panel's own number stays the request's, so the view asks nothing again.
  if (!sameNumber(caller, _number)) return;
  // Goes through the request event, so pushed data also takes over from a lookup still running for
  // this number. The three empty ids only fill the places before data.
  add<InsideInfoCRMRequestEvent>(_number, std::nullopt, std::nullopt, std::nullopt, data);
}

// Repeats the lookup by number alone, and only for a known user without a CRM integration whose
// panel has a record loaded; an empty, loading or failed panel is left as it is.
void InsideInfoCRMBloc::onContactsSyncedMiniCrm() {
  if (!_user || !stateIs<InsideInfoCRMLoadedState>() || _user->crmIntegrationExists) return;
  add<InsideInfoCRMRequestEvent>(_number);
}

#include "moc_inside_info_crm_bloc.cpp"
