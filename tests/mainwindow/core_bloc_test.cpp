// The main window's state machine against the local service: the states each
// handler publishes, its timers with shortened delays, server events pushed
// through the service's control interface, the notifications a stand-in of
// the desktop notification service records, and what close undoes.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QFile>
#include <QTemporaryDir>

#include "app/app_config.h"
#include "app/app_debug.h"
#include "app/app_logs.h"
#include "app/app_notifications_manager.h"
#include "app/app_window_manager.h"
#include "bloc/core/core_bloc.h"
#include "bloc/messenger/messenger_bloc.h"
#include "data_providers/preferences_local_storage.h"
#include "drop_machine.h"
#include "fake_navigator.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "notification_stand_in.h"
#include "private_bus.h"
#include "repositories/app_info_repository.h"
#include "repositories/authentication_repository.h"
#include "repositories/events_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testing_support::waitUntil;

namespace {

// Registered during static initialisation, because gtest wants its global environments before
// RUN_ALL_TESTS. gtest owns and deletes the object; the pointer exists only so that the call has a
// place to run. SetUp() takes the bus from this environment for each test.
const auto* gEnvironment =
    ::testing::AddGlobalTestEnvironment(new testing_support::PrivateBusEnvironment("DBUS_SESSION_BUS_ADDRESS"));

// Stands in for the power dialer's machine: records the events added by name.
struct RecordedEvent : bloc::Event {};
// Carries no data, as the machine never moves on from its first state: what a test reads is the
// list of names.
struct RecordedState : bloc::ValueOf<RecordedState, bloc::State> {};
class RecordingBloc : public bloc::Bloc<RecordedEvent, RecordedState> {
 public:
  RecordingBloc() : Bloc(std::make_shared<RecordedState>()) {
    // The handler ignores its arguments and appends the name once per event, so a load that is
    // added twice shows up as two entries. An event added under another name is not recorded here.
    registerNamedEvent(u"PowerDialerLoadEvent"_s, [this](const QVariantMap&) { names << u"PowerDialerLoadEvent"_s; });
  }
  QStringList names;
};

class MainWindow : public ::testing::Test {
 protected:
  // Keep the order: the local service becomes the configuration before AppConfig is initialised,
  // and the store has finished its init() before RepositoryList is built over it. The run() calls
  // wait for asynchronous work, so SetUp() finds everything ready.
  static void SetUpTestSuite() {
    home = new testing_support::TempHome();
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    appDebug().apply({{u"ZVX_DEBUG"_s, u"true"_s}});
    // logText() reads the file this sets up; the tests of malformed frames and of a fetch failing
    // after sign-out depend on it.
    testing_support::run(appLogs().ensureInitialized());
    storeDir = new QTemporaryDir();
    auto store = std::make_shared<PreferencesLocalStorage>(storeDir->path() + u"/preferences.json"_s);
    testing_support::run(store->init());
    RepositoryList::build(store);
    RepositoryList::instance().appInfoRepository().setAppInfo(
        AppInfo{u"Voxline"_s, u"1.0.0"_s, u"main"_s, u"abc123"_s, u"linux"_s});
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  // Tests that expect an absolute number of requests, such as no saveSettings at all or exactly
  // one, count from the reset done here.
  void SetUp() override {
    service->reset();
    ASSERT_TRUE(standIn.start(testing_support::PrivateBusEnvironment::bus()));
    testing_support::run(appNotify().ensureInitialized());
    // Only the member is reset here. The repository gets it in open(), so a test that needs
    // another status, end time or name changes `user` before it opens the window.
    user = User();
    user.id = 1001;
    user.userId = 501;
    user.staffId = 7001;
    user.lumoId = u"lumo-501"_s;
    user.username = u"olena.demo"_s;
    user.zvxSip = u"101"_s;
    // The repository outlives a test, so without this a changed setting, such as push
    // notifications turned off, would carry over into the next one.
    RepositoryList::instance().settingsRepository().setSettings(Settings::defaultState());
  }
  void TearDown() override {
    closeBloc();
    standIn.stop();
  }

  // The waits in the tests are measured against these values: a spin meant to prove that nothing
  // fires must be longer than the delay it watches, for example 600 ms against the 400 ms of
  // dnd1h. The call statistic's 60 s keeps that timer out of the tests' way. Change a value here
  // only together with the spins that lean on it.
  static CoreBloc::Timings fast() {
    CoreBloc::Timings t;
    t.dnd1hMs = 400;
    t.dnd1dMs = 800;
    t.callStatisticMs = 60000;
    t.versionPeriodMs = 300;
    t.versionDelayMs = 50;
    t.settingsSaveMs = 200;
    t.audioSettleMs = 50;
    t.closeWaitMs = 300;
    return t;
  }
  // Each call starts a fresh window: the previous machine is dropped, `user` is written to the
  // repository for the new one to read, and both recorders are emptied. `states` therefore holds
  // only what is published after creation, not the first state. The machine is also the context of
  // the connection, so the recording ends with it.
  void open(CoreBloc::Timings t = fast(), QObject* navigator = nullptr) {
    closeBloc();
    RepositoryList::instance().userRepository().setUser(user);
    bloc = std::make_unique<CoreBloc>(CoreBloc::fromRepositoryList(nullptr, nullptr, &powerDialer), navigator, t);
    states.clear();
    QObject::connect(bloc.get(), &bloc::BlocBase::stateChanged, bloc.get(), [this] { states << *bloc->state(); });
    items.clear();
    subscription = bloc->coreEventStream().listen([this](const std::shared_ptr<const CoreEvent>& e) { items << e->typeName(); });
    // The reachability service is not started here: the check at creation reports offline.
    ASSERT_TRUE(waitFor([](const CoreState& s) { return !s.isInternetAvailable; }));
  }
  void closeBloc() { dropMachine(bloc); }
  const CoreState& state() const { return *bloc->state(); }
  // Polls the current state, so a state that is replaced between two polls can be missed; tests
  // that care about passing states look through `states` instead. A window that has been dropped
  // counts as not matching, and the wait then runs to its timeout.
  bool waitFor(const std::function<bool(const CoreState&)>& pred, int timeoutMs = 8000) {
    return waitUntil([&] { return bloc && pred(*bloc->state()); }, timeoutMs);
  }
  // Calls the listener directly, in place of the reachability service. For the tests this is the
  // moment the channels connect and the list counts are fetched.
  void online() {
    bloc->internetListener()->onOnline();
    ASSERT_TRUE(waitFor([](const CoreState& s) { return s.isInternetAvailable; }));
  }
  // Reads through the repository, so it shows what was saved and not what the state says. Tests
  // dereference the result without a check because open() has stored a user.
  static std::optional<User> stored() { return RepositoryList::instance().userRepository().getUser(); }
  // Joins title and body with " | ", so one comparison covers both texts of a notice, in the order
  // they arrived.
  QStringList bodies() const {
    QStringList out;
    for (const auto& c : standIn.calls) out << c.title + u" | "_s + c.body;
    return out;
  }
  static json live() { return service->control("GET", u"ws"_s); }
  // Counts the channels the service itself sees as open: 2 once the window is online, 0 after it
  // goes offline.
  static bool channelsLive(size_t n) { return live().size() == n; }
  // The flush comes first because lines still in the buffer would be missing from the file. A file
  // that can't be opened reads as an empty text.
  static QString logText() {
    appLogs().flush();
    QFile f(appLogs().logFilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The number grows through the whole test and includes requests that a rule answers with an
  // error. Tests therefore take it before an action and compare afterwards.
  static size_t requestsOf(const QString& method) { return service->requests(QString(), method).size(); }

  static inline testing_support::TempHome* home = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  static inline QTemporaryDir* storeDir = nullptr;
  testing_support::NotificationServiceStandIn standIn;
  RecordingBloc powerDialer;
  User user;
  std::unique_ptr<CoreBloc> bloc;
  // Copies of every state published since open(), in order, for checks on values that come and go
  // too quickly to be polled.
  QList<CoreState> states;
  QStringList items;
  vx::Subscription subscription;
};

TEST_F(MainWindow, CreationReadsTheStoredUserAndRestoresAPendingDoNotDisturb) {
  const QDateTime now = QDateTime::currentDateTime();
  // `status`, `until` and `username` are what is stored before the window opens; `settles` is the
  // status that both the state and the store must come to. `now` is taken once, before the loop,
  // so the end 300 ms ahead may already have passed when its case opens: going online is right
  // either way. A dnd1d without an end can't be timed and becomes plain dnd.
  const struct {
    const char* what;
    AppStatus status;
    std::optional<QDateTime> until;
    QString username;
    AppStatus settles;
    bool backOnline;
  } cases[] = {
      {"online", AppStatus::online, std::nullopt, u"olena.demo"_s, AppStatus::online, false},
      {"dnd1h already past", AppStatus::dnd1h, now.addSecs(-60), u"olena.demo"_s, AppStatus::online, true},
      {"dnd1h ending soon", AppStatus::dnd1h, now.addMSecs(300), u"olena.demo"_s, AppStatus::online, true},
      {"dnd1d without an end", AppStatus::dnd1d, std::nullopt, u"olena.demo"_s, AppStatus::dnd, false},
      {"no user name", AppStatus::dnd, std::nullopt, QString(), AppStatus::dnd, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    standIn.calls.clear();
    user.appStatus = c.status;
    user.dndUntil = c.until;
    user.username = c.username;
    open();
    // Entry 2 is the Dialer, the page a new window starts on.
    EXPECT_EQ(state().navigationIndex, 2);
    EXPECT_EQ(state().pageTitle, u"Dialer"_s);
    EXPECT_EQ(state().username, c.username.isEmpty() ? u"Unknown"_s : c.username);
    ASSERT_TRUE(waitFor([&](const CoreState& s) { return s.appStatus == c.settles; }, 3000));
    EXPECT_EQ(stored()->appStatus, c.settles);
    // Coming back online from a timed choice also gives one notice and removes the stored end,
    // even when that end passed before the window was opened.
    if (c.backOnline) {
      ASSERT_TRUE(waitUntil([&] { return !standIn.calls.isEmpty(); }, 3000));
      EXPECT_EQ(bodies(), QStringList{u"Dear Manager | You are back to online status now"_s});
      EXPECT_FALSE(stored()->dndUntil);
    }
    // Dropping the machine here, before the next round empties the recorded calls, keeps a late
    // notice of this case out of the next one.
    closeBloc();
  }
}

TEST_F(MainWindow, DoNotDisturbChoicesArmOneTimerAndOnlineOrPlainDndClearItsEnd) {
  open();
  bloc->add<UserSetAppStatusCoreEvent>(AppStatus::dnd1h);
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.appStatus == AppStatus::dnd1h; }));
  ASSERT_TRUE(stored()->dndUntil);
  EXPECT_TRUE(bloc->isDndTimerActive());

  // Plain do-not-disturb before the hour ends: no timer, no stored end, no "back online".
  bloc->add<UserSetAppStatusCoreEvent>(AppStatus::dnd);
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.appStatus == AppStatus::dnd; }));
  EXPECT_FALSE(stored()->dndUntil);
  EXPECT_FALSE(bloc->isDndTimerActive());
  // Longer than the 400 ms of dnd1h: a timer left over from the first choice would fire in this
  // time, set the status to online and give a notice.
  testing_support::spin(600);
  EXPECT_TRUE(standIn.calls.isEmpty());
  EXPECT_EQ(state().appStatus, AppStatus::dnd);

  // Two timed choices: one timer, ending after the second one.
  bloc->add<UserSetAppStatusCoreEvent>(AppStatus::dnd1h);
  // 250 ms into the first 400 ms. If the first timer were kept, it would end about 150 ms after
  // the second choice instead of 400 ms.
  testing_support::spin(250);
  bloc->add<UserSetAppStatusCoreEvent>(AppStatus::dnd1h);
  QElapsedTimer since;
  since.start();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.appStatus == AppStatus::online; }, 3000));
  // 350 lies between those two outcomes: well above 150, with 50 ms to spare below 400.
  EXPECT_GE(since.elapsed(), 350);
  ASSERT_TRUE(waitUntil([&] { return !standIn.calls.isEmpty(); }));
  // Time for a second notice to turn up, so that the count of one means one timer and not just the
  // first of two.
  testing_support::spin(300);
  EXPECT_EQ(standIn.calls.size(), 1);
  EXPECT_FALSE(stored()->dndUntil);

  // Online after a timed choice clears the stored end too.
  bloc->add<UserSetAppStatusCoreEvent>(AppStatus::dnd1d);
  ASSERT_TRUE(waitUntil([] { return stored()->dndUntil.has_value(); }));
  bloc->add<UserSetAppStatusCoreEvent>(AppStatus::online);
  ASSERT_TRUE(waitUntil([] { return !stored()->dndUntil.has_value(); }));
  EXPECT_FALSE(bloc->isDndTimerActive());
}

