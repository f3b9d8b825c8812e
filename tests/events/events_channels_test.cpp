// The two server-event channels against the local service over real WSS:
// what the service sees of the handshake, frames reaching the listeners,
// reconnection, disposal and the pings.
#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include "app/app_config.h"
#include "app/app_debug.h"
#include "app/app_logs.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "env/env.h"
#include "local_service.h"
#include "repositories/events_repository.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Records every callback of one listener as "name:callback(args)" into a shared list.
std::shared_ptr<EventsListener> recorder(const QString& name, QStringList& out) {
  // Each callback holds its own copy of put, which keeps name by value but refers to out; the list
  // must exist as long as events can still reach this listener.
  auto l = std::make_shared<EventsListener>();
  auto put = [&out, name](const QString& what) { out << name + u':' + what; };
  l->onNewDialogEvent = [put] { put(u"newDialog"_s); };
  l->onDialogTakenEvent = [put] { put(u"dialogTaken"_s); };
  l->onDialogClosedEvent = [put] { put(u"dialogClosed"_s); };
  l->onOutBoundCallEvent = [put](const QString& to, const QString& from) { put(u"outbound(%1,%2)"_s.arg(to, from)); };
  l->onLiveEvent = [put](const QString& id) { put(u"live(%1)"_s.arg(id)); };
  l->onCrmData = [put](const QString& caller, const json& data) {
    put(u"crm(%1,%2)"_s.arg(caller, QString::fromStdString(data.dump())));
  };
  l->onTransferCall = [put](const QString& origin, const QString& caller, const QString& to,
                            const std::optional<QString>& client) {
    put(u"transfer(%1,%2,%3,%4)"_s.arg(origin, caller, to, client.value_or(u"none"_s)));
  };
  l->onContactsSyncedMiniCrm = [put] { put(u"synced"_s); };
  // A chat is recorded by the number of its messages, not by their text: one message from Olga in
  // d1 becomes "A:chat(d1,Olga,1)".
  l->onChatMessage = [put](const MessengerWSSDialogChat& c) {
    put(u"chat(%1,%2,%3)"_s.arg(c.dialogId, c.client).arg(c.lastMessage.size()));
  };
  l->onChatMediaMessageError = [put](const MessengerWSSMediaError& e) {
    put(u"mediaError(%1,%2,%3,%4,%5)"_s.arg(e.id, e.dialogId, e.eventid, e.type, e.fileName));
  };
  // size and thumbnail are not strings, so they take their own arg() calls, which fill the lowest
  // markers left. A true thumbnail is written as 1 and a false one as 0.
  l->onChatMediaUploaded = [put](const MessengerWSSMediaUploaded& u) {
    put(u"uploaded(%1,%2,%3,%4,%5,%6,%7)"_s.arg(u.id, u.dialogId, u.type, u.fileName)
            .arg(u.size)
            .arg(u.mimeType)
            .arg(u.thumbnail));
  };
  l->onReceivedPhoneNumber = [put](const QString& d, const QString& p) { put(u"phone(%1,%2)"_s.arg(d, p)); };
  l->onReceivedClientData = [put](const QString& d, const std::optional<QString>& p) {
    put(u"clientData(%1,%2)"_s.arg(d, p.value_or(u"none"_s)));
  };
  l->onStaffWasRemovedFromPowerDialer = [put](const QString& s) { put(u"removed(%1)"_s.arg(s)); };
  l->onStaffWasAddedToPowerDialer = [put](const QString& s) { put(u"added(%1)"_s.arg(s)); };
  l->onPowerDialerHasNewNumbers = [put](const QString& s) { put(u"numbers(%1)"_s.arg(s)); };
  return l;
}

