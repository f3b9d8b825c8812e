#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUdpSocket>

#include "call_pair.h"

using testing_support::run;
using testing_support::waitUntil;

namespace {
// Awaits an offer and notes whether it failed. A coroutine of its own with
// parameters: a capturing lambda coroutine would keep `threw` in a closure
// that is gone once it first waits.
QCoro::Task<> offerNotingFailure(vxrtc::Session* session, bool* threw) {
  try {
    co_await session->createOffer();
  } catch (const std::exception&) {
    *threw = true;
  }
}
}  // namespace

TEST(WebrtcCall, ConnectsWithDtlsSrtpAndEachSideHearsTheOther) {
  CallPair call;
  const QString offer = run(call.a->createOffer());
  // What the SIP peer relies on: secure RTP, our codecs, RFC 4733 events, full candidates.
  EXPECT_TRUE(offer.contains("UDP/TLS/RTP/SAVPF"));
  EXPECT_TRUE(offer.contains("a=fingerprint:sha-256"));
  EXPECT_TRUE(offer.contains("opus/48000/2"));
  EXPECT_TRUE(offer.contains("PCMU/8000"));
  EXPECT_TRUE(offer.contains("PCMA/8000"));
  EXPECT_TRUE(offer.contains("telephone-event/8000"));
  EXPECT_TRUE(offer.contains("a=candidate:"));
  EXPECT_FALSE(offer.contains("m=video"));

  QSignalSpy connectedA(call.a.get(), &sip::MediaSession::connected);
  QSignalSpy connectedB(call.b.get(), &sip::MediaSession::connected);
  const QString answer = run(call.b->createAnswer(offer));
  EXPECT_TRUE(answer.contains("a=setup:active") || answer.contains("a=setup:passive"));
  run(call.a->setRemoteAnswer(answer));
  ASSERT_TRUE(waitUntil([&] { return connectedA.count() == 1 && connectedB.count() == 1; }, 10000));

  EXPECT_TRUE(hears(*call.audioA, 660)) << call.audioA->meter.dominantFrequency();
  EXPECT_TRUE(hears(*call.audioB, 440)) << call.audioB->meter.dominantFrequency();

  const auto s = call.stats(*call.a);
  EXPECT_EQ(s.dtlsState, "connected");
  EXPECT_FALSE(s.srtpCipher.isEmpty());
  EXPECT_EQ(s.receiveCodec, "audio/opus");
  EXPECT_GT(s.packetsReceived, 0u);
  EXPECT_GT(s.packetsSent, 0u);
}

TEST(WebrtcCall, DtmfArrivesAsTelephoneEventsAndIsRenderedByTheReceiver) {
  CallPair call;
  EXPECT_FALSE(call.a->insertDtmf("1")) << "no DTMF before telephone-event is negotiated";
  ASSERT_TRUE(call.connect());
  ASSERT_TRUE(hears(*call.audioB, 440));

  EXPECT_FALSE(call.a->insertDtmf("1x")) << "not a DTMF tone";
  // The receiver renders RFC 4733 events as the tone pair: '1' is 697 + 1209 Hz.
  ASSERT_TRUE(call.a->insertDtmf("1", 600, 70));
  const auto& m = call.audioB->meter;
  EXPECT_TRUE(waitUntil([&] { return m.amplitudeAt(697, 100) > 0.05 && m.amplitudeAt(1209, 100) > 0.05; }, 3000))
      << m.amplitudeAt(697, 100) << " " << m.amplitudeAt(1209, 100);
  // '#' (941 + 1477 Hz) is told apart from '1'.
  ASSERT_TRUE(call.a->insertDtmf("#", 600, 70));
  EXPECT_TRUE(waitUntil([&] { return m.amplitudeAt(941, 100) > 0.05 && m.amplitudeAt(1477, 100) > 0.05; }, 3000));
  // The meter's window may still hold the end of '1' when '#' is first heard.
  EXPECT_TRUE(waitUntil([&] { return m.amplitudeAt(1209, 100) < 0.02 && m.amplitudeAt(941, 100) > 0.05; }, 3000))
      << m.amplitudeAt(1209, 100);
}

