#include "sip/ws_transport.h"

#include <QNetworkRequest>

namespace sip {

WsTransport::WsTransport(QObject* parent) : QObject(parent) {}

WsTransport::~WsTransport() {
  if (_socket) {
    _socket->disconnect(this);
    _socket->abort();
  }
}

void WsTransport::dropSocket() {
  if (!_socket) return;
  _socket->disconnect(this);
  _socket->abort();
  // Deleted later: this may run inside one of the socket's own signals.
  _socket.release()->deleteLater();
}

void WsTransport::open(const QUrl& url) {
  dropSocket();
  _connected = false;
  _closing = false;
  _socket = std::make_unique<QWebSocket>();
  QWebSocket* ws = _socket.get();
  connect(ws, &QWebSocket::connected, this, [this, ws] {
    if (ws->subprotocol() != QLatin1String("sip")) {
      // A server that does not speak SIP over WebSocket is no registrar.
      dropSocket();
      emit disconnected(QStringLiteral("server refused the sip subprotocol"), false);
      return;
    }
    _connected = true;
    emit connected();
  });
  // A refused or failed connection may end with an error and no disconnect: both lead here, once.
  auto lost = [this, ws] {
    if (_socket.get() != ws) return;
    const bool byLocal = _closing;
    const QString reason = byLocal ? QStringLiteral("close by local")
                                   : (ws->closeReason().isEmpty() ? ws->errorString() : ws->closeReason());
    _connected = false;
    _closing = false;
    dropSocket();
    emit disconnected(reason, byLocal);
  };
  connect(ws, &QWebSocket::disconnected, this, lost);
  connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [ws, lost](QAbstractSocket::SocketError) {
    if (ws->state() == QAbstractSocket::UnconnectedState) lost();
  });
  connect(ws, &QWebSocket::textMessageReceived, this,
          [this](const QString& text) { emit messageReceived(text.toUtf8()); });
  connect(ws, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& data) { emit messageReceived(data); });
  QNetworkRequest request(url);
  request.setRawHeader("Sec-WebSocket-Protocol", "sip");
  emit connecting();
  ws->open(request);
}

void WsTransport::close() {
  if (!_socket) return;
  _closing = true;
  if (_socket->state() == QAbstractSocket::UnconnectedState) {
    _connected = false;
    _closing = false;
    dropSocket();
    emit disconnected(QStringLiteral("close by local"), true);
    return;
  }
  _socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("close by local"));
}

bool WsTransport::send(const QByteArray& message) {
  if (!_connected || !_socket) return false;
  // SIP is UTF-8 text; a text frame is what RFC 7118 peers expect.
  return _socket->sendTextMessage(QString::fromUtf8(message)) >= 0;
}

}  // namespace sip

#include "moc_ws_transport.cpp"
