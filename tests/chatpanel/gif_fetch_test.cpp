// The GIF fetcher against servers of this machine: a listener that must
// never be reached, and a redirecting server that stands in for a picture
// host on the internet (the one local origin the fetcher is told to trust).
// Numeric loopback forms, a name that resolves to loopback and redirects into
// the machine are refused before anything is sent; a good picture still loads.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QHostInfo>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include "chat_image_cache.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

// Answers each request by its path: "/ok.gif" with a picture, a path of
// `redirects` with a 302 to its target, anything else with 404. It keeps the
// request heads it got.
class PictureHost : public QObject {
 public:
  QTcpServer server;
  QHash<QString, QString> redirects;
  QStringList heads;
  QByteArray picture;

  PictureHost() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::green);
    QBuffer b(&picture);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        auto* buffer = new QByteArray;
        QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] { delete buffer; s->deleteLater(); });
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
          *buffer += s->readAll();
          if (!buffer->contains("\r\n\r\n")) return;
          const QString head = QString::fromLatin1(buffer->left(buffer->indexOf("\r\n\r\n")));
          heads << head;
          const QString path = head.section(u' ', 1, 1);
          QByteArray answer;
          if (path == u"/ok.gif"_s)
            answer = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(picture.size()) +
                     "\r\nConnection: close\r\n\r\n" + picture;
          else if (redirects.contains(path))
            answer = "HTTP/1.1 302 Found\r\nLocation: " + redirects[path].toLatin1() +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          else
            answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          s->write(answer);
          s->disconnectFromHost();
        });
      }
    });
  }
};

struct Result {
  bool done = false;
  QImage image;
  QString error;
};

std::shared_ptr<Result> fetch(const QString& address) {
  auto r = std::make_shared<Result>();
  ChatImageCache::instance().fetch(address, [r](QImage img, QString error) {
    r->done = true;
    r->image = img;
    r->error = error;
  });
  return r;
}

// A name of this machine that resolves to loopback only (its host name, on Debian), or none.
QString loopbackName() {
  const QString name = QHostInfo::localHostName();
  const QHostInfo info = QHostInfo::fromName(name);
  if (info.addresses().isEmpty()) return {};
  for (const QHostAddress& a : info.addresses())
    if (!a.isLoopback()) return {};
  return name;
}

}  // namespace

TEST(GifFetch, NeverReachesThisMachineWhateverTheAddressOrTheRedirectSays) {
  // What must stay untouched: a service of this machine, on every interface.
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::Any));
  int reached = 0;
  QObject::connect(&listener, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = listener.nextPendingConnection()) {
      ++reached;
      s->deleteLater();
    }
  });
  const QString L = QString::number(listener.serverPort());

  PictureHost host;
  ASSERT_TRUE(host.server.listen(QHostAddress::LocalHost));
  const QString R = QString::number(host.server.serverPort());
  ChatImageCache::instance().setTestOrigin(QHostAddress::LocalHost, host.server.serverPort());
  const QString name = loopbackName();

  // The picture host itself serves: the setup is sound.
  {
    auto ok = fetch(u"http://127.0.0.1:%1/ok.gif"_s.arg(R));
    ASSERT_TRUE(waitUntil([&] { return ok->done; }, 20000));
    EXPECT_FALSE(ok->image.isNull()) << ok->error.toStdString();
  }
  // A name is resolved here and the connection goes to the checked address,
  // with the name as the Host header.
  if (!name.isEmpty()) {
    auto byName = fetch(u"http://%1:%2/ok.gif"_s.arg(name, R));
    ASSERT_TRUE(waitUntil([&] { return byName->done; }, 20000));
    EXPECT_FALSE(byName->image.isNull()) << byName->error.toStdString();
    EXPECT_TRUE(host.heads.last().contains(u"Host: %1:%2"_s.arg(name, R), Qt::CaseInsensitive)) << host.heads.last().toStdString();
  }

  QStringList direct = {u"http://127.0.0.1:%1/secret.gif"_s,     u"http://[::1]:%1/secret.gif"_s,
                        u"http://2130706433:%1/secret.gif"_s,    u"http://127.1:%1/secret.gif"_s,
                        u"http://0.0.0.0:%1/secret.gif"_s,       u"http://[::ffff:127.0.0.1]:%1/secret.gif"_s,
                        u"http://[::ffff:7f00:1]:%1/secret.gif"_s, u"https://127.0.0.1:%1/secret.gif"_s};
  if (!name.isEmpty()) direct << u"http://%1:%2/secret.gif"_s.arg(name, u"%1"_s);
  for (QString& d : direct) d = d.arg(L);

  host.redirects = {{u"/to-ip.gif"_s, u"http://127.0.0.1:%1/secret"_s.arg(L)},
                    {u"/to-v6.gif"_s, u"http://[::1]:%1/secret"_s.arg(L)},
                    {u"/to-number.gif"_s, u"http://2130706433:%1/secret"_s.arg(L)},
                    {u"/hop1.gif"_s, u"/hop2.gif"_s},
                    {u"/hop2.gif"_s, u"http://127.0.0.1:%1/secret"_s.arg(L)}};
  if (!name.isEmpty()) host.redirects.insert(u"/to-name.gif"_s, u"http://%1:%2/secret"_s.arg(name, L));
  QStringList redirected;
  for (auto it = host.redirects.cbegin(); it != host.redirects.cend(); ++it)
    if (it.key() != u"/hop2.gif"_s) redirected << u"http://127.0.0.1:%1%2"_s.arg(R, it.key());

  const int headsBefore = int(host.heads.size());
  std::vector<std::pair<QString, std::shared_ptr<Result>>> fetches;
  for (const QString& a : direct + redirected) fetches.emplace_back(a, fetch(a));
  for (auto& [address, r] : fetches) {
    ASSERT_TRUE(waitUntil([&] { return r->done; }, 20000)) << address.toStdString();
    EXPECT_TRUE(r->image.isNull()) << address.toStdString();
    EXPECT_FALSE(r->error.isEmpty()) << address.toStdString();
  }
  // Every redirect was asked for (the refusal came at the next hop), and nothing reached the listener.
  EXPECT_EQ(host.heads.size() - headsBefore, redirected.size() + 1);
  testing_support::spin(200);
  EXPECT_EQ(reached, 0);
  if (name.isEmpty()) GTEST_SKIP() << "this machine's name does not resolve to loopback: its cases were left out";
}
