// The single-instance link channel over a real local socket: links handed
// over by a later start, this start's own link, a stale socket file, and
// peers that send too much, no text, nothing, or come in crowds.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <future>
#include <memory>
#include <vector>

#include "desktop/link_channel.h"
#include "test_support.h"

using desktop::LinkChannel;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

// forward() blocks; it runs on a thread of its own while the UI thread serves.
bool forwardFromAnotherStart(const QString& name, const QString& link) {
  auto done = std::async(std::launch::async, [=] { return LinkChannel::forward(name, link); });
  waitUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
  return done.get();
}

class LinkChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name = dir.path() + "/voxline-links";
    channel = std::make_unique<LinkChannel>(name);
    ASSERT_TRUE(channel->listen());
    channel->subscribe([this](const QString& l) { links.push_back(l); });
  }
  QTemporaryDir dir;
  QString name;
  std::unique_ptr<LinkChannel> channel;
  std::vector<QString> links;
};

TEST_F(LinkChannelTest, ForwardedLinksArriveInOrderAndTheSocketIsTheUsersOnly) {
  EXPECT_EQ(QFileInfo(name).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            0);
  EXPECT_TRUE(forwardFromAnotherStart(name, "zavotel-oauth://signin?code=X"));
  EXPECT_TRUE(forwardFromAnotherStart(name, QString::fromUtf8("tel:+7 (9) 5 \u00e9")));
  ASSERT_TRUE(waitUntil([&] { return links.size() == 2; }));
  EXPECT_EQ(links[0], "zavotel-oauth://signin?code=X");
  EXPECT_EQ(links[1], QString::fromUtf8("tel:+7 (9) 5 \u00e9"));

  // Only one instance listens on a name; nobody listens on another.
  LinkChannel second(name);
  EXPECT_FALSE(second.listen());
  EXPECT_FALSE(LinkChannel::forward(dir.path() + "/nobody", "tel:123", 500));
  // A link the wire cannot carry is not sent at all.
  EXPECT_FALSE(LinkChannel::forward(name, "tel:1\n2"));
  EXPECT_FALSE(LinkChannel::forward(name, QString(LinkChannel::kMaxLinkBytes + 1, 'a')));
}

TEST_F(LinkChannelTest, AStartWithoutALinkAsksTheRunningOneToComeToTheFront) {
  int raised = 0;
  channel->setRaiseReceiver([&] { ++raised; });
  EXPECT_TRUE(forwardFromAnotherStart(name, QString()));
  ASSERT_TRUE(waitUntil([&] { return raised == 1; }));
  EXPECT_TRUE(forwardFromAnotherStart(name, "tel:101"));
  ASSERT_TRUE(waitUntil([&] { return links.size() == 1; }));
  spin(50);
  EXPECT_EQ(raised, 1) << "a link is no request to come to the front";
  EXPECT_EQ(links, std::vector<QString>{"tel:101"}) << "the empty request is no link";
  // Nobody listens: the start goes on by itself.
  EXPECT_FALSE(LinkChannel::forward(dir.path() + "/nobody", QString(), 500));
}

TEST(LinkChannel, OwnLinkWaitsForTheSubscriberAndAStaleSocketIsReplaced) {
  QTemporaryDir dir;
  const QString name = dir.path() + "/voxline-links";
  {
    // A run that crashed leaves its socket file behind.
    QLocalServer crashed;
    ASSERT_TRUE(crashed.listen(name));
    crashed.close();
    QFile stale(name);
    if (!stale.exists()) {  // Qt removed it on close: make one the hard way
      ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
      stale.close();
    }
  }
  LinkChannel channel(name);
  ASSERT_TRUE(channel.listen());
  channel.post("tel:+4951234");  // this start's own link, before anybody listens
  channel.post("");
  std::vector<QString> links;
  spin(50);
  channel.subscribe([&](const QString& l) { links.push_back(l); });
  EXPECT_TRUE(links.empty()) << "delivered on a later turn of the event loop, not inside subscribe";
  ASSERT_TRUE(waitUntil([&] { return links.size() == 1; }));
  EXPECT_EQ(links[0], "tel:+4951234");
  EXPECT_TRUE(forwardFromAnotherStart(name, "zvtel:101"));
  ASSERT_TRUE(waitUntil([&] { return links.size() == 2; }));
}

// A raw peer: writes bytes and reports whether the channel answered and hung up.
struct RawPeer {
  explicit RawPeer(const QString& name) {
    socket.connectToServer(name);
    socket.waitForConnected(2000);
  }
  void send(const QByteArray& bytes) {
    socket.write(bytes);
    socket.flush();
  }
  bool cutOff(int ms = 5000) {
    return waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, ms);
  }
  QLocalSocket socket;
};

TEST_F(LinkChannelTest, BadPeersAreCutOffWithoutHarm) {
  struct Bad {
    const char* what;
    QByteArray bytes;
  };
  const std::vector<Bad> bad = {
      {"too long", QByteArray(LinkChannel::kMaxLinkBytes + 100, 'a')},
      {"too long, then a line end", QByteArray(LinkChannel::kMaxLinkBytes + 1, 'a') + "\n"},
      {"not UTF-8", QByteArray("tel:\xff\xfe\xfd\n")},
      {"control characters", QByteArray("tel:12\x00" "34\n", 9)},
  };
  for (const Bad& b : bad) {
    RawPeer peer(name);
    ASSERT_EQ(peer.socket.state(), QLocalSocket::ConnectedState) << b.what;
    peer.send(b.bytes);
    EXPECT_TRUE(peer.cutOff()) << b.what;
    EXPECT_FALSE(peer.socket.readAll().contains("ok")) << b.what;
  }

  // A crowd of peers that never finish their line: the ones over the limit are
  // cut off at once, the others when their time is up.
  std::vector<std::unique_ptr<RawPeer>> crowd;
  for (int i = 0; i < LinkChannel::kMaxConnections + 6; ++i) crowd.push_back(std::make_unique<RawPeer>(name));
  for (auto& p : crowd) p->send("tel:12");
  ASSERT_TRUE(waitUntil([&] {
    int cut = 0;
    for (auto& p : crowd) cut += p->socket.state() == QLocalSocket::UnconnectedState;
    return cut >= 6;
  }));
  for (auto& p : crowd) EXPECT_TRUE(p->cutOff(LinkChannel::kReadTimeoutMs + 3000));

  spin(50);
  EXPECT_TRUE(links.empty());
  // The channel still serves.
  EXPECT_TRUE(forwardFromAnotherStart(name, "tel:+4951234"));
  ASSERT_TRUE(waitUntil([&] { return links.size() == 1; }));
  EXPECT_EQ(links[0], "tel:+4951234");
}

TEST(LinkChannel, TheLinkArgumentOfACommandLine) {
  struct Case {
    QStringList args;
    QString link;
  };
  const std::vector<Case> cases = {
      {{"voxline-client", "zavotel-oauth://signin?code=X"}, "zavotel-oauth://signin?code=X"},
      {{"voxline-client", "--verbose", "tel:+4951234", "zvtel:1"}, "tel:+4951234"},
      {{"voxline-client"}, ""},
      {{"voxline-client", "/home/user/notes.txt", "C:\\x", "file:///etc/passwd", "plain"}, ""},
      {{"voxline-client", "-tel:+123"}, ""},
      {{"voxline-client", "tel:" + QString(LinkChannel::kMaxLinkBytes, '1')}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkChannel::linkArgument(c.args), c.link) << c.args.join(' ').toStdString();
}

}  // namespace
