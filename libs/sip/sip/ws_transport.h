#pragma once
// SIP over a secure WebSocket (RFC 7118): one connection that offers the
// subprotocol "sip", verifies the server's certificate with the process's
// default TLS configuration, and hands each frame over as one message.
#include <QObject>
#include <QUrl>
#include <QWebSocket>

#include <memory>

namespace sip {

class WsTransport : public QObject {
  Q_OBJECT
 public:
  explicit WsTransport(QObject* parent = nullptr);
  ~WsTransport() override;

  void open(const QUrl& url);
  // Closes on our own initiative; the disconnect report says "close by local".
  void close();
  bool isConnected() const { return _connected; }
  bool send(const QByteArray& message);

 signals:
  void connecting();
  void connected();
  // `byLocal` when close() ended it; `reason` is a readable text otherwise.
  void disconnected(const QString& reason, bool byLocal);
  void messageReceived(const QByteArray& message);

 private:
  void dropSocket();
  std::unique_ptr<QWebSocket> _socket;
  bool _connected = false;
  bool _closing = false;
};

}  // namespace sip
