// The state-machine bases: registration with the three dispatchers for
// exactly the machine's open life, overridden hooks reached through them,
// onIf, and value equality of states and events.
#include <QFile>
#include <gtest/gtest.h>

#include "qt_print.h"

#include "app/app_debug.h"
#include "app/app_internet_connection_checker.h"
#include "app/app_lifecycle.h"
#include "app/app_logs.h"
#include "bloc/bloc/abstract_events_bloc.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace {

// Roots of this test's events and states. The machine is typed on these two, and each concrete
// value below derives from one of them through ValueOf.
struct TestEvent : AbstractEvent {};
struct TestState : AbstractState {};

// ValueOf receives the class itself as its first argument, which lets equality tell apart two
// classes that have the same fields or none.
struct Loading : bloc::ValueOf<Loading, TestState> {};
struct Loaded : bloc::ValueOf<Loaded, TestState> {
  int count = 0;
  explicit Loaded(int c = 0) : count(c) {}
  // The tuple holds references to the fields, not copies, so it must not outlive the object. A
  // field left out here would not take part in equality.
  auto props() const { return std::tie(count); }
};
// Two classes that differ in nothing but their type, for the equality test at the end.
struct Empty1 : bloc::ValueOf<Empty1, TestState> {};
struct Empty2 : bloc::ValueOf<Empty2, TestState> {};

struct Load : bloc::ValueOf<Load, TestEvent> {};
struct Refresh : bloc::ValueOf<Refresh, TestEvent> {
  QString id;
  int page = 0;
  Refresh(QString i, int p) : id(std::move(i)), page(p) {}
  auto props() const { return std::tie(id, page); }
};

// Records which hooks the dispatchers reach. It registers nothing itself: registration has to come
// from the base class.
class ProbeBloc : public AbstractEventsBloc<TestEvent, TestState> {
 public:
  explicit ProbeBloc(EventsRepository& events)
      : AbstractEventsBloc(events, std::make_shared<const Loading>()),
        // Already registered with all three while the own constructor runs.
        registeredInBody(appLifecycle().hasListener(lifecycleListener()) &&
                         appInternetChecker().hasListener(internetListener()) &&
                         events.hasListener(eventsListener())) {
    // Takes the machine from Loading to Loaded with count 1, the state that the Refresh handler
    // requires.
    on<Load>([](std::shared_ptr<const Load>, Emitter emitter) -> QCoro::Task<> {
      emitter(Loaded(1));
      co_return;
    });
    // Runs only while the state is Loaded. The page becomes the count, so a test can see from the
    // state which event was handled.
    onIf<Refresh, Loaded>([](std::shared_ptr<const Refresh> e, Emitter emitter) -> QCoro::Task<> {
      emitter(Loaded(e->page));
      co_return;
    });
  }

  bool registeredInBody;
  std::vector<QString> heard;

 protected:
  void onResumedLifecycle() override { heard.push_back(u"resumed"_s); }
  void onInternetOffline() override { heard.push_back(u"offline"_s); }
  void onPowerDialerHasNewNumbers(const QString& sipname) override { heard.push_back(u"numbers:"_s + sipname); }
  // The client id is optional in the event; "none" in the record stands for an event that carried
  // no id.
  void onTransferCall(const QString& originClid, const QString& caller, const QString& to,
                      const std::optional<QString>& clientId) override {
    heard.push_back(u"transfer:"_s + to + u':' + clientId.value_or(u"none"_s));
  }
};

// Debug mode on, so that every line goes to the log file of a temporary home.
class BlocBases : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The temporary home must exist before the logs start, so that
  // the log file is created inside it.
  static void SetUpTestSuite() {
    home = new testing_support::TempHome();
    appDebug().apply({{u"ZVX_DEBUG"_s, u"true"_s}, {u"OBJECT_IDENTITY"_s, u"true"_s}});
    testing_support::run(appLogs().ensureInitialized());
  }
  static QStringList logLines(const QString& needle) {
    // Lines may still be buffered; without the flush the file could lack the very lines a test
    // asks for.
    appLogs().flush();
    QFile f(appLogs().logFilePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList out;
    // The whole file is read each time, including lines of earlier tests, so callers search with
    // the tag of one machine.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
      if (line.contains(needle)) out << line;
    return out;
  }
  // Lines of one machine, whatever layer's name its tag carries during construction.
  static QString idTag(const QObject* bloc) { return u"@"_s + QString::number(vx::identityNumber(bloc)) + u':'; }
  static testing_support::TempHome* home;
};
testing_support::TempHome* BlocBases::home = nullptr;

}  // namespace