TEST_F(MainWindow, InternetUpConnectsCountsTheDemoInboxAndWarmsEveryCacheEvenAfterAFailure) {
  open();
  // The second warm-up fails; the later ones and the power dialer's load still run.
  service->addRule({{"rpcMethod", "getDataForMissedCallsForZVX"}, {"error", {{"code", -32000}, {"message", "down"}}}});
  // The failing rule has to be in place before this call, since going online is what starts the
  // warm-ups.
  online();
  ASSERT_TRUE(waitUntil([] { return channelsLive(2); }));
  // Demo inbox: three dialogs wait for a manager, three opened ones wait for an answer.
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.navigationMenuNotifyValues.value(0) == 6; }));
  // The load comes after the warm-ups, so seeing its name shows that the failed one did not stop
  // the rest. The request counts below then show that the failing warm-up was really asked for.
  ASSERT_TRUE(waitUntil([&] { return powerDialer.names.contains(u"PowerDialerLoadEvent"_s); }));
  EXPECT_GE(requestsOf(u"getDataForMissedCallsForZVX"_s), 1u);
  EXPECT_GE(requestsOf(u"getRealtimeUsers"_s), 1u);
  EXPECT_GE(requestsOf(u"checkVersion"_s), 1u);

  // Internet down: both channels close, the state says so.
  bloc->internetListener()->onOffline();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return !s.isInternetAvailable; }));
  EXPECT_TRUE(waitUntil([] { return channelsLive(0); }));
}

