// The caller panels' state machines over the local service: the CRM caller
// panel (lookups, "crmData" and "contactsSyncedMiniCrm" server events, the
// telephony store), the visitor-insight panel (live visitors, failures, the
// internet's return) and the visitor-insight settings.
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "../contacts/contacts_suite.h"
#include "bloc/inside_info_crm/inside_info_crm_bloc.h"
#include "bloc/inside_info_zvx/inside_info_presentation.h"
#include "bloc/inside_info_zvx/inside_info_zvx_bloc.h"
#include "bloc/settings_vantix/vantix_settings_bloc.h"
#include "data_providers/cloud_settings_data_provider.h"
#include "data_providers/inside_info_api_data_provider.h"
#include "data_providers/mini_crm_api_data_provider.h"
#include "repositories/events_repository.h"
#include "repositories/inside_info_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "repositories/user_repository.h"
#include "services/transformer_helper.h"

using testing_support::run;
using testing_support::waitUntil;

namespace {

const QString kOlena = QStringLiteral("380973759477");  // a demo client of the mini-CRM and the CRM
const QString kVisitor = QStringLiteral("GA1.2.1000001.1700000001");

// The names of the states a machine went through.
class StateLog {
 public:
  // Only changes after construction are recorded, so the state the bloc is in at that moment is
  // not in names. The connection belongs to the bloc and writes through this, so the log must
  // exist for as long as the bloc can still change state.
  explicit StateLog(bloc::BlocBase& b) : _b(b) {
    QObject::connect(&b, &bloc::BlocBase::stateChanged, &b, [this] { names << _b.stateName(); });
  }
  QStringList names;

 private:
  bloc::BlocBase& _b;
};

// Every test drives a bloc in two ways: with add(), as the panel would, or with a server frame
// pushed into events, the same object the bloc was given. It then waits with settle or waitFor and
// checks the state, the stored data and the requests the local service received. The blocs are
// locals of the tests, so they are gone before the repositories they were built on.
class InsightBlocs : public ContactsSuite {
 protected:
  // The base class goes first because the repositories made here take its users and settings.
  void SetUp() override {
    ContactsSuite::SetUp();
    userRepository = std::make_unique<UserRepository>(users);
    insideInfo = std::make_unique<InsideInfoRepository>(users, settings, std::make_shared<InsideInfoAPIDataProvider>(),
                                                        std::make_shared<MiniCrmAPIDataProvider>());
    settingsRepository =
        std::make_unique<SettingsRepository>(settings, users, std::make_shared<CloudSettingsAPIDataProvider>());
  }
  // Changes a copy of the stored user and stores it back, so a user must already exist. Call it
  // before the lookup: with the integration the caller is asked for at "/rpc/platform", without it
  // at "/minicrm/contacts".
  void withCrmIntegration() {
    User u = *users->getUser();
    u.crmIntegrationExists = true;
    users->setUser(u);
  }
  std::unique_ptr<InsideInfoCRMBloc> crmBloc() {
    return std::make_unique<InsideInfoCRMBloc>(QString(), *insideInfo, telephony, *userRepository, events);
  }
  std::unique_ptr<InsideInfoZVXBloc> zvxBloc() {
    return std::make_unique<InsideInfoZVXBloc>(*insideInfo, *settingsRepository, events);
  }
  // A "crmData" frame as the notify channel delivers it.
  void pushCrmData(const QString& caller, json text) {
    // The number travels inside "text", beside the name and the links, so text has to be a JSON
    // object. It is taken by value, and the test's own object stays as it was.
    text["caller"] = caller.toStdString();
    events.onData(QString::fromStdString(json{{"eventid", "crmData"}, {"text", text}}.dump()));
  }
  // Unlike "crmData", this frame holds its id one level deeper, at text.data.clientId.
  void pushLive(const QString& clientId) {
    events.onData(QString::fromStdString(json{{"eventid", "live"}, {"text", {{"data", {{"clientId", clientId.toStdString()}}}}}}.dump()));
  }
  // Waits up to ten seconds until the bloc has no running handler, which is how the tests show
  // that an event changed nothing. A failed ASSERT leaves only this helper, so the test itself
  // goes on to its next check.
  template <class B>
  static void settle(B& b) {
    ASSERT_TRUE(waitUntil([&] { return b.activeHandlers() == 0; }, 10000));
  }
  // Returns at once if the bloc is already in state S. A request that goes from one loaded state
  // to another therefore needs a condition on the data instead. After a timeout the result can be
  // null, which is why callers assert it before use.
  template <class S, class B>
  static std::shared_ptr<const S> waitFor(B& b) {
    EXPECT_TRUE(waitUntil([&] { return b.template stateIs<S>(); }, 10000)) << b.stateName().toStdString();
    return b.template stateAs<S>();
  }