// Keys pressed faster than a tone and its gap (100 + 70 ms) all reach the far
// end, in order: a key pressed while the one before still waits its turn
// must not take its place.
TEST(WebrtcCall, KeysPressedInQuickSuccessionAllReachTheFarEnd) {
  CallPair call;
  ASSERT_TRUE(call.connect());
  ASSERT_TRUE(hears(*call.audioB, 440));
  const auto& m = call.audioB->meter;
  // The key whose low and high tone each stand out in the last 40 ms, or none.
  const auto key = [&m]() -> QChar {
    static const double low[] = {697, 770, 852, 941};
    static const double high[] = {1209, 1336, 1477, 1633};
    static const char* keys[] = {"123A", "456B", "789C", "*0#D"};
    const auto strongest = [&m](const double* f) {
      int at = -1;
      double best = 0, second = 0;
      for (int i = 0; i < 4; ++i) {
        const double a = m.amplitudeAt(f[i], 40);
        if (a > best) {
          second = best;
          best = a;
          at = i;
        } else if (a > second) {
          second = a;
        }
      }
      return best > 0.05 && best > 3 * second ? at : -1;
    };
    const int l = strongest(low), h = strongest(high);
    return l < 0 || h < 0 ? QChar() : QLatin1Char(keys[l][h]);
  };
  // Tones longer than the default: on a loopback without jitter the receiver plays a
  // telephone event only in slices between its packets, and a short first one can fall
  // between looks. What is tested is the queue, whatever the tones' length.
  for (const char* tone : {"1", "5", "9"}) ASSERT_TRUE(call.a->insertDtmf(QString::fromLatin1(tone), 300, 70)) << tone;
  // Each key counts once it was heard in two looks in a row.
  QString heard;
  QChar last;
  int steady = 0;
  waitUntil([&] {
    const QChar k = key();
    steady = k == last ? steady + 1 : 1;
    last = k;
    if (steady == 2 && !k.isNull() && !heard.endsWith(k)) heard += k;
    return heard.size() >= 3;
  }, 5000);
  EXPECT_EQ(heard.toStdString(), "159");
}

TEST(WebrtcCall, HoldStopsMediaOneWayOrBothAndUnholdResumesIt) {
  CallPair call;
  ASSERT_TRUE(call.connect());
  ASSERT_TRUE(hears(*call.audioA, 660));
  ASSERT_TRUE(hears(*call.audioB, 440));

  struct Case {
    sip::MediaDirection hold;
    bool aHears, bPackets, bHears;
  } cases[] = {
      // A holds: B is not heard, and A's stream carries silence (a held
      // party never hears the user's other call on the shared microphone).
      {sip::MediaDirection::SendOnly, false, true, false},
      {sip::MediaDirection::Inactive, false, false, false},  // nothing either way
      {sip::MediaDirection::SendRecv, true, true, true},     // unhold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.hold));
    call.a->setDirection(c.hold);
    CallPair::negotiate(*call.a, *call.b);
    EXPECT_EQ(call.a->direction(), c.hold);
    // Packet counts show what flows, the meters what is heard.
    testing_support::spin(300);
    const auto a0 = call.stats(*call.a), b0 = call.stats(*call.b);
    testing_support::spin(500);
    const auto a1 = call.stats(*call.a), b1 = call.stats(*call.b);
    EXPECT_EQ(a1.packetsReceived > a0.packetsReceived, c.aHears);
    EXPECT_EQ(b1.packetsReceived > b0.packetsReceived, c.bPackets);
    EXPECT_TRUE(c.aHears ? hears(*call.audioA, 660) : silent(*call.audioA));
    EXPECT_TRUE(c.bHears ? hears(*call.audioB, 440) : silent(*call.audioB));
  }
}

TEST(WebrtcCall, RemoteTrackDisabledIsSilentWhilePacketsFlow) {
  CallPair call;
  ASSERT_TRUE(call.connect());
  ASSERT_TRUE(hears(*call.audioB, 440));

  call.b->setRemoteAudioEnabled(false);
  EXPECT_FALSE(call.b->isRemoteAudioEnabled());
  EXPECT_TRUE(silent(*call.audioB));
  const auto before = call.stats(*call.b);
  testing_support::spin(400);
  EXPECT_GT(call.stats(*call.b).packetsReceived, before.packetsReceived);
  EXPECT_TRUE(hears(*call.audioA, 660)) << "the other way is untouched";

  // It stays disabled across a renegotiation, and comes back when enabled.
  CallPair::negotiate(*call.b, *call.a);
  testing_support::spin(300);
  EXPECT_TRUE(silent(*call.audioB, 100));
  call.b->setRemoteAudioEnabled(true);
  EXPECT_TRUE(hears(*call.audioB, 440));

  // Local mute: the far side hears silence.
  call.a->setLocalAudioEnabled(false);
  EXPECT_FALSE(call.a->isLocalAudioEnabled());
  EXPECT_TRUE(silent(*call.audioB));
  call.a->setLocalAudioEnabled(true);
  EXPECT_TRUE(hears(*call.audioB, 440));
}

