// How long an offer or answer waits for ICE gathering when the STUN servers
// never answer (a machine that cannot reach them): once the gathering made
// ahead has learned that, an incoming call is answered with its host
// candidates at once instead of after the gathering cap, and the call works.
#include <gtest/gtest.h>

#include <cmath>
#include <QElapsedTimer>
#include <QUdpSocket>

#include "call_pair.h"

using testing_support::run;
using testing_support::waitUntil;

TEST(WebrtcGathering, AnAnswerDoesNotWaitForStunServersTheEngineLearnedDoNotAnswer) {
  QUdpSocket stun;  // takes the binding requests and answers none
  ASSERT_TRUE(stun.bind(QHostAddress::LocalHost, 0));
  sip::MediaOptions withStun;
  withStun.iceServers = {QStringLiteral("stun:127.0.0.1:%1").arg(stun.localPort())};

  auto audioA = std::make_shared<vxrtc::TestAudio>(440), audioB = std::make_shared<vxrtc::TestAudio>(660);
  auto optionsB = CallPair::options(audioB, false);
  // A cap far above what an answer costs on a loaded machine, so that "did not wait for it" is
  // told apart from "waited" whatever the load.
  constexpr int cap = 8000;
  optionsB.iceGatheringTimeoutMs = cap;
  vxrtc::Engine engineA(CallPair::options(audioA, false)), engineB(optionsB);

  // The offer gathered ahead waits the whole cap: that is how the engine learns.
  QElapsedTimer t;
  t.start();
  engineB.prepareOffer(withStun);
  ASSERT_TRUE(waitUntil([&] { return engineB.hasPreparedOffer(); }, cap + 30000));
  // It ends at the cap, or a little before when the silent server's binding requests time out first.
  EXPECT_GE(t.elapsed(), cap / 2);
  EXPECT_GT(stun.pendingDatagramSize(), 0) << "the STUN server was asked";

  struct Case {
    const char* name;
    bool fromPrepared;  // the session gathered ahead answers (its offer rolled back), or a new one
  } cases[] = {{"the session gathered ahead", true}, {"a new session", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.fromPrepared) engineB.dropPreparedOffer();
    auto a = engineA.createCallSession({});
    std::unique_ptr<sip::MediaSession> b = engineB.createSession(withStun);
    const QString offer = run(a->createOffer());
    t.restart();
    const QString answer = run(b->createAnswer(offer));
    // Well below the cap; what it costs is measured in the telephony benchmark.
    EXPECT_LT(t.elapsed(), cap / 2);
    EXPECT_TRUE(answer.contains(QLatin1String(" typ host"))) << answer.toStdString();
    run(a->setRemoteAnswer(answer));
    auto* bs = static_cast<vxrtc::Session*>(b.get());
    ASSERT_TRUE(waitUntil([&] { return a->isConnected() && bs->isConnected(); }, 30000));
    EXPECT_TRUE(waitUntil([&] { return std::abs(audioA->meter.dominantFrequency(200) - 660) <= 15; }, 30000));
    a->close();
    b->close();
  }
}