  EventsRepository events;
  TelephonyDataStoreRepository telephony;
  std::unique_ptr<UserRepository> userRepository;
  std::unique_ptr<InsideInfoRepository> insideInfo;
  std::unique_ptr<SettingsRepository> settingsRepository;
};

}  // namespace

// --- The CRM caller panel ---

TEST_F(InsightBlocs, LookupOfShortAndFullNumbersAndARepeatedRequestWithoutLoading) {
  auto b = crmBloc();
  StateLog log(*b);
  // No particular state is awaited, because a number this short should start no lookup at all.
  b->add<InsideInfoCRMRequestEvent>(QStringLiteral("10123"));
  settle(*b);
  EXPECT_TRUE(b->stateIs<InsideInfoCRMEmptyState>());
  EXPECT_TRUE(service->requests("/minicrm/contacts").empty()) << "five characters ask nothing";

  b->add<InsideInfoCRMRequestEvent>(kOlena);
  const auto loaded = waitFor<InsideInfoCRMLoadedState>(*b);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->number, kOlena);
  EXPECT_FALSE(loaded->fromWebhook);
  EXPECT_EQ(loaded->data.getClientName(), "Олена Коваленко");
  // The log was attached before the short number was asked, so this exact list also shows that the
  // first request changed no state.
  EXPECT_EQ(log.names, (QStringList{"InsideInfoCRMLoadingState", "InsideInfoCRMLoadedState"}));

  log.names.clear();
  b->add<InsideInfoCRMRequestEvent>(kOlena);
  settle(*b);
  EXPECT_TRUE(log.names.isEmpty()) << "the same number again: no loading view, and an equal answer rebuilds nothing";
  // The two requests are the first full lookup and this repeat; the short number added none.
  EXPECT_EQ(service->requests("/minicrm/contacts").size(), 2u) << "but it asks again";
}

TEST_F(InsightBlocs, TheNameIsStoredAsShown) {
  // A CRM that writes the name with stray blanks.
  withCrmIntegration();
  // The empty patronymic stands between the two names, so simply joining the parts with blanks
  // would leave a gap inside the name as well as blanks at its ends.
  service->addRule({{"path", "/rpc/platform"},
                    {"result", {{"firstName", "  Олена  "}, {"patronymic", ""}, {"lastName", "Коваленко "}, {"id", 5001}}}});
  auto b = crmBloc();
  b->add<InsideInfoCRMRequestEvent>(kOlena);
  ASSERT_TRUE(waitFor<InsideInfoCRMLoadedState>(*b));
  // The loaded state can be visible while the lookup's handler is still running, so the store is
  // read only after that handler has ended.
  settle(*b);
  EXPECT_EQ(telephony.getTelephonyData(kOlena).name, "Олена Коваленко") << "trimmed, inner blanks collapsed";
  EXPECT_EQ(telephony.getTelephonyData(kOlena).id, 5001);
}

