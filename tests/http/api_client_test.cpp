// ApiClient against the local service over real HTTPS.
#include <QElapsedTimer>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "api/api_client.h"
#include "api/endpoint_roles.h"
#include "app/app_debug.h"
#include "data_providers/api_data_provider.h"
#include "local_service.h"
#include "proxy.h"
#include "test_support.h"

using json = nlohmann::ordered_json;
using testing_support::LocalService;
using testing_support::run;

namespace {

class ApiClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = new LocalService();
    service->trustCa();
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override { service->reset(); }

  // An rpc call's outcome as an ApiResponse (what a data provider's mapping makes of it).
  static ApiResponse rpcOutcome(ApiClient& client, const QString& url, const QString& method, std::optional<json> params = {}) {
    return run([](ApiClient& c, QString u, QString m, std::optional<json> p) -> QCoro::Task<ApiResponse> {
      try {
        co_return co_await c.rpc(m, u, p);
      } catch (...) {
        co_return ApiResponse::error(std::current_exception());
      }
    }(client, url, method, params));
  }

  static LocalService* service;
};
LocalService* ApiClientTest::service = nullptr;

quint16 closedPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const quint16 port = s.serverPort();
  s.close();
  return port;
}

TEST_F(ApiClientTest, EveryKindFromItsRealCause) {
  LocalService untrusted;  // a CA that this process does not trust
  const QString refused = QStringLiteral("https://127.0.0.1:%1/minicrm/x").arg(closedPort());
  for (int status : {400, 401, 402, 403, 404, 408, 409, 429, 500, 502, 503})
    service->addRule({{"path", "/minicrm/s" + std::to_string(status)}, {"status", status}});
  service->addRule({{"path", "/minicrm/malformed"}, {"body", "{\"oops\": "}});
  service->addRule({{"path", "/minicrm/dropped"}, {"drop", true}});
  service->addRule({{"path", "/minicrm/list"}, {"json", {1, 2}}});
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "ignored"}, {"error", {{"code", -32000}, {"message", "x"}}}});
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "ignored2"}, {"error", {{"code", 32404}, {"message", "z"}}}});
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "nocode"}, {"error", {{"message", "y"}}}});
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "nomessage"}, {"error", {{"code", 7}}}});

  using Call = std::function<ApiResponse(ApiClient&)>;
  auto get = [](QString url) -> Call { return [url](ApiClient& c) { return run(c.get(url)); }; };
  auto rpc = [](QString method) -> Call {
    return [method](ApiClient& c) { return rpcOutcome(c, service->url(QStringLiteral("/rpc/backend")), method); };
  };
  struct Case {
    std::string name;
    Call call;
    std::string kind;
    QString message = {};
  };
  std::vector<Case> cases;
  for (auto [status, kind] : std::vector<std::pair<int, std::string>>{
           {400, "UnauthorizedRequest"}, {401, "UnauthorizedRequest"}, {402, "UnexpectedError"},
           {403, "UnauthorizedRequest"}, {404, "NotFound"}, {408, "RequestTimeout"}, {409, "Conflict"},
           {429, "TooManyRequests"}, {500, "InternalServerError"}, {502, "UnexpectedError"}, {503, "ServiceUnavailable"}})
    cases.push_back({"status " + std::to_string(status), get(service->url(QStringLiteral("/minicrm/s%1").arg(status))), kind});
  cases.push_back({"refused connection", get(refused), "NoInternetConnection"});
  // The kernel refuses a TCP connect to a multicast address as "network unreachable",
  // whatever routes the machine has: the same failure as a network that is down.
  cases.push_back({"unreachable network", get(QStringLiteral("https://224.0.0.1:443/minicrm/x")), "NoInternetConnection"});
  cases.push_back({"untrusted CA", get(untrusted.url(QStringLiteral("/minicrm/x"))), "BadCertificate"});
  cases.push_back({"malformed JSON body", get(service->url(QStringLiteral("/minicrm/malformed"))), "UnexpectedError"});
  cases.push_back({"dropped connection", get(service->url(QStringLiteral("/minicrm/dropped"))), "ServiceUnavailable"});
  cases.push_back({"post answered with a list",
                   [](ApiClient& c) { return run(c.post(service->url(QStringLiteral("/minicrm/list")), json::object())); },
                   "UnexpectedError"});
  cases.push_back({"rpc error -32000", rpc(QStringLiteral("ignored")), "ErrorResponse", QStringLiteral("x")});
  cases.push_back({"rpc error 32404", rpc(QStringLiteral("ignored2")), "ErrorResponse", QStringLiteral("z")});
  cases.push_back({"rpc error without code", rpc(QStringLiteral("nocode")), "ErrorResponse", QStringLiteral("y")});
  cases.push_back({"rpc error without message", rpc(QStringLiteral("nomessage")), "UnableToProcess"});
  cases.push_back({"rpc unknown method", rpc(QStringLiteral("noSuchMethod")), "ErrorResponse", QStringLiteral("Method not found")});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApiClient client;
    const ApiResponse r = c.call(client);
    ASSERT_EQ(r.status, ApiResponseStatus::error);
    ASSERT_TRUE(r.exception);
    EXPECT_EQ(r.exception->kind(), c.kind);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(r.exception->message(), c.message);
    }
    EXPECT_TRUE(r.data.is_null());
    // JSON-RPC error answers are successful requests; every other failure counts.
    const bool rpcAnswer = c.name.rfind("rpc", 0) == 0;
    EXPECT_EQ(client.errorCounter(), rpcAnswer ? 0 : 1);
  }
}

