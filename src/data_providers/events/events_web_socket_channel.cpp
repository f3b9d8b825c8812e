#include "data_providers/events/events_web_socket_channel.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

#include "app/app_logs.h"
#include "base/async.h"
#include "base/bounded_json.h"
#include "env/env.h"

EventsWebSocketChannel::EventsWebSocketChannel(QString baseUrl, Headers headers, FrameCallback onFrame, QObject* parent)
    : QObject(parent), _baseUrl(std::move(baseUrl)), _headers(std::move(headers)), _onFrame(std::move(onFrame)) {
  _pingTimer.setInterval(kPingIntervalMs);
  QObject::connect(&_pingTimer, &QTimer::timeout, this, [this] {
    if (_socket) ping(_socket.get());
  });
  _retryTimer.setSingleShot(true);
  QObject::connect(&_retryTimer, &QTimer::timeout, this, [this] {
    if (_disposed || _connected) return;
    vx::detach(connect(), QStringLiteral("EventsWebSocketChannel:reconnect"));
  });
}

int EventsWebSocketChannel::backOffMs(int retry, const std::function<int(int bound)>& draw) {
  if (retry <= 0) return 0;
  int step = kFirstBackOffMs;
  for (int i = 1; i < retry && step < kMaxBackOffMs; ++i) step *= 2;
  step = std::min(step, kMaxBackOffMs);
  // Jitter keeps many clients from retrying in step after a server restart.
  return step - step / 2 + draw(step / 2 + 1);
}

EventsWebSocketChannel::~EventsWebSocketChannel() {
  if (_socket) {
    QObject::disconnect(_socket.get(), nullptr, this, nullptr);
    _socket->abort();
  }
}

EventsWebSocketChannel::Headers EventsWebSocketChannel::handshakeHeaders() {
  return {{"Connection", "upgrade"},
          {"Upgrade", "websocket"},
          {"Host", Env::wss().toUtf8()},
          {"Content-Length", "0"}};
}

void EventsWebSocketChannel::setup(const QString& id) {
  AppLogs::d(this, QStringLiteral("setup: id: ") + id);
  _id = id;
}

QCoro::Task<> EventsWebSocketChannel::connect() {
  if (!_id) throw std::runtime_error("EventsWebSocketChannel:connect Setup must be call first to provide id");
  if (_connected) {
    AppLogs::d(this, QStringLiteral("connect: already connected"));
    co_return;
  }
  // Called while a retry waits: this is the retry.
  _retryTimer.stop();
  QPointer<EventsWebSocketChannel> self(this);
  const quint64 disposals = _disposals;
  if (_socket) {
    _pingTimer.stop();
    co_await closeSocket(std::move(_socket));
    // Disposed meanwhile, gone, or another connect opened a socket first.
    if (!self || _disposals != disposals || _socket || _connected) co_return;
  }
  const QUrl url(_baseUrl + *_id);
  AppLogs::d(this, QStringLiteral("connect: ") + url.toString());
  if (!url.isValid() || (url.scheme() != QStringLiteral("wss") && url.scheme() != QStringLiteral("ws"))) {
    AppLogs::e(this, QStringLiteral("connect: cannot open ") + url.toString(), url.errorString());
    _connected = false;
    _disposed = true;
    co_return;
  }
  QNetworkRequest request(url);
  // The WebSocket handshake already writes Connection, Upgrade and Host (from
  // the address); sending them twice makes servers refuse the upgrade (a
  // second Host is a 400 by the HTTP rules), so only the others are added.
  for (const auto& [name, value] : _headers) {
    const QByteArray lower = name.toLower();
    if (lower == "connection" || lower == "upgrade") continue;
    if (lower == "host") {
      if (value != url.authority().toUtf8())
        AppLogs::w(this, QStringLiteral("connect: Host %1 differs from the address").arg(QString::fromUtf8(value)));
      continue;
    }
    request.setRawHeader(name, value);
  }
  _socket = std::make_unique<QWebSocket>();
  QWebSocket* ws = _socket.get();
  // A message larger than any event is cut off while it arrives (see
  // listen()); one frame that large is refused by the socket from its header.
  const auto maxFrame = quint64(vx::JsonLimits::eventFrame().maxBytes);
  ws->setMaxAllowedIncomingFrameSize(maxFrame);
  ws->setMaxAllowedIncomingMessageSize(4 * maxFrame);
  _messageChars = 0;
  listen(ws);
  // The flags come first: a socket that fails inside open() must leave them cleared.
  _connected = true;
  _disposed = false;
  _pongAwaited = false;
  emit opening();
  ws->open(request);
}