// The service, the configuration and the log are shared by the whole suite, while the store, the
// users and the temporary folder are new for each test. Tests therefore start without a stored
// user, and signIn() must run before the repository's connect() for a channel to open.
class EventChannels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new testing_support::TempHome();
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    appDebug().apply({{u"ZVX_DEBUG"_s, u"true"_s}});
    testing_support::run(appLogs().ensureInitialized());
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override {
    // The service lives on across tests, so its record is cleared here; the exact counts taken
    // from opened() depend on starting at zero.
    service->reset();
    store = std::make_shared<PreferencesLocalStorage>(dir.path() + u"/preferences.json"_s);
    testing_support::run(store->init());
    users = std::make_shared<UserDataProvider>(store);
  }
  // The id becomes project=1001 in the notifications address and lumoId becomes the manager value
  // in the messenger address. Without a lumoId no messenger connection opens.
  void signIn(std::optional<QString> lumoId) {
    User u;
    u.id = 1001;
    u.lumoId = std::move(lumoId);
    users->setUser(u);
  }
  static QStringList logLines(const QString& needle) {
    // Lines may still be waiting to be written, so they are flushed before the file is read back.
    // The log runs on through the whole suite, so an exact count holds only for a text that a
    // single test produces.
    appLogs().flush();
    QFile f(appLogs().logFilePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
      if (line.contains(needle)) out << line;
    return out;
  }
  // opened() lists the handshakes since the last reset, closed connections included, while live()
  // lists those open now. A reconnect therefore shows in the first even when the second looks
  // unchanged.
  static json opened() { return service->control("GET", u"ws/opened"_s); }
  static json live() { return service->control("GET", u"ws"_s); }
  static json liveOf(const std::string& channel) {
    json out = json::array();
    for (const json& c : live())
      if (c["channel"] == channel) out.push_back(c);
    return out;
  }
  static void send(const char* channel, const std::string& text) {
    // The count of 1 means that exactly one connection on that channel got the frame. A fatal
    // failure here returns from this helper only, and the calling test goes on.
    ASSERT_EQ(service->control("POST", u"ws/send"_s, {{"channel", channel}, {"text", text}})["sent"], 1) << text;
  }
  // Both channels are open on the service's side.
  static bool bothLive() { return liveOf("notify").size() == 1u && liveOf("chat").size() == 1u; }

  static inline testing_support::TempHome* home = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  QTemporaryDir dir;
  std::shared_ptr<PreferencesLocalStorage> store;
  std::shared_ptr<UserDataProvider> users;
};

TEST_F(EventChannels, HandshakeCarriesTheIdsAndHeadersAndASecondConnectOpensNothing) {
  signIn(u"lumo-501"_s);
  EventsRepository events(users);
  testing_support::run(events.connect());
  // A finished connect() does not prove an open connection: it also returns when the server
  // refuses and retries follow. The service's own view is what tells that both are up.
  ASSERT_TRUE(testing_support::waitUntil(bothLive));

  const json all = opened();
  ASSERT_EQ(all.size(), 2u);
  for (const json& c : all) {
    SCOPED_TRACE(c.dump());
    const bool notify = c["channel"] == "notify";
    EXPECT_EQ(c["path"], notify ? "/ws/notify" : "/ws/chat");
    EXPECT_EQ(c["query"], notify ? "project=1001" : "manager=lumo-501");
    const json& h = c["headers"];
    // value() gives an empty string for a missing header, so its absence shows as a failed
    // comparison with a readable message and not as an exception.
    EXPECT_EQ(h.value("host", ""), Env::wss().toStdString());
    EXPECT_EQ(QString::fromStdString(h.value("connection", "")).toLower(), u"upgrade"_s);
    EXPECT_EQ(QString::fromStdString(h.value("upgrade", "")).toLower(), u"websocket"_s);
    EXPECT_EQ(h.value("content-length", ""), "0");
  }

  testing_support::run(events.connect());
  // An extra handshake would take a moment to arrive, so the loop runs a little before the count
  // is compared.
  testing_support::spin(300);
  EXPECT_EQ(opened().size(), 2u);
  EXPECT_TRUE(events.provider().notificationsChannel()->isConnected());
  EXPECT_TRUE(events.provider().messengerChannel()->isConnected());
}

