// Hostile texts at the client's entry points of outside JSON, against the real
// local service: HTTP answers, event frames, the store file and the link
// socket (the service's own requests: service_holes_test.cpp). Each is refused
// with a clear error in bounded time, and the client keeps working afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <future>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "app/app_config.h"
#include "app/app_debug.h"
#include "app/app_logs.h"
#include "root/bootstrap.h"
#include "app/storage_checker.h"
#include "data_providers/employees_api_data_provider.h"
#include "data_providers/preferences_file.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "desktop/link_channel.h"
#include "hostile_shapes.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "repositories/events_repository.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testing_support::run;
using testing_support::waitUntil;

namespace {

using hostile::nested;
using hostile::report;
using hostile::Shape;
using hostile::shapes;
using hostile::wide;

class HostileInputs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new testing_support::TempHome();
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    appDebug().apply({{u"ZVX_DEBUG"_s, u"true"_s}});
    run(appLogs().ensureInitialized());
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override { service->reset(); }

  static QStringList logLines(const QString& needle) {
    appLogs().flush();
    QFile f(appLogs().logFilePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
      if (line.contains(needle)) out << line;
    return out;
  }

  // Sends a frame on the notify channel until `arrived` holds: when the channel is
  // between connections (a ping lost on a loaded machine), the service sends it to
  // no one, and it is sent again once the client is back.
  static bool sendUntil(const json& frame, const std::function<bool()>& arrived, int waitMs = 15000) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (!waitUntil([] { return service->control("GET", u"ws"_s).size() >= 1u; }, 30000)) return false;
      if (service->control("POST", u"ws/send"_s, frame)["sent"].get<int>() < 1) continue;
      if (waitUntil(arrived, waitMs)) return true;
    }
    return false;
  }

  static inline testing_support::TempHome* home = nullptr;
  static inline testing_support::LocalService* service = nullptr;
};

TEST_F(HostileInputs, HttpAnswersAreRefusedAsUnexpectedAndTheClientGoesOn) {
  const auto cases = shapes("\"a text where an object belongs\"");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string path = "/minicrm/hostile" + std::to_string(i);
    // The large answer is made by the service itself: a rule that size would only test the control interface.
    // It is 40 MB here: an HTTP answer may be as large as a big project's staff list.
    const bool big = cases[i].text.size() > (8u << 20);
    const std::string text = big ? std::string(1024, 'x') : cases[i].text;
    service->addRule({{"path", path},
                      {"bodyBase64", QByteArray::fromStdString(text).toBase64().toStdString()},
                      {"bodyRepeat", big ? 40 * 1024 : 1},
                      {"contentType", "application/json"}});
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ApiClient client;
    QElapsedTimer clock;
    clock.start();
    const ApiResponse r = run(client.post(service->url(QStringLiteral("/minicrm/hostile%1").arg(i)), json::object()));
    report("HTTP answer", cases[i].name, clock.elapsed());
    ASSERT_EQ(r.status, ApiResponseStatus::error);
    // Too many keys or bytes tell the user so; a malformed text stays an unexpected error.
    const bool tooLarge = cases[i].name == "150k keys" || cases[i].name == "16 MB";
    EXPECT_EQ(std::string(r.exception->kind()), tooLarge ? "AnswerTooLarge" : "UnexpectedError");
    EXPECT_LT(clock.elapsed(), 20000);
  }
  EXPECT_GE(logLines(u"JSON refused"_s).size(), 4);
  // A large answer within the limits is parsed (off the UI thread) and arrives whole, in order.
  json big = json::array();
  for (int i = 0; i < 40000; ++i) big.push_back({{"id", i}, {"name", "employee " + std::to_string(i)}});
  service->addRule({{"path", "/minicrm/big"}, {"json", big}});
  ApiClient client;
  const ApiResponse ok = run(client.get(service->url(u"/minicrm/big"_s)));
  ASSERT_EQ(ok.status, ApiResponseStatus::completed);
  EXPECT_EQ(ok.data, big);
}

