// The local service's media peer: a real voxline-media-peer process on a
// real Kamailio and HTTP service sharing one runtime folder (one local CA).
// It answers the echo number and sends our audio back, and calls a user on
// the service's order with the headers the client reads.
#include <gtest/gtest.h>

#include <QNetworkRequest>
#include <QProcess>
#include <QWebSocket>

#include <csignal>

#include "local_service.h"
#include "media_agent.h"
#include "media_peer_process.h"

using siptest::Report;
using sip::CallState;
using testing_support::KamailioFixture;
using testing_support::LocalService;
using testing_support::MediaPeerProcess;
using testing_support::waitUntil;
using json = LocalService::json;

namespace {

class MediaPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kamailio.start()) << kamailio.lastError().toStdString();
    kamailio.trustCa();
    LocalService::Options o;
    o.runtimeDir = kamailio.runtimeDir();  // one CA for the registrar and the service, as under ./voxline run
    service = std::make_unique<LocalService>(o);
    peer = std::make_unique<MediaPeerProcess>(kamailio, *service, demoUsersFile());
    ASSERT_TRUE(waitUntil([&] { return registered("900") && registered("800"); },
                          testing_support::MediaPeerProcess::kRegistrationLimitMs)) << peer->output().toStdString();
  }
  void TearDown() override {
    if (HasFailure()) {
      std::cerr << peer->output().toStdString();
      std::cerr << kamailio.log().right(3000).toStdString();
    }
  }

  json events() { return service->control("GET", "media/events"); }
  // What the service answered to a refused order ("" when it took it).
  std::string refusal(const json& order) {
    try {
      service->control("POST", "media/call", order);
      return {};
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  }
  bool registered(const std::string& login) {
    for (const json& e : events())
      if (e.value("event", std::string()) == "registered" && e.value("login", std::string()) == login) return true;
    return false;
  }
  // The states the peer reported for its call order `id`, in order.
  QStringList orderStates(int id) {
    QStringList out;
    for (const json& e : events())
      if (e.value("event", std::string()) == "call" && e.value("id", 0) == id)
        out << QString::fromStdString(e.value("state", std::string()));
    return out;
  }

  KamailioFixture kamailio{demoUsersFile()};
  std::unique_ptr<LocalService> service;
  std::unique_ptr<MediaPeerProcess> peer;
};

}  // namespace

TEST_F(MediaPeer, AnswersTheEchoNumberAndSendsTheCallersAudioBack) {
  // No audio processing here: our own echo canceller would remove the echo.
  MediaAgent caller(440, false);
  ASSERT_TRUE(caller.startAndRegister(kamailio, "101"));
  auto call = caller.ua->call("900");
  ASSERT_NE(call, nullptr);
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "CONFIRMED"));
  ASSERT_TRUE(waitUntil([&] { return caller.session(call)->isConnected(); }, 10000));
  EXPECT_TRUE(hears(*caller.audio, 440)) << caller.audio->meter.dominantFrequency();
  // What comes back follows what we send: it is our audio, not a tone of its own.
  caller.audio->tone.setFrequency(880);
  EXPECT_TRUE(hears(*caller.audio, 880)) << caller.audio->meter.dominantFrequency();
  caller.audio->tone.setFrequency(0);
  EXPECT_TRUE(silent(*caller.audio));

  call->hangup();
  EXPECT_TRUE(waitUntil([&] {
    for (const json& e : events())
      if (e.value("event", std::string()) == "echo" && e.value("state", std::string()) == "ENDED") return true;
    return false;
  }));
}