TEST_F(InsightBlocs, CrmDataEventsMatchTheNumberInAnyFormAndMergeWithWhatTheLookupFound) {
  // The lookup finds nothing with an id (the CRM has only the organisation).
  withCrmIntegration();
  // The id 9 belongs to the organisation; the record itself has none. That is what makes the later
  // event merge into this record instead of replacing it.
  service->addRule({{"path", "/rpc/platform"},
                    {"times", 1},
                    {"result", {{"organizations", json::array({json{{"@type", "Organization"}, {"@id", "/api/organizations/9"}, {"id", 9},
                                                                  {"projectId", 1001}, {"name", "Demo LLC"}, {"deleted", false},
                                                                  {"externalId", nullptr}, {"origin", "zavotel"}}})}}}});
  auto b = crmBloc();
  b->add<InsideInfoCRMRequestEvent>(kOlena);
  ASSERT_TRUE(waitFor<InsideInfoCRMLoadedState>(*b));

  // The frame carries both a name and a link, so a wrong match would show in firstName.
  pushCrmData("380979999999", {{"firstName", "Someone"}, {"lead", "https://crm.demo.local/leads/1"}});
  settle(*b);
  EXPECT_EQ(b->stateAs<InsideInfoCRMLoadedState>()->data.firstName, "") << "another number is ignored";

  // The service writes the caller with a plus: still this call.
  pushCrmData("+" + kOlena, {{"firstName", "Олена"}, {"lastName", "Коваленко"}, {"lead", "https://crm.demo.local/leads/7001"}});
  settle(*b);
  auto merged = b->stateAs<InsideInfoCRMLoadedState>();
  ASSERT_TRUE(merged);
  // Merging sets fromWebhook. The replacement further down leaves it false, although its data
  // comes from a "crmData" frame too.
  EXPECT_TRUE(merged->fromWebhook);
  EXPECT_EQ(merged->number, kOlena) << "the panel's own number stays";
  EXPECT_EQ(merged->data.getClientName(), "Олена Коваленко");
  EXPECT_EQ(merged->data.leadLink, "https://crm.demo.local/leads/7001");
  EXPECT_EQ(merged->data.getOrganizationsNames(), "Demo LLC") << "the lookup's organisations stay";

  // A SIP URI of the number matches too; after a lookup with an id the event's data replaces it.
  service->clearRules();
  b->add<InsideInfoCRMRequestEvent>(kOlena);
  // The bloc is still in the merged loaded state, and a repeated number shows no loading view, so
  // waiting for the state type would end at once. The id is what tells the new answer from the old
  // record.
  ASSERT_TRUE(waitUntil([&] { return b->stateAs<InsideInfoCRMLoadedState>() && b->stateAs<InsideInfoCRMLoadedState>()->data.id; }));
  pushCrmData("sip:" + kOlena + "@voxline.local", {{"firstName", "Alena"}});
  settle(*b);
  auto replaced = b->stateAs<InsideInfoCRMLoadedState>();
  EXPECT_FALSE(replaced->fromWebhook);
  EXPECT_EQ(replaced->data.firstName, "Alena");
  EXPECT_TRUE(replaced->data.leadLink.isEmpty()) << "replaced, not merged";

  // Signs and blanks do not count in a phone number: "+380 97 375-94-77" compares as 380973759477.
  // Names are compared as names, and two empty numbers do not match, so a frame without a caller
  // cannot fill a panel without a number.
  EXPECT_TRUE(InsideInfoCRMBloc::sameNumber("+380 97 375-94-77", kOlena));
  EXPECT_TRUE(InsideInfoCRMBloc::sameNumber("taras.demo", "taras.demo"));
  EXPECT_FALSE(InsideInfoCRMBloc::sameNumber("taras.demo", "olena.demo"));
  EXPECT_FALSE(InsideInfoCRMBloc::sameNumber("", ""));
}

TEST_F(InsightBlocs, ACrmDataEventCancelsARunningLookup) {
  // The delay of 1500 ms keeps the lookup running while the frame arrives, and it is well within
  // the ten seconds that settle allows.
  service->addRule({{"path", "/minicrm/contacts"}, {"delayMs", 1500}});
  auto b = crmBloc();
  b->add<InsideInfoCRMRequestEvent>(kOlena);
  ASSERT_TRUE(waitFor<InsideInfoCRMLoadingState>(*b));
  pushCrmData(kOlena, {{"firstName", "From the event"}});
  settle(*b);
  const auto s = b->stateAs<InsideInfoCRMLoadedState>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->data.firstName, "From the event") << "the late lookup answer is dropped";
  // There was no loaded record to merge with, so the event's data stands alone and is not marked
  // as merged.
  EXPECT_FALSE(s->fromWebhook);
  EXPECT_EQ(telephony.size(), 0) << "a cancelled lookup stores nothing";
}

