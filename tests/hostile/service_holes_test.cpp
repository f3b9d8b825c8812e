// The local service as a hostile client would try it: requests with hostile
// JSON, its request log under invalid UTF-8 and large bodies, the media peer's
// channel under another path, and what it prints on its console.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebSocket>

#include "hostile_shapes.h"
#include "local_service.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using hostile::report;
using hostile::Shape;
using hostile::shapes;
using testing_support::waitUntil;

namespace {

// Sends malformed requests and unauthorised connections to a running local service and then asks
// the service itself what it recorded. One instance serves the whole suite, and its certificate
// authority is trusted before the first request. It is reset before each test, on which the exact
// count of log entries relies. The console test stands apart from the fixture: it starts a service
// process of its own to read its first line of output.
class ServiceHoles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = new testing_support::LocalService();
    service->trustCa();
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override { service->reset(); }
  static inline testing_support::LocalService* service = nullptr;
};

TEST_F(ServiceHoles, ServiceRequestsAreRefusedAndTheServiceKeepsItsLog) {
  QNetworkAccessManager nam;
  auto post = [&nam](const std::string& body) {
    QNetworkRequest req(QUrl(service->url(u"/rpc/backend"_s)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = nam.post(req, QByteArray::fromStdString(body));
    // The event loop runs until the reply is complete. If that takes over a minute, what has
    // arrived is returned as it is, and an empty or partial body then fails the caller's check for
    // an object.
    waitUntil([reply] { return reply->isFinished(); }, 60000);
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
  };
  const auto cases = shapes(R"(["a list", "where", "an object", "belongs"])");
  for (const Shape& c : cases) {
    SCOPED_TRACE(c.name);
    QElapsedTimer clock;
    clock.start();
    // With false as the last argument a bad answer gives a discarded value instead of an
    // exception, so the check for an object reports it under the name of the case.
    const json answer = json::parse(post(c.text).toStdString(), nullptr, false);
    report("service request", c.name, clock.elapsed());
    ASSERT_TRUE(answer.is_object()) << "the service answered";
    // In JSON-RPC, -32700 stands for text that is no JSON and -32600 for JSON that is no valid
    // request. The shapes may fail either way.
    const int code = answer["error"].value("code", 0);
    EXPECT_TRUE(code == -32700 || code == -32600) << answer.dump();
  }
  // Still serving, and its request log still dumps: invalid UTF-8 replaced, large bodies cut.
  const json ok = json::parse(post(R"({"id":"1","jsonrpc":"2.0","method":"getClientIP","params":{}})").toStdString(), nullptr, false);
  EXPECT_TRUE(ok.is_object());
  const json log = service->requests(u"/rpc/backend"_s);
  // One entry for each of the five shapes and one for the valid request after them. The log keeps
  // the order of sending, so log[2] belongs to cases[2].
  ASSERT_EQ(log.size(), 6u);
  EXPECT_TRUE(log[2].value("bodyCut", false));
  EXPECT_EQ(log[2]["bodyBytes"], cases[2].text.size());
  // Without the replace handler the dump would throw on invalid UTF-8 and not give a size. The
  // limit is 1,048,576 bytes.
  EXPECT_LE(log.dump(-1, ' ', false, json::error_handler_t::replace).size(), 1u << 20);
  // The byte 0xff occurs nowhere in valid UTF-8, so finding none shows that it was replaced.
  EXPECT_EQ(log[3]["body"].get<std::string>().find("\xff"), std::string::npos);
}

TEST_F(ServiceHoles, TheMediaPeerChannelNeedsTheTokenWhateverThePath) {
  for (const QString& path : {u"/ws/media-peer"_s, u"/ws/x/media-peer"_s, u"/ws/a/b/media-peer"_s}) {
    SCOPED_TRACE(path.toStdString());
    QWebSocket ws;
    bool failed = false;
    QObject::connect(&ws, &QWebSocket::disconnected, [&] { failed = true; });
    // Either signal ends the wait, so a refusal counts whichever way the socket reports it.
    QObject::connect(&ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [&](auto) { failed = true; });
    ws.open(QUrl(service->wsUrl(path)));
    ASSERT_TRUE(waitUntil([&] { return failed || ws.state() == QAbstractSocket::ConnectedState; }, 10000));
    EXPECT_NE(ws.state(), QAbstractSocket::ConnectedState);
  }
  // The service's own list is checked as well, since a channel opened only briefly could be missed
  // from the client's side.
  for (const json& c : service->control("GET", u"ws/opened"_s)) EXPECT_NE(c["channel"], "media-peer") << c.dump();
}


TEST(ServiceConsole, TheReadyLineLeavesTheControlTokenOut) {
  QTemporaryDir dir;
  QProcess p;
  p.start(testing_support::binaryDir() + u"/bin/voxline-service"_s,
          {u"--runtime-dir"_s, dir.path(), u"--port"_s, u"0"_s, u"--ready-file"_s, dir.path() + u"/ready.json"_s});
  // Also ends when the process stops, so a failed start does not use up the thirty seconds.
  ASSERT_TRUE(waitUntil([&] { return p.canReadLine() || p.state() == QProcess::NotRunning; }, 30000));
  const QByteArray line = p.readLine();
  QFile ready(dir.path() + u"/ready.json"_s);
  // The file is opened as soon as the line is read, so the service must have written it before it
  // prints the line.
  ASSERT_TRUE(ready.open(QIODevice::ReadOnly));
  const std::string token = json::parse(ready.readAll().toStdString())["controlToken"];
  // An empty token would be found in any line and make the check below meaningless.
  ASSERT_FALSE(token.empty());
  EXPECT_TRUE(line.startsWith("voxline-service ready {")) << line.toStdString();
  EXPECT_FALSE(line.contains(QByteArray::fromStdString(token)));
  // The token is in this file, so neither the group nor others may read it.
  EXPECT_EQ(ready.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  p.terminate();
  p.waitForFinished(10000);
}

}  // namespace
