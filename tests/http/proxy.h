#pragma once
// A plain HTTP CONNECT proxy on loopback: it tunnels bytes and sees no
// plaintext, so TLS stays end to end between the client and the server.
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

class ConnectProxy : public QObject {
 public:
  ConnectProxy() {
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* client = _server.nextPendingConnection()) accept(client);
    });
  }
  quint16 port() const { return _server.serverPort(); }
  QStringList targets;  // "host:port" of every CONNECT

 private:
  void accept(QTcpSocket* client) {
    client->setParent(this);
    auto* upstream = new QTcpSocket(client);
    auto* head = new QByteArray;
    connect(client, &QObject::destroyed, [head] { delete head; });
    connect(client, &QTcpSocket::readyRead, client, [this, client, upstream, head] {
      if (upstream->state() == QAbstractSocket::ConnectedState) {
        upstream->write(client->readAll());
        return;
      }
      head->append(client->readAll());
      const int end = int(head->indexOf("\r\n\r\n"));
      if (end < 0 || upstream->state() != QAbstractSocket::UnconnectedState) return;
      const QList<QByteArray> line = head->left(head->indexOf("\r\n")).split(' ');
      if (line.size() < 2 || line[0] != "CONNECT") {
        client->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
        return;
      }
      const QString target = QString::fromLatin1(line[1]);
      targets << target;
      const QByteArray rest = head->mid(end + 4);
      connect(upstream, &QTcpSocket::connected, client, [client, upstream, rest] {
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        if (!rest.isEmpty()) upstream->write(rest);
      });
      upstream->connectToHost(target.section(u':', 0, -2), quint16(target.section(u':', -1).toUInt()));
    });
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
      upstream->disconnectFromHost();
      client->deleteLater();
    });
  }
  QTcpServer _server;
};
