// The local service over real HTTPS and WebSockets: dispatch, control
// interface, fixtures, error-report intake, channels and its CA; the demo
// project's caller information, visitors, calls and messenger inbox.
#include <QCryptographicHash>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "local_service.h"
#include "test_support.h"

using json = nlohmann::ordered_json;
using testing_support::LocalService;

namespace {

// What is left of one HTTP exchange once its QNetworkReply is gone. A connection that ends without
// an HTTP answer leaves status at 0, so such tests read error as well.
struct Reply {
  int status = 0;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QByteArray body;
  // Parsing runs with exceptions off: a body that is not JSON gives a discarded value, which
  // equals no expected object, while looking up a key in it throws a type error.
  json bodyJson() const { return json::parse(body.toStdString(), nullptr, false); }
};

// Sends one request and runs a nested event loop until it has finished, so a test reads as
// straight code. Other sockets are served in that loop too, so frames can reach an open Channel
// during a call.
Reply send(LocalService& s, const QByteArray& method, const QString& path, const QByteArray& body = {},
           QList<QPair<QByteArray, QByteArray>> headers = {}) {
  // One manager serves the calls of every test and service instance, so a kept-alive connection
  // may be reused. Being static, it is built at the first call, when the Qt application object has
  // to exist already.
  static QNetworkAccessManager nam;
  QNetworkRequest req(QUrl(s.url(path)));
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  // The service's CA joins the default ones for this request alone. Certificate checks stay on,
  // and services with different CAs can be reached through the same manager.
  conf.addCaCertificates(QSslCertificate::fromPath(s.caFile()));
  req.setSslConfiguration(conf);
  req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  // The caller's headers are set after the JSON content type, so they can replace it; the
  // multipart upload further down relies on that.
  for (const auto& [k, v] : headers) req.setRawHeader(k, v);
  QNetworkReply* reply = nam.sendCustomRequest(req, method, body);
  QEventLoop loop;
  // Connected before the loop starts, so the end of the request cannot be missed.
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  // The attribute is missing when no HTTP answer came, and an invalid QVariant converts to 0.
  // readAll() takes the body out of the reply, so it is copied here before the reply is given up.
  Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(), reply->readAll()};
  reply->deleteLater();
  return r;
}

// Posts a JSON-RPC 2.0 envelope through send(). The id is a string, so an answer is expected to
// carry "1" and not the number 1. Method errors come with HTTP status 200, so callers must look at
// the body's "error" and not at the status alone.
Reply rpc(LocalService& s, const QString& path, const std::string& method, const json& params = json::object(),
          QList<QPair<QByteArray, QByteArray>> headers = {}, const std::string& id = "1") {
  json env = {{"id", id}, {"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
  return send(s, "POST", path, QByteArray::fromStdString(env.dump()), std::move(headers));
}

// A server-event channel of the service, with every frame it got.
struct Channel {
  // Starts the connection and returns at once; connected() waits for it. The frame handler
  // captures this, so the object has to stay where it was built.
  Channel(LocalService& s, const QString& path) {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificates(QSslCertificate::fromPath(s.caFile()));
    ws.setSslConfiguration(conf);
    // Frames are kept in the order of arrival and never removed, so an index marks a moment: a
    // test notes frames.size() before an action and passes it to next() to skip what came earlier.
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString& t) { frames.push_back(json::parse(t.toStdString())); });
    ws.open(QUrl(s.wsUrl(path)));
  }
  // Tells the client's side only. The service may list the channel a moment later, so tests that
  // push frames also wait until the control interface's "ws" list shows it.
  bool connected() { return testing_support::waitUntil([&] { return ws.state() == QAbstractSocket::ConnectedState; }); }
  // The first frame with that event id from `from` on, waited for.
  json next(const std::string& eventId, std::size_t from = 0) {
    // Stays null when the wait runs out, so a caller can tell a frame that never came with
    // is_null().
    json found;
    testing_support::waitUntil([&] {
      // Each poll scans again from the same index, because frames may have been added since the
      // last one. A frame without an event id counts as an empty id and is passed over.
      for (std::size_t i = from; i < frames.size(); ++i)
        if (frames[i].value("eventid", std::string()) == eventId) {
          found = frames[i];
          return true;
        }
      return false;
    });
    return found;
  }
  QWebSocket ws;
  std::vector<json> frames;
};

// One service instance is shared by the suite, and a reset before each test puts its state back,
// so the tests do not depend on their order. Tests about restarts, folders or certificates start
// instances of their own.
class LocalServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new LocalService(); }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  // Resetting before a test rather than after it also clears what a test that stopped halfway left
  // behind. Open channels are not closed by a reset; a test's sockets go with its local objects.
  void SetUp() override { service->reset(); }
  static LocalService* service;
};
LocalService* LocalServiceTest::service = nullptr;

// service.echo answers with its own params, so one call per role checks both the routing by path
// and the whole answer envelope.
TEST_F(LocalServiceTest, EveryRoleDispatchesJsonRpcAndAnswersMethodNotFound) {
  for (const char* role : {"backend", "v3", "reports", "analytics", "messenger", "platform"}) {
    SCOPED_TRACE(role);
    const QString path = QStringLiteral("/rpc/") + QString::fromLatin1(role);
    Reply ok = rpc(*service, path, "service.echo", {{"x", 1}});
    ASSERT_EQ(ok.status, 200);
    // ordered_json compares objects with their key order, so this also fixes the order jsonrpc,
    // id, result.
    EXPECT_EQ(ok.bodyJson(), (json{{"jsonrpc", "2.0"}, {"id", "1"}, {"result", {{"x", 1}}}}));
    Reply missing = rpc(*service, path, "noSuchMethod");
    // An unknown method is an error of the JSON-RPC layer: HTTP still says 200 and the code is in
    // the body.
    ASSERT_EQ(missing.status, 200);
    EXPECT_EQ(missing.bodyJson()["error"], (json{{"code", -32601}, {"message", "Method not found"}}));
  }
}

// Text that does not parse gives -32700. Text that parses but is no request gives -32600, be it an
// array or an object without "method".
TEST_F(LocalServiceTest, MalformedJsonRpcBodiesGetJsonRpcErrors) {
  EXPECT_EQ(send(*service, "POST", "/rpc/backend", "{oops").bodyJson()["error"]["code"], -32700);
  EXPECT_EQ(send(*service, "POST", "/rpc/backend", "[1,2]").bodyJson()["error"]["code"], -32600);
  EXPECT_EQ(send(*service, "POST", "/rpc/backend", R"({"id":"1","params":{}})").bodyJson()["error"]["code"], -32600);
}

// REST paths report errors through the HTTP status, unlike the RPC paths, which answer 200 with an
// error object.
TEST_F(LocalServiceTest, UnknownRestPathIs404) {
  Reply r = send(*service, "GET", "/minicrm/nothing-here");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.bodyJson()["message"], "Not found");
}

// A missing token and a wrong one get the same 403. The other tests go through service->control(),
// which therefore has to send the right token itself.
TEST_F(LocalServiceTest, ControlNeedsItsToken) {
  EXPECT_EQ(send(*service, "GET", "/_control/requests").status, 403);
  EXPECT_EQ(send(*service, "GET", "/_control/requests", {}, {{"x-control-token", "guess"}}).status, 403);
}