TEST_F(ApiClientTest, VerbsAnswerTheDecodedBody) {
  service->addRule({{"path", "/minicrm/obj"}, {"httpMethod", "GET"}, {"json", {{"a", 1}}}});
  service->addRule({{"path", "/minicrm/text"}, {"body", "plain words"}, {"contentType", "text/plain"}});
  service->addRule({{"path", "/minicrm/obj"}, {"httpMethod", "PUT"}, {"json", {{"put", true}}}});
  service->addRule({{"path", "/minicrm/obj"}, {"httpMethod", "DELETE"}, {"json", {{"deleted", 1}}}});
  service->addRule({{"path", "/minicrm/ld"}, {"json", {{"@id", "/x"}}}, {"headers", {{"Content-Type", "application/ld+json"}}}});
  ApiClient client;
  EXPECT_EQ(run(client.get(service->url(QStringLiteral("/minicrm/obj")))).data, (json{{"a", 1}}));
  EXPECT_EQ(run(client.get(service->url(QStringLiteral("/minicrm/text")))).data, "plain words") << "non-JSON stays text";
  EXPECT_EQ(run(client.put(service->url(QStringLiteral("/minicrm/obj")), {{"b", 2}})).data, (json{{"put", true}}));
  EXPECT_EQ(run(client.del(service->url(QStringLiteral("/minicrm/obj")))).data, (json{{"deleted", 1}}));
  EXPECT_EQ(run(client.get(service->url(QStringLiteral("/minicrm/ld")))).data, (json{{"@id", "/x"}}));

  const json sent = service->requests(QStringLiteral("/minicrm/obj"));
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1]["httpMethod"], "PUT");
  EXPECT_EQ(sent[1]["body"], (json{{"b", 2}}));
  EXPECT_EQ(sent[2]["httpMethod"], "DELETE");
}