TEST_F(InsightBlocs, FailuresShowOnceAndTheMiniCrmSyncAsksAgain) {
  // The rule fails one request only; later lookups of the same number get the service's usual
  // answer.
  service->addRule({{"path", "/minicrm/contacts"}, {"times", 1}, {"status", 500}});
  auto b = crmBloc();
  b->add<InsideInfoCRMRequestEvent>(kOlena);
  auto error = waitFor<InsideInfoCRMErrorState>(*b);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->show);
  EXPECT_FALSE(error->message.isEmpty());
  // This reports that the message has been shown. The bloc stays in the error state with show off,
  // so the panel keeps its failure view without alerting again.
  b->add<InsideInfoCRMShowErrorMessageEvent>(error->message, false);
  settle(*b);
  EXPECT_FALSE(b->stateAs<InsideInfoCRMErrorState>()->show);

  // A server event that does not read is an error too.
  b->add<InsideInfoCRMRequestEvent>(kOlena);
  ASSERT_TRUE(waitFor<InsideInfoCRMLoadedState>(*b));
  // Earlier lookups, the failed one included, are already in this count, so only growth beyond it
  // proves a new request.
  const size_t before = service->requests("/minicrm/contacts").size();
  // The sync frame names no caller, so the bloc has to ask again with the number it holds.
  events.onData(QString::fromStdString(json{{"eventid", "contactsSyncedMiniCrm"}}.dump()));
  ASSERT_TRUE(waitUntil([&] { return service->requests("/minicrm/contacts").size() > before; })) << "asked again by number";
  settle(*b);
  EXPECT_TRUE(b->stateIs<InsideInfoCRMLoadedState>());

  // A number stands where the first name should be a text. The frame is for this caller, so it is
  // not ignored, and failing to read it replaces the loaded record with an error.
  pushCrmData(kOlena, {{"firstName", 7}});
  EXPECT_TRUE(waitFor<InsideInfoCRMErrorState>(*b));

  // With a CRM integration the mini-CRM sync is not this panel's business.
  withCrmIntegration();
  // This bloc is made after the user has gained the integration. Its lookups go to
  // "/rpc/platform", so that is the path counted before and after the sync frame.
  auto withCrm = crmBloc();
  withCrm->add<InsideInfoCRMRequestEvent>(kOlena);
  ASSERT_TRUE(waitFor<InsideInfoCRMLoadedState>(*withCrm));
  const size_t asked = service->requests("/rpc/platform").size();
  events.onData(QString::fromStdString(json{{"eventid", "contactsSyncedMiniCrm"}}.dump()));
  settle(*withCrm);
  EXPECT_EQ(service->requests("/rpc/platform").size(), asked);
}

// shownRecord chooses between the panel's record and the data that came with the call. The call's
// data is used only when the panel's record is empty; a record that came from an event, has an id
// or has crmDataIsPresent set is kept.
TEST_F(InsightBlocs, ShownRecordPrefersTheCallsDataOverAnEmptyLookup) {
  CRMCallData call;
  call.firstName = "Call";
  call.leadLink = "https://crm.demo.local/leads/1";
  InsideInfoCRMLoadedState empty(kOlena, CRMCallData{}, false);
  EXPECT_EQ(InsideInfoCRMBloc::shownRecord(empty, call).firstName, "Call");
  EXPECT_EQ(InsideInfoCRMBloc::shownRecord(empty, std::nullopt), CRMCallData{});
  // The same empty record as before, but marked as coming from an event: now it wins over the
  // call's data.
  InsideInfoCRMLoadedState fromEvent(kOlena, CRMCallData{}, true);
  EXPECT_EQ(InsideInfoCRMBloc::shownRecord(fromEvent, call), CRMCallData{});
  CRMCallData found;
  found.id = 1;
  EXPECT_EQ(InsideInfoCRMBloc::shownRecord(InsideInfoCRMLoadedState(kOlena, found, false), call).id, 1);
  // The flag alone is enough here; the record has neither an id nor a name.
  CRMCallData present;
  present.crmDataIsPresent = true;
  EXPECT_TRUE(InsideInfoCRMBloc::shownRecord(InsideInfoCRMLoadedState(kOlena, present, false), call).crmDataIsPresent);
}

