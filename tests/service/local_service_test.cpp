// The local service over real HTTPS and WebSockets: dispatch, control
// interface, fixtures, error-report intake, channels and its CA.
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "local_service.h"
#include "test_support.h"

using json = nlohmann::ordered_json;
using testing_support::LocalService;

namespace {

struct Reply {
  int status = 0;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QByteArray body;
  json bodyJson() const { return json::parse(body.toStdString(), nullptr, false); }
};

Reply send(LocalService& s, const QByteArray& method, const QString& path, const QByteArray& body = {},
           QList<QPair<QByteArray, QByteArray>> headers = {}) {
  static QNetworkAccessManager nam;
  QNetworkRequest req(QUrl(s.url(path)));
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.addCaCertificates(QSslCertificate::fromPath(s.caFile()));
  req.setSslConfiguration(conf);
  req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  for (const auto& [k, v] : headers) req.setRawHeader(k, v);
  QNetworkReply* reply = nam.sendCustomRequest(req, method, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(), reply->readAll()};
  reply->deleteLater();
  return r;
}

Reply rpc(LocalService& s, const QString& path, const std::string& method, const json& params = json::object()) {
  json env = {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
  return send(s, "POST", path, QByteArray::fromStdString(env.dump()));
}

class LocalServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new LocalService(); }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override { service->reset(); }
  static LocalService* service;
};
LocalService* LocalServiceTest::service = nullptr;

TEST_F(LocalServiceTest, EveryRoleDispatchesJsonRpcAndAnswersMethodNotFound) {
  for (const char* role : {"backend", "v3", "reports", "analytics", "messenger", "platform"}) {
    SCOPED_TRACE(role);
    const QString path = QStringLiteral("/rpc/") + QString::fromLatin1(role);
    Reply ok = rpc(*service, path, "service.echo", {{"x", 1}});
    ASSERT_EQ(ok.status, 200);
    EXPECT_EQ(ok.bodyJson(), (json{{"jsonrpc", "2.0"}, {"id", "1"}, {"result", {{"x", 1}}}}));
    Reply missing = rpc(*service, path, "noSuchMethod");
    ASSERT_EQ(missing.status, 200);
    EXPECT_EQ(missing.bodyJson()["error"], (json{{"code", -32601}, {"message", "Method not found"}}));
  }
}

TEST_F(LocalServiceTest, MalformedJsonRpcBodiesGetJsonRpcErrors) {
  EXPECT_EQ(send(*service, "POST", "/rpc/backend", "{oops").bodyJson()["error"]["code"], -32700);
  EXPECT_EQ(send(*service, "POST", "/rpc/backend", "[1,2]").bodyJson()["error"]["code"], -32600);
  EXPECT_EQ(send(*service, "POST", "/rpc/backend", R"({"id":"1","params":{}})").bodyJson()["error"]["code"], -32600);
}

TEST_F(LocalServiceTest, UnknownRestPathIs404) {
  Reply r = send(*service, "GET", "/minicrm/nothing-here");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.bodyJson()["message"], "Not found");
}

TEST_F(LocalServiceTest, ControlNeedsItsToken) {
  EXPECT_EQ(send(*service, "GET", "/_control/requests").status, 403);
  EXPECT_EQ(send(*service, "GET", "/_control/requests", {}, {{"x-control-token", "guess"}}).status, 403);
}

TEST_F(LocalServiceTest, RecordsWhatTheClientSent) {
  send(*service, "POST", "/rpc/v3", R"({"id":"1","jsonrpc":"2.0","method":"service.echo","params":{"a":[1]}})",
       {{"auth-key", "K1"}});
  send(*service, "GET", "/api/calls?auth-key=K2&limit=5");
  json rpcCalls = service->requests(QStringLiteral("/rpc/v3"), QStringLiteral("service.echo"));
  ASSERT_EQ(rpcCalls.size(), 1u);
  EXPECT_EQ(rpcCalls[0]["params"], (json{{"a", {1}}}));
  EXPECT_EQ(rpcCalls[0]["headers"]["auth-key"], "K1");
  json gets = service->requests(QStringLiteral("/api/calls"));
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0]["httpMethod"], "GET");
  EXPECT_EQ(gets[0]["query"], (json{{"auth-key", "K2"}, {"limit", "5"}}));
}

TEST_F(LocalServiceTest, RulesInjectAnswersAndAreUsedUp) {
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "service.echo"}, {"status", 503}, {"times", 1}});
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "other"}, {"error", {{"message", "boom"}}}});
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
  EXPECT_EQ(rpc(*service, "/rpc/backend", "service.echo").status, 200);
}