TEST_F(ApiClientTest, RpcSendsTheEnvelopeAndBaseHeaders) {
  ApiClient client;
  const ApiResponse r = run(client.rpc(QStringLiteral("service.echo"), service->url(QStringLiteral("/rpc/backend"))));
  EXPECT_EQ(r.data["result"], json::object());
  run(client.rpc(QStringLiteral("service.echo"), service->url(QStringLiteral("/rpc/backend")), json{{"k", "v"}}));
  const json sent = service->requests(QStringLiteral("/rpc/backend"));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["body"], (json{{"id", "1"}, {"jsonrpc", "2.0"}, {"method", "service.echo"}, {"params", json::object()}}));
  EXPECT_EQ(sent[1]["body"]["params"], (json{{"k", "v"}}));
  EXPECT_EQ(sent[0]["headers"]["content-type"], "application/json; charset=UTF-8");
  const std::string ua = sent[0]["headers"]["user-agent"];
  EXPECT_EQ(ua, ApiClient::userAgent().toStdString());
  EXPECT_EQ(ua.rfind("JsSIP ", 0), 0u);
  EXPECT_EQ(QString::fromStdString(ua).split(u' ').size(), 6) << "JsSIP, platform, name, version, branch, commit";
}

TEST_F(ApiClientTest, HeadersStickPerClientAndNeverCrossClients) {
  service->addRule({{"path", "/minicrm/*"}, {"json", json::object()}});
  ApiClient crm, other;
  crm.setHeaders({{QStringLiteral("Authorization"), QStringLiteral("Bearer T1")}, {QStringLiteral("x-project-id"), QStringLiteral("1001")}});
  run(crm.get(service->url(QStringLiteral("/minicrm/a"))));
  crm.setHeaders({{QStringLiteral("Content-Type"), QStringLiteral("application/ld+json")}});
  run(crm.post(service->url(QStringLiteral("/minicrm/b")), json::object()));
  run(crm.get(service->url(QStringLiteral("/minicrm/c"))));
  run(other.get(service->url(QStringLiteral("/minicrm/d"))));

  const json sent = service->requests();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0]["headers"]["authorization"], "Bearer T1");
  EXPECT_EQ(sent[0]["headers"]["content-type"], "application/json; charset=UTF-8");
  EXPECT_EQ(sent[2]["headers"]["authorization"], "Bearer T1") << "kept for later requests";
  EXPECT_EQ(sent[2]["headers"]["content-type"], "application/ld+json") << "replaced, and kept";
  EXPECT_EQ(sent[2]["headers"]["x-project-id"], "1001");
  EXPECT_FALSE(sent[3]["headers"].contains("authorization")) << "another client has its own headers";
  EXPECT_FALSE(sent[3]["headers"].contains("x-project-id"));
  EXPECT_EQ(sent[3]["headers"]["content-type"], "application/json; charset=UTF-8");
}

TEST_F(ApiClientTest, RoleHeadersReachTheServer) {
  service->addRule({{"path", "/*"}, {"json", json::object()}});
  ApiClient staff, dialer, calls;
  staff.setHeaders(endpoint_roles::staff(QStringLiteral("KEY")));
  run(staff.rpc(QStringLiteral("getEmployees"), service->url(QStringLiteral("/rpc/v3"))));
  dialer.setHeaders(endpoint_roles::powerDialer(QStringLiteral("1001"), QStringLiteral("KEY")));
  run(dialer.post(service->url(QStringLiteral("/powerdialer/campaigns")), json::object()));
  run(calls.get(endpoint_roles::callsListUrl(service->url(QStringLiteral("/api/calls?limit=5")), QStringLiteral("K&Y"))));
  const json sent = service->requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["headers"]["auth-key"], "KEY");
  EXPECT_EQ(sent[1]["headers"]["x-project-id"], "1001");
  EXPECT_EQ(sent[1]["headers"]["auth-key"], "KEY");
  EXPECT_EQ(sent[2]["query"], (json{{"limit", "5"}, {"auth-key", "K&Y"}})) << "the key is encoded as a query value";
  EXPECT_FALSE(sent[2]["headers"].contains("auth-key"));
}