TEST(WebrtcCall, AnEchoDeviceSendsBackWhatItHears) {
  CallPair call(440, 660, false);
  call.audioB->echo = true;
  ASSERT_TRUE(call.connect());
  EXPECT_TRUE(hears(*call.audioA, 440)) << call.audioA->meter.dominantFrequency();
  call.audioA->tone.setFrequency(880);
  EXPECT_TRUE(hears(*call.audioA, 880)) << call.audioA->meter.dominantFrequency();
  call.audioA->tone.setFrequency(0);
  EXPECT_TRUE(silent(*call.audioA));
}

TEST(WebrtcCall, BadRemoteDescriptionsFailClearlyAndLoseNothing) {
  CallPair call;
  struct Case {
    const char* name;
    QString sdp;
  } cases[] = {
      {"garbage", "hello"},
      {"empty", ""},
      {"no media", "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      run(call.b->createAnswer(c.sdp));
      ADD_FAILURE() << "answered";
    } catch (const std::exception& e) {
      EXPECT_TRUE(QString(e.what()).startsWith("createAnswer:")) << e.what();
    }
  }
  EXPECT_THROW(run(call.a->setRemoteAnswer("v=1")), std::runtime_error);
  // The sessions still make a call after the refusals.
  auto a = call.engineA->createCallSession({});
  auto b = call.engineB->createCallSession({});
  EXPECT_TRUE(CallPair::connect(*a, *b));
}

TEST(WebrtcCall, IceServerEntriesThatAreNotStunAreLeftOut) {
  CallPair call;
  sip::MediaOptions options;
  options.iceServers = {"turn:user@host", "stun:", "http://example.invalid", "stun:bad host:1"};
  auto s = call.engineA->createCallSession(options);
  const QString offer = run(s->createOffer());
  EXPECT_TRUE(offer.contains("m=audio"));
}

TEST(WebrtcCall, AStunServerThatNeverAnswersDelaysTheOfferOnlyUntilTheCap) {
  QUdpSocket silentStun;  // takes the requests, answers nothing
  ASSERT_TRUE(silentStun.bind(QHostAddress::LocalHost, 0));
  auto audio = std::make_shared<vxrtc::TestAudio>();
  auto options = CallPair::options(audio, true);
  options.iceGatheringTimeoutMs = 700;
  vxrtc::Engine engine(options);
  sip::MediaOptions media;
  media.iceServers = {QStringLiteral("stun:127.0.0.1:%1").arg(silentStun.localPort())};
  auto s = engine.createCallSession(media);
  QElapsedTimer t;
  t.start();
  const QString offer = run(s->createOffer());
  EXPECT_GE(t.elapsed(), 600);
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_TRUE(offer.contains("typ host")) << "the candidates found so far go out";
  EXPECT_TRUE(waitUntil([&] { return silentStun.hasPendingDatagrams(); }, 1000)) << "the server was asked";
}

TEST(WebrtcCall, CloseIsSafeWhileOperationsAndCallbacksAreInFlight) {
  // Closing in the middle of gathering: the awaiting caller gets an error, not a hang.
  {
    CallPair call;
    bool threw = false;
    auto task = offerNotingFailure(call.a.get(), &threw);
    call.a->close();
    call.a->close();  // twice is fine
    EXPECT_TRUE(waitUntil([&] { return threw; }, 3000));
    EXPECT_TRUE(call.a->isClosed());
    EXPECT_FALSE(call.a->insertDtmf("1"));
    EXPECT_THROW(run(call.a->createOffer()), std::runtime_error);
    EXPECT_EQ(run(call.a->stats()).packetsReceived, 0u);
  }
  // A session destroyed while its offer is awaited and stats are pending.
  {
    CallPair call;
    ASSERT_TRUE(call.connect());
    bool threw = false;
    auto stats = call.b->stats();
    auto task = offerNotingFailure(call.a.get(), &threw);
    call.a.reset();
    EXPECT_TRUE(waitUntil([&] { return threw; }, 3000));
    call.b.reset();
    testing_support::spin(200);
  }
  // The engine goes first while its calls still carry audio: the sessions
  // keep its threads alive and close after it.
  {
    CallPair call;
    ASSERT_TRUE(call.connect());
    ASSERT_TRUE(hears(*call.audioA, 660));
    call.engineA.reset();
    call.engineB.reset();
    testing_support::spin(200);
    call.a->close();
    call.b.reset();
    call.a.reset();
  }
  // Many calls opened and closed in a row release their resources.
  {
    CallPair call;
    for (int i = 0; i < 5; ++i) {
      auto a = call.engineA->createCallSession({});
      auto b = call.engineB->createCallSession({});
      ASSERT_TRUE(CallPair::connect(*a, *b));
      a->close();
      b.reset();
    }
  }
}

