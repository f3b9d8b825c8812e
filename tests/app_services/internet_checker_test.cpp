// Reachability over real sockets: a listening port of the test's own that is
// closed and reopened, and connectivity notices with a scripted backend.
#include <QTcpServer>
#include <gtest/gtest.h>

#include "qt_print.h"

#include "app/app_internet_connection_checker.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::run;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

// Listeners made by one recorder append to the same vector, so a test sees the order of calls
// across listeners as well as their number. The callbacks keep a raw pointer to the recorder, so
// it must stay where it is while a listener can still be called.
struct Recorder {
  std::vector<QString> calls;
  std::shared_ptr<InternetConnectionListener> listener(const QString& name) {
    auto l = std::make_shared<InternetConnectionListener>();
    l->onOnline = [this, name] { calls.push_back(name + u":online"_s); };
    l->onOffline = [this, name] { calls.push_back(name + u":offline"_s); };
    l->onIPAddressChanged = [this, name] { calls.push_back(name + u":ip"_s); };
    l->onNetworkChanged = [this, name] { calls.push_back(name + u":network"_s); };
    return l;
  }
};

// A port nobody listens on: bind, note it, close.
quint16 closedPort() {
  // Port 0 lets the system pick a free port. The number is read before the local server is
  // destroyed and closes it; after that nothing reserves the port.
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// A check every 100 ms makes the 400 ms spins below long enough to span several of them.
AppInternetConnectionChecker::Options fastOptions(const QStringList& addresses) {
  AppInternetConnectionChecker::Options o;
  o.addresses = addresses;
  o.intervalMs = 100;
  o.timeoutMs = 500;
  o.watchConnectivity = false;
  return o;
}

}  // namespace

TEST(InternetChecker, OfflineThenOnlineWhenTheProbePortClosesAndReopens) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  // Saved now because a closed server reports port 0, and the reopening below must use the port
  // the checker probes.
  const quint16 port = server.serverPort();
  AppInternetConnectionChecker checker(fastOptions({u"127.0.0.1:"_s + QString::number(port)}));
  Recorder rec;
  // Both are registered before the start so that neither misses the first result; the expected
  // lists also fix that the earlier one is called first.
  checker.addListener(rec.listener(u"a"_s));
  checker.addListener(rec.listener(u"b"_s));
  run(checker.ensureInitialized());
  // The first result counts as a change.
  ASSERT_TRUE(waitUntil([&] { return rec.calls.size() == 2; }));
  EXPECT_EQ(rec.calls, (std::vector<QString>{u"a:online"_s, u"b:online"_s}));
  spin(400);  // several more checks: no change, no call
  EXPECT_EQ(rec.calls.size(), 2u);

  server.close();
  ASSERT_TRUE(waitUntil([&] { return rec.calls.size() == 4; }));
  // The wait above stops at the fourth call, so only this extra time would expose a repeated
  // offline notice.
  spin(400);
  EXPECT_EQ(rec.calls, (std::vector<QString>{u"a:online"_s, u"b:online"_s, u"a:offline"_s, u"b:offline"_s}));

  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
  // Asserted, not just expected: the reads at indexes 4 and 5 need six entries.
  ASSERT_TRUE(waitUntil([&] { return rec.calls.size() == 6; }));
  spin(400);
  EXPECT_EQ(rec.calls.size(), 6u);
  EXPECT_EQ(rec.calls[4], u"a:online");
  EXPECT_EQ(rec.calls[5], u"b:online");
  EXPECT_EQ(checker.lastStatus(), InternetConnectionStatus::connected);
}

TEST(InternetChecker, OneReachableAddressIsEnoughAndTimeoutsCountAsUnreachable) {
  QTcpServer v6;
  // A machine without IPv6 loopback fails to listen, and the case with the live address is then
  // skipped.
  const bool haveV6 = v6.listen(QHostAddress::LocalHostIPv6, 0);
  const QString dead = u"127.0.0.1:"_s + QString::number(closedPort());
  // 192.0.2.1 (TEST-NET-1) never answers: only the time-out ends that probe.
  const QString silent = u"192.0.2.1:53"_s;
  EXPECT_EQ(run(AppInternetConnectionChecker::check({dead, silent}, 300)), InternetConnectionStatus::disconnected);
  if (haveV6) {
    const QString live = u"[::1]:"_s + QString::number(v6.serverPort());
    EXPECT_EQ(run(AppInternetConnectionChecker::check({dead, silent, live}, 5000)),
              InternetConnectionStatus::connected);
  }
  EXPECT_EQ(run(AppInternetConnectionChecker::check({}, 300)), InternetConnectionStatus::disconnected);
  // One entry has no port separator, the other has colons but no port after the bracket. Both
  // count as unreachable and do not raise an error.
  EXPECT_EQ(run(AppInternetConnectionChecker::check({u"no port"_s, u"[::1]"_s}, 300)),
            InternetConnectionStatus::disconnected);
}