// A large project's staff list is read whole; a list beyond the cap tells the user why, in their language.
TEST_F(HostileInputs, StaffListsOfTensOfThousandsAreReadAndBeyondTheCapTheUserIsTold) {
  json staff = json::object();
  for (int i = 0; i < 12000; ++i) {
    const std::string id = std::to_string(100000 + i);
    staff["staff_" + id] = {{"staffId", id}, {"status", i % 2 == 0}, {"fio", "Employee " + id},
                            {"email", id + "@demo.local"}, {"lumoId", nullptr}, {"extensionNumber", id},
                            {"directions", {{"main", json::array({{{"direction", id}, {"type", "sip"}}})},
                                            {"additional", json::array()}}},
                            {"departments", json::array({"11"})}};
  }
  // As the answer's bytes: the control interface reads its own requests with the default caps.
  const json answer = {{"jsonrpc", "2.0"}, {"id", "1"}, {"result", staff}};
  service->addRule({{"path", "/rpc/v3"}, {"rpcMethod", "getProjectStaffList"}, {"times", 1},
                    {"bodyBase64", QByteArray::fromStdString(answer.dump()).toBase64().toStdString()},
                    {"contentType", "application/json"}});
  EmployeesAPIDataProvider provider;
  const QList<Employee> read = run(provider.getEmployeesList(1001, u"101"_s, u"key"_s, 100007));
  ASSERT_EQ(read.size(), 12000);
  EXPECT_EQ(read.first().staffId, u"100007"_s);  // the signed-in employee first
  EXPECT_EQ(read.last().staffId, u"111999"_s);

  std::string wide = "{";
  for (int i = 0; i <= 100000; ++i) wide += (i ? ",\"s" : "\"s") + std::to_string(i) + "\":{}";
  wide += "}";
  service->addRule({{"path", "/rpc/v3"}, {"rpcMethod", "getProjectStaffList"}, {"times", 1},
                    {"bodyBase64", QByteArray::fromStdString(R"({"jsonrpc":"2.0","id":"1","result":)" + wide + "}")
                                       .toBase64().toStdString()},
                    {"contentType", "application/json"}});
  try {
    (void)run(provider.getEmployeesList(1001, u"101"_s, u"key"_s, 100007));
    ADD_FAILURE() << "a list beyond the cap was read";
  } catch (const ApiException& e) {
    EXPECT_STREQ(e.kind(), "AnswerTooLarge");
    EXPECT_EQ(e.message(), i18n::tr(AnswerTooLarge::key()));
    EXPECT_NE(e.message(), UnexpectedError().message());
  }
}

TEST_F(HostileInputs, EventFramesAreRefusedAndLaterFramesStillArrive) {
  QTemporaryDir dir;
  auto store = std::make_shared<PreferencesLocalStorage>(dir.path() + u"/preferences.json"_s);
  run(store->init());
  auto users = std::make_shared<UserDataProvider>(store);
  User u;
  u.id = 1001;
  users->setUser(u);
  EventsRepository events(users);
  QStringList heard;
  auto listener = std::make_shared<EventsListener>();
  listener->onLiveEvent = [&heard](const QString& id) { heard << id; };
  events.addListener(listener);
  run(events.connect());
  ASSERT_TRUE(waitUntil([] { return service->control("GET", u"ws"_s).size() == 1u; }));

  // A WebSocket text frame is always valid UTF-8; a lone surrogate escape is what a hostile server can send.
  auto cases = shapes(R"({"eventid": 5, "text": {"data": {"clientId": "c"}}})");
  cases[3].text = R"({"eventid":"live","text":{"data":{"clientId":"\ud800"}}})";
  // Under the frame limit, a wide object is refused by the parser's key count.
  cases.insert(cases.begin() + 2, Shape{"6000 keys", hostile::wide(6000)});
  const QString refusedBySocket = u"is refused; the connection is closed"_s;
  for (const Shape& c : cases) {
    SCOPED_TRACE(c.name);
    // Frames over a megabyte are refused by the socket, the rest by the parser; each refusal is logged.
    const QString needle = c.text.size() > (1u << 20) ? refusedBySocket : u"unreadable frame"_s;
    const qsizetype before = logLines(needle).size();
    const std::size_t openedBefore = service->control("GET", u"ws/opened"_s).size();
    QElapsedTimer clock;
    clock.start();
    // The 16 MB frame is made by the service itself: a request that size would only stall the test peer.
    const bool big = c.text.size() > (8u << 20);
    const json send = big ? json{{"channel", "notify"}, {"text", std::string(1024, 'x')}, {"repeat", 16 * 1024}}
                          : json{{"channel", "notify"}, {"text", c.text}};
    // A loaded machine may cost the channel its connection (an unanswered ping) while a frame is on
    // its way, or just before it is sent; the client then reconnects, and the frame is sent again on
    // the new connection.
    // A 16 MB frame takes a while to cross a loaded machine under the sanitizers.
    ASSERT_TRUE(sendUntil(send, [&] { return logLines(needle).size() > before; }, big ? 60000 : 15000));
    report("event frame", c.name, clock.elapsed());
    // A socket refusal reconnects: back on the channel before the next one.
    if (needle == refusedBySocket) {
      ASSERT_TRUE(waitUntil([&] { return service->control("GET", u"ws/opened"_s).size() > openedBefore; }, 30000));
    }
  }
  const json live = {{"channel", "notify"}, {"json", {{"eventid", "live"}, {"text", {{"data", {{"clientId", "c-ok"}}}}}}}};
  ASSERT_TRUE(sendUntil(live, [&] { return heard.contains(u"c-ok"_s); }));
  EXPECT_EQ(heard.count(u"c-ok"_s), heard.size()) << "only the good frame is heard: " << heard.join(u", "_s).toStdString();
  // A refused frame is logged by its start only.
  for (const QString& line : logLines(u"unreadable frame"_s)) EXPECT_LT(line.size(), 4096);
  run(events.destroy());
}