TEST(WebrtcCall, AnOfferGatheredAheadGoesOutAtOnceAndSuchASessionCanStillAnswer) {
  QUdpSocket silentStun;  // the STUN server never answers: a fresh offer would wait for the cap
  ASSERT_TRUE(silentStun.bind(QHostAddress::LocalHost, 0));
  auto audioA = std::make_shared<vxrtc::TestAudio>(440);
  auto audioB = std::make_shared<vxrtc::TestAudio>(660);
  auto optionsA = CallPair::options(audioA, false);
  optionsA.iceGatheringTimeoutMs = 700;
  vxrtc::Engine a(optionsA), b(CallPair::options(audioB, false));
  sip::MediaOptions media;
  media.iceServers = {QStringLiteral("stun:127.0.0.1:%1").arg(silentStun.localPort())};
  a.prepareOffer(media);
  ASSERT_TRUE(waitUntil([&] { return a.hasPreparedOffer(); }, 3000));

  // Other options get a session of their own; equal ones the prepared one.
  sip::MediaOptions other;
  auto plain = a.createSession(other);
  EXPECT_TRUE(a.hasPreparedOffer());
  auto s = a.createSession(media);
  EXPECT_FALSE(a.hasPreparedOffer());
  QElapsedTimer t;
  t.start();
  const QString offer = run(s->createOffer());
  EXPECT_LT(t.elapsed(), 100);
  EXPECT_TRUE(offer.contains("typ host"));
  // The prepared offer makes a real call.
  auto bs = b.createCallSession({});
  const QString answer = run(bs->createAnswer(offer));
  run(s->setRemoteAnswer(answer));
  EXPECT_TRUE(waitUntil([&] { return bs->isConnected(); }, 10000));
  EXPECT_TRUE(hears(*audioB, 440));

  // None is kept through the call; the next intent gathers one, and handed to an incoming call it answers.
  EXPECT_FALSE(a.isPreparingOffer());
  a.prepareOffer(media);
  ASSERT_TRUE(waitUntil([&] { return a.hasPreparedOffer(); }, 3000));
  auto incoming = a.createSession(media);
  auto caller = b.createCallSession({});
  const QString callerOffer = run(caller->createOffer());
  const QString reply = run(incoming->createAnswer(callerOffer));
  run(caller->setRemoteAnswer(reply));
  EXPECT_TRUE(waitUntil([&] { return caller->isConnected(); }, 10000));
  plain->close();

  // A call placed while the spare still gathers (the call key clicked right
  // after its press) gets a session of its own, and the spare goes with it:
  // no second peer connection ticks through the call and after it.
  a.prepareOffer(media);
  ASSERT_TRUE(a.isPreparingOffer());
  ASSERT_FALSE(a.hasPreparedOffer());
  auto early = a.createSession(media);
  EXPECT_FALSE(a.isPreparingOffer());
  early->close();
}

// A hold the far end refused: the offer is withdrawn, both hear each other
// again, and the far end's next offer is answered.
TEST(WebrtcCall, AWithdrawnOfferLeavesTheCallAsAgreed) {
  CallPair call;
  ASSERT_TRUE(call.connect());
  ASSERT_TRUE(hears(*call.audioA, 660));
  ASSERT_TRUE(hears(*call.audioB, 440));
  call.a->setDirection(sip::MediaDirection::SendOnly);
  run(call.a->createOffer());
  call.a->setDirection(sip::MediaDirection::SendRecv);
  run(call.a->withdrawOffer());
  EXPECT_TRUE(hears(*call.audioA, 660)) << "A hears B again";
  EXPECT_TRUE(hears(*call.audioB, 440));
  run(call.a->withdrawOffer());  // nothing left to withdraw
  CallPair::negotiate(*call.b, *call.a);
  EXPECT_TRUE(hears(*call.audioA, 660)) << "after B's offer";
  EXPECT_TRUE(hears(*call.audioB, 440)) << "after B's offer";
}