TEST(InternetChecker, IsOnlineAsksAFreshCheckAndTellsNobody) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  AppInternetConnectionChecker checker(fastOptions({u"127.0.0.1:"_s + QString::number(server.serverPort())}));
  EXPECT_FALSE(run(checker.isOnline()));  // before the start: no, without probing
  EXPECT_EQ(server.hasPendingConnections(), false);
  Recorder rec;
  run(checker.ensureInitialized());
  ASSERT_TRUE(waitUntil([&] { return checker.lastStatus().has_value(); }));
  checker.addListener(rec.listener(u"a"_s));  // registers after the first result: hears nothing of it
  EXPECT_TRUE(run(checker.isOnline()));
  server.close();
  // The last stored status may still be connected here, so a false answer shows that a new probe
  // was made.
  EXPECT_FALSE(run(checker.isOnline()));
  // A periodic check may run between the close and this line and rightly report offline. An online
  // call would mean that isOnline() had notified the listener.
  EXPECT_TRUE(rec.calls.empty() || rec.calls == std::vector<QString>{u"a:offline"_s});
}

TEST(InternetChecker, NetworkNoticesReportIpChangesFromTheBackend) {
  std::vector<nlohmann::ordered_json> answers = {
      {{"result", "10.0.0.1, 10.0.0.2"}},  // only the part before the comma counts
      {{"result", "10.0.0.9"}},
      {{"result", "10.0.0.9"}},
      {{"id", "1"}},  // no "result": the address becomes unknown
      {{"result", "10.0.0.5"}},
  };
  int asked = 0;
  bool failNext = false;
  auto opts = fastOptions({u"127.0.0.1:"_s + QString::number(closedPort())});
  // The lambda refers to the script, counter and flag by reference; they are declared before the
  // checker and so outlive it.
  opts.rpc = [&](const QString& method, const nlohmann::ordered_json& params) {
    EXPECT_EQ(method, u"getClientIP");
    EXPECT_TRUE(params.is_object() && params.empty());
    // The error arrives through the returned task, and no scripted answer is used up.
    if (failNext) return testing_support::failedTask<nlohmann::ordered_json>(std::runtime_error("backend down"));
    return testing_support::readyTask(answers.at(size_t(asked++)));
  };
  AppInternetConnectionChecker checker(opts);
  run(checker.ensureInitialized());
  Recorder rec;
  auto failing = std::make_shared<InternetConnectionListener>();
  failing->onIPAddressChanged = [] { throw std::runtime_error("listener failed"); };
  failing->onNetworkChanged = [] { throw std::runtime_error("listener failed"); };
  // Registered first on purpose: its exceptions must not keep the recorder behind it from being
  // called.
  checker.addListener(failing);
  checker.addListener(rec.listener(u"a"_s));

  run(checker.onNetworkChange(u"Online"_s));
  EXPECT_EQ(checker.currentIpAddress(), std::optional<QString>(u"10.0.0.1"_s));
  EXPECT_EQ(rec.calls, std::vector<QString>{u"a:network"_s});  // the first notice never reports an IP change

  rec.calls.clear();
  run(checker.onNetworkChange(u"Online"_s));
  EXPECT_EQ(rec.calls, (std::vector<QString>{u"a:ip"_s, u"a:network"_s}));

  rec.calls.clear();
  run(checker.onNetworkChange(u"Online"_s));  // same address
  EXPECT_EQ(rec.calls, std::vector<QString>{u"a:network"_s});

  rec.calls.clear();
  run(checker.onNetworkChange(u"Online"_s));  // no result
  EXPECT_EQ(checker.currentIpAddress(), std::nullopt);
  run(checker.onNetworkChange(u"Online"_s));  // unknown before: no IP change
  EXPECT_EQ(rec.calls, (std::vector<QString>{u"a:network"_s, u"a:network"_s}));

  rec.calls.clear();
  failNext = true;
  run(checker.onNetworkChange(u"Disconnected"_s));  // the address keeps its value
  EXPECT_EQ(checker.currentIpAddress(), std::optional<QString>(u"10.0.0.5"_s));
  // A failed address request still lets the network notice through.
  EXPECT_EQ(rec.calls, std::vector<QString>{u"a:network"_s});
}
