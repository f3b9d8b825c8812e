// The local service's registrar answers STUN on its address, port 3478, as the
// configured STUN server of the local stage: the binding answer names the
// asking socket, and the media engine's gathering ends on the answers rather
// than on its cap. (A STUN server that never answers: gathering_test.cpp.)
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QUdpSocket>

#include "call_pair.h"
#include "kamailio_fixture.h"
#include "media_agent.h"

using testing_support::KamailioFixture;
using testing_support::waitUntil;

namespace {

KamailioFixture& registrar() {
  static KamailioFixture k{demoUsersFile()};
  return k;
}

class StunServer : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(registrar().start()) << registrar().lastError().toStdString(); }
  static void TearDownTestSuite() { registrar().stop(); }
};

quint16 be16(const QByteArray& b, int at) { return quint16((quint8(b[at]) << 8) | quint8(b[at + 1])); }

}  // namespace

TEST_F(StunServer, AnswersABindingRequestWithTheAskingAddress) {
  QUdpSocket s;
  ASSERT_TRUE(s.bind(QHostAddress::LocalHost, 0));
  QByteArray request(20, '\0');
  request[1] = 0x01;  // Binding request, no attributes
  const quint32 cookie = 0x2112A442;
  for (int i = 0; i < 4; ++i) request[4 + i] = char((cookie >> (24 - 8 * i)) & 0xFF);
  for (int i = 8; i < 20; ++i) request[i] = char(QRandomGenerator::global()->bounded(256));

  QByteArray answer;
  // UDP may lose a datagram: ask again every half second until an answer comes (as a STUN client does).
  QElapsedTimer sent;
  ASSERT_TRUE(waitUntil(
      [&] {
        if (s.hasPendingDatagrams()) {
          answer.resize(int(s.pendingDatagramSize()));
          s.readDatagram(answer.data(), answer.size());
          return true;
        }
        if (!sent.isValid() || sent.elapsed() > 500) {
          s.writeDatagram(request, QHostAddress(registrar().address()), 3478);
          sent.start();
        }
        return false;
      },
      10000));
  ASSERT_GE(answer.size(), 20);
  EXPECT_EQ(be16(answer, 0), 0x0101) << "a Binding success answer";
  EXPECT_EQ(answer.mid(8, 12), request.mid(8, 12)) << "of our transaction";

  // XOR-MAPPED-ADDRESS (0x0020): the port and address we asked from.
  bool found = false;
  for (int at = 20; at + 4 <= answer.size();) {
    const int type = be16(answer, at), length = be16(answer, at + 2);
    if (type == 0x0020 && length >= 8 && at + 4 + length <= answer.size()) {
      const quint16 port = be16(answer, at + 6) ^ quint16(cookie >> 16);
      quint32 ip = 0;
      for (int i = 0; i < 4; ++i) ip = (ip << 8) | quint8(answer[at + 8 + i]);
      EXPECT_EQ(port, s.localPort());
      EXPECT_EQ(QHostAddress(ip ^ cookie), QHostAddress(QHostAddress::LocalHost));
      found = true;
    }
    at += 4 + ((length + 3) & ~3);
  }
  EXPECT_TRUE(found) << "XOR-MAPPED-ADDRESS in " << answer.toHex().toStdString();
}

TEST_F(StunServer, AnOfferIsReadyOnTheAnswersNotOnTheGatheringCap) {
  auto audio = std::make_shared<vxrtc::TestAudio>(440);
  auto options = CallPair::options(audio, false);
  // A cap no loaded machine needs: an offer that waits for it has not heard the server.
  options.iceGatheringTimeoutMs = 30000;
  vxrtc::Engine engine(options);
  sip::MediaOptions media;
  media.iceServers = {QStringLiteral("stun:%1:3478").arg(registrar().address())};
  QElapsedTimer t;
  t.start();
  engine.prepareOffer(media);
  ASSERT_TRUE(waitUntil([&] { return engine.hasPreparedOffer(); }, 20000))
      << "still gathering after " << t.elapsed() << " ms";
}