TEST_F(EventChannels, EveryEventIdReachesEveryListenerInRegistrationOrder) {
  signIn(u"lumo-501"_s);
  EventsRepository events(users);
  QStringList heard;
  events.addListener(recorder(u"A"_s, heard));
  events.addListener(std::make_shared<EventsListener>());  // no callbacks: skipped
  events.addListener(recorder(u"B"_s, heard));
  testing_support::run(events.connect());
  ASSERT_TRUE(testing_support::waitUntil(bothLive));

  struct Case {
    const char* channel;
    std::string frame;
    QString heard;  // empty: nothing is dispatched
  };
  // The expected texts also fix how fields are read: a file name is percent-decoded
  // (price%20list.pdf becomes price list.pdf), a missing file name is empty, and a missing
  // clientId or clientPhoneNumber arrives as no value, recorded as "none".
  const std::vector<Case> cases = {
      {"chat", R"({"eventid":"new_dialog_lumo"})", u"newDialog"_s},
      {"chat", R"({"eventid":"dialog_taken_lumo","text":{}})", u"dialogTaken"_s},
      {"chat", R"({"eventid":"dialog_closed_lumo"})", u"dialogClosed"_s},
      {"notify", R"({"eventid":"outboundCall","text":{"to":"380501112233","from":"101"}})", u"outbound(380501112233,101)"_s},
      {"notify", R"({"eventid":"live","text":{"data":{"clientId":"c-9"}}})", u"live(c-9)"_s},
      {"notify", R"({"eventid":"crmData","text":{"caller":"380671234567","name":"Ivan"}})",
       uR"(crm(380671234567,{"caller":"380671234567","name":"Ivan"}))"_s},
      {"notify", R"({"eventid":"transferCall","text":{"originClid":"o1","caller":"c1","to":"102","clientId":"k7"}})",
       u"transfer(o1,c1,102,k7)"_s},
      {"notify", R"({"eventid":"transferCall","text":{"originClid":"o2","caller":"c2","to":"103"}})",
       u"transfer(o2,c2,103,none)"_s},
      {"notify", R"({"eventid":"contactsSyncedMiniCrm"})", u"synced"_s},
      {"chat", R"({"eventid":"message_from_lumo","text":{"dialog_id":"d1","lastMessage":[],"client":"Olga"}})",
       u"chat(d1,Olga,0)"_s},
      {"chat",
       R"({"eventid":"message_media_download_fail","id":"m1","dialog_id":"d1","type":"image","file_name":"a.png"})",
       u"mediaError(m1,d1,message_media_download_fail,image,a.png)"_s},
      {"chat",
       R"({"eventid":"message_media_uploaded","id":"m2","dialog_id":"d1","type":"file","meta":{"file_name":"price%20list.pdf","size":2048,"mime_type":"application/pdf","thumbnail":true}})",
       u"uploaded(m2,d1,file,price list.pdf,2048,application/pdf,1)"_s},
      {"chat",
       R"({"eventid":"message_media_uploaded","id":"m3","dialog_id":"d1","type":"file","meta":{"size":1,"mime_type":"text/plain","thumbnail":false}})",
       u"uploaded(m3,d1,file,,1,text/plain,0)"_s},
      {"chat", R"({"eventid":"receivedPhoneNumber","text":{"dialog_id":"d1","phone":"380931112233"}})",
       u"phone(d1,380931112233)"_s},
      {"chat", R"({"eventid":"receivedClientData","text":{"dialogId":"d2"}})", u"clientData(d2,none)"_s},
      {"chat", R"({"eventid":"receivedClientData","text":{"dialogId":"d3","clientPhoneNumber":"380"}})",
       u"clientData(d3,380)"_s},
      {"notify", R"({"eventid":"staffWasRemovedFromPowerDialer","sipname":"101"})", u"removed(101)"_s},
      {"notify", R"({"eventid":"staffWasAddedToPowerDialer","sipname":"102"})", u"added(102)"_s},
      // A messenger id on the notifications channel is dispatched the same way.
      {"notify", R"({"eventid":"new_dialog_lumo"})", u"newDialog"_s},
      // Malformed frames and fields: nothing reaches the listeners and the channel stays.
      {"notify", "not json at all", {}},
      {"notify", "[1,2]", {}},
      {"notify", R"({"eventid":7})", {}},
      {"notify", R"({"text":{}})", {}},
      {"notify", R"({"eventid":"outboundCall","text":{"to":42,"from":"101"}})", {}},
      {"notify", R"({"eventid":"live"})", {}},
      {"notify", R"({"eventid":"stillUnknown","text":{}})", {}},
      {"notify", R"({"eventid":"powerDialerHasNewNumbers","sipname":"103","extra":{"ignored":true}})", u"numbers(103)"_s},
  };
  QStringList expected;
  for (const Case& c : cases) {
    send(c.channel, c.frame);
    // A and B each add an entry, A first because it was registered first. For a row with nothing
    // expected the sizes already match and the wait ends at once; a wrong dispatch then shows in a
    // later wait or in the final comparison.
    if (!c.heard.isEmpty()) expected << u"A:"_s + c.heard << u"B:"_s + c.heard;
    // One frame at a time: the two channels' frames would otherwise interleave freely.
    ASSERT_TRUE(testing_support::waitUntil([&] { return heard.size() == expected.size(); }, 3000))
        << c.frame << "\n" << heard.join(u'\n').toStdString();
  }
  // Gives a late, unwanted callback time to appear before the whole list is compared.
  testing_support::spin(100);
  EXPECT_EQ(heard, expected);

  EXPECT_EQ(logLines(u"onData: Unknown event:stillUnknown"_s).size(), 3);  // once per listener
  EXPECT_GE(logLines(u"unreadable frame"_s).size(), 4);
  // Both channels are still the first connections.
  EXPECT_EQ(opened().size(), 2u);
}

