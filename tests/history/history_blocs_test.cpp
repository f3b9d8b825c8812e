// The activity lists' state machines over the local service: the call
// history (both lists, background refreshes, reloads after an ended call,
// the newest load, failures, the shared caches), the call-history settings
// and the clients on site.
#include <gtest/gtest.h>

#include "../contacts/contacts_suite.h"
#include "api/api_exception.h"
#include "bloc/call_history/call_history_bloc.h"
#include "bloc/call_history_settings/call_history_settings_bloc.h"
#include "bloc/clients_on_site/clients_on_site_bloc.h"
#include "data_providers/call_history_data_provider.h"
#include "data_providers/clients_on_site_data_provider.h"
#include "data_providers/cloud_settings_data_provider.h"
#include "repositories/call_history_repository.h"
#include "repositories/clients_on_site_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"

using testing_support::run;
using testing_support::waitUntil;

namespace {

// A stand-in of the main window's telephony machine: only its ended-call id matters here.
struct TelephonyEvent : bloc::Event {};
struct EndedEvent : bloc::ValueOf<EndedEvent, TelephonyEvent> {
  explicit EndedEvent(std::optional<QString> id) : id(std::move(id)) {}
  std::optional<QString> id;
  auto props() const { return std::tie(id); }
};
struct EndedState : bloc::ValueOf<EndedState, bloc::State> {
  std::optional<QString> endedCallId;
  int serial = 0;  // a new state even when the id stays
  auto props() const { return std::tie(endedCallId, serial); }
};
// Each added event ends in a fresh state with the event's id and the serial raised by one:
// "call-1" added twice gives serials 1 and 2 with the same id, so listeners hear of the second
// event too.
class FakeTelephony : public bloc::Bloc<TelephonyEvent, EndedState> {
 public:
  FakeTelephony() : Bloc(std::make_shared<EndedState>()) {
    on<EndedEvent>(HandlerOf<EndedEvent>([this](std::shared_ptr<const EndedEvent> e, Emitter emitter) {
      return publish(this, std::move(e), std::move(emitter));
    }));
  }
  // A static coroutine that takes the bloc and the event as parameters: those are kept in the
  // coroutine's own frame, so the body does not lean on the captures of the lambda that started
  // it.
  static QCoro::Task<> publish(FakeTelephony* self, std::shared_ptr<const EndedEvent> e, Emitter emitter) {
    EndedState s;
    s.endedCallId = e->id;
    s.serial = self->state()->serial + 1;
    emitter(s);
    co_return;
  }
};

// Records the names of the states a bloc enters from the log's construction on. Earlier states are
// missing, so a test creates it once the states it wants to ignore have passed.
class StateLog {
 public:
  explicit StateLog(bloc::BlocBase& b) : _b(b) {
    // The bloc is the connection's context and the lambda writes through the log itself, so the
    // log has to be there for as long as the bloc still changes state.
    QObject::connect(&b, &bloc::BlocBase::stateChanged, &b, [this] { names << _b.stateName(); });
  }
  QStringList names;

 private:
  bloc::BlocBase& _b;
};

// Puts real repositories and data providers over the suite's local service, with a clock the test
// moves by hand. The blocs are locals of the test bodies, so they are gone before the repositories
// they refer to.
class HistoryBlocs : public ContactsSuite {
 protected:
  void SetUp() override {
    ContactsSuite::SetUp();
    userRepository = std::make_unique<UserRepository>(users);
    history = std::make_unique<CallHistoryRepository>(users, settings, std::make_shared<CallHistoryDataProvider>());
    // The lambda reads the field at each call, so raising it in a test ages the held lists at
    // once, with no real waiting.
    history->setClock([this] { return now; });
    visitors = std::make_unique<ClientsOnSiteRepository>(users, std::make_shared<ClientsOnSiteDataProvider>());
    visitors->setClock([this] { return now; });
    settingsRepository =
        std::make_unique<SettingsRepository>(settings, users, std::make_shared<CloudSettingsAPIDataProvider>());
  }
  // Returns a bloc whose first load is already queued. With no telephony the reader stays empty;
  // with one, the reader holds a bare pointer, so the telephony has to be declared before the bloc
  // and outlive it.
  std::unique_ptr<CallHistoryBloc> historyBloc(FakeTelephony* telephony = nullptr) {
    CallHistoryBloc::EndedCallReader reader;
    if (telephony) reader = [telephony] { return telephony->state()->endedCallId; };
    auto b = std::make_unique<CallHistoryBloc>(*history, *userRepository, telephony, reader);
    b->add(CallHistoryLoadEvent::instance());
    return b;
  }
  // Waits up to ten seconds for the running handlers to finish. A fatal assertion leaves only this
  // helper, so on a timeout the calling test is marked failed but runs on.
  template <class B>
  static void settle(B& b) {
    ASSERT_TRUE(waitUntil([&] { return b.activeHandlers() == 0; }, 10000));
  }
  // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. After a
  // timeout the result is whatever the cast gives, null for another state, so callers check it
  // before reading from it.
  template <class S, class B>
  static std::shared_ptr<const S> waitFor(B& b) {
    EXPECT_TRUE(waitUntil([&] { return b.template stateIs<S>(); }, 10000)) << b.stateName().toStdString();
    return b.template stateAs<S>();
  }
  // One answered incoming call as a row of the service's list. The callers wrap it in braces,
  // which makes a JSON array of one row.
  static json oneCall(const char* caller) {
    return {{"client_id", ""}, {"calldate", "2026-12-15 10:00:00"}, {"caller", caller}, {"dst", "101"},
            {"disposition", "ANSWERED"}, {"billsec", 12}, {"call_type", "in"}, {"client_name", ""}, {"zvotl_contact_id", 0}};
  }