// --- The visitor-insight panel ---

TEST_F(InsightBlocs, VisitorInsightLoadsWithTheSettingsInForceEvenBeforeAnyWereStored) {
  // This must come before the request, which then has to fall back to the default settings.
  settings->clear();  // a fresh installation: no settings record yet
  auto b = zvxBloc();
  b->add<InsideInfoZVXRequestEvent>(kVisitor);
  const auto loaded = waitFor<InsideInfoZVXLoadedState>(*b);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->clientId, kVisitor);
  EXPECT_FALSE(loaded->info.isEmptyData());
  EXPECT_EQ(loaded->settings, VantixSettings::defaultState());
  EXPECT_FALSE(loaded->isLive);
  // The default period is sent as the text "7", not as a number.
  EXPECT_EQ(service->requests("/rpc/analytics").back()["params"]["periodInDays"], "7");

  // 32404 is no failure: the visitor simply has no data.
  b->add<InsideInfoZVXRequestEvent>(QStringLiteral("GA1.2.nobody"));
  ASSERT_TRUE(waitUntil([&] { return b->stateAs<InsideInfoZVXLoadedState>() && b->stateAs<InsideInfoZVXLoadedState>()->clientId == "GA1.2.nobody"; }));
  EXPECT_TRUE(b->stateAs<InsideInfoZVXLoadedState>()->info.isEmptyData());
}

TEST_F(InsightBlocs, ALiveVisitorReloadsWithoutTheLoadingViewAndOthersAreIgnored) {
  auto b = zvxBloc();
  b->add<InsideInfoZVXRequestEvent>(kVisitor);
  ASSERT_TRUE(waitFor<InsideInfoZVXLoadedState>(*b));
  // Attached only after the first load, so the log holds nothing but what the live frames cause.
  StateLog log(*b);
  pushLive(QStringLiteral("GA1.2.someone.else"));
  settle(*b);
  EXPECT_TRUE(log.names.isEmpty());
  // Taken before the frame is pushed, which makes it a lower bound for liveAtMs.
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  pushLive(kVisitor);
  // The bloc is already loaded, so the state type cannot tell the reload from the first load;
  // isLive can.
  ASSERT_TRUE(waitUntil([&] { return b->stateAs<InsideInfoZVXLoadedState>()->isLive; }));
  EXPECT_EQ(log.names, QStringList{"InsideInfoZVXLoadedState"}) << "no loading view";
  EXPECT_GE(b->stateAs<InsideInfoZVXLoadedState>()->liveAtMs, before);

  // Once emptied, the panel follows no visitor, so the same id that has just reloaded it must now
  // have no effect.
  b->add<InsideInfoZVXSetEmptyStateEvent>();
  settle(*b);
  pushLive(kVisitor);
  settle(*b);
  EXPECT_TRUE(b->stateIs<InsideInfoZVXEmptyState>()) << "not loaded: nothing";
}