// A long frame (a customer's long message) is read off the UI thread: the
// frames after it wait for it, so every listener hears them in the order sent,
// and the log holds only the start of the long one.
TEST_F(EventChannels, LongFramesKeepTheirPlaceAmongShortOnesAndAreLoggedByTheirStart) {
  signIn(u"lumo-501"_s);
  EventsRepository events(users);
  QStringList heard;
  QList<qsizetype> textSizes;
  events.addListener(recorder(u"A"_s, heard));
  auto sizes = std::make_shared<EventsListener>();
  sizes->onChatMessage = [&textSizes](const MessengerWSSDialogChat& c) {
    // -1 marks a chat without messages, so it cannot be mistaken for a message whose text has size
    // 0.
    textSizes << (c.lastMessage.isEmpty() ? -1 : c.lastMessage.first().text.size());
  };
  // Two listeners split the check: A records the order and this one the text sizes, so a text that
  // was cut shows even when the order is right.
  events.addListener(sizes);
  testing_support::run(events.connect());
  ASSERT_TRUE(testing_support::waitUntil(bothLive));

  auto frame = [](const std::string& dialog, size_t textSize) {
    std::string text = "Long text of " + dialog + ": ";
    while (text.size() < textSize) text += "words and more words ";
    // The loop can overshoot by part of a filler, so the text is cut to the exact size. A short
    // one is only cut: "Long text of short1: " has 21 characters and loses its last space at 20.
    text.resize(textSize);
    const json message = {{"message_id", "m-" + dialog}, {"text", text}, {"system", false},
                          {"timestamp", {{"date", "2026-12-15 10:00:00.000000"}, {"timezone_type", 3}, {"timezone", "UTC"}}},
                          {"direction", "1"}, {"dialog_session_id", "s"}, {"media", nullptr}, {"error", nullptr}};
    // The braces around message make an array of one element, which is why each chat below is
    // expected to end in ",1".
    return json{{"eventid", "message_from_lumo"}, {"text", {{"dialog_id", dialog}, {"lastMessage", {message}}, {"client", "Olga"}}}}.dump();
  };
  const std::vector<std::pair<std::string, size_t>> sent = {
      {"long1", 400 * 1024}, {"short1", 20}, {"short2", 20}, {"long2", 200 * 1024}, {"short3", 20}};
  // All frames go out on one channel with no wait between them, so short1 and short2 can arrive
  // while long1 is still being read. Waiting after each frame would hide one that overtakes
  // another.
  for (const auto& [dialog, size] : sent) send("chat", frame(dialog, size));
  ASSERT_TRUE(testing_support::waitUntil([&] { return heard.size() == qsizetype(sent.size()); }, 10000)) << heard.join(u'\n').toStdString();
  QStringList expected;
  QList<qsizetype> expectedSizes;
  for (const auto& [dialog, size] : sent) {
    expected << u"A:chat(%1,Olga,1)"_s.arg(QString::fromStdString(dialog));
    expectedSizes << qsizetype(size);
  }
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(textSizes, expectedSizes);
  // The searched words open the message text, so they survive in a log line that keeps only the
  // start of the frame. The whole text has 409600 characters, far above the limit of 2000 checked
  // below.
  const QStringList logged = logLines(u"Long text of long1"_s);
  ASSERT_FALSE(logged.isEmpty());
  for (const QString& line : logged) EXPECT_LT(line.size(), 2000) << line.left(300).toStdString();
}