  // Milliseconds, with an arbitrary start: the tests only add to it, and a step of 6000 takes a
  // held list past its five seconds.
  qint64 now = 1'000'000;
  std::unique_ptr<UserRepository> userRepository;
  std::unique_ptr<CallHistoryRepository> history;
  std::unique_ptr<ClientsOnSiteRepository> visitors;
  std::unique_ptr<SettingsRepository> settingsRepository;
};

}  // namespace

// --- Call history ---

TEST_F(HistoryBlocs, BothListsLoadAndABackgroundRefreshReplacesOneOfThem) {
  auto b = historyBloc();
  const auto loaded = waitFor<CallHistoryLoadedState>(*b);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->myCallsList.size(), 25);
  EXPECT_FALSE(loaded->missedCallsList.isEmpty());
  EXPECT_EQ(loaded->user, *users->getUser());

  // Another reader (telephony after a call) refreshes the expired cache: the open tab takes the fresh list.
  b->add(CallHistoryLoadEvent::instance());  // a second load with the lists held leaves its callbacks waiting
  settle(*b);
  // Set only after the earlier loads have settled, so that the one-row answer can reach the bloc
  // through the refresh alone.
  service->addRule({{"path", "/api/calls/list"}, {"json", {oneCall("380971112233")}}});
  now += 6000;
  // The returned list is ignored: the fresh one gets to the bloc through the callback its load
  // left in the repository, which takes the list from 25 rows to 1.
  run(history->getCachedMyCallsList());
  ASSERT_TRUE(waitUntil([&] { return b->stateAs<CallHistoryLoadedState>() && b->stateAs<CallHistoryLoadedState>()->myCallsList.size() == 1; }));
  EXPECT_EQ(b->stateAs<CallHistoryLoadedState>()->missedCallsList, loaded->missedCallsList) << "the other list stays";
}

TEST_F(HistoryBlocs, ANewlyEndedCallReloadsTheFirstStateAndTheSameIdDoNot) {
  FakeTelephony telephony;
  auto b = historyBloc(&telephony);
  ASSERT_TRUE(waitFor<CallHistoryLoadedState>(*b));
  StateLog log(*b);
  telephony.add<EndedEvent>(QStringLiteral("call-1"));  // the first state seen only sets what is remembered
  telephony.add<EndedEvent>(QStringLiteral("call-1"));  // the same ended call again
  // The telephony goes first, since its states are what start work in the history bloc; the other
  // way round, the bloc could look idle before it had heard of the call.
  settle(telephony);
  settle(*b);
  EXPECT_TRUE(log.names.isEmpty()) << log.names.join(",").toStdString();
  telephony.add<EndedEvent>(QStringLiteral("call-2"));
  // Settling alone could return before the reload has begun, so the test first waits for both
  // state names.
  ASSERT_TRUE(waitUntil([&] { return log.names.size() >= 2; }));
  settle(*b);
  EXPECT_EQ(log.names, (QStringList{"CallHistoryLoadingState", "CallHistoryLoadedState"}));

  // A closed tab follows telephony no more.
  b->close();
  log.names.clear();
  telephony.add<EndedEvent>(QStringLiteral("call-3"));
  settle(telephony);
  // An absence gives nothing to wait for, so the event loop runs for a while to let a stray reload
  // show itself.
  testing_support::spin(50);
  EXPECT_TRUE(log.names.isEmpty());
}