TEST_F(MediaPeer, CallsAUserOnOrderWithTheHeadersPlaysAToneAndHangsUp) {
  MediaAgent callee(0);
  ASSERT_TRUE(callee.startAndRegister(kamailio, "102"));
  callee.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, CallState state) {
    if (state == CallState::Progress) call->answer({});
  };
  const json headers = {{"X-Uniqueid", "1717171717.42"},
                        {"X-G-Clientid", "client-7"},
                        {"Diversion", "<sip:0441234567@voxline.local>;reason=unconditional"}};
  // The tone lasts long enough to be heard after a slow media start (a loaded
  // sanitizer build takes over a second before the first audio arrives).
  const json answer = service->control("POST", "media/call", {{"to", "102"}, {"headers", headers}, {"toneMs", 4000}});
  ASSERT_TRUE(answer.contains("id")) << answer.dump();
  const int id = answer["id"];

  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "CONFIRMED"));
  auto in = callee.recorder.lastCall();
  EXPECT_EQ(in->remoteUser(), "800");
  EXPECT_EQ(in->initialHeader(u"X-Uniqueid"), "1717171717.42");
  EXPECT_EQ(in->initialHeader(u"X-G-Clientid"), "client-7");
  EXPECT_EQ(in->initialHeader(u"Diversion"), "<sip:0441234567@voxline.local>;reason=unconditional");
  EXPECT_TRUE(hears(*callee.audio, 440)) << callee.audio->meter.dominantFrequency();

  // The peer hangs up after the tone; the service saw every step.
  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "ENDED", 1, 12000));
  EXPECT_TRUE(callee.recorder.last(Report::Call, "ENDED")->cause.remote);
  EXPECT_TRUE(waitUntil([&] { return orderStates(id).contains("ENDED"); }));
  const QStringList states = orderStates(id);
  EXPECT_EQ(states.value(0), "CALL_INITIATION");
  EXPECT_TRUE(states.indexOf("CONFIRMED") >= 0 && states.indexOf("CONFIRMED") < states.indexOf("ENDED")) << states.join(' ').toStdString();

  // A user nobody registered: the order ends in the registrar's refusal.
  const int missing = service->control("POST", "media/call", {{"to", "103"}})["id"];
  EXPECT_TRUE(waitUntil([&] { return orderStates(missing).contains("FAILED"); }));
}

TEST_F(MediaPeer, OrdersAndTheChannelAreChecked) {
  // Malformed orders are refused by the service before they reach the peer.
  struct Case {
    const char* name;
    json body;
  } cases[] = {
      {"no target", {{"headers", json::object()}}},
      {"target with a line break", {{"to", "102\r\nX-Evil: 1"}}},
      {"header value with a line break", {{"to", "102"}, {"headers", {{"X-Uniqueid", "1\r\nBYE sip:x SIP/2.0"}}}}},
      {"bad header name", {{"to", "102"}, {"headers", {{"X Bad", "1"}}}}},
      {"header not a string", {{"to", "102"}, {"headers", {{"X-Uniqueid", 5}}}}},
      {"tone too long", {{"to", "102"}, {"toneMs", 3600000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(refusal(c.body).find("answered 400"), std::string::npos);
  }

  // Without the control token the peer's channel cannot be taken.
  QWebSocket intruder;
  bool failed = false;
  QObject::connect(&intruder, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [&] { failed = true; });
  intruder.open(QUrl(service->wsUrl("/ws/media-peer")));
  EXPECT_TRUE(waitUntil([&] { return failed; }));
  EXPECT_NE(intruder.state(), QAbstractSocket::ConnectedState);

  // SIGTERM: the peer unregisters and exits cleanly; orders then find nobody.
  EXPECT_EQ(peer->terminate(), 0) << peer->output().toStdString();
  const std::string refused = refusal({{"to", "102"}});
  EXPECT_NE(refused.find("answered 503"), std::string::npos) << refused;
  EXPECT_NE(refused.find("the media peer is not connected"), std::string::npos) << refused;
  MediaAgent caller(440);
  ASSERT_TRUE(caller.startAndRegister(kamailio, "101"));
  caller.ua->call("900");
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "FAILED"));
  EXPECT_EQ(caller.recorder.last(Report::Call, "FAILED")->cause.statusCode, 480);
}