TEST_F(EventChannels, ChannelDroppedByTheServiceReconnectsWithTheSameAddress) {
  signIn(u"lumo-501"_s);
  EventsRepository events(users);
  QStringList heard;
  events.addListener(recorder(u"A"_s, heard));
  testing_support::run(events.connect());
  ASSERT_TRUE(testing_support::waitUntil(bothLive));
  const int firstNotify = liveOf("notify")[0]["id"];

  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(service->control("POST", u"ws/drop"_s, {{"channel", "notify"}})["dropped"], 1);
    ASSERT_TRUE(testing_support::waitUntil([&] {
      // One live connection could still be the dropped one, so its id must also have grown. With a
      // first id of 1, round 0 needs at least 2, round 1 at least 3 and round 2 at least 4.
      const json n = liveOf("notify");
      return n.size() == 1u && n[0]["id"].get<int>() > firstNotify + round;
    }));
  }
  EXPECT_EQ(liveOf("notify")[0]["query"], "project=1001");
  EXPECT_EQ(liveOf("chat").size(), 1u);
  EXPECT_EQ(opened().size(), 5u);  // chat once, notify four times

  // The listener was registered before the three drops. Hearing this frame shows that listeners
  // are kept apart from the sockets and need no new registration after a reconnect.
  send("notify", R"({"eventid":"staffWasAddedToPowerDialer","sipname":"101"})");
  ASSERT_TRUE(testing_support::waitUntil([&] { return heard == QStringList{u"A:added(101)"_s}; }));
}

TEST_F(EventChannels, DisposeStopsReconnectingKeepsIdsAndListenersAndDestroyForgetsThem) {
  signIn(u"lumo-501"_s);
  EventsRepository events(users);
  QStringList heard;
  events.addListener(recorder(u"A"_s, heard));
  testing_support::run(events.connect());
  ASSERT_TRUE(testing_support::waitUntil(bothLive));

  // Internet down: both close and stay closed.
  testing_support::run(events.dispose());
  ASSERT_TRUE(testing_support::waitUntil([] { return live().empty(); }));
  // Both connections are closed by now; the pause gives a retry time to show itself, either as a
  // live connection or as a third entry in opened().
  testing_support::spin(500);
  EXPECT_TRUE(live().empty());
  EXPECT_EQ(opened().size(), 2u);
  EXPECT_EQ(events.listenerCount(), 1);
  EXPECT_EQ(events.provider().notificationsChannel()->id(), u"1001"_s);
  EXPECT_EQ(events.provider().messengerChannel()->id(), u"lumo-501"_s);

  // Internet up: the same addresses again, the same listener.
  testing_support::run(events.connect());
  ASSERT_TRUE(testing_support::waitUntil(bothLive));
  EXPECT_EQ(liveOf("notify")[0]["query"], "project=1001");
  EXPECT_EQ(liveOf("chat")[0]["query"], "manager=lumo-501");
  send("chat", R"({"eventid":"dialog_closed_lumo"})");
  // The list must hold exactly one entry, so connecting again has not registered the same listener
  // a second time.
  ASSERT_TRUE(testing_support::waitUntil([&] { return heard == QStringList{u"A:dialogClosed"_s}; }));

  // Sign-out: listeners gone, ids forgotten, nothing reconnects.
  testing_support::run(events.destroy());
  ASSERT_TRUE(testing_support::waitUntil([] { return live().empty(); }));
  EXPECT_EQ(events.listenerCount(), 0);
  // The channel objects are still there after destroy(), only their ids are empty. The sign-in of
  // the next user below starts from this state.
  EXPECT_FALSE(events.provider().notificationsChannel()->id().has_value());
  EXPECT_FALSE(events.provider().messengerChannel()->id().has_value());
  testing_support::spin(500);
  // Two handshakes from the first connect() and two from the second; destroy() must add none.
  EXPECT_EQ(opened().size(), 4u);

  // The next user has no messenger id: the messenger channel stays without one,
  // and its connect fails after the notifications channel was opened.
  signIn(std::nullopt);
  testing_support::run(events.connect());
  ASSERT_TRUE(testing_support::waitUntil([] { return liveOf("notify").size() == 1u; }));
  testing_support::spin(300);
  EXPECT_TRUE(liveOf("chat").empty());
  // The run above did not throw: this failure is written to the log and does not come out of the
  // repository's connect(). It arises because the messenger channel object of the earlier user
  // still exists but has no id.
  EXPECT_EQ(logLines(u"connect  ERROR: EventsWebSocketChannel:connect Setup must be call first to provide id"_s).size(), 1);
}