TEST_F(ApiClientTest, BackOffWaitsOneToTwoNSecondsAfterNFailures) {
  service->addRule({{"path", "/minicrm/down"}, {"status", 500}});
  ApiClient client;
  std::vector<int> waits;
  client.setBackOffSleeper([&waits](int ms) {
    waits.push_back(ms);
    return testing_support::readyTask();
  });
  const QString down = service->url(QStringLiteral("/minicrm/down"));
  std::vector<int> counters;
  for (int i = 0; i < 4; ++i) {
    run(client.get(down));
    counters.push_back(client.errorCounter());
  }
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 3})) << "four failures in a row stop at 3";
  ASSERT_EQ(waits.size(), 3u) << "the first request does not wait";
  for (size_t i = 0; i < waits.size(); ++i) {
    const int n = std::min(int(i) + 1, 3);
    EXPECT_EQ(waits[i] % 1000, 0);
    EXPECT_GE(waits[i], 1000);
    EXPECT_LE(waits[i], 2 * n * 1000);
  }
  run(client.get(service->url(QStringLiteral("/minicrm/up-again"))));  // 404 is a failure too
  service->addRule({{"path", "/minicrm/ok"}, {"json", json::object()}});
  run(client.get(service->url(QStringLiteral("/minicrm/ok"))));
  EXPECT_EQ(client.errorCounter(), 0) << "one success ends the back-off";
  const size_t before = waits.size();
  run(client.get(service->url(QStringLiteral("/minicrm/ok"))));
  EXPECT_EQ(waits.size(), before);

  // The draw covers exactly 1..2n for each n.
  for (int n = 1; n <= 3; ++n) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(client.backOffSeconds(n));
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 2 * n);
    EXPECT_EQ(int(seen.size()), 2 * n);
  }
}

TEST_F(ApiClientTest, RefusedConnectionThenTheNextRequestWaitsAtLeastASecond) {
  ApiClient client;
  const ApiResponse r = run(client.get(QStringLiteral("https://127.0.0.1:%1/").arg(closedPort())));
  EXPECT_STREQ(r.exception->kind(), "NoInternetConnection");
  EXPECT_EQ(client.errorCounter(), 1);
  QElapsedTimer t;
  t.start();
  run(client.rpc(QStringLiteral("service.echo"), service->url(QStringLiteral("/rpc/backend"))));
  EXPECT_GE(t.elapsed(), 1000) << "real back-off: 1 or 2 s after one failure";
  EXPECT_EQ(client.errorCounter(), 0);
}

TEST_F(ApiClientTest, DebugProxyTunnelsAndCertificatesAreStillVerified) {
  ConnectProxy proxy;
  appDebug().apply({{QStringLiteral("ZVX_DEBUG"), QStringLiteral("true")},
                    {QStringLiteral("DEBUG_PROXY"), QStringLiteral("127.0.0.1:%1").arg(proxy.port())}});
  ApiClient viaProxy;
  appDebug().reset();
  ASSERT_TRUE(viaProxy.usesProxy());
  EXPECT_FALSE(ApiClient().usesProxy()) << "without debug mode requests go direct";

  const ApiResponse ok = run(viaProxy.rpc(QStringLiteral("service.echo"), service->url(QStringLiteral("/rpc/backend")), json{{"p", 1}}));
  EXPECT_EQ(ok.data["result"], (json{{"p", 1}}));
  ASSERT_FALSE(proxy.targets.isEmpty());
  EXPECT_EQ(proxy.targets.last(), QStringLiteral("127.0.0.1:%1").arg(service->port()));

  LocalService untrusted;
  const ApiResponse refused = run(viaProxy.get(untrusted.url(QStringLiteral("/minicrm/x"))));
  ASSERT_EQ(refused.status, ApiResponseStatus::error);
  EXPECT_STREQ(refused.exception->kind(), "BadCertificate");
  EXPECT_EQ(proxy.targets.last(), QStringLiteral("127.0.0.1:%1").arg(untrusted.port()));
}

TEST(APIDataProvider, GetDateFromIsTheLocalDateDaysAgo) {
  APIDataProvider a, b;
  EXPECT_EQ(a.getDateFrom(0), QDate::currentDate().toString(Qt::ISODate));
  EXPECT_EQ(a.getDateFrom(30), QDate::currentDate().addDays(-30).toString(Qt::ISODate));
  EXPECT_NE(&a.apiClient(), &b.apiClient()) << "every provider has its own client";
}

}  // namespace