TEST_F(LocalServiceTest, DropClosesWithoutAnswerAndDelayHoldsTheAnswer) {
  // Without "times": the HTTP client may resend once on a fresh connection.
  const int drop = service->addRule({{"path", "/rpc/reports"}, {"drop", true}});
  Reply dropped = rpc(*service, "/rpc/reports", "service.echo");
  EXPECT_EQ(dropped.status, 0);
  EXPECT_EQ(dropped.error, QNetworkReply::RemoteHostClosedError);
  EXPECT_GE(service->requests(QStringLiteral("/rpc/reports")).size(), 1u);
  service->clearRules();
  (void)drop;

  service->addRule({{"path", "/rpc/reports"}, {"delayMs", 400}, {"times", 1}});
  QElapsedTimer t;
  t.start();
  Reply late = rpc(*service, "/rpc/reports", "service.echo", {{"k", "v"}});
  EXPECT_GE(t.elapsed(), 400);
  EXPECT_EQ(late.bodyJson()["result"], (json{{"k", "v"}})) << "a delay alone still answers normally";
}

TEST_F(LocalServiceTest, ResetReloadsFixturesFromAFolder) {
  QTemporaryDir dir;
  QFile f(dir.path() + QStringLiteral("/project.json"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"projectId": 7})");
  f.close();
  service->addRule({{"path", "/rpc/backend"}, {"status", 500}});
  const json answer = service->control("POST", QStringLiteral("reset"), {{"fixtures", dir.path().toStdString()}});
  EXPECT_EQ(answer["fixtures"], dir.path().toStdString());
  EXPECT_EQ(rpc(*service, "/rpc/backend", "service.echo").status, 200) << "reset drops the rules";
  EXPECT_TRUE(service->requests().size() == 1u) << "reset forgets earlier requests";

  QFile bad(dir.path() + QStringLiteral("/broken.json"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("{");
  bad.close();
  EXPECT_THROW(service->reset(dir.path()), std::runtime_error) << "a malformed fixture is refused";
  service->reset(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo"));
}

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

TEST_F(LocalServiceTest, ChannelsCarryFramesBothWaysAndCanBeDropped) {
  QWebSocket ws;
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.addCaCertificates(QSslCertificate::fromPath(service->caFile()));
  ws.setSslConfiguration(conf);
  QStringList received;
  bool closed = false;
  QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& t) { received << t; });
  QObject::connect(&ws, &QWebSocket::disconnected, [&] { closed = true; });
  ws.open(QUrl(service->wsUrl(QStringLiteral("/ws/notify?project=1001"))));
  ASSERT_TRUE(testing_support::waitUntil([&] { return ws.state() == QAbstractSocket::ConnectedState; }));
  ASSERT_TRUE(testing_support::waitUntil([&] { return service->control("GET", QStringLiteral("ws")).size() == 1u; }));
  EXPECT_EQ(service->control("GET", QStringLiteral("ws"))[0]["query"], "project=1001");

  EXPECT_EQ(service->control("POST", QStringLiteral("ws/send"), {{"channel", "chat"}, {"text", "x"}})["sent"], 0);
  EXPECT_EQ(service->control("POST", QStringLiteral("ws/send"), {{"channel", "notify"}, {"json", {{"eventid", "e"}}}})["sent"], 1);
  ASSERT_TRUE(testing_support::waitUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received[0], QStringLiteral(R"({"eventid":"e"})"));

  ws.sendTextMessage(QStringLiteral("ping"));
  ASSERT_TRUE(testing_support::waitUntil([&] { return service->control("GET", QStringLiteral("ws/received")).size() == 1u; }));

  EXPECT_EQ(service->control("POST", QStringLiteral("ws/drop"), {{"channel", "notify"}})["dropped"], 1);
  EXPECT_TRUE(testing_support::waitUntil([&] { return closed; }));
}

TEST(LocalServiceCa, SharedByServersOfOneFolderAndValidForTheirAddress) {
  QTemporaryDir dir;
  LocalService::Options a;
  a.runtimeDir = dir.path();
  LocalService first(a);
  const QByteArray ca = [&] {
    QFile f(first.caFile());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  EXPECT_EQ(QFile(dir.path() + QStringLiteral("/ca.key")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions{});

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
  LocalService one, other;
  QNetworkAccessManager nam;
  QNetworkRequest req(QUrl(other.url(QStringLiteral("/rpc/backend"))));
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.addCaCertificates(QSslCertificate::fromPath(one.caFile()));
  req.setSslConfiguration(conf);
  QNetworkReply* reply = nam.post(req, QByteArray("{}"));
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(reply->error(), QNetworkReply::SslHandshakeFailedError);
  delete reply;
}

}  // namespace