TEST_F(HostileInputs, StoreFilesAreMovedAsideAndTheNextStartIsClean) {
  const QString path = PreferencesFile::defaultPath();
  const QString folder = QFileInfo(path).absolutePath();
  QDir().mkpath(folder);
  auto cases = shapes(R"(["a", "list", "where", "an", "object", "belongs"])");
  // The file is an object of texts; the hostile shapes sit where an entry's text belongs.
  cases[3].text = "{\"app.settings\": \"\xff\xfe\"}";
  for (const Shape& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& f : QDir(folder).entryList({u"preferences.json*"_s}, QDir::Files)) QFile::remove(folder + u'/' + f);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.text.data(), qint64(c.text.size()));
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(run(StorageChecker::ensureInitialized(Bootstrap::storeProbe())));
    report("store file", c.name, clock.elapsed());
    const QStringList aside = QDir(folder).entryList({u"preferences.json.broken-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QFileInfo(folder + u'/' + aside.first()).size(), qint64(c.text.size())) << "kept whole";
    // The next start opens an empty store and works.
    EXPECT_TRUE(run(StorageChecker::ensureInitialized(Bootstrap::storeProbe())));
    PreferencesLocalStorage store(path);
    run(store.init());
    EXPECT_FALSE(store.get(u"settings"_s));
    store.set(u"settings"_s, {{"a", 1}});
    EXPECT_EQ(store.get(u"settings"_s), json({{"a", 1}}));
    store.waitForWrites();
  }
}

TEST_F(HostileInputs, HostileEntriesInAReadableStoreReadAsNothing) {
  QTemporaryDir dir;
  const QString path = dir.path() + u"/preferences.json"_s;
  json file = json::object();
  file["app.deep"] = nested(100000);
  file["app.wide"] = wide(150000);
  file["app.list"] = "[1, 2]";
  file["app.ok"] = R"({"kept": true})";
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(file.dump()));
  }
  PreferencesLocalStorage store(path);
  run(store.init());
  for (const char* key : {"deep", "wide", "list"}) EXPECT_FALSE(store.get(QString::fromLatin1(key))) << key;
  EXPECT_EQ(store.get(u"ok"_s), json({{"kept", true}}));
}

TEST_F(HostileInputs, LinkPayloadsAreCutOffAndTheChannelGoesOn) {
  QTemporaryDir dir;
  const QString name = dir.path() + u"/voxline-links"_s;
  desktop::LinkChannel channel(name);
  ASSERT_TRUE(channel.listen());
  QStringList links;
  channel.subscribe([&links](const QString& l) { links << l; });
  auto cases = shapes(std::string("tel:1\x01\x02", 7));
  cases[3].text = "tel:\xff\xfe";
  for (const Shape& c : cases) {
    SCOPED_TRACE(c.name);
    QElapsedTimer clock;
    clock.start();
    // A raw peer on a thread of its own: it writes the payload and a line end, then reads the answer.
    auto answer = std::async(std::launch::async, [name, text = c.text] {
      QLocalSocket s;
      s.connectToServer(name);
      if (!s.waitForConnected(3000)) return QByteArray("no connection");
      s.write(QByteArray::fromStdString(text) + '\n');
      s.waitForBytesWritten(3000);
      QByteArray got;
      while (s.state() == QLocalSocket::ConnectedState && s.waitForReadyRead(4000)) got += s.readAll();
      return got;
    });
    ASSERT_TRUE(waitUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    report("link payload", c.name, clock.elapsed());
    EXPECT_FALSE(answer.get().startsWith("ok")) << "taken";
  }
  testing_support::spin(50);
  EXPECT_TRUE(links.isEmpty());
  auto good = std::async(std::launch::async, [name] { return desktop::LinkChannel::forward(name, u"tel:101"_s); });
  ASSERT_TRUE(waitUntil([&] { return good.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
  EXPECT_TRUE(good.get());
  ASSERT_TRUE(waitUntil([&] { return links == QStringList{u"tel:101"_s}; }));
}

}  // namespace