TEST_F(MainWindow, VersionAnswersTurnIntoSeveritiesNoticesAndStatus) {
  const struct {
    json result;
    std::optional<NewVersionSeverity> severity;  // none: no state change
    AppStatus status;
  } cases[] = {
      {false, std::nullopt, AppStatus::online},
      {{{"severity", "minor"}}, NewVersionSeverity::minor, AppStatus::online},
      {{{"severity", "major"}}, NewVersionSeverity::major, AppStatus::online},
      {{{"severity", "critical"}}, NewVersionSeverity::critical, AppStatus::online},
      {{{"severity", "Major"}}, NewVersionSeverity::critical, AppStatus::online},  // letter case counts
      {{{"severity", "soon"}}, NewVersionSeverity::critical, AppStatus::online},
      {42, std::nullopt, AppStatus::online},  // an answer of an unknown shape
      {{{"severity", "block"}}, NewVersionSeverity::block, AppStatus::dnd},
  };
  CoreBloc::Timings t = fast();
  // With the 300 ms period of fast(), periodic checks would mix with the one each case asks for
  // and upset its request count and check time.
  t.versionPeriodMs = 60000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result.dump());
    user.appStatus = AppStatus::online;
    open(t);
    // Anything notified while the window opened is dropped, so the first call recorded below
    // belongs to this check.
    standIn.calls.clear();
    // The previous case's rule must go first, or it could answer this case's request.
    service->clearRules();
    service->addRule({{"rpcMethod", "checkVersion"}, {"result", c.result}});
    const QDateTime before = state().lastCheckVersionTime;
    const size_t asked = requestsOf(u"checkVersion"_s);
    bloc->add<CheckVersionEvent>();
    // A known or unknown severity text sets a severity, moves the check time on and gives a
    // notice; only "block" also changes the status, from online to dnd. The answers false and 42
    // do none of this.
    if (c.severity) {
      ASSERT_TRUE(waitFor([&](const CoreState& s) { return s.newVersionSeverity == *c.severity; }));
      EXPECT_GT(state().lastCheckVersionTime, before);
      ASSERT_TRUE(waitUntil([&] { return !standIn.calls.isEmpty(); }));
      EXPECT_EQ(standIn.calls.first().title, u"Newer version is available"_s);
      EXPECT_TRUE(waitFor([&](const CoreState& s) { return s.appStatus == c.status; }));
    } else {
      // Nothing visible follows in these cases, so the wait is for the request to reach the
      // service, plus 200 ms for its answer to be handled.
      ASSERT_TRUE(waitUntil([&] { return requestsOf(u"checkVersion"_s) > asked; }));
      testing_support::spin(200);
      EXPECT_EQ(state().newVersionSeverity, NewVersionSeverity::none);
      EXPECT_EQ(state().lastCheckVersionTime, before);
      EXPECT_TRUE(standIn.calls.isEmpty());
    }
    closeBloc();
  }
}