TEST_F(EventChannels, WithoutMessengerIdOnlyTheNotificationsChannelOpens) {
  signIn(std::nullopt);
  EventsRepository events(users);
  QStringList heard;
  events.addListener(recorder(u"A"_s, heard));
  testing_support::run(events.connect());
  ASSERT_TRUE(testing_support::waitUntil([] { return liveOf("notify").size() == 1u; }));
  testing_support::spin(300);
  EXPECT_EQ(opened().size(), 1u);
  // Here no messenger channel object exists at all, unlike after destroy(), where an older one
  // remains without an id. Code that uses the pointer has to allow for null.
  EXPECT_EQ(events.provider().messengerChannel(), nullptr);

  // This message has a number as its id and no media or error field, and still arrives as one
  // message. It also comes over the notifications channel: the event id picks the callback, not
  // the channel.
  send("notify", R"({"eventid":"message_from_lumo","text":{"dialog_id":"d5","lastMessage":[{"message_id":7,"text":"hi","system":false,"timestamp":{"date":"2026-12-15 10:00:00.000000","timezone_type":3,"timezone":"UTC"},"direction":"1"}],"client":"Max"}})");
  ASSERT_TRUE(testing_support::waitUntil([&] { return heard == QStringList{u"A:chat(d5,Max,1)"_s}; }));
}

TEST_F(EventChannels, NoStoredUserFailsTheConnect) {
  EventsRepository events(users);
  // Unlike a missing messenger id, a missing user makes the repository's connect() throw, and it
  // does so before a notifications channel is made.
  EXPECT_THROW(testing_support::run(events.connect()), std::runtime_error);
  EXPECT_EQ(events.provider().notificationsChannel(), nullptr);
}

TEST_F(EventChannels, PingsEveryTwoSecondsAreAnswered) {
  signIn(std::nullopt);
  EventsRepository events(users);
  testing_support::run(events.connect());
  EventsWebSocketChannel* channel = events.provider().notificationsChannel();
  int pongs = 0;
  QObject::connect(channel, &EventsWebSocketChannel::pongReceived, [&] { ++pongs; });
  // Two answered pings within a generous window; the exact timing is not the point.
  ASSERT_TRUE(testing_support::waitUntil([&] { return pongs >= 2; }, 10000));
  // Still a single handshake, so the pongs came over one lasting connection and not from
  // reconnects.
  EXPECT_EQ(opened().size(), 1u);
}

TEST_F(EventChannels, RefusedServerIsRetriedWithoutStallingTheEventLoopUntilDisposed) {
  quint16 closedPort = 0;
  {
    // Port 0 lets the system pick a free port. The probe closes at the end of this block, so
    // nothing listens there afterwards and connections are refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress(u"127.0.0.1"_s), 0));
    closedPort = probe.serverPort();
  }
  // Built directly, without a repository or a stored user. The address ends in "project=", and the
  // id given to setup() completes it.
  EventsWebSocketChannel channel(u"wss://127.0.0.1:%1/ws/notify?project="_s.arg(closedPort),
                                 EventsWebSocketChannel::handshakeHeaders(), [](const QString&) {});
  int attempts = 0;
  QObject::connect(&channel, &EventsWebSocketChannel::opening, [&] { ++attempts; });
  EXPECT_THROW(testing_support::run(channel.connect()), std::runtime_error);  // no id yet
  // connect() without an id fails before an attempt is announced, so setup() has to come first.
  EXPECT_EQ(attempts, 0);

  channel.setup(u"1"_s);
  // This returns without an exception although nothing listens on the port: a refused connection
  // is not an error of connect() but the start of the retries.
  testing_support::run(channel.connect());
  // Timers still fire while it retries.
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);
  // Five ticks of 20 ms need about 100 ms of running event loop, so a retry that blocked the
  // thread would hold the tick count back.
  ASSERT_TRUE(testing_support::waitUntil([&] { return attempts >= 5 && ticks >= 5; }));

  testing_support::run(channel.dispose());
  // Read after dispose() has finished, so an attempt made just before that does not count against
  // it.
  const int after = attempts;
  testing_support::spin(300);
  EXPECT_EQ(attempts, after);
  EXPECT_TRUE(channel.isDisposed());
  // Disposing keeps the id, unlike the repository's destroy(), which clears it.
  EXPECT_EQ(channel.id(), u"1"_s);
}

}  // namespace