TEST_F(LocalServiceTest, RecordsWhatTheClientSent) {
  // Sent by hand rather than with rpc(), so that the recorded params and header can be compared
  // with a body written out in full.
  send(*service, "POST", "/rpc/v3", R"({"id":"1","jsonrpc":"2.0","method":"service.echo","params":{"a":[1]}})",
       {{"auth-key", "K1"}});
  send(*service, "GET", "/api/calls?auth-key=K2&limit=5");
  json rpcCalls = service->requests(QStringLiteral("/rpc/v3"), QStringLiteral("service.echo"));
  ASSERT_EQ(rpcCalls.size(), 1u);
  EXPECT_EQ(rpcCalls[0]["params"], (json{{"a", {1}}}));
  EXPECT_EQ(rpcCalls[0]["headers"]["auth-key"], "K1");
  // The query is recorded apart from the path, so the bare path finds a request that was sent with
  // parameters.
  json gets = service->requests(QStringLiteral("/api/calls"));
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0]["httpMethod"], "GET");
  // Query values are recorded as text: limit is "5", not the number 5.
  EXPECT_EQ(gets[0]["query"], (json{{"auth-key", "K2"}, {"limit", "5"}}));
}

// Rules are matched by path and, where given, by HTTP or RPC method. They replace the answer with
// a status, an RPC error, a raw body or a JSON value; requests that match none are answered
// normally.
TEST_F(LocalServiceTest, RulesInjectAnswersAndAreUsedUp) {
  // times counts the requests a rule may serve: the first echo below gets 503, the second the
  // normal 200.
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "service.echo"}, {"status", 503}, {"times", 1}});
  // Without times a rule stays until clearRules(), after which this method is unknown again and
  // answers -32601.
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "other"}, {"error", {{"message", "boom"}}}});
  // The trailing star covers longer paths such as /minicrm/clients/7. body is sent as it stands,
  // so a test can serve text that is not valid JSON.
  service->addRule({{"path", "/minicrm/*"}, {"httpMethod", "GET"}, {"body", "{not json"}});
  service->addRule({{"path", "/powerdialer/x"}, {"json", {1, 2}}, {"headers", {{"X-Extra", "yes"}}}});

  EXPECT_EQ(rpc(*service, "/rpc/backend", "service.echo").status, 503);
  EXPECT_EQ(rpc(*service, "/rpc/backend", "service.echo").status, 200) << "times: 1 is used up";
  EXPECT_EQ(rpc(*service, "/rpc/backend", "other").bodyJson()["error"], (json{{"message", "boom"}}));
  EXPECT_EQ(send(*service, "GET", "/minicrm/clients/7").body, "{not json");
  EXPECT_EQ(send(*service, "POST", "/minicrm/clients").status, 404) << "the rule is for GET only";
  EXPECT_EQ(send(*service, "GET", "/powerdialer/x").bodyJson(), (json{1, 2}));

  service->clearRules();
  EXPECT_EQ(rpc(*service, "/rpc/backend", "other").bodyJson()["error"]["code"], -32601);

  // Malformed rules are refused when added, never met while serving.
  for (const json& bad : {json{{"delayMs", "soon"}}, json{{"status", 42}}, json{{"headers", {{"X", 1}}}}, json{1, 2},
                          json{{"times", 0}}, json{{"path", 5}}})
    EXPECT_THROW(service->addRule(bad), std::runtime_error) << bad.dump();
  // A normal answer after the refusals shows that no refused rule was kept.
  EXPECT_EQ(rpc(*service, "/rpc/backend", "service.echo").status, 200);
}

TEST_F(LocalServiceTest, DropClosesWithoutAnswerAndDelayHoldsTheAnswer) {
  // Without "times": the HTTP client may resend once on a fresh connection.
  const int drop = service->addRule({{"path", "/rpc/reports"}, {"drop", true}});
  // The connection closes with no HTTP answer at all, so the status stays 0 and the network error
  // is what identifies the case.
  Reply dropped = rpc(*service, "/rpc/reports", "service.echo");
  EXPECT_EQ(dropped.status, 0);
  EXPECT_EQ(dropped.error, QNetworkReply::RemoteHostClosedError);
  // A request is recorded even though it is dropped. The count has a lower bound only, because a
  // resend is recorded as well.
  EXPECT_GE(service->requests(QStringLiteral("/rpc/reports")).size(), 1u);
  // The drop rule has no times and covers the path used next, so it must go before the delay can
  // be measured.
  service->clearRules();
  (void)drop;

  // This rule holds the answer back for 400 ms and names no answer of its own, so the echo's
  // result has to come through unchanged.
  service->addRule({{"path", "/rpc/reports"}, {"delayMs", 400}, {"times", 1}});
  QElapsedTimer t;
  // Started before the request is sent, so the measured time includes the whole delay. Only the
  // lower bound is checked, since a loaded machine may take longer.
  t.start();
  Reply late = rpc(*service, "/rpc/reports", "service.echo", {{"k", "v"}});
  EXPECT_GE(t.elapsed(), 400);
  EXPECT_EQ(late.bodyJson()["result"], (json{{"k", "v"}})) << "a delay alone still answers normally";
}