TEST_F(InsightBlocs, AFailedLoadIsAnErrorThatLoadsAgainWhenTheInternetReturns) {
  // Only the first load fails, so the load started by the returning internet gets a normal answer.
  service->addRule({{"path", "/rpc/analytics"}, {"times", 1}, {"status", 503}});
  auto b = zvxBloc();
  b->add<InsideInfoZVXRequestEvent>(kVisitor);
  const auto error = waitFor<InsideInfoZVXErrorState>(*b);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->show);
  // The error is acknowledged first, to show that the retry on reconnection does not depend on the
  // alert still being due.
  b->add<InsideInfoZVXShowErrorMessageEvent>(error->message, false);
  settle(*b);
  // The listener is called directly, in place of a real change of the network.
  b->internetListener()->onOnline();
  const auto loaded = waitFor<InsideInfoZVXLoadedState>(*b);
  ASSERT_TRUE(loaded) << "the first load failed; the internet's return loads it";
  EXPECT_EQ(loaded->clientId, kVisitor);

  // Loaded: the internet's return loads again, through the loading view.
  StateLog log(*b);
  b->internetListener()->onOnline();
  settle(*b);
  EXPECT_EQ(log.names, (QStringList{"InsideInfoZVXLoadingState", "InsideInfoZVXLoadedState"}));

  // A closed panel asks nothing.
  b->close();
  const size_t asked = service->requests("/rpc/analytics").size();
  b->internetListener()->onOnline();
  // A closed bloc should have no handler to wait for, so a short spin gives an unwanted request
  // time to appear.
  testing_support::spin(50);
  EXPECT_EQ(service->requests("/rpc/analytics").size(), asked);
}

// --- The visitor-insight settings ---

TEST_F(InsightBlocs, VantixSettingsAreStoredAsTextsAndTheNextRequestSendsThem) {
  // The other sections get values of their own, so a page that wrote back more than its own
  // section would be noticed.
  Settings seeded = Settings::defaultState();
  seeded.callHistorySettings.periodInDays = "14";
  seeded.applicationSettings.lang = "pl";
  settingsRepository->setSettings(seeded);
  VantixSettingsBloc page(*settingsRepository);
  EXPECT_EQ(*page.state(), VantixSettingsState::fromSettings(VantixSettings::defaultState()));
  // The five updates are sent without waiting in between. Each has to build on the one before it,
  // or a later write would bring an old value back.
  page.add<VantixSettingsUpdatePeriodInDaysEvent>(QStringLiteral("28"));
  page.add<VantixSettingsUpdateSessionsLimitEvent>(QStringLiteral("5"));
  page.add<VantixSettingsUpdateTopPagesForPeriodEvent>(false);
  page.add<VantixSettingsUpdateAllSessionsForPeriodEvent>(false);
  page.add<VantixSettingsUpdateGeneralInfoLimitEvent>(false);
  settle(page);
  const Settings after = settingsRepository->getSettings();
  EXPECT_EQ(after.vantixSettings, (VantixSettings{"28", "5", false, false, false}));
  EXPECT_EQ(after.callHistorySettings.periodInDays, "14") << "other sections stay";
  EXPECT_EQ(after.applicationSettings.lang, "pl");
  EXPECT_EQ(after.vantixSettings.toJson()["periodInDays"], "28");

  // The panel is created after the page has stored its choices and must use them without being
  // told.
  auto b = zvxBloc();
  b->add<InsideInfoZVXRequestEvent>(kVisitor);
  const auto loaded = waitFor<InsideInfoZVXLoadedState>(*b);
  const json params = service->requests("/rpc/analytics").back()["params"];
  EXPECT_EQ(params["periodInDays"], "28");
  // The setting called sessionsLimit is sent under the name allSessionsLimit.
  EXPECT_EQ(params["allSessionsLimit"], "5");
  EXPECT_FALSE(loaded->settings.enabledTopPagesForPeriod);
}

