// What ApiClient writes to the log in debug mode: the request lines, the
// JSON-RPC error lines, and never a secret.
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "api/api_client.h"
#include "app/app_debug.h"
#include "app/app_logs.h"
#include "local_service.h"
#include "test_support.h"

using json = nlohmann::ordered_json;
using testing_support::run;

namespace {

class ApiClientLogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new testing_support::TempHome();
    appDebug().apply({{QStringLiteral("ZVX_DEBUG"), QStringLiteral("true")}});
    run(appLogs().ensureInitialized());
    service = new testing_support::LocalService();
    service->trustCa();
  }
  static void TearDownTestSuite() {
    delete service;
    delete home;
  }
  static QStringList linesSince(qint64 offset) {
    appLogs().flush();
    QFile f(appLogs().logFilePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(offset);
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  static qint64 logSize() {
    appLogs().flush();
    return QFile(appLogs().logFilePath()).size();
  }
  static testing_support::TempHome* home;
  static testing_support::LocalService* service;
};
testing_support::TempHome* ApiClientLogs::home = nullptr;
testing_support::LocalService* ApiClientLogs::service = nullptr;

TEST_F(ApiClientLogs, SecretsNeverReachTheLog) {
  const qint64 start = logSize();
  ApiClient client;
  client.setHeaders({{QStringLiteral("auth-key"), QStringLiteral("K-SECRET-1")}, {QStringLiteral("apikey"), QStringLiteral("A-SECRET-0")}});
  run(client.get(service->url(QStringLiteral("/api/calls?auth-key=K-SECRET-2&limit=5"))));
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "signIn"}, {"result", {{"ok", true}}}});
  run(client.rpc(QStringLiteral("signIn"), service->url(QStringLiteral("/rpc/backend")),
                 json{{"data", {{"login", "101"}, {"password", "P-SECRET-3"}}}, {"nested", {{"Token", "T-SECRET-4"}}}}));
  run(client.post(service->url(QStringLiteral("/minicrm/login")), {{"id", "7"}, {"apitoken", "A-SECRET-5"}}));
  // A failing request logs its data too.
  service->addRule({{"path", "/minicrm/fail"}, {"status", 500}});
  client.setBackOffSleeper([](int) -> QCoro::Task<> { co_return; });
  run(client.put(service->url(QStringLiteral("/minicrm/fail")), {{"password", "P-SECRET-6"}}));

  const QString log = linesSince(start).join(u'\n');
  for (const char* secret : {"K-SECRET-1", "A-SECRET-0", "K-SECRET-2", "P-SECRET-3", "T-SECRET-4", "A-SECRET-5", "P-SECRET-6"})
    EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret << " in\n" << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("setHeaders: headers:(auth-key, apikey)")));
  EXPECT_TRUE(log.contains(QStringLiteral("auth-key=***&limit=5")));
  EXPECT_TRUE(log.contains(QStringLiteral(R"("login":"101","password":"***")")));
  EXPECT_TRUE(log.contains(QStringLiteral("put >> url:") + service->url(QStringLiteral("/minicrm/fail")) +
                           QStringLiteral(R"( data:{"password":"***"} error)")));
  // The server did get the real values.
  EXPECT_EQ(service->requests(QStringLiteral("/api/calls"))[0]["query"]["auth-key"], "K-SECRET-2");
}

TEST_F(ApiClientLogs, RequestLinesCarryUrlDataAndTime) {
  const qint64 start = logSize();
  ApiClient client;
  const QString url = service->url(QStringLiteral("/rpc/backend"));
  run(client.rpc(QStringLiteral("service.echo"), url, json{{"a", 1}}));
  run(client.get(service->url(QStringLiteral("/minicrm/none"))));
  const QStringList lines = linesSince(start);
  const QString data = QStringLiteral(R"( data:{"id":"1","jsonrpc":"2.0","method":"service.echo","params":{"a":1}})");
  auto has = [&](const QRegularExpression& re) {
    for (const QString& l : lines)
      if (re.match(l).hasMatch()) return true;
    return false;
  };
  EXPECT_TRUE(has(QRegularExpression(QStringLiteral("^\\[D\\] .*ApiClient(@\\d+)?:post >> url:") +
                                     QRegularExpression::escape(url + data) + u'$')));
  EXPECT_TRUE(has(QRegularExpression(QStringLiteral("ApiClient(@\\d+)?:_delayOnError$"))));
  EXPECT_TRUE(has(QRegularExpression(QStringLiteral(":post << url:") + QRegularExpression::escape(url) +
                                     QStringLiteral(" time:\\d{1,2}\\.\\d{1,3}") + QRegularExpression::escape(data) + u'$')));
  EXPECT_TRUE(has(QRegularExpression(QStringLiteral("^.*\\[E\\].*:get >> url:") +
                                     QRegularExpression::escape(service->url(QStringLiteral("/minicrm/none"))) +
                                     QStringLiteral(" error  ERROR: "))));
}

// A customer's or manager's long text (a message, a file's contents) is logged
// by its start only, cut at a character, on the request and the answer line.
TEST_F(ApiClientLogs, ALongTextIsLoggedByItsStartOnly) {
  const qint64 start = logSize();
  ApiClient client;
  // Two-byte characters: a cut inside one would leave a broken character in the log.
  std::string text = "Long one: ";
  while (text.size() < 1000000) text += "word \xD0\xA9 ";
  run(client.rpc(QStringLiteral("service.echo"), service->url(QStringLiteral("/rpc/backend")),
                 json{{"text", text}, {"short", "kept whole"}}));
  const QStringList lines = linesSince(start);
  int shown = 0;
  for (const QString& l : lines) {
    if (!l.contains(QStringLiteral("Long one: "))) continue;
    ++shown;
    EXPECT_LT(l.size(), 1000) << l.left(300).toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("… (%1 bytes)").arg(text.size()))) << l.left(600).toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral(R"("short":"kept whole")"))) << l.left(600).toStdString();
    EXPECT_FALSE(l.contains(QChar::ReplacementCharacter)) << l.left(600).toStdString();
  }
  EXPECT_EQ(shown, 2) << "the request line and the answer line";
}

TEST_F(ApiClientLogs, JsonRpcErrorAnswersLogByCode) {
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "quiet"}, {"error", {{"code", -32000}, {"message", "x"}}}});
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "quiet2"}, {"error", {{"code", 32404}, {"message", "x2"}}}});
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "loud"}, {"error", {{"code", 5}, {"message", "x5"}}}});
  service->addRule({{"path", "/rpc/backend"}, {"rpcMethod", "loud2"}, {"error", {{"code", -32404}, {"message", "x6"}}}});
  ApiClient client;
  const QString url = service->url(QStringLiteral("/rpc/backend"));
  for (const char* m : {"quiet", "quiet2", "loud", "loud2"}) {
    const qint64 start = logSize();
    EXPECT_THROW(run(client.rpc(QString::fromLatin1(m), url)), ErrorResponse);
    EXPECT_EQ(client.errorCounter(), 0);
    const QStringList lines = linesSince(start);
    const QString all = lines.join(u'\n');
    const QRegularExpression ignored(QStringLiteral(R"(\[D\] .*:post error ignored:\{"code":)"));
    const QRegularExpression warned(QStringLiteral(R"(\[W\].*:post error:x[56]$)"), QRegularExpression::MultilineOption);
    const bool quiet = QByteArray(m).startsWith("quiet");
    EXPECT_EQ(all.contains(ignored), quiet) << all.toStdString();
    EXPECT_EQ(all.contains(warned), !quiet) << all.toStdString();
  }
}

}  // namespace