TEST_F(MainWindow, ThePeriodicVersionCheckRunsWhileOpenAndStopsAtClose) {
  open();
  const size_t first = requestsOf(u"checkVersion"_s);
  // At 300 ms a period, two more checks need well under a second; the 4 s limit only allows for a
  // slow machine.
  ASSERT_TRUE(waitUntil([&] { return requestsOf(u"checkVersion"_s) >= first + 2; }, 4000));
  EXPECT_TRUE(bloc->isVersionTimerActive());
  bloc->close();
  EXPECT_FALSE(bloc->isVersionTimerActive());
  // A check already on its way at close may still reach the service. It is let in before the count
  // is taken; the 800 ms after that would hold two more periods if the timer were still running.
  testing_support::spin(300);
  const size_t atClose = requestsOf(u"checkVersion"_s);
  testing_support::spin(800);
  EXPECT_EQ(requestsOf(u"checkVersion"_s), atClose);
}

TEST_F(MainWindow, DialogCountsSetTheBadgeAndAnOlderFetchNeverOverwritesANewerCount) {
  open();
  // Zero and a negative count both remove the entry instead of storing it: 12 gives a badge of 12,
  // while 0 and -1 leave no key 0 at all. The default of -99 used below keeps a missing entry from
  // passing as a count.
  const struct {
    std::optional<int> count;
    std::optional<int> badge;
  } counts[] = {{12, 12}, {0, std::nullopt}, {3, 3}, {-1, std::nullopt}};
  for (const auto& c : counts) {
    bloc->add<DialogsWSSCoreEvent>(c.count);
    ASSERT_TRUE(waitFor([&](const CoreState& s) {
      return c.badge ? s.navigationMenuNotifyValues.value(0, -99) == *c.badge : !s.navigationMenuNotifyValues.contains(0);
    })) << *c.count;
  }
  // A slow fetch (the demo inbox: 6) started before the messenger list's own count (2).
  service->addRule({{"rpcMethod", "getDialogsWithoutManager"}, {"delayMs", 800}, {"times", 1}});
  // Without a count the event makes the machine fetch the lists itself; with one, as two lines
  // below, the number is taken as given.
  bloc->add<DialogsWSSCoreEvent>();
  testing_support::spin(100);
  bloc->add<DialogsWSSCoreEvent>(2);
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.navigationMenuNotifyValues.value(0) == 2; }));
  // The fetch held back by 800 ms has been answered by now. Its 6 must be thrown away, because the
  // count of 2 arrived after that fetch had begun.
  testing_support::spin(1200);
  EXPECT_EQ(state().navigationMenuNotifyValues.value(0), 2);
  // A fetch failure leaves the badge alone.
  service->addRule({{"rpcMethod", "getOpenedDialogsByManager"}, {"error", {{"code", -32000}, {"message", "down"}}}, {"times", 1}});
  bloc->add<DialogsWSSCoreEvent>();
  testing_support::spin(500);
  EXPECT_EQ(state().navigationMenuNotifyValues.value(0), 2);
}

// The messenger tab's list reload and the main window's fetch for a new dialog cross: both
// lists answer late, the tab's first. The badge ends on the count the tab shows, not one short.
TEST_F(MainWindow, TheBadgeFollowsTheTabsListWhenADialogIsPushedDuringItsReload) {
  open();
  online();
  ASSERT_TRUE(waitUntil([] { return channelsLive(2); }));
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.navigationMenuNotifyValues.value(0) == 6; }));
  auto& r = RepositoryList::instance();
  // The tab works on the same repositories as the main window and is tied to it by the link, so a
  // pushed dialog reaches both and both fetch the lists.
  MessengerBloc tab(r.userRepository(), r.messengerAPIRepository(), r.mediaRepository(), r.eventsRepository(),
                    MessengerCoreLink::of(*bloc));
  tab.add<MessengerLoadEvent>();
  // Waiting for the handlers to end as well as for the loaded state makes the number read next a
  // settled starting point.
  ASSERT_TRUE(waitUntil([&] { return tab.stateIs<MessengerLoadedState>() && tab.activeHandlers() == 0; }, 10000));
  const qint64 waiting = tab.stateAs<MessengerLoadedState>()->dialogsWithoutManager;
  // Two uses, for the two fetches that cross: the tab's reload and the main window's own.
  service->addRule({{"rpcMethod", "getOpenedDialogsByManager"}, {"delayMs", 2500}, {"times", 2}});
  tab.add<MessengerLoadEvent>();
  // Puts the push in the middle of the reload, which is held for 2500 ms.
  testing_support::spin(300);
  service->control("POST", u"messenger/event"_s, {{"kind", "new_dialog"}});
  // Works out the expected badge from what the tab shows: the dialogs without a manager plus those
  // whose last direction is from the client. With the demo inbox that is 3 + 1 waiting and 3
  // unanswered, so 7. It is false until the tab has counted the new dialog.
  auto badgeFollows = [&] {
    auto s = tab.stateAs<MessengerLoadedState>();
    if (!s || s->dialogsWithoutManager != waiting + 1) return false;
    int fromClient = 0;
    for (const auto& d : s->dialogs) fromClient += d.direction == MessengerDialogChatMessageDirection::fromClient;
    return state().navigationMenuNotifyValues.value(0) == int(s->dialogsWithoutManager) + fromClient;
  };
  ASSERT_TRUE(waitUntil(badgeFollows, 10000)) << "badge " << state().navigationMenuNotifyValues.value(0);
  // The match must also last: an answer that arrives late and overwrites the badge would show in
  // this second.
  testing_support::spin(1000);
  EXPECT_TRUE(badgeFollows()) << "badge " << state().navigationMenuNotifyValues.value(0);
  // The tab is a local object, so its handlers have to end before it leaves the scope; a request
  // still under way would otherwise come back to a destroyed machine.
  tab.close();
  ASSERT_TRUE(waitUntil([&] { return tab.activeHandlers() == 0; }, 10000));
}

