// Two agents of ours, each with its own media engine and test device, call
// each other through the local Kamailio: real SDP, ICE, DTLS-SRTP and audio.
#include <gtest/gtest.h>

#include "media_agent.h"

using siptest::Recorder;
using siptest::Report;
using sip::CallState;
using testing_support::KamailioFixture;
using testing_support::run;
using testing_support::waitUntil;

namespace {

class SipMediaCall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kamailio.start()) << kamailio.lastError().toStdString();
    kamailio.trustCa();
    ASSERT_TRUE(caller.startAndRegister(kamailio, "101"));
    ASSERT_TRUE(callee.startAndRegister(kamailio, "102"));
    callee.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, CallState state) {
      if (state == CallState::Progress) call->answer({});
    };
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << kamailio.log().right(4000).toStdString();
  }

  // Places the call and waits until media is up on both sides.
  void connect() {
    out = caller.ua->call("102");
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "CONFIRMED"));
    ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "CONFIRMED"));
    in = callee.recorder.lastCall();
    ASSERT_TRUE(waitUntil([&] { return caller.session(out)->isConnected() && callee.session(in)->isConnected(); }, 10000));
  }

  // Whether packets arrive at the session of `agent` over a short while.
  static bool receiving(const MediaAgent& agent, const std::shared_ptr<sip::Call>& call) {
    const auto before = agent.stats(call).packetsReceived;
    testing_support::spin(400);
    return agent.stats(call).packetsReceived > before;
  }

  KamailioFixture kamailio{demoUsersFile()};
  MediaAgent caller{440}, callee{660};
  std::shared_ptr<sip::Call> out, in;
};

}  // namespace

TEST_F(SipMediaCall, ConnectsWithDtlsSrtpEachSideHearsTheOtherAndDtmfArrives) {
  connect();
  EXPECT_TRUE(out->initialInvite().body().contains("UDP/TLS/RTP/SAVPF"));
  EXPECT_TRUE(hears(*caller.audio, 660)) << caller.audio->meter.dominantFrequency();
  EXPECT_TRUE(hears(*callee.audio, 440)) << callee.audio->meter.dominantFrequency();
  for (auto* side : {&caller, &callee}) {
    const auto s = side->stats(side == &caller ? out : in);
    EXPECT_EQ(s.dtlsState, "connected");
    EXPECT_FALSE(s.srtpCipher.isEmpty());
    EXPECT_EQ(s.receiveCodec, "audio/opus");
  }

  // The callee's receiver renders the RFC 4733 events as their tone pairs:
  // '1' is 697 + 1209 Hz, '9' is 852 + 1477 Hz.
  const auto& m = callee.audio->meter;
  struct Tone {
    const char* digit;
    double low, high;
  };
  for (const Tone& t : {Tone{"1", 697, 1209}, Tone{"9", 852, 1477}}) {
    SCOPED_TRACE(t.digit);
    ASSERT_TRUE(out->sendDtmf(QString::fromLatin1(t.digit)));
    EXPECT_TRUE(waitUntil([&] { return m.amplitudeAt(t.low, 60) > 0.03 && m.amplitudeAt(t.high, 60) > 0.03; }, 3000));
    testing_support::spin(300);
  }
}

TEST_F(SipMediaCall, HoldStopsMediaOneWayOrBothAndUnholdResumesIt) {
  connect();
  ASSERT_TRUE(hears(*caller.audio, 660));
  ASSERT_TRUE(hears(*callee.audio, 440));

  // The caller holds: the callee sends nothing back, and what the caller's
  // stream carries is silence (a held party never hears the user's other call).
  out->hold();
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "HOLD"));
  EXPECT_FALSE(receiving(caller, out));
  EXPECT_TRUE(receiving(callee, in));
  EXPECT_TRUE(silent(*caller.audio));
  EXPECT_TRUE(silent(*callee.audio));

  // Both hold: nothing either way.
  in->hold();
  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "HOLD"));
  EXPECT_FALSE(receiving(caller, out));
  EXPECT_FALSE(receiving(callee, in));
  EXPECT_TRUE(silent(*callee.audio));

  // Both let go: audio both ways again.
  in->unhold();
  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "UNHOLD"));
  out->unhold();
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "UNHOLD"));
  EXPECT_TRUE(hears(*caller.audio, 660));
  EXPECT_TRUE(hears(*callee.audio, 440));
  EXPECT_TRUE(caller.session(out)->isConnected());
}

TEST_F(SipMediaCall, RemoteTrackDisabledIsSilentWhilePacketsFlowAndHangupReleasesTheMedia) {
  connect();
  ASSERT_TRUE(hears(*callee.audio, 440));

  callee.session(in)->setRemoteAudioEnabled(false);
  EXPECT_TRUE(silent(*callee.audio));
  EXPECT_TRUE(receiving(callee, in));
  EXPECT_TRUE(hears(*caller.audio, 660)) << "the other way is untouched";
  callee.session(in)->setRemoteAudioEnabled(true);
  EXPECT_TRUE(hears(*callee.audio, 440));

  // Mute through the agent: the far side hears silence.
  out->mute();
  EXPECT_TRUE(silent(*callee.audio));
  out->unmute();
  EXPECT_TRUE(hears(*callee.audio, 440));

  out->hangup();
  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "ENDED"));
  EXPECT_TRUE(caller.session(out)->isClosed());
  EXPECT_TRUE(callee.session(in)->isClosed());
  EXPECT_TRUE(caller.ua->calls().empty());
  EXPECT_TRUE(callee.ua->calls().empty());
  EXPECT_TRUE(silent(*caller.audio));
  EXPECT_TRUE(silent(*callee.audio));
  EXPECT_EQ(caller.stats(out).packetsReceived, 0u) << "a closed session has no peer connection left";

  // The engines carry a second call after the first released its resources.
  out.reset();
  in.reset();
  caller.recorder.reports.clear();
  callee.recorder.reports.clear();
  connect();
  EXPECT_TRUE(hears(*callee.audio, 440));
  // Stopping the agents ends the call and closes its media too.
  caller.ua->stop();
  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "ENDED"));
  EXPECT_TRUE(caller.session(out)->isClosed());
  EXPECT_TRUE(callee.session(in)->isClosed());
}
