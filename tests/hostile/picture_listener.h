#pragma once
// What a hostile text must never make the client do: fetch from an address of its choosing.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

namespace hostile {

// A plain HTTP listener that answers every request with a small PNG and counts them.
class Listener {
 public:
  Listener() {
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        ++connections;
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
          if (!s->readAll().contains("\r\n\r\n")) return;
          static const QByteArray png = QByteArray::fromBase64(
              "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
          s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                   QByteArray::number(png.size()) + "\r\n\r\n" + png);
          s->disconnectFromHost();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(path); }
  QTcpServer server;
  int connections = 0;
};

}  // namespace hostile