// Every notice of the main window is in the user's language, its title too.
TEST_F(MainWindow, TheNoticesAreInTheUsersLanguage) {
  ASSERT_TRUE(i18n::Translations::instance().setLanguage(u"uk"_s));
  open();
  online();
  ASSERT_TRUE(waitUntil([] { return channelsLive(2); }));
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.navigationMenuNotifyValues.value(0) == 6; }));
  // Waiting for the badge first and clearing afterwards leaves only the notice of the dialog
  // pushed next.
  standIn.calls.clear();
  service->control("POST", u"messenger/event"_s, {{"kind", "new_dialog"}});
  ASSERT_TRUE(waitUntil([&] { return !standIn.calls.isEmpty(); }));
  EXPECT_EQ(standIn.calls.last().title, u"Шановний менеджере"_s);
  EXPECT_EQ(standIn.calls.last().body, i18n::tr("You have a new dialog in queue"));
  // The line above would also hold if tr() just gave the English text back; this one proves there
  // is a translation.
  EXPECT_NE(standIn.calls.last().body, u"You have a new dialog in queue"_s);
  // The translations are shared by the whole process, and the other tests compare English texts.
  i18n::Translations::instance().setLanguage(u"en"_s);
}

TEST_F(MainWindow, MessengerServerEventsRecountRepublishAndNotify) {
  open();
  online();
  ASSERT_TRUE(waitUntil([] { return channelsLive(2); }));
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.navigationMenuNotifyValues.value(0) == 6; }));
  standIn.calls.clear();

  service->control("POST", u"messenger/event"_s, {{"kind", "new_dialog"}});
  ASSERT_TRUE(waitUntil([&] { return items.contains(u"NewDialogNotificationWSSCoreEvent"_s); }));
  EXPECT_TRUE(waitFor([](const CoreState& s) { return s.navigationMenuNotifyValues.value(0) == 7; }));
  ASSERT_TRUE(waitUntil([&] { return !standIn.calls.isEmpty(); }));
  EXPECT_EQ(bodies().last(), u"Dear Manager | You have a new dialog in queue"_s);

  // A client's message in a chat that is not open: notified, with sound.
  standIn.calls.clear();
  service->control("POST", u"messenger/event"_s, {{"kind", "message"}, {"dialogId", "d-1002"}, {"text", "ping"}});
  ASSERT_TRUE(waitUntil([&] { return items.contains(u"ChatMessageWSSCoreEvent"_s); }));
  ASSERT_TRUE(waitUntil([&] { return !standIn.calls.isEmpty(); }));
  EXPECT_TRUE(bodies().last().startsWith(u"Dear Manager | You have a message from "_s)) << bodies().last().toStdString();
  // A hint that is missing reads as false too, so this accepts both an absent and a false
  // suppress-sound.
  EXPECT_FALSE(standIn.calls.last().hints.value(u"suppress-sound"_s).toBool());

  // The manager's own message: published, not notified.
  items.clear();
  standIn.calls.clear();
  // Direction "0" is what makes this the manager's own message; the client's message above is sent
  // without a direction.
  service->control("POST", u"messenger/event"_s, {{"kind", "message"}, {"dialogId", "d-1002"}, {"text", "mine"}, {"direction", "0"}});
  ASSERT_TRUE(waitUntil([&] { return items.contains(u"ChatMessageWSSCoreEvent"_s); }));
  testing_support::spin(300);
  EXPECT_TRUE(standIn.calls.isEmpty());

  // Push notifications off: the items still come, no notification.
  Settings s = RepositoryList::instance().settingsRepository().getSettings();
  // One switch covers both kinds of notice, new dialogs and messages. It is changed in the
  // repository alone, with no event to the window.
  s.notificationsAndSoundsSettings.isMessengerPushNotificationEnabled = false;
  RepositoryList::instance().settingsRepository().setSettings(s);
  items.clear();
  service->control("POST", u"messenger/event"_s, {{"kind", "new_dialog"}});
  service->control("POST", u"messenger/event"_s, {{"kind", "message"}, {"dialogId", "d-1002"}, {"text", "again"}});
  ASSERT_TRUE(waitUntil([&] { return items.contains(u"ChatMessageWSSCoreEvent"_s) && items.contains(u"NewDialogNotificationWSSCoreEvent"_s); }));
  testing_support::spin(300);
  EXPECT_TRUE(standIn.calls.isEmpty());

  // Taken and closed: recount and republish, no notification.
  items.clear();
  service->control("POST", u"messenger/event"_s, {{"kind", "taken"}});
  service->control("POST", u"messenger/event"_s, {{"kind", "closed"}, {"dialogId", "d-1001"}});
  ASSERT_TRUE(waitUntil([&] {
    return items.contains(u"DialogTakenNotificationWSSCoreEvent"_s) && items.contains(u"DialogClosedNotificationWSSCoreEvent"_s);
  }));
  EXPECT_TRUE(standIn.calls.isEmpty());

  // A malformed frame is logged and changes nothing; the next event still arrives.
  items.clear();
  // Three ways to be malformed: text that is not JSON, an event id that is a number, and a message
  // event whose content is a number. They are sent raw over the chat channel.
  for (const char* bad : {"{not json", "{\"eventid\": 5}", "{\"eventid\":\"message_from_lumo\",\"text\":7}"})
    service->control("POST", u"ws/send"_s, {{"channel", "chat"}, {"text", bad}});
  // A good event after the bad ones shows that the channel and its handler are still working.
  service->control("POST", u"messenger/event"_s, {{"kind", "taken"}});
  ASSERT_TRUE(waitUntil([&] { return items.contains(u"DialogTakenNotificationWSSCoreEvent"_s); }));
  EXPECT_TRUE(logText().contains(u"unreadable frame"_s));
  EXPECT_FALSE(bloc->isClosed());
}