TEST_F(HistoryBlocs, AFailedLoadEndsInTheErrorStateWhateverFailed) {
  // Only the request for my calls fails, and only once; the missed calls come from another path.
  // One failed list is enough for the error state.
  service->addRule({{"path", "/api/calls/list"}, {"times", 1}, {"status", 500}});
  auto b = historyBloc();
  const auto error = waitFor<CallHistoryErrorState>(*b);
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->message.isEmpty());

  // The main window empties the caches while the tab's load waits: an error, not an endless spinner.
  service->addRule({{"path", "/api/calls/list"}, {"times", 1}, {"delayMs", 1500}});
  b->add(CallHistoryLoadEvent::instance());
  ASSERT_TRUE(waitFor<CallHistoryLoadingState>(*b));
  // Two requests are the failed one and the delayed one. Waiting for the second makes sure the
  // load is under way when the caches are emptied.
  ASSERT_TRUE(waitUntil([&] { return service->requests("/api/calls/list").size() == 2u; }));
  history->dispose();
  ASSERT_TRUE(waitFor<CallHistoryErrorState>(*b));

  b->internetListener()->onOnline();
  EXPECT_TRUE(waitFor<CallHistoryLoadedState>(*b)) << "the internet's return loads again";
}

TEST_F(HistoryBlocs, TheNewestLoadWins) {
  // The first load waits on a slow answer; the caches are emptied and a second load starts.
  service->addRule({{"path", "/api/calls/list"}, {"times", 1}, {"delayMs", 1500}, {"json", {oneCall("380970000001")}}});
  auto b = historyBloc();
  ASSERT_TRUE(waitUntil([&] { return service->requests("/api/calls/list").size() == 1u; }));
  StateLog log(*b);
  history->dispose();
  b->add(CallHistoryLoadEvent::instance());
  const auto loaded = waitFor<CallHistoryLoadedState>(*b);
  // The slow answer takes 1500 ms and carries one row, so a list of 25 after this wait shows that
  // it did not replace the newer load's.
  testing_support::spin(1800);  // past the slow answer
  settle(*b);
  ASSERT_TRUE(b->stateIs<CallHistoryLoadedState>()) << b->stateName().toStdString();
  EXPECT_EQ(b->stateAs<CallHistoryLoadedState>()->myCallsList.size(), 25);
  EXPECT_FALSE(log.names.contains("CallHistoryErrorState")) << "the superseded load's end shows nothing";
}

TEST_F(HistoryBlocs, AClosedTabLeavesNothingInTheSharedCaches) {
  auto b = historyBloc();
  ASSERT_TRUE(waitFor<CallHistoryLoadedState>(*b));
  // With the load from the helper this makes four loads, yet two callbacks are expected: one for
  // my calls and one for the missed calls.
  for (int i = 0; i < 3; ++i) b->add(CallHistoryLoadEvent::instance());
  settle(*b);
  EXPECT_EQ(history->pendingCallbacks(), 2) << "one callback per list, however often it loaded";
  b->close();
  EXPECT_EQ(history->pendingCallbacks(), 0);
  b.reset();
  // A refresh after the tab went hands its list to nobody (under ASan: touches nothing freed).
  now += 6000;
  run(history->getCachedMyCallsList());
  // The first request is the initial load's and the second is this refresh's; the three repeated
  // loads sent none, as the clock stood still.
  ASSERT_TRUE(waitUntil([&] { return service->requests("/api/calls/list").size() == 2u; }));
  testing_support::spin(300);
  EXPECT_EQ(history->pendingCallbacks(), 0);
}

// --- Call-history settings ---