TEST_F(InsightBlocs, ASectionKeyThatDoesNotReadTakesItsOwnDefaultOnly) {
  Settings seeded = Settings::defaultState();
  // The braces fill the period, the sessions limit and then the switches for general info, top
  // pages and all sessions, in that order. Each value spoiled below differs from its default, so
  // falling back to the default is visible.
  seeded.vantixSettings = {"28", "20", false, true, false};
  seeded.applicationSettings.lang = "uk";
  json stored = seeded.toJson();
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    VantixSettings expected;
  };
  // Each case damages one key and expects only that key to change. The type counts, not just the
  // value: 28 as a number is not read as "28" but becomes the default "7".
  const std::vector<Case> cases = {
      {"no enabledAllSessionsForPeriod", [](json& j) { j["vantixSettings"].erase("enabledAllSessionsForPeriod"); },
       {"28", "20", false, true, true}},
      {"period as a number", [](json& j) { j["vantixSettings"]["periodInDays"] = 28; }, {"7", "20", false, true, false}},
      {"a switch as a text", [](json& j) { j["vantixSettings"]["enabledGeneralInfo"] = "no"; }, {"28", "20", true, true, false}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so the damage does not add up.
    json j = stored;
    c.spoil(j);
    const Settings s = Settings::fromJson(j);
    EXPECT_EQ(s.vantixSettings, c.expected) << c.what;
    EXPECT_EQ(s.applicationSettings.lang, "uk") << c.what << ": the other sections stand";
  }
  json j = stored;
  // The same rule in another section: the number 50 gives way to the default "25", while the
  // readable "3" stays.
  j["callHistorySettings"] = {{"callsLimit", 50}, {"periodInDays", "3"}};
  EXPECT_EQ(Settings::fromJson(j).callHistorySettings, (CallHistorySettings{"3", "25"}));
  EXPECT_EQ(Settings::fromJson(j).vantixSettings, seeded.vantixSettings);
}

// --- What the loaded panel shows ---

TEST_F(InsightBlocs, ThePanelShowsAtMostFivePagesAndCutsLongTitles) {
  InsideInfo info;
  // Eight pages are given against a limit of five, and the order is kept, so "Page 0" must come
  // first.
  for (int i = 0; i < 8; ++i)
    info.topPageviews.push_back(PageView{i + 1, 1700000000, QStringLiteral("demo.local/p%1").arg(i), 30, QStringLiteral("Page %1").arg(i)});
  SessionData page;
  page.type = "pageview";
  // One character over the limit: 41 go in, and the shown title keeps 40 followed by three dots.
  page.title = QString(41, u'x');
  page.path = "demo.local/long";
  page.date = 1700000000;
  SessionData call;
  call.type = "call";
  call.status = "ANSWERED";
  call.duration = 42;
  call.link = "javascript:alert(1)";
  Session session;
  // The order matters to the checks below: the page view becomes event 0 and the call event 1.
  session.sessionData = {page, call};
  info.allSessions = {session};
  const QVariantMap shown = inside_info_presentation::present(info, VantixSettings::defaultState());
  const QVariantList top = shown["topPages"].toList();
  ASSERT_EQ(top.size(), 5) << "under \"Top 5 visited pages\"";
  EXPECT_EQ(top[0].toMap()["title"], "Page 0");
  EXPECT_EQ(top[0].toMap()["url"], "https://demo.local/p0");
  // The current page comes from the session's page view, not from topPageviews, so the long title
  // is expected here.
  const QVariantMap current = shown["currentPage"].toMap();
  EXPECT_EQ(current["title"], QString(40, u'x') + "...");
  EXPECT_EQ(current["time"], TransformerHelper::prettyDurationTransformer(0)) << "a page view without time lasted nothing";
  const QVariantList events = shown["sessions"].toList()[0].toMap()["events"].toList();
  EXPECT_EQ(events[1].toMap()["duration"], TransformerHelper::prettyDurationTransformer(42));
  EXPECT_EQ(events[1].toMap()["link"], "javascript:alert(1)") << "kept as data; the view offers web addresses only";
  EXPECT_EQ(shown["sessions"].toList()[0].toMap()["utm"].toMap()["visits"], 2);

  InsideInfo none;
  EXPECT_TRUE(inside_info_presentation::present(none, VantixSettings::defaultState())["isEmptyData"].toBool());
}