void EventsWebSocketChannel::listen(QWebSocket* ws) {
  QObject::connect(ws, &QWebSocket::connected, this, [this, ws] {
    if (ws != _socket.get()) return;
    AppLogs::d(this, QStringLiteral("connected"));
    _pongAwaited = false;
    _pingTimer.start();
    emit connected();
  });
  QObject::connect(ws, &QWebSocket::textMessageReceived, this, [this](const QString& frame) {
    try {
      _onFrame(frame);
    } catch (...) {
      // The start only: a frame may hold a customer's whole message.
      AppLogs::eCurrent(this, QStringLiteral("onData: ") +
                                  (frame.size() > 512 ? frame.left(512) + QStringLiteral("… (%1 characters)").arg(frame.size()) : frame));
    }
  });
  QObject::connect(ws, &QWebSocket::textFrameReceived, this, [this, ws](const QString& part, bool last) {
    // Data arriving answers for the connection as a pong would: a large
    // message must not look like a dead peer.
    _pongAwaited = false;
    _messageChars += part.size();
    if (std::size_t(_messageChars) > vx::JsonLimits::eventFrame().maxBytes) {
      AppLogs::e(this, QStringLiteral("onData: a frame over %1 bytes is refused; the connection is closed")
                           .arg(vx::JsonLimits::eventFrame().maxBytes));
      _messageChars = 0;
      ws->abort();
      return;
    }
    if (last) _messageChars = 0;
  });
  QObject::connect(ws, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& frame) {
    AppLogs::e(this, QStringLiteral("onData: a binary frame of %1 bytes dropped").arg(frame.size()));
  });
  QObject::connect(ws, &QWebSocket::pong, this, [this](quint64, const QByteArray&) {
    _pongAwaited = false;
    // An answered ping proves a working connection: the next loss retries at once.
    _retries = 0;
    emit pongReceived();
  });
  QObject::connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                   [this, ws](QAbstractSocket::SocketError) { lost(ws, ws->errorString(), true); });
  QObject::connect(ws, &QWebSocket::disconnected, this, [this, ws] { lost(ws, QStringLiteral("stream ended"), false); });
}

void EventsWebSocketChannel::ping(QWebSocket* ws) {
  if (_pongAwaited) {
    // The last ping went unanswered: the connection is dead; ending it reconnects.
    AppLogs::w(this, QStringLiteral("ping: no answer, closing"));
    ws->abort();
    return;
  }
  _pongAwaited = true;
  ws->ping();
}

void EventsWebSocketChannel::lost(QWebSocket* ws, const QString& why, bool error) {
  if (ws != _socket.get()) return;
  // The listening ends at the first error or at the end.
  QObject::disconnect(ws, nullptr, this, nullptr);
  _pingTimer.stop();
  if (error)
    AppLogs::w(this, QStringLiteral("connect: error"), why);
  else
    AppLogs::d(this, QStringLiteral("connect: ") + why);
  if (_disposed) return;
  _connected = false;
  // Always from the event loop, never inside the socket's own signal; a
  // connection that opened and closed again without answering a ping (a
  // server that accepts and drops, or refuses the upgrade) keeps backing off.
  if (_retryTimer.isActive()) return;
  const int pause = backOffMs(_retries, [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); });
  ++_retries;
  if (pause > 0) AppLogs::d(this, QStringLiteral("connect: retry in %1 ms").arg(pause));
  _retryTimer.start(pause);
}

QCoro::Task<> EventsWebSocketChannel::closeSocket(std::unique_ptr<QWebSocket> ws) {
  QObject::disconnect(ws.get(), nullptr, this, nullptr);
  QWebSocket* raw = ws.release();
  if (raw->state() == QAbstractSocket::ConnectedState) {
    auto closed = vx::nextSignal(raw, &QWebSocket::disconnected, 5000);
    raw->close();
    co_await closed;
  }
  // Nothing below touches the channel, which may be gone by now.
  if (raw->state() != QAbstractSocket::UnconnectedState) raw->abort();
  raw->deleteLater();
}

QCoro::Task<> EventsWebSocketChannel::dispose(bool needReset) {
  if (needReset) _id.reset();
  _retryTimer.stop();
  if (_disposed) co_return;
  _connected = false;
  _disposed = true;
  ++_disposals;
  _pingTimer.stop();
  if (!_socket) co_return;
  try {
    co_await closeSocket(std::move(_socket));
  } catch (...) {
    AppLogs::eCurrent("EventsWebSocketChannel", QStringLiteral("dispose"));
  }
}

NotificationsEventsWebSocketChannel::NotificationsEventsWebSocketChannel(FrameCallback onFrame, QObject* parent)
    : EventsWebSocketChannel(Env::wssMessageNotify(), handshakeHeaders(), std::move(onFrame), parent) {}

MessengerEventsWebSocketChannel::MessengerEventsWebSocketChannel(FrameCallback onFrame, QObject* parent)
    : EventsWebSocketChannel(Env::wssMessageChat(), handshakeHeaders(), std::move(onFrame), parent) {}

#include "moc_events_web_socket_channel.cpp"