TEST_F(HistoryBlocs, CallHistorySettingsDefaultsAndTheirEffectOnTheNextFetch) {
  settings->clear();
  {
    CallHistorySettingsBloc page(*settingsRepository);
    EXPECT_EQ(page.state()->periodInDays, "7");
    EXPECT_EQ(page.state()->callsLimit, "25");
  }
  auto b = historyBloc();
  ASSERT_TRUE(waitFor<CallHistoryLoadedState>(*b)) << "no settings record yet: the defaults apply";

  Settings seeded = Settings::defaultState();
  // A value outside the call-history section, there to show that saving a period leaves the rest
  // of the record as it was.
  seeded.vantixSettings.sessionsLimit = "20";
  settingsRepository->setSettings(seeded);
  CallHistorySettingsBloc page(*settingsRepository);
  page.add<CallHistorySettingsUpdatePeriodInDaysEvent>(QStringLiteral("60"));
  settle(page);
  // The text is compared, so the order of the keys is checked along with the values; the limit
  // keeps its default of 25.
  EXPECT_EQ(settingsRepository->getSettings().callHistorySettings.toJson().dump(), R"({"periodInDays":"60","callsLimit":"25"})");
  EXPECT_EQ(settingsRepository->getSettings().vantixSettings.sessionsLimit, "20") << "other sections stay";

  // A period of one day is today in both lists.
  page.add<CallHistorySettingsUpdatePeriodInDaysEvent>(QStringLiteral("1"));
  // The second change has to build on the first: the final pair is 1 and 50, not 50 beside the
  // earlier period of 60.
  page.add<CallHistorySettingsUpdateCallsLimitEvent>(QStringLiteral("50"));
  settle(page);
  EXPECT_EQ(*page.state(), (CallHistorySettingsState::fromSettings({"1", "50"})));
  service->clearRequests();
  run(history->getMyCallsList());
  run(history->getMissedCallsList());
  const json q = service->requests("/api/calls/list").back()["query"];
  EXPECT_EQ(q["from"], QDate::currentDate().toString("yyyy-MM-dd").toStdString());
  EXPECT_EQ(q["limit"], "50");
  const json params = service->requests("/rpc/reports", "getDataForMissedCallsForZVX").back()["params"];
  // The two requests write the same day differently: my calls take a date text, the missed calls
  // take local midnight in seconds since the epoch.
  EXPECT_EQ(params["date"][0], QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch());
  EXPECT_EQ(params["limit"], json::array({0, 50}));
}

// --- Clients on site ---

TEST_F(HistoryBlocs, ClientsOnSiteLoadEmptyErrorAndABackgroundRefresh) {
  ClientsOnSiteBloc b(*visitors, *userRepository);
  b.add(ClientsOnSiteLoadEvent::instance());
  const auto loaded = waitFor<ClientsOnSiteLoadedState>(b);
  ASSERT_TRUE(loaded);
  EXPECT_GE(loaded->list.size(), 5);

  // The next read after five seconds answers the held list and hands the fresh one over.
  const json one = {{"v", {{"fio", "Ann"}, {"userfield", "+380 97 111 22 33"}, {"pages", ""}, {"current_page", "https://demo.local/"},
                           {"calldate", "1700000000"}, {"client_id", "GA1.2.3"}, {"session_duration", 75}, {"zvotlContactId", nullptr}}}};
  service->addRule({{"path", "/rpc/platform"}, {"result", one}});
  now += 6000;
  // This load may show the held list first, so the test waits for a list of one row and not just
  // for the loaded state.
  b.add(ClientsOnSiteLoadEvent::instance());
  ASSERT_TRUE(waitUntil([&] { return b.stateAs<ClientsOnSiteLoadedState>() && b.stateAs<ClientsOnSiteLoadedState>()->list.size() == 1; }));
  EXPECT_EQ(b.stateAs<ClientsOnSiteLoadedState>()->list[0].getClientTitle(), "Ann");

  // An empty result may come as an object or as an array; both have to end in the loaded state
  // with no rows, not in an error.
  for (const json& empty : {json::object(), json::array()}) {
    service->clearRules();
    service->addRule({{"path", "/rpc/platform"}, {"result", empty}});
    // Without emptying the cache the load could be answered from the held list and the new rule
    // would not be put to the test.
    visitors->dispose();
    b.add(ClientsOnSiteLoadEvent::instance());
    ASSERT_TRUE(waitUntil([&] { return b.stateAs<ClientsOnSiteLoadedState>() && b.stateAs<ClientsOnSiteLoadedState>()->list.isEmpty(); }))
        << empty.dump();
  }

  service->clearRules();
  // The failure is used up by one request, so the load started by the internet's return gets the
  // service's usual answer.
  service->addRule({{"path", "/rpc/platform"}, {"times", 1}, {"status", 502}});
  visitors->dispose();
  b.add(ClientsOnSiteLoadEvent::instance());
  ASSERT_TRUE(waitFor<ClientsOnSiteErrorState>(b));
  b.internetListener()->onOnline();
  EXPECT_TRUE(waitFor<ClientsOnSiteLoadedState>(b)) << "the internet's return loads again";
}