TEST_F(InsightBlocs, ACallsReportsLinkCarriesItsIdsEncoded) {
  // The ids hold characters that have a meaning in a URL: "&" would start another parameter, "#" a
  // fragment and "/" another path segment. Each id must still come out as one value.
  const json event = {{"type", "call"}, {"date", 1700000000}, {"callId", "x&clientId=evil#/../admin"}};
  const SessionData d = SessionData::fromJson(event, "1001/../9", "GA1 2&x=y");
  const QUrl link(d.link);
  ASSERT_TRUE(link.isValid()) << d.link.toStdString();
  // The path is read fully encoded, since a decoded one would not tell "%2F" inside the id from a
  // real separator. The id "1001/../9" has to stay a single segment.
  EXPECT_TRUE(link.path(QUrl::FullyEncoded).endsWith("/call_log/1001%2F..%2F9/client-card")) << link.path(QUrl::FullyEncoded).toStdString();
  EXPECT_TRUE(link.fragment().isEmpty());
  const QUrlQuery query(link);
  // Comparing the whole decoded list proves that there are exactly three parameters and that the
  // "clientId=" inside the call id did not become a fourth. The one callId fills both uniqueId and
  // linkedId.
  EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
            (QList<QPair<QString, QString>>{{"uniqueId", "x&clientId=evil#/../admin"},
                                            {"linkedId", "x&clientId=evil#/../admin"},
                                            {"clientId", "GA1 2&x=y"}}));
}

// A service that sends far more than was asked: the answer keeps, and the
// panel shows, at most the asked number of sessions (and a bounded number of
// events in each).
TEST_F(InsightBlocs, AnAnswerOfAThousandSessionsKeepsTheAskedNumber) {
  json sessions = json::array();
  json events = json::array();
  for (int e = 0; e < 1000; ++e) events.push_back({{"type", "pageview"}, {"date", 1700000000 + e}, {"path", "demo.local/p"}, {"title", "P"}});
  // Only the first session carries all 1000 events; the others have one each, which tests the
  // limit on events without a huge answer.
  for (int i = 0; i < 1000; ++i)
    sessions.push_back({{"sessionData", i == 0 ? events : json::array({events[0]})},
                        {"summarySession", {{"dateOfSession", 1700000000}, {"geostation", "Kyiv"}}},
                        {"utmSession", {{"campaign", ""}, {"content", ""}, {"medium", ""}, {"referral", ""}, {"source", ""}, {"term", ""}}}});
  service->addRule({{"path", "/rpc/analytics"}, {"result", {{"city", "Kyiv"}, {"allSessions", sessions}}}});
  // Two limits show that the number kept follows the setting and is not one fixed cap.
  for (const char* limit : {"10", "25"}) {
    SCOPED_TRACE(limit);
    Settings s = Settings::defaultState();
    s.vantixSettings.sessionsLimit = limit;
    settingsRepository->setSettings(s);
    // A new bloc for each limit: the one from the previous pass would already be loaded, and
    // waitFor would return its old record.
    auto b = zvxBloc();
    b->add<InsideInfoZVXRequestEvent>(kVisitor);
    const auto loaded = waitFor<InsideInfoZVXLoadedState>(*b);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->info.allSessions.size(), QString(limit).toInt());
    EXPECT_EQ(loaded->info.allSessions[0].sessionData.size(), Session::kMaxEvents);
    const QVariantMap shown = inside_info_presentation::present(loaded->info, loaded->settings);
    EXPECT_EQ(shown["sessions"].toList().size(), QString(limit).toInt());
  }
  // A record that holds more than the settings in force ask for shows only those.
  InsideInfo many;
  // These 40 sessions never went through the service, so the cut to five has to be made by present
  // itself.
  many.allSessions = QList<Session>(40, Session{});
  VantixSettings five = VantixSettings::defaultState();
  five.sessionsLimit = "5";
  EXPECT_EQ(inside_info_presentation::present(many, five)["sessions"].toList().size(), 5);
  // A limit that is not a number falls back to ten sessions, rather than showing none or all 40.
  five.sessionsLimit = "junk";
  EXPECT_EQ(inside_info_presentation::present(many, five)["sessions"].toList().size(), 10);
}