// Messages that each come after the previous fetch of the lists has ended (a client typing
// steadily) are spaced as a burst is: a fetch every half second, not one per message.
TEST_F(MainWindow, SteadyChatMessagesCostAListFetchEveryHalfSecond) {
  open();
  online();
  ASSERT_TRUE(waitUntil([] { return channelsLive(2); }));
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.navigationMenuNotifyValues.value(0) == 6; }));
  QStringList published;
  // Declared after `published`, so the subscription ends before the list its callback writes to.
  const vx::Subscription texts = bloc->coreEventStream().listen([&](const std::shared_ptr<const CoreEvent>& e) {
    if (auto m = std::dynamic_pointer_cast<const ChatMessageWSSCoreEvent>(e))
      for (const auto& message : m->chat.lastMessage) published << message.text;
  });
  testing_support::spin(600);  // the start's own fetches are behind
  const size_t before = requestsOf(u"getOpenedDialogsByManager"_s);
  QElapsedTimer span;
  span.start();
  constexpr int kMessages = 20;
  for (int i = 0; i < kMessages; ++i) {
    service->control("POST", u"messenger/event"_s, {{"kind", "message"}, {"dialogId", "d-1002"}, {"text", "Steady " + std::to_string(i)}});
    // Twenty messages at this pace take at least 2 s, with time for a fetch to end between two of
    // them.
    testing_support::spin(100);
  }
  ASSERT_TRUE(waitUntil([&] { return published.contains(u"Steady %1"_s.arg(kMessages - 1)); }, 10000)) << published.join(u", "_s).toStdString();
  const size_t fetches = requestsOf(u"getOpenedDialogsByManager"_s) - before;
  constexpr qint64 kSpacingMs = 500;  // the main window's spacing of these fetches
  // The limit follows the time really spent, so a slow machine is allowed more fetches. For 2100
  // ms it is 2100 / 500 + 2 = 6, far below the 20 that one fetch per message would make; the 2
  // allows for a fetch at each end of the span.
  EXPECT_LE(fetches, size_t(span.elapsed() / kSpacingMs + 2)) << "in " << span.elapsed() << " ms";
}

TEST_F(MainWindow, AListenerRemovedDuringADeliveryDoesNotCostTheLaterOnesTheEvent) {
  EventsRepository events(nullptr);
  QStringList got;
  auto second = std::make_shared<EventsListener>();
  auto third = std::make_shared<EventsListener>();
  auto first = std::make_shared<EventsListener>();
  // Captures by reference, so the listener holds no shared pointer to itself. It removes itself
  // while its own callback runs; the local `first` keeps it alive meanwhile.
  first->onNewDialogEvent = [&] {
    got << u"first"_s;
    events.removeListener(first);
    events.removeListener(second);
  };
  second->onNewDialogEvent = [&] { got << u"second"_s; };
  third->onNewDialogEvent = [&] { got << u"third"_s; };
  for (const auto& l : {first, second, third}) events.addListener(l);
  events.onData(uR"({"eventid":"new_dialog_lumo","text":{}})"_s);
  // The second listener was removed before its turn and gets nothing, while the third is still
  // reached although the list shrank under the loop.
  EXPECT_EQ(got, (QStringList{u"first"_s, u"third"_s}));
  events.onData(uR"({"eventid":"new_dialog_lumo","text":{}})"_s);
  EXPECT_EQ(got, (QStringList{u"first"_s, u"third"_s, u"third"_s}));
}

TEST_F(MainWindow, CloseFlowNoAfterYesCancelsAndAStuckCallCannotHoldTheWindowForEver) {
  open();
  bloc->onWindowClose();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.closeWindows; }));
  bloc->add<ConfirmCloseAppEvent>();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.confirmedCloseWindows; }));
  bloc->add<CancelCloseAppEvent>();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return !s.closeWindows && !s.confirmedCloseWindows; }));
  // Longer than the 300 ms close wait, so a wait that survived the cancel would have ended by now.
  testing_support::spin(500);
  EXPECT_FALSE(state().closeWaitOver);  // the cancelled wait never ends in a close

  // A network change leaves the user's close request as it is.
  bloc->add<CloseAppEvent>();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.closeWindows; }));
  online();
  bloc->internetListener()->onOffline();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return !s.isInternetAvailable; }));
  EXPECT_TRUE(state().closeWindows);

  // Confirmed: when the calls do not end within the wait, the state says to close anyway.
  bloc->add<ConfirmCloseAppEvent>();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.confirmedCloseWindows; }));
  EXPECT_FALSE(state().closeWaitOver);
  // No event is added after the "yes", so only the end of the 300 ms wait can set this.
  EXPECT_TRUE(waitFor([](const CoreState& s) { return s.closeWaitOver; }, 3000));
}