// A folder with a single project.json is enough as a fixture set. The rule added before the reset
// would turn the echo into a 500 if it survived.
TEST_F(LocalServiceTest, ResetReloadsFixturesFromAFolder) {
  QTemporaryDir dir;
  QFile f(dir.path() + QStringLiteral("/project.json"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"projectId": 7})");
  // Closing writes the buffered text out, so the service reads a complete file at the reset.
  f.close();
  service->addRule({{"path", "/rpc/backend"}, {"status", 500}});
  // Goes through control() and not reset() in order to read the answer, which names the folder in
  // use.
  const json answer = service->control("POST", QStringLiteral("reset"), {{"fixtures", dir.path().toStdString()}});
  EXPECT_EQ(answer["fixtures"], dir.path().toStdString());
  EXPECT_EQ(rpc(*service, "/rpc/backend", "service.echo").status, 200) << "reset drops the rules";
  // The one request left is the echo of the line above, sent after the reset.
  EXPECT_TRUE(service->requests().size() == 1u) << "reset forgets earlier requests";

  // The folder still holds the valid project.json, so this shows that one broken file is enough to
  // refuse the whole set.
  QFile bad(dir.path() + QStringLiteral("/broken.json"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("{");
  bad.close();
  EXPECT_THROW(service->reset(dir.path()), std::runtime_error) << "a malformed fixture is refused";
  // The shared service goes back to the demo fixtures, which the tests after this one read.
  service->reset(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo"));
}

// The project comes from the path, so /api/1/store/ is recorded as the text "1", and the answer's
// id repeats the report's event_id. Another path under the same project is a 404.
TEST_F(LocalServiceTest, AcceptsAndRecordsErrorReports) {
  Reply r = send(*service, "POST", "/api/1/store/", R"({"event_id":"e1","level":"error"})",
                 {{"X-Voxline-Auth", "key=localkey"}});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.bodyJson()["id"], "e1");
  const json reports = service->control("GET", QStringLiteral("error-reports"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["project"], "1");
  EXPECT_EQ(reports[0]["event"]["level"], "error");
  EXPECT_EQ(send(*service, "POST", "/api/1/elsewhere/", "{}").status, 404);
}

// Uses a bare QWebSocket instead of Channel, because it compares the frame's exact text and
// watches the disconnect.
TEST_F(LocalServiceTest, ChannelsCarryFramesBothWaysAndCanBeDropped) {
  QWebSocket ws;
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.addCaCertificates(QSslCertificate::fromPath(service->caFile()));
  ws.setSslConfiguration(conf);
  QStringList received;
  bool closed = false;
  QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& t) { received << t; });
  // Connected before the socket opens, so a close at any later point is noticed.
  QObject::connect(&ws, &QWebSocket::disconnected, [&] { closed = true; });
  ws.open(QUrl(service->wsUrl(QStringLiteral("/ws/notify?project=1001"))));
  ASSERT_TRUE(testing_support::waitUntil([&] { return ws.state() == QAbstractSocket::ConnectedState; }));
  // The client can be connected before the service lists the channel. A frame pushed in between
  // might reach nobody, so the test waits for the service's side too.
  ASSERT_TRUE(testing_support::waitUntil([&] { return service->control("GET", QStringLiteral("ws")).size() == 1u; }));
  EXPECT_EQ(service->control("GET", QStringLiteral("ws"))[0]["query"], "project=1001");

  // A channel is addressed by the last part of its path. Only /ws/notify is open here, so a frame
  // for "chat" is sent to 0 sockets and the next one, for "notify", to 1.
  EXPECT_EQ(service->control("POST", QStringLiteral("ws/send"), {{"channel", "chat"}, {"text", "x"}})["sent"], 0);
  EXPECT_EQ(service->control("POST", QStringLiteral("ws/send"), {{"channel", "notify"}, {"json", {{"eventid", "e"}}}})["sent"], 1);
  ASSERT_TRUE(testing_support::waitUntil([&] { return !received.isEmpty(); }));
  // A "json" payload goes out as compact text without blanks, so the comparison is character by
  // character.
  EXPECT_EQ(received[0], QStringLiteral(R"({"eventid":"e"})"));

  ws.sendTextMessage(QStringLiteral("ping"));
  ASSERT_TRUE(testing_support::waitUntil([&] { return service->control("GET", QStringLiteral("ws/received")).size() == 1u; }));

  EXPECT_EQ(service->control("POST", QStringLiteral("ws/drop"), {{"channel", "notify"}})["dropped"], 1);
  EXPECT_TRUE(testing_support::waitUntil([&] { return closed; }));
}

// --- The demo project's caller information, visitors and calls ---

json demoFixture(const char* name) {
  // Read from the source folder, so that expectations taken from a fixture follow its data when it
  // changes.
  QFile f(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/") + QString::fromLatin1(name) + QStringLiteral(".json"));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no fixture");
  return json::parse(f.readAll().toStdString());
}

// Gives the hash as lower-case hex text. The sign-in digest needs exactly this form, since its
// second hash runs over the hex text of the first and not over the raw bytes.
std::string hexHash(const QByteArray& b, QCryptographicHash::Algorithm a) { return QCryptographicHash::hash(b, a).toHex().toStdString(); }

const QList<QPair<QByteArray, QByteArray>> kAnalyticsKey = {{"apikey", "local-kong-1001"}};

// Returns the whole envelope and not just "result", because callers tell data from "no data" and
// failures by the error code.
json insight(LocalService& s, const std::string& clientId) {
  return rpc(s, "/rpc/analytics", "getZvxVantixData",
             {{"projectId", "1001"}, {"clientId", clientId}, {"periodInDays", "7"}, {"allSessionsLimit", "10"}, {"allSessionsOffset", 0}},
             kAnalyticsKey, "999")
      .bodyJson();
}

// The visitors now on the site as an object keyed by visitor, or an empty array when there are
// none. size() works on both forms.
json onSite(LocalService& s) { return rpc(s, "/rpc/platform", "getRealtimeUsers", {{"projectId", 1001}}).bodyJson()["result"]; }

// Asks for the last seven days of one extension's calls, newest first; tests rely on that order
// when they read element 0. The key goes into the query here, not into a header.
json callsList(LocalService& s, const char* key = "local-kong-1001", const char* extension = "101") {
  const QString from = QDate::currentDate().addDays(-7).toString(QStringLiteral("yyyy-MM-dd"));
  return send(s, "GET",
              QStringLiteral("/api/calls/list?from=%1&filters=employee_number=%2&auth-key=%3&fields=client_id,calldate,caller,dst,"
                             "disposition,billsec,call_type,client_name,zvotl_contact_id&limit=1000&order=calldate desc")
                  .arg(from, QString::fromLatin1(extension), QString::fromLatin1(key)))
      .bodyJson();
}

json missedToday(LocalService& s) {
  // Local midnight. The range is closed and ends 86399 seconds later, at 23:59:59 on a day of 24
  // hours, so it stops one second before the next day.
  const qint64 start = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
  return rpc(s, "/rpc/reports", "getDataForMissedCallsForZVX",
             {{"projectId", 1001}, {"userId", 501}, {"date", {start, start + 86399}},
              {"orderBy", {{"column", "calldate"}, {"direction", "DESC"}}}, {"limit", {0, 1000}}},
             kAnalyticsKey)
      .bodyJson()["result"];
}

TEST_F(LocalServiceTest, EachDemoUserHasHisOwnProjectAccountAndTarasHasTheCrmIntegration) {
  auto account = [&](const char* login, const char* password) {
    const std::string ts = "1700000000";
    // The digest is SHA-256 over the hex MD5 of the password followed by the timestamp's digits.
    // The same timestamp goes along in the request, so both sides can compute it.
    const std::string digest = hexHash(QByteArray::fromStdString(hexHash(password, QCryptographicHash::Md5) + ts), QCryptographicHash::Sha256);
    const json accounts = rpc(*service, "/rpc/backend", "zvxApplicationGetSips",
                              {{"timestamp", ts}, {"loginType", "credentials"}, {"data", {{"login", login}, {"password", digest}}}})
                              .bodyJson()["result"];
    // A login may have accounts in several projects, so the one of project 1001 is picked. The
    // lambda returns null when there is none.
    for (const json& a : accounts)
      if (a["id"] == 1001) return a;
    return json();
  };
  const json olena = account("olena@demo.local", "olena-demo-pw");
  const json taras = account("taras@demo.local", "taras-demo-pw");
  EXPECT_EQ(olena["lumoId"], "lumo-501");
  EXPECT_EQ(olena["crmIntegrationExists"], false);
  EXPECT_EQ(taras["lumoId"], "lumo-502");
  EXPECT_EQ(taras["extensionNumber"], "102");
  EXPECT_EQ(taras["crmIntegrationExists"], true);
  EXPECT_EQ(taras["sipForZvx"], (json{"102", "103"}));

  // Taras's own keys work on the project: staff, calls and the mini-CRM.
  EXPECT_FALSE(rpc(*service, "/rpc/v3", "getProjectStaffList", {{"projectId", 1001}, {"sip", "102"}}, {{"auth-key", "local-kong-1001-taras"}})
                   .bodyJson()["result"]
                   .empty());
  EXPECT_TRUE(callsList(*service, "local-kong-1001-taras", "102").is_array());
  // The mini-CRM has a sign-in of its own: a user id and API token are exchanged for the bearer
  // token used in the two requests below.
  const Reply login = send(*service, "POST", "/minicrm/login", R"({"id": "502", "apitoken": "local-minicrm-token-taras"})");
  ASSERT_EQ(login.status, 200) << login.body.toStdString();
  const QByteArray bearer = "Bearer " + QByteArray::fromStdString(login.bodyJson()["token"].get<std::string>());
  EXPECT_EQ(send(*service, "GET", "/minicrm/contacts?itemsPerPage=5&page=1", {}, {{"authorization", bearer}, {"x-project-id", "1001"}}).status, 200);
  // The token is the one that has just worked for project 1001, so the 403 comes from the project
  // header alone.
  EXPECT_EQ(send(*service, "GET", "/minicrm/contacts?itemsPerPage=5&page=1", {}, {{"authorization", bearer}, {"x-project-id", "1002"}}).status, 403);

  // The CRM integration's caller lookup: by number, lead id or contact id; links, organisations and the odd cases.
  const json records = demoFixture("crm")["records"];
  // Gives the first fixture record whose data satisfies the predicate, or null. Finding records by
  // a property keeps the test free of their position in the file.
  auto recordWhere = [&](auto pred) {
    for (const json& r : records)
      if (pred(r["data"])) return r;
    return json();
  };
  // rfind(prefix, 0) == 0 means "starts with": the search may match at position 0 only.
  const json unsafe = recordWhere([](const json& d) { return d["contact"].get<std::string>().rfind("javascript:", 0) == 0; });
  const json blanks = recordWhere([](const json& d) { return d["firstName"].get<std::string>().rfind("  ", 0) == 0; });
  // Both records are used to build the table below, so the test must stop here if one of them was
  // not found.
  ASSERT_FALSE(unsafe.is_null());
  ASSERT_FALSE(blanks.is_null());
  // One way to ask for a caller. callerId is null when the lead or contact id does the asking, and
  // expect holds just the keys to compare, not the whole answer.
  struct Lookup {
    const char* what;
    json callerId;
    std::string leadId, contactId;
    json expect;  // keys the answer must carry
  };
  const std::vector<Lookup> lookups = {
      {"by number", "380973759477", "", "", {{"id", 5001}, {"lead", "https://crm.demo.local/leads/7001"}, {"deal", "https://crm.demo.local/deals/9001"},
                                             {"contact", "https://crm.demo.local/contacts/5001"}, {"crmDataIsPresent", true}}},
      {"by lead id", nullptr, "7001", "", {{"id", 5001}}},
      {"by contact id", nullptr, "", "crm-5009", {{"id", 5009}, {"deal", nullptr}}},
      {"unsafe links, as the CRM wrote them", unsafe["numbers"][0], "", "",
       {{"contact", "javascript:alert(1)"}, {"deal", "file:///etc/passwd"}}},
      {"stray blanks", blanks["numbers"][0], "", "", {{"firstName", blanks["data"]["firstName"]}, {"lastName", blanks["data"]["lastName"]}}},
      {"unknown", "380000000001", "", "", {{"integrationIsActive", true}, {"crmDataIsPresent", false}}},
      {"a SIP name", "taras.demo", "", "", {{"crmDataIsPresent", false}}},
  };
  for (const Lookup& l : lookups) {
    const json answer = rpc(*service, "/rpc/platform", "getCallerDataFromCRM",
                            {{"projectId", "1001"}, {"callerId", l.callerId}, {"leadId", l.leadId}, {"contactId", l.contactId}})
                            .bodyJson()["result"];
    // A key missing from the answer reads as null, so an expected null, such as the deal of
    // contact 5009, passes whether the key is null or absent.
    for (auto& [k, v] : l.expect.items()) EXPECT_EQ(answer.value(k, json()), v) << l.what << ": " << k;
  }
  EXPECT_GE(blanks["data"]["organizations"].size(), 3u);
}

TEST_F(LocalServiceTest, CrmDataEventsCarryTheNumberAsWrittenWithItsRecord) {
  Channel notify(*service, QStringLiteral("/ws/notify?project=1001"));
  ASSERT_TRUE(notify.connected());
  ASSERT_TRUE(testing_support::waitUntil([&] { return service->control("GET", QStringLiteral("ws")).size() == 1u; }));
  // One crmData event. A null data means that the request carries no data at all, so the fields
  // have to come from the record found by the number.
  struct Push {
    std::string caller;
    json data;
    json expect;
  };
  // Three spellings of one number lead to the same record. Sent data wins field by field: an empty
  // deal stays empty, while the lead not sent is filled in from the record. The SIP name is
  // expected to carry the data it was sent with.
  const std::vector<Push> pushes = {
      {"+380 97 375 94 77", nullptr, {{"firstName", "Олена"}, {"lead", "https://crm.demo.local/leads/7001"}}},
      {"+380973759477", nullptr, {{"id", 5001}}},
      {"380973759477", {{"firstName", "Olena"}, {"deal", ""}}, {{"firstName", "Olena"}, {"deal", ""}, {"lead", "https://crm.demo.local/leads/7001"}}},
      {"taras.demo", {{"firstName", "Taras"}}, {{"firstName", "Taras"}}},
  };
  for (const Push& p : pushes) {
    // Every push has the same event id, so the position before it keeps next() from returning the
    // frame of the previous one.
    const std::size_t before = notify.frames.size();
    json body = {{"event", "crmData"}, {"caller", p.caller}};
    if (!p.data.is_null()) body["data"] = p.data;
    EXPECT_EQ(service->control("POST", QStringLiteral("contacts/event"), body)["sent"], 1);
    const json frame = notify.next("crmData", before);
    ASSERT_FALSE(frame.is_null()) << p.caller;
    // The caller comes back as it was sent, with its plus and blanks, although the lookup matched
    // the number without them.
    EXPECT_EQ(frame["text"]["caller"], p.caller);
    for (auto& [k, v] : p.expect.items()) EXPECT_EQ(frame["text"].value(k, json()), v) << p.caller << ": " << k;
  }
}

TEST_F(LocalServiceTest, VisitorInsightCoversTheVisitorsOnSiteClientsAndCalls) {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // The visitors on the site now: several days of sessions, the newest still going on.
  const json visitors = onSite(*service);
  ASSERT_EQ(visitors.size(), 5u);
  for (auto& [key, v] : visitors.items()) {
    const json r = insight(*service, v["client_id"].get<std::string>())["result"];
    ASSERT_TRUE(r.is_object()) << key;
    ASSERT_GE(r["allSessions"].size(), 2u) << key;
    // newest starts at 0 and oldest at the present moment, so the first session moves each of them
    // to its own date.
    qint64 newest = 0, oldest = now;
    for (const json& session : r["allSessions"]) {
      newest = std::max(newest, session["summarySession"]["dateOfSession"].get<qint64>());
      oldest = std::min(oldest, session["summarySession"]["dateOfSession"].get<qint64>());
    }
    // 43200 seconds are twelve hours, the spread that the oldest and newest sessions have to
    // exceed.
    EXPECT_GT(newest - oldest, 43200) << key << ": sessions over several days";
    // The newest session may have begun at most five minutes ago.
    EXPECT_LE(now - newest, 300) << key << ": on the site now";
    EXPECT_FALSE(r["topPageviews"].empty()) << key;
  }

  // Every demo client with a visitor id: data, "no data" (32404) or a failure.
  std::map<std::string, int> outcomes;
  // mostPages keeps the longest page list of a single visitor, and withCalls counts call entries
  // over every client.
  std::size_t mostPages = 0, withCalls = 0;
  const json clients = demoFixture("minicrm")["clients"];
  for (const json& c : clients) {
    // Clients who never had a visitor id carry no string here and are left out of the counts.
    if (!c["googleClientId"].is_string()) continue;
    const json answer = insight(*service, c["googleClientId"].get<std::string>());
    if (answer.contains("result")) {
      ++outcomes["data"];
      mostPages = std::max(mostPages, answer["result"]["topPageviews"].size());
      // The condition is a bool, so each entry adds 1 when it is a call with an id and 0
      // otherwise.
      for (const json& session : answer["result"]["allSessions"])
        for (const json& e : session["sessionData"]) withCalls += e["type"] == "call" && e.contains("callId");
    } else {
      // The key joins code and message, as in "32404 No data for the visitor", so the counts below
      // check the wording too.
      ++outcomes[std::to_string(answer["error"]["code"].get<int>()) + " " + answer["error"]["message"].get<std::string>()];
    }
  }
  EXPECT_GE(outcomes["data"], 20);
  EXPECT_EQ(outcomes["32404 No data for the visitor"], 3);
  EXPECT_EQ(outcomes["-32000 Visitor analytics are unavailable"], 1);
  EXPECT_GT(mostPages, 5u) << "more pages than the panel's top five";
  EXPECT_GT(withCalls, 10u);
  EXPECT_EQ(insight(*service, "GA1.2.nobody")["error"]["code"], 32404);

  // The calls of the week name visitors that have data.
  std::set<std::string> callVisitors;
  // Calls without a visitor have an empty id and skip the lookup. The set counts a visitor once,
  // however many calls he made.
  for (const json& c : callsList(*service))
    if (!c["client_id"].get<std::string>().empty() && insight(*service, c["client_id"].get<std::string>())["result"].is_object()) callVisitors.insert(c["client_id"].get<std::string>());
  EXPECT_GE(callVisitors.size(), 10u);
}

TEST_F(LocalServiceTest, VisitorsComeAndGoThroughTheControlInterface) {
  Channel notify(*service, QStringLiteral("/ws/notify?project=1001"));
  ASSERT_TRUE(notify.connected());
  ASSERT_TRUE(testing_support::waitUntil([&] { return service->control("GET", QStringLiteral("ws")).size() == 1u; }));

  // The contact id fills in name, number and visitor id from the demo contact, while the page
  // given here is taken as sent.
  const json arrived = service->control("POST", QStringLiteral("visitors/arrive"), {{"contactId", 1}, {"current_page", "https://demo.local/signup"}});
  // The demo data has visitors 1 to 5, so the generated key goes on with 6.
  EXPECT_EQ(arrived["key"], "visitor_6");
  EXPECT_EQ(notify.next("live")["text"]["data"]["clientId"], "GA1.2.1000001.1700000001");
  json now = onSite(*service);
  ASSERT_EQ(now.size(), 6u);
  const json row = now["visitor_6"];
  EXPECT_EQ(row["fio"], "Олена Коваленко");
  EXPECT_EQ(row["userfield"], "+380 97 375 94 77");
  EXPECT_EQ(row["current_page"], "https://demo.local/signup");
  EXPECT_EQ(row["zvotlContactId"], 1);
  // calldate is a text with the seconds since 1970. Five seconds of difference leave room for the
  // time between the arrival and this check.
  EXPECT_LE(std::abs(std::stoll(row["calldate"].get<std::string>()) - QDateTime::currentSecsSinceEpoch()), 5);
  // arrivedAt must not show up in the answer that the client reads.
  EXPECT_FALSE(row.contains("arrivedAt"));

  // A visitor without a contact, under a key chosen by the caller. He has no name, so fio is null
  // below.
  service->control("POST", QStringLiteral("visitors/arrive"),
                   {{"key", "walk-in"}, {"userfield", "+44 7000 000000"}, {"client_id", "GA1.2.walk-in"}, {"session_duration", 30}, {"live", false}});
  EXPECT_EQ(onSite(*service)["walk-in"]["fio"], nullptr);
  // A visitor can be removed by his key, as here, or by client_id, as in the next line; the answer
  // counts how many left.
  EXPECT_EQ(service->control("POST", QStringLiteral("visitors/leave"), {{"key", "visitor_1"}})["left"], 1);
  EXPECT_EQ(service->control("POST", QStringLiteral("visitors/leave"), {{"client_id", "GA1.2.walk-in"}})["left"], 1);
  now = onSite(*service);
  // Five demo visitors and two arrivals make seven, and two have left.
  EXPECT_EQ(now.size(), 5u);
  EXPECT_FALSE(now.contains("visitor_1"));
  EXPECT_THROW(service->control("POST", QStringLiteral("visitors/arrive"), {{"contactId", 9999}}), std::runtime_error);

  service->control("POST", QStringLiteral("visitors/clear"));
  EXPECT_EQ(onSite(*service), json::array()) << "nobody: the empty answer";
  service->reset();
  EXPECT_EQ(onSite(*service).size(), 5u);
}

TEST_F(LocalServiceTest, TheCallWeekHasEveryKindAndOutcomeAndFinishedCallsJoinIt) {
  const json week = callsList(*service);
  // Kind and outcome are joined to one text, such as "in/BUSY", so the set shows which
  // combinations occur at all.
  std::set<std::string> seen;
  for (const json& c : week) seen.insert(c["call_type"].get<std::string>() + "/" + c["disposition"].get<std::string>());
  for (const char* k : {"in/ANSWERED", "in/NO ANSWER", "in/BUSY", "out/ANSWERED", "out/NO ANSWER", "out/BUSY", "transitin/NO ANSWER",
                        "transitout/ANSWERED", "callback/ANSWERED"})
    EXPECT_TRUE(seen.count(k)) << k;
  // Just after midnight the newest demo calls belong to yesterday: at 00:10, one that is 19
  // minutes old dates from 23:51. The check is left out until 00:25.
  if (QTime::currentTime() >= QTime(0, 25)) {  // the newest demo calls are 3 to 19 minutes old
    std::set<std::string> missed;
    for (const json& c : missedToday(*service)) missed.insert(c["call_type"].get<std::string>() + "/" + c["disposition"].get<std::string>());
    EXPECT_TRUE(missed.count("in/NO ANSWER") && missed.count("in/BUSY") && missed.count("transitin/NO ANSWER"));
  }

  const json added = service->control("POST", QStringLiteral("calls/add"),
                                      {{"call_type", "in"}, {"number", "+380 97 375 94 77"}, {"disposition", "NO ANSWER"}, {"client_id", "GA1.2.1000001.1700000001"}});
  // No extension was given, so the call goes to 101, the one callsList() asks for by default.
  EXPECT_EQ(added["call"]["dst"], "101");
  // The added call is the newest, and the list is sorted by date downwards, so it comes first.
  const json first = callsList(*service)[0];
  EXPECT_EQ(first["caller"], "+380 97 375 94 77");
  // The request carried neither a name nor a contact id; both were filled in from the known
  // client.
  EXPECT_EQ(first["client_name"], "Олена Коваленко");
  EXPECT_EQ(first["zvotl_contact_id"], 1);
  EXPECT_EQ(missedToday(*service)[0]["client"], "+380 97 375 94 77");
  service->control("POST", QStringLiteral("calls/add"), {{"call_type", "out"}, {"number", "+44 20 7946 0000"}, {"billsec", 61}, {"client_name", "A very long client name that does not fit"}});
  // For an outgoing call the number given is the one dialled, so it appears as dst and not as
  // caller.
  EXPECT_EQ(callsList(*service)[0]["dst"], "+44 20 7946 0000");
  EXPECT_THROW(service->control("POST", QStringLiteral("calls/add"), {{"call_type", "sideways"}}), std::runtime_error);

  service->control("POST", QStringLiteral("calls/clear"));
  EXPECT_EQ(callsList(*service), json::array());
  EXPECT_EQ(missedToday(*service), json::array());
}

// --- The demo messenger inbox ---

json lumo(LocalService& s, const std::string& method, const json& params) { return rpc(s, "/rpc/messenger", method, params).bodyJson(); }

// Returns just the ids of the manager's open dialogs, so that a test can ask with contains() who
// holds a dialog.
json openedBy(LocalService& s, const char* manager) {
  json ids = json::array();
  const json dialogs = lumo(s, "getOpenedDialogsByManager", {{"managerId", manager}})["result"];
  for (const json& d : dialogs) ids.push_back(d["id"]);
  return ids;
}

// A null message id asks for the page at the end of the history, up to 25 messages. The newest
// comes first, so element 0 is the last message written.
json newestPage(LocalService& s, const std::string& dialogId) {
  return lumo(s, "getClientHistoryMessages", {{"dialogId", dialogId}, {"messageId", nullptr}, {"limit", 25}})["result"]["messages"];
}

bool contains(const json& list, const json& value) { return std::find(list.begin(), list.end(), value) != list.end(); }

TEST_F(LocalServiceTest, DialogsWaitAreTakenTransferredAndClosedAsAsked) {
  Channel chat(*service, QStringLiteral("/ws/chat?manager=lumo-501"));
  ASSERT_TRUE(chat.connected());
  ASSERT_TRUE(testing_support::waitUntil([&] { return service->control("GET", QStringLiteral("ws")).size() == 1u; }));

  // A customer writes: the dialog waits for a manager with the customer's first message.
  service->control("POST", QStringLiteral("messenger/event"),
                   {{"kind", "new_dialog"}, {"dialogId", "w-cust"}, {"userName", "customer_77"}, {"integrationName", "viber"}, {"text", "Is my order ready?"}});
  EXPECT_FALSE(chat.next("new_dialog_lumo").is_null());
  // Three demo dialogs were waiting and the new one makes four. One is then taken by lumo-502 and
  // one assigned to lumo-501, which leaves the two checked below.
  EXPECT_EQ(lumo(*service, "getDialogsWithOutManager", {{"managerId", "lumo-501"}})["result"], 4);
  // Another manager takes it; then Olena takes the next one herself.
  EXPECT_EQ(service->control("POST", QStringLiteral("messenger/event"), {{"kind", "taken"}, {"managerId", "lumo-502"}, {"dialogId", "w-cust"}})["dialogId"], "w-cust");
  EXPECT_EQ(chat.next("dialog_taken_lumo")["text"]["dialog_id"], "w-cust");
  EXPECT_TRUE(contains(openedBy(*service, "lumo-502"), "w-cust"));
  EXPECT_EQ(newestPage(*service, "w-cust")[0]["text"], "Is my order ready?");
  // The caller does not choose: the service hands out a waiting dialog and names it in the answer.
  EXPECT_EQ(lumo(*service, "assignFreeDialogToManager", {{"managerId", "lumo-501"}})["result"]["dialogId"], "w-2001");
  EXPECT_EQ(lumo(*service, "getDialogsWithOutManager", {{"managerId", "lumo-501"}})["result"], 2);

  // Transfers: refused, answered false, then done (recorded, and both lists follow).
  struct Transfer {
    // One attempt to hand over d-1004. moved says where the dialog must be afterwards, and both
    // managers' lists are checked against it.
    const char* what;
    json options;
    std::string from, to;
    json result;        // the answer's "result", or null
    std::string error;  // the answer's error message
    bool moved;
  };
  // The row that succeeds stands last, because the rows before it expect the dialog still with
  // lumo-501. An option stays in force until it is changed, so that row has to set transferAnswer
  // back to true.
  const std::vector<Transfer> transfers = {
      {"to nobody", json::object(), "lumo-501", "lumo-777", nullptr, "Manager not found", false},
      {"from a manager who has it not", json::object(), "lumo-502", "lumo-501", nullptr, "Manager not found", false},
      {"answered false", {{"transferAnswer", false}}, "lumo-501", "lumo-502", false, "", false},
      {"done", {{"transferAnswer", true}}, "lumo-501", "lumo-502", true, "", true},
  };
  for (const Transfer& t : transfers) {
    service->control("POST", QStringLiteral("messenger/options"), t.options);
    // A dialog_taken_lumo frame for w-cust has come already, so the search for this transfer's
    // event starts behind it.
    const std::size_t before = chat.frames.size();
    const json answer = lumo(*service, "transferDialog",
                             {{"projectId", "1001"}, {"dialogId", "d-1004"}, {"fromManagerId", t.from}, {"toManagerId", t.to}, {"message", "Over to you, Taras"}});
    // An answer with an error has no "result" and reads as null, which is what the refused rows
    // expect.
    EXPECT_EQ(answer.value("result", json()), t.result) << t.what;
    EXPECT_EQ(answer.contains("error") ? answer["error"]["message"].get<std::string>() : "", t.error) << t.what;
    EXPECT_EQ(contains(openedBy(*service, "lumo-502"), "d-1004"), t.moved) << t.what;
    EXPECT_EQ(contains(openedBy(*service, "lumo-501"), "d-1004"), !t.moved) << t.what;
    if (t.moved) {
      EXPECT_EQ(chat.next("dialog_taken_lumo", before)["text"]["dialog_id"], "d-1004");
    }
  }
  const json state = service->control("GET", QStringLiteral("messenger/state"));
  // Refused transfers and the one answered false leave no record; just the completed one is
  // listed.
  ASSERT_EQ(state["transfers"].size(), 1u);
  EXPECT_EQ(state["transfers"][0], (json{{"dialogId", "d-1004"}, {"fromManagerId", "lumo-501"}, {"toManagerId", "lumo-502"}, {"message", "Over to you, Taras"}}));

  // Close: answered false on request (nothing changes), then true.
  service->control("POST", QStringLiteral("messenger/options"), {{"closeAnswer", false}});
  EXPECT_EQ(lumo(*service, "closeDialog", {{"managerId", "lumo-501"}, {"dialogId", "d-1001"}})["result"], false);
  EXPECT_TRUE(contains(openedBy(*service, "lumo-501"), "d-1001"));
  service->control("POST", QStringLiteral("messenger/options"), {{"closeAnswer", true}});
  EXPECT_EQ(lumo(*service, "closeDialog", {{"managerId", "lumo-501"}, {"dialogId", "d-1001"}})["result"], true);
  EXPECT_EQ(chat.next("dialog_closed_lumo")["text"]["dialog_id"], "d-1001");
  EXPECT_FALSE(contains(openedBy(*service, "lumo-501"), "d-1001"));
  // The outer braces make a list with one object in it: the close that was answered false is not
  // recorded.
  EXPECT_EQ(service->control("GET", QStringLiteral("messenger/state"))["closes"], (json{{{"dialogId", "d-1001"}, {"managerId", "lumo-501"}}}));
  EXPECT_THROW(service->control("POST", QStringLiteral("messenger/options"), {{"echo", "sometimes"}}), std::runtime_error);
}

TEST_F(LocalServiceTest, SmsIntegrationsSendersEchoesAndIncomingSms) {
  Channel chat(*service, QStringLiteral("/ws/chat?manager=lumo-501"));
  ASSERT_TRUE(chat.connected());
  ASSERT_TRUE(testing_support::waitUntil([&] { return service->control("GET", QStringLiteral("ws")).size() == 1u; }));
  auto integrations = [&](const char* project) { return lumo(*service, "getActiveIntegrations", {{"projectId", project}}); };
  EXPECT_EQ(integrations("1001")["result"].size(), 5u);
  EXPECT_EQ(integrations("1002")["error"]["message"], "No integration found");
  service->control("POST", QStringLiteral("messenger/sms"), {{"integrations", json::array()}});
  // A project whose integrations are an empty list gets the same error as one without any, not an
  // empty result.
  EXPECT_EQ(integrations("1001")["error"]["message"], "No integration found");
  service->control("POST", QStringLiteral("messenger/sms"),
                   {{"integrations", {{{"integrationName", "turbosms"}, {"botName", "Turbo demo"}, {"isEnabled", true}}}},
                    {"numbers", {{"lumo-502", json::array()}}}});
  EXPECT_EQ(integrations("1001")["result"][0]["integrationName"], "turbosms");
  auto senders = [&](const char* manager) {
    return rpc(*service, "/rpc/backend", "getNumbersForSms", {{"projectId", "1001"}, {"managerId", manager}}).bodyJson()["result"];
  };
  // The numbers were replaced for lumo-502 alone; lumo-501 still has the demo senders.
  EXPECT_EQ(senders("lumo-502"), json::array());
  EXPECT_EQ(senders("lumo-501")[0], (json{{"n_alias", "ZavotelDemo"}, {"integration", "didww"}}));
  // Brings back the demo integrations and numbers. The chat channel stays connected through it, as
  // the echo received further down shows.
  service->reset();
  EXPECT_EQ(senders("lumo-502")[0]["n_alias"], "+380441234568");

  // Sent SMS come back as server events with the screen's session id; on request the echo never comes.
  const std::string id = lumo(*service, "initiateNewSmsDialogByManager",
                              {{"projectId", "1001"}, {"managerId", "lumo-501"}, {"from", "ZavotelDemo"}, {"to", "380501110000"}, {"text", "Hello"}, {"transport", "didww"}})["result"]["dialogId"].get<std::string>();
  // Sends through the dialog opened above, with a fixed session id that the echo has to bring
  // back.
  auto sendSms = [&](const char* text) {
    return lumo(*service, "sendMessage", {{"managerId", "lumo-501"}, {"dialogId", id}, {"msg", text}, {"dialogSessionId", "screen-1"}})["result"];
  };
  EXPECT_EQ(sendSms("first"), true);
  const json echo = chat.next("message_from_lumo");
  EXPECT_EQ(echo["text"]["dialog_id"], id);
  EXPECT_EQ(echo["text"]["lastMessage"][0]["text"], "first");
  EXPECT_EQ(echo["text"]["lastMessage"][0]["dialog_session_id"], "screen-1");
  // direction is a text: "0" for a message from the manager, "1" for one from the client.
  EXPECT_EQ(echo["text"]["lastMessage"][0]["direction"], "0");

  service->control("POST", QStringLiteral("messenger/options"), {{"echo", false}});
  // Marks the point before the message without an echo; the checks below count the frames from
  // here.
  std::size_t before = chat.frames.size();
  EXPECT_EQ(sendSms("unechoed"), true);
  // An incoming SMS from the client follows; no echo came before it.
  const json incoming = service->control("POST", QStringLiteral("messenger/event"), {{"kind", "sms"}, {"from", "+380501110000"}, {"text", "Got it"}});
  EXPECT_EQ(incoming["dialogId"], id) << "the open SMS dialog of that number, written with a plus";
  // next() returns the first match from that point on, so an echo of "unechoed" would be found
  // here and fail the text check.
  const json answer = chat.next("message_from_lumo", before);
  EXPECT_EQ(answer["text"]["lastMessage"][0]["text"], "Got it");
  EXPECT_EQ(answer["text"]["lastMessage"][0]["direction"], "1");
  // Exactly one frame came since the mark, the incoming SMS, so no echo arrived under another
  // event id either.
  EXPECT_EQ(chat.frames.size(), before + 1);
  json page = newestPage(*service, id);
  EXPECT_EQ(page[0]["text"], "Got it");
  EXPECT_EQ(page[1]["text"], "unechoed") << "kept, only its echo is missing";

  service->control("POST", QStringLiteral("messenger/options"), {{"sendAnswer", false}});
  EXPECT_EQ(sendSms("refused"), false);
  // A message answered false is not stored: the newest one is still the client's.
  EXPECT_EQ(newestPage(*service, id)[0]["text"], "Got it");
  // The dialog belongs to lumo-501, so another manager cannot write in it.
  EXPECT_EQ(lumo(*service, "sendMessage", {{"managerId", "lumo-502"}, {"dialogId", id}, {"msg", "x"}, {"dialogSessionId", "s"}})["error"]["message"],
            "Manager not found");

  // An SMS from a number without an open dialog opens one for the manager.
  const json fresh = service->control("POST", QStringLiteral("messenger/event"), {{"kind", "sms"}, {"from", "+380509998877"}, {"text", "Who is this?"}});
  EXPECT_TRUE(contains(openedBy(*service, "lumo-501"), fresh["dialogId"]));
  // The frame at index before is "Got it"; starting one further finds the event of the newly
  // opened dialog.
  EXPECT_EQ(chat.next("message_from_lumo", before + 1)["text"]["dialog_id"], fresh["dialogId"]);
}

TEST_F(LocalServiceTest, AHeldEventChannelRefusesReconnectsAndTheHistoryHasWhatCameMeanwhile) {
  auto chat = std::make_unique<Channel>(*service, QStringLiteral("/ws/chat?manager=lumo-501"));
  ASSERT_TRUE(chat->connected());
  bool closed = false;
  QObject::connect(&chat->ws, &QWebSocket::disconnected, [&] { closed = true; });
  ASSERT_TRUE(testing_support::waitUntil([&] { return service->control("GET", QStringLiteral("ws")).size() == 1u; }));
  // Holding a channel closes its open sockets, one here, and refuses new ones until it is
  // released.
  EXPECT_EQ(service->control("POST", QStringLiteral("ws/hold"), {{"channel", "chat"}})["dropped"], 1);
  ASSERT_TRUE(testing_support::waitUntil([&] { return closed; }));

  Channel refused(*service, QStringLiteral("/ws/chat?manager=lumo-501"));
  bool failed = false;
  // error is both a getter and a signal in QWebSocket, so qOverload picks the signal. The
  // constructor has started the connection, but its failure is reported from the event loop, which
  // first runs in the wait below.
  QObject::connect(&refused.ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [&] { failed = true; });
  EXPECT_TRUE(testing_support::waitUntil([&] { return failed; })) << "held: the reconnect is refused";
  Channel notify(*service, QStringLiteral("/ws/notify?project=1001"));
  EXPECT_TRUE(notify.connected()) << "the other channel stays open";

  // Written while no chat channel is open, so the history is the place where the manager can find
  // them afterwards.
  for (const char* text : {"while away 1", "while away 2"})
    service->control("POST", QStringLiteral("messenger/event"), {{"kind", "message"}, {"dialogId", "d-1002"}, {"text", text}});
  EXPECT_EQ(service->control("POST", QStringLiteral("ws/release"), {{"channel", "chat"}})["released"], true);
  Channel back(*service, QStringLiteral("/ws/chat?manager=lumo-501"));
  ASSERT_TRUE(back.connected());
  const json page = newestPage(*service, "d-1002");
  EXPECT_EQ(page[0]["text"], "while away 2");
  EXPECT_EQ(page[1]["text"], "while away 1");
  // The third message is an older one, so the first of the two was not stored twice.
  EXPECT_NE(page[2]["text"], "while away 1");
  // A hold has to name one channel; the star is not accepted here.
  EXPECT_THROW(service->control("POST", QStringLiteral("ws/hold"), {{"channel", "*"}}), std::runtime_error);
}

TEST_F(LocalServiceTest, TemplatesNameTheirLanguagesAndFilesKeepTheirBytes) {
  const json templates = lumo(*service, "getProjectTemplates",
                              {{"projectId", "1001"}, {"employeeId", 501}, {"departmentId", {11}}, {"autoresponse", false}, {"activeOnly", true}})["result"];
  ASSERT_TRUE(templates["languagesList"].is_array()) << "a list of the codes the texts carry";
  std::set<std::string> used;
  for (const json& t : templates["templates"])
    for (const json& text : t["texts"]) used.insert(text["language"].get<std::string>());
  std::set<std::string> listed;
  for (const json& code : templates["languagesList"]) listed.insert(code.get<std::string>());
  // Equal sets rule out both a listed language that no text uses and a used one that is not
  // listed.
  EXPECT_EQ(used, listed);

  // A customer's picture: stored, served with its hash, the same bytes back.
  QByteArray picture(70000, Qt::Uninitialized);
  // The term i / 251 keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
  // is (1792 + 1) & 0xff = 1. A shifted or swapped block would therefore show up in the
  // comparison.
  for (int i = 0; i < picture.size(); ++i) picture[i] = char((i * 7 + i / 251) & 0xff);
  const json sent = service->control("POST", QStringLiteral("messenger/event"),
                                     {{"kind", "message"}, {"dialogId", "d-1001"}, {"text", ""},
                                      {"files", {{{"fileName", "photo 1.png"}, {"mimeType", "image/png"}, {"base64", picture.toBase64().toStdString()}}}}});
  const json item = sent["message"]["media"][0];
  // The name is stored percent-encoded, so the blank becomes %20.
  EXPECT_EQ(item["file_name"], "photo%201.png");
  EXPECT_EQ(item["file_type"], "image");
  EXPECT_EQ(item["size"], picture.size());
  const QString mediaId = QString::fromStdString(item["id"].get<std::string>());
  // dump() gives the id as JSON text, which for a number is its plain digits, as the hash below
  // needs them.
  const QString messageId = QString::fromStdString(sent["message"]["message_id"].dump());
  const QDateTime utc = QDateTime::currentDateTimeUtc();
  // Midnight UTC of the current day, so the timestamp and the hash built on it stay the same for
  // the whole UTC day.
  const qint64 day = QDateTime(utc.date(), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
  // The inner hash covers "mediaId:day:messageId". The header then carries SHA-256 over its hex
  // text, not over its raw bytes.
  const QByteArray inner = QCryptographicHash::hash((mediaId + u':' + QString::number(day) + u':' + messageId).toUtf8(), QCryptographicHash::Md5).toHex();
  const Reply download = send(*service, "GET", QStringLiteral("/storage/file/") + mediaId, {},
                              {{"zv-timestamp", QByteArray::number(day)}, {"zv-media-hash", QCryptographicHash::hash(inner, QCryptographicHash::Sha256).toHex()}});
  EXPECT_EQ(download.status, 200);
  // Compared inside EXPECT_TRUE, so a failure does not print 70000 bytes twice.
  EXPECT_TRUE(download.body == picture);

  // A manager's upload at the issued address: the storage keeps the bytes as received.
  const std::string url = lumo(*service, "getMediaUploadUrl", {{"managerId", "lumo-501"}, {"dialogId", "d-1001"}})["result"]["url"].get<std::string>();
  // send() puts the service's address in front itself, so just the path of the issued URL is kept.
  // Its last part is the id under which the file is stored.
  const QString path = QUrl(QString::fromStdString(url)).path();
  const QByteArray document = "%PDF-1.4\n" + QByteArray(5000, 'x') + "\n%%EOF\n";
  // The line break before the closing boundary belongs to the boundary and not to the file. The
  // document ends with a newline of its own, so cutting too much or too little changes the stored
  // bytes.
  const QByteArray form = "--B0undary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"offer.pdf\"\r\nContent-Type: application/pdf\r\n\r\n" +
                          document + "\r\n--B0undary--\r\n";
  EXPECT_EQ(send(*service, "POST", path, form, {{"content-type", "multipart/form-data; boundary=B0undary"}}).status, 200);
  const json stored = service->control("GET", QStringLiteral("media/stored?id=") + path.section(u'/', -1));
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(stored["base64"].get<std::string>())), document);
  EXPECT_EQ(stored["sha256"], hexHash(document, QCryptographicHash::Sha256));
  // The upload also puts a message with the file into the dialog, as its newest one.
  EXPECT_EQ(newestPage(*service, "d-1001")[0]["media"][0]["file_name"], "offer.pdf");
  EXPECT_THROW(service->control("GET", QStringLiteral("media/stored?id=nothing")), std::runtime_error);
}