TEST_F(BlocBases, RegisteredWithThreeDispatchersUntilClose) {
  EventsRepository events;
  // Both dispatchers are shared by the process and may already have listeners, so the test
  // compares with these counts. The events repository is local, so a plain 1 and 0 will do there.
  const auto lifecycleBefore = appLifecycle().listenerCount();
  const auto internetBefore = appInternetChecker().listenerCount();
  auto* bloc = new ProbeBloc(events);
  EXPECT_TRUE(bloc->registeredInBody);
  EXPECT_EQ(appLifecycle().listenerCount(), lifecycleBefore + 1);
  EXPECT_EQ(appInternetChecker().listenerCount(), internetBefore + 1);
  EXPECT_EQ(events.listenerCount(), 1);
  // Taken while the machine is alive, since the log is read after dispose(). The closing colon in
  // the tag keeps number 1 from also matching number 12.
  const QString tag = idTag(bloc);

  bloc->close();
  EXPECT_EQ(appLifecycle().listenerCount(), lifecycleBefore);
  EXPECT_EQ(appInternetChecker().listenerCount(), internetBefore);
  EXPECT_EQ(events.listenerCount(), 0);
  // A second close must neither log nor unregister again; the list below would otherwise hold
  // "close" and "removeListeners" twice.
  bloc->close();  // once only
  bloc->dispose();

  QStringList said;
  // section(tag, 1) gives what follows the tag, so a line ending in "@7:close" yields "close". The
  // order of the list is the order of the machine's life.
  for (const QString& line : logLines(tag))
    if (!line.section(tag, 1).startsWith(u"onIf"_s)) said << line.section(tag, 1);  // its handler registration
  EXPECT_EQ(said, (QStringList{u"constructor"_s, u"addListeners"_s, u"close"_s, u"removeListeners"_s}));
}

TEST_F(BlocBases, DispatchersReachTheOverriddenHooksOnlyWhileOpen) {
  EventsRepository events;
  ProbeBloc bloc(events);
  appLifecycle().didChangeAppLifecycleState(AppLifecycleState::resumed);
  appLifecycle().didChangeAppLifecycleState(AppLifecycleState::paused);  // default hook: a log line only
  events.onData(uR"({"eventid":"powerDialerHasNewNumbers","sipname":"101"})"_s);
  // This event nests its fields under "text", while the one before has the sipname at the top
  // level. It names no client id, hence "none" in the expected record.
  events.onData(uR"({"eventid":"transferCall","text":{"originClid":"1","caller":"2","to":"3"}})"_s);
  events.onData(uR"({"eventid":"crmData","text":{"caller":"5"}})"_s);  // not overridden: nothing
  EXPECT_EQ(bloc.heard, (std::vector<QString>{u"resumed"_s, u"numbers:101"_s, u"transfer:3:none"_s}));
  EXPECT_EQ(logLines(idTag(&bloc) + u"onPausedLifecycle"_s).size(), 1);

  bloc.close();
  appLifecycle().didChangeAppLifecycleState(AppLifecycleState::resumed);
  events.onData(uR"({"eventid":"powerDialerHasNewNumbers","sipname":"101"})"_s);
  // The same two deliveries that were heard before now add nothing: the count stays at the three
  // entries from before close().
  EXPECT_EQ(bloc.heard.size(), 3u);
}

TEST_F(BlocBases, DestroyedWithoutCloseLeavesNoListenerBehind) {
  EventsRepository events;
  const auto before = appLifecycle().listenerCount();
  { ProbeBloc bloc(events); }
  // Leaving the block ran only the destructor, so that must undo the registration by itself. An
  // entry left behind would point to a dead stack object, which the next delivery would call.
  EXPECT_EQ(appLifecycle().listenerCount(), before);
  EXPECT_EQ(events.listenerCount(), 0);
  appLifecycle().didChangeAppLifecycleState(AppLifecycleState::resumed);  // AddressSanitizer watches
}

TEST_F(BlocBases, OnIfRunsOnlyInTheRequiredState) {
  EventsRepository events;
  auto* bloc = new ProbeBloc(events);
  const QString tag = idTag(bloc);
  bloc->add<Refresh>(u"a"_s, 5);  // still Loading: skipped
  // A skipped event changes no state that could be waited for, so the loop is given a fixed time
  // to process it.
  testing_support::spin(20);
  EXPECT_TRUE(bloc->stateIs<Loading>());
  const QStringList skips = logLines(tag + u"onIf: skip due to state need:Loaded exist:Loading"_s);
  EXPECT_EQ(skips.size(), 1);
  // The shorter search text matches the registration line as well as the skip, so exactly two
  // lines prove that the event was judged once.
  EXPECT_EQ(logLines(tag + u"onIf"_s).size(), 2);  // one line when registered, one skip

  bloc->add<Load>();
  ASSERT_TRUE(testing_support::waitUntil([&] { return bloc->stateIs<Loaded>(); }));
  bloc->add<Refresh>(u"a"_s, 5);
  // Load left the count at 1, so the wait can end only through the Refresh with page 5.
  ASSERT_TRUE(testing_support::waitUntil([&] { return bloc->stateAs<Loaded>()->count == 5; }));
  bloc->close();
  bloc->dispose();
}

TEST(AbstractValues, EqualityByFieldsAndType) {
  EXPECT_TRUE(Refresh(u"a"_s, 1).equals(Refresh(u"a"_s, 1)));
  // The ids agree and only the page differs, so equality has to look past the first field.
  EXPECT_FALSE(Refresh(u"a"_s, 1).equals(Refresh(u"a"_s, 2)));
  EXPECT_TRUE(Load().equals(Load()));
  EXPECT_FALSE(Empty1().equals(Empty2()));  // different classes without fields
  EXPECT_TRUE(Empty1().equals(Empty1()));
}