// A settings change that no page's back action copied (the window closed with
// the page open) reaches the service before the window closes: the next
// sign-in would otherwise bring the older copy back.
TEST_F(MainWindow, AConfirmedCloseWaitsForTheCopyOfASettingsChangeNotSentYet) {
  open();
  SettingsRepository& settings = RepositoryList::instance().settingsRepository();
  // Starts from a state with nothing left to send, so the only unsent change is the one made
  // below.
  testing_support::run(settings.saveSettingsToCloud());
  ASSERT_FALSE(settings.hasUnsentChange());
  Settings changed = settings.getSettings();
  changed.callHistorySettings.periodInDays = u"14"_s;
  settings.setSettings(changed);
  ASSERT_TRUE(settings.hasUnsentChange());
  const size_t before = requestsOf(u"saveSettings"_s);
  // Slow enough for the state that waits for the copy to be seen, yet within the 300 ms close
  // wait, so the copy ends the waiting and not the time limit.
  service->addRule({{"rpcMethod", "saveSettings"}, {"delayMs", 150}, {"times", 1}});
  bloc->onWindowClose();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.closeWindows; }));
  bloc->add<ConfirmCloseAppEvent>();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.confirmedCloseWindows && s.closeSettingsCopy; }));
  ASSERT_TRUE(waitFor([](const CoreState& s) { return !s.closeSettingsCopy; }));
  const json sent = service->requests(u"/rpc/backend"_s, u"saveSettings"_s);
  ASSERT_EQ(sent.size(), before + 1);
  // Decodes the settings from the last request, to show that the changed value was sent and not an
  // older copy.
  const Settings copy = Settings::fromBase64(QString::fromStdString(sent.back()["params"]["settings"].get<std::string>()));
  EXPECT_EQ(copy.callHistorySettings.periodInDays, u"14"_s);
  EXPECT_FALSE(settings.hasUnsentChange());

  // "No", then "Yes" again: nothing new to copy, the close does not wait.
  bloc->add<CancelCloseAppEvent>();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return !s.confirmedCloseWindows; }));
  bloc->add<CloseAppEvent>();
  bloc->add<ConfirmCloseAppEvent>();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.confirmedCloseWindows; }));
  testing_support::spin(200);
  EXPECT_EQ(requestsOf(u"saveSettings"_s), before + 1);
  // Looks through everything published since the window opened: a wait for the copy appears only
  // together with a confirmed close.
  for (const CoreState& s : states) EXPECT_TRUE(!s.closeSettingsCopy || s.confirmedCloseWindows);
}

// The renewed sign-in stores the account's copy; when its language differs
// from the one the window opened in, the window follows the stored one.
TEST_F(MainWindow, TheRenewedSignInsLanguageIsTheWindowsLanguage) {
  // The renewed sign-in further down needs stored credentials; the user from SetUp() has none.
  user.password = u"olena-demo-pw"_s;
  user.loginType = LoginType::credentials;
  SettingsRepository& settings = RepositoryList::instance().settingsRepository();
  Settings uk = Settings::defaultState();
  uk.applicationSettings.lang = u"uk"_s;
  settings.setSettings(uk);
  RepositoryList::instance().userRepository().setUser(user);
  ASSERT_EQ(testing_support::run(settings.saveSettingsToCloud()), std::optional<bool>(true));  // e.g. from another start
  // Now only the service holds the Ukrainian copy. The window opens on the English defaults, so
  // the later change of language must come from the sign-in.
  settings.setSettings(Settings::defaultState());
  open();
  ASSERT_EQ(state().lang, u"en"_s);
  testing_support::run(RepositoryList::instance().authenticationRepository().refreshUser());
  settings.noteReplacedByAccount();
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.lang == u"uk"_s; }));
  EXPECT_EQ(settings.getSettings().applicationSettings.lang, u"uk"_s);
}

TEST_F(MainWindow, NavigationTitlesRoutesAndALanguageSwitchKeepsThePage) {
  // Must outlive the machine's use of it: the test closes the machine itself at the end, because
  // TearDown() runs only after this local object is gone.
  FakeNavigator navigator;
  open(fast(), &navigator);
  // The index is the menu entry's number, the same one the badges use as key: entry 0 is the
  // messenger.
  const QString titles[] = {u"Messengers"_s, u"Call History"_s, u"Dialer"_s, u"Clients on site"_s, u"Contact book"_s};
  for (int i = 0; i < 5; ++i) {
    bloc->add<NavigatePageCoreEvent>(i);
    ASSERT_TRUE(waitFor([&](const CoreState& s) { return s.navigationIndex == i && s.pageTitle == titles[i]; }));
  }
  bloc->add<NavigatePageCoreEvent>(7);  // no such entry
  testing_support::spin(100);
  EXPECT_EQ(state().navigationIndex, 4);

  ASSERT_TRUE(i18n::Translations::instance().setLanguage(u"uk"_s));
  EXPECT_TRUE(waitFor([](const CoreState& s) { return s.pageTitle == u"Книга контактів"_s; }));
  // The title is renewed in the new language for the page that is open; the index is not touched.
  EXPECT_EQ(state().navigationIndex, 4);
  ASSERT_TRUE(i18n::Translations::instance().setLanguage(u"en"_s));
  EXPECT_TRUE(waitFor([](const CoreState& s) { return s.pageTitle == u"Contact book"_s; }));

  navigator.go(u"SettingsView"_s);
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.currentPageName == u"SettingsView"_s; }));
  EXPECT_FALSE(state().callViewRoute);
  navigator.go(u"CallView"_s);
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.currentPageName == u"CallView"_s && s.callViewRoute == u"CallView"_s; }));
  navigator.go(u"/core"_s);
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.currentPageName == u"/core"_s; }));
  // The call view's route is remembered after the user leaves it: opening another page changes
  // only the current page name.
  EXPECT_EQ(state().callViewRoute, u"CallView"_s);

  bloc->close();
  navigator.go(u"AboutView"_s);
  testing_support::spin(100);
  EXPECT_EQ(state().currentPageName, u"/core"_s);
}

