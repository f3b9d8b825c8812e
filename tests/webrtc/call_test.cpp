#include <gtest/gtest.h>

#include <QSignalSpy>

#include "call_pair.h"

using testing_support::run;
using testing_support::waitUntil;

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