// The sign-in answers carry the settings copy the user saved last, as the cloud
// does; the copy outlives a restart of the service and goes with a reset.
TEST_F(LocalServiceTest, SignInCarriesTheSavedSettingsCopyAcrossRestartsUntilAReset) {
  // Declared before the services, so the folder is removed after they have stopped. It carries the
  // saved copy from one instance to the next.
  QTemporaryDir dir;
  LocalService::Options o;
  o.runtimeDir = dir.path();
  const std::string ts = "1700000000";
  const std::string digest = hexHash(QByteArray::fromStdString(hexHash("olena-demo-pw", QCryptographicHash::Md5) + ts), QCryptographicHash::Sha256);
  // Collects the settings of every account the login has. The digest is made from Olena's
  // password, so it fits her logins only.
  auto settingsOf = [&](LocalService& s, const char* login) {
    const json accounts = rpc(s, "/rpc/backend", "zvxApplicationGetSips",
                              {{"timestamp", ts}, {"loginType", "credentials"}, {"data", {{"login", login}, {"password", digest}}}})
                              .bodyJson()["result"];
    json out = json::array();
    for (const json& a : accounts) out.push_back(a["settings"]);
    return out;
  };
  {
    LocalService first(o);
    const json before = settingsOf(first, "olena@demo.local");
    // Without an account the loops over the settings would pass without checking anything.
    ASSERT_FALSE(before.empty());
    for (const json& s : before) EXPECT_TRUE(s.is_null()) << "nothing saved yet";
    // Saved under the login name, read back when she signs in with her e-mail address.
    EXPECT_EQ(rpc(first, "/rpc/backend", "saveSettings",
                  {{"login", "olena.demo"}, {"platform", "linux"}, {"settings", "eyJhIjoxfQ=="}, {"lang", "uk"}})
                  .bodyJson()["result"],
              true);
    // The copy was saved with one login name and is read with another, so it belongs to the user
    // and shows in each of her accounts.
    for (const json& s : settingsOf(first, "olena@demo.local")) EXPECT_EQ(s, "eyJhIjoxfQ==");
  }
  // The first service has ended with its block, so this one can know the copy just from the
  // folder.
  LocalService second(o);
  for (const json& s : settingsOf(second, "olena@demo.local")) EXPECT_EQ(s, "eyJhIjoxfQ==") << "kept across a restart";
  second.reset();
  for (const json& s : settingsOf(second, "olena@demo.local")) EXPECT_TRUE(s.is_null()) << "a reset forgets the copies";
  // Started on the same folder after the reset, so it shows that the stored copy is gone and not
  // merely the one in the second service's memory.
  LocalService third(o);
  for (const json& s : settingsOf(third, "olena@demo.local")) EXPECT_TRUE(s.is_null()) << "also for the next start";
}