TEST_F(MainWindow, CloudCopyOfTheSettingsShowsItsResultOnlyWhenAsked) {
  open();
  const struct {
    bool show;
    std::optional<json> error;
    std::optional<bool> shown;
  } cases[] = {{true, std::nullopt, true}, {true, json{{"code", -32000}, {"message", "down"}}, false}, {false, std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    service->clearRules();
    if (c.error) service->addRule({{"rpcMethod", "saveSettings"}, {"error", *c.error}});
    states.clear();
    const size_t asked = requestsOf(u"saveSettings"_s);
    bloc->add<CoreSaveSettingsToCloudEvent>(c.show);
    ASSERT_TRUE(waitUntil([&] { return requestsOf(u"saveSettings"_s) > asked; }));
    testing_support::spin(300);
    // Keeps the last result that any recorded state carried, and stays empty if none did. That is
    // what the third case expects: the copy is sent, but its result is not shown.
    std::optional<bool> seen;
    for (const auto& s : states)
      if (s.isSaveSettingsToCloudSuccess) seen = s.isSaveSettingsToCloudSuccess;
    EXPECT_EQ(seen, c.shown) << c.show;
    if (c.shown) {
      // The result stays in the state until this event takes it away; without it the next case
      // would begin with an old result.
      bloc->add<CoreResetSaveSettingsToCloudSuccessEvent>();
      EXPECT_TRUE(waitFor([](const CoreState& s) { return !s.isSaveSettingsToCloudSuccess; }));
    }
  }
}

TEST_F(MainWindow, CloseUndoesWhatCreationRegisteredAndLaterNoticesChangeNothing) {
  auto& events = RepositoryList::instance().eventsRepository();
  // The repository is shared by the suite, so the count is compared with this starting value and
  // not with zero.
  const qsizetype listenersBefore = events.listenerCount();
  open();
  EXPECT_EQ(events.listenerCount(), listenersBefore + 1);
  EXPECT_TRUE(bloc->hasSleepReceiver());
  // Arms the settings save timer, so that close has a running timer to stop.
  bloc->onWindowResized();
  // Closes without dropping the object, so its timers and state can still be examined afterwards.
  bloc->close();
  EXPECT_EQ(events.listenerCount(), listenersBefore);
  EXPECT_FALSE(bloc->hasSleepReceiver());
  EXPECT_FALSE(bloc->isVersionTimerActive());
  EXPECT_FALSE(bloc->isSettingsSaveTimerActive());
  EXPECT_FALSE(bloc->isCallStatisticTimerActive());
  const CoreState last = state();
  bloc->onWindowResized();
  bloc->onWindowClose();
  bloc->internetListener()->onOnline();
  testing_support::spin(500);
  // The whole state is compared, so a change to a field not named here would be found too. The 500
  // ms also outlast the 200 ms save delay, which is why no saveSettings request may have been
  // made.
  EXPECT_EQ(state(), last);
  EXPECT_EQ(requestsOf(u"saveSettings"_s), 0u);

  // A second sign-in's window registers once again, not twice.
  open();
  EXPECT_EQ(events.listenerCount(), listenersBefore + 1);
}

// A sign-out while a server event's list fetch is on its way, the fetch failing after
// the window has gone: its error is logged without reaching the machine that is gone.
TEST_F(MainWindow, AListFetchThatFailsAfterSignOutDoesNotReachTheClosedWindow) {
  open();
  online();
  ASSERT_TRUE(waitUntil([] { return channelsLive(2); }));
  ASSERT_TRUE(waitFor([](const CoreState& s) { return s.navigationMenuNotifyValues.value(0) == 6; }));
  // Both lists are held for 700 ms and then fail, twice each, once for either of the two events
  // sent below.
  for (const char* method : {"getDialogsWithoutManager", "getOpenedDialogsByManager"})
    service->addRule({{"rpcMethod", method}, {"delayMs", 700}, {"error", {{"code", -32000}, {"message", "down"}}}, {"times", 2}});
  const size_t before = requestsOf(u"getOpenedDialogsByManager"_s);
  service->control("POST", u"messenger/event"_s, {{"kind", "new_dialog"}});
  service->control("POST", u"messenger/event"_s, {{"kind", "taken"}});
  // Closing before the second fetch has started would leave it untested, so the test waits until
  // the service has received both.
  ASSERT_TRUE(waitUntil([&] { return requestsOf(u"getOpenedDialogsByManager"_s) >= before + 2; }));
  const qsizetype logged = logText().count(u"CoreBloc:_getUpdatedDialogs"_s);
  closeBloc();
  // Past the 700 ms delay, so the failures arrive when the machine no longer exists. The higher
  // count of log lines proves they were handled and not lost.
  testing_support::spin(1500);
  EXPECT_GT(logText().count(u"CoreBloc:_getUpdatedDialogs"_s), logged);
}

TEST_F(MainWindow, ResizesLeadToOneSilentCloudCopyAfterTheLast) {
  open();
  for (int i = 0; i < 4; ++i) {
    bloc->onWindowResized();
    // Shorter than the 200 ms save delay, so each resize starts the wait again. Four rounds take
    // 240 ms: a timer that ran on from the first resize would already have fired inside the loop.
    testing_support::spin(60);
  }
  EXPECT_TRUE(bloc->isSettingsSaveTimerActive());
  ASSERT_TRUE(waitUntil([] { return requestsOf(u"saveSettings"_s) == 1u; }, 3000));
  // Two more save delays, in which a second copy would show.
  testing_support::spin(400);
  EXPECT_EQ(requestsOf(u"saveSettings"_s), 1u);
  EXPECT_FALSE(state().isSaveSettingsToCloudSuccess);
}

}  // namespace