TEST(LocalServiceCa, SharedByServersOfOneFolderAndValidForTheirAddress) {
  QTemporaryDir dir;
  LocalService::Options a;
  a.runtimeDir = dir.path();
  LocalService first(a);
  // Read before the second service starts, so a CA written anew into the folder would differ from
  // this copy.
  const QByteArray ca = [&] {
    QFile f(first.caFile());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // Masks out the read rights of group and others, which have to be absent on the CA's private
  // key.
  EXPECT_EQ(QFile(dir.path() + QStringLiteral("/ca.key")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions{});

  // The same folder and so the same CA, but another loopback address, which needs a server
  // certificate of its own.
  LocalService::Options b = a;
  b.address = QStringLiteral("127.0.0.7");
  LocalService second(b);
  QFile f(second.caFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), ca) << "the second server reuses the CA";
  // Verified TLS to 127.0.0.7 works, so its certificate names that address.
  EXPECT_EQ(rpc(second, "/rpc/backend", "service.echo").status, 200);
}

TEST(LocalServiceCa, ServersOfOtherFoldersAreNotTrusted) {
  // Default options give each service its own folder, and with it a CA of its own.
  LocalService one, other;
  QNetworkAccessManager nam;
  QNetworkRequest req(QUrl(other.url(QStringLiteral("/rpc/backend"))));
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  // Adds the CA of one service and then calls the other, so no trusted CA has signed the
  // certificate that is presented.
  conf.addCaCertificates(QSslCertificate::fromPath(one.caFile()));
  req.setSslConfiguration(conf);
  QNetworkReply* reply = nam.post(req, QByteArray("{}"));
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  // The failure has to be the TLS handshake itself; a refused connection or an HTTP error would
  // mean that something else went wrong.
  EXPECT_EQ(reply->error(), QNetworkReply::SslHandshakeFailedError);
  delete reply;
}

}  // namespace
