#pragma once
// One server-event WebSocket that reconnects after an error or the end of its
// stream, without a pause and without a limit, until it is disposed. The
// address is the base address followed directly by the channel id.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QWebSocket>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class EventsWebSocketChannel : public QObject {
  Q_OBJECT
 public:
  using FrameCallback = std::function<void(const QString& frame)>;
  using Headers = QList<QPair<QByteArray, QByteArray>>;

  static constexpr int kPingIntervalMs = 2000;

  EventsWebSocketChannel(QString baseUrl, Headers headers, FrameCallback onFrame, QObject* parent = nullptr);
  ~EventsWebSocketChannel() override;

  // "Connection", "Upgrade", "Host" (the `wss` configuration value) and "Content-Length".
  static Headers handshakeHeaders();

  void setup(const QString& id);
  // Throws when no id was set up; returns once the socket is opening.
  QCoro::Task<> connect();
  QCoro::Task<> dispose(bool needReset = false);

  const QString& baseUrl() const { return _baseUrl; }
  const std::optional<QString>& id() const { return _id; }
  bool isConnected() const { return _connected; }
  bool isDisposed() const { return _disposed; }
  bool hasSocket() const { return _socket != nullptr; }

 signals:
  // The server answered one of our pings.
  void pongReceived();
  // A socket was opened (also for every reconnection).
  void opening();

 private:
  void listen(QWebSocket* ws);
  void ping(QWebSocket* ws);
  void lost(QWebSocket* ws, const QString& why, bool error);
  QCoro::Task<> closeSocket(std::unique_ptr<QWebSocket> ws);

  QString _baseUrl;
  Headers _headers;
  FrameCallback _onFrame;
  std::optional<QString> _id;
  std::unique_ptr<QWebSocket> _socket;
  QTimer _pingTimer;
  bool _pongAwaited = false;
  bool _connected = false;
  bool _disposed = false;
  bool _reconnectQueued = false;
  // Counts the disposals, so a connect that awaited across one does not reopen.
  quint64 _disposals = 0;
};

// The project's notifications: calls, CRM data, power dialer.
class NotificationsEventsWebSocketChannel : public EventsWebSocketChannel {
  Q_OBJECT
 public:
  explicit NotificationsEventsWebSocketChannel(FrameCallback onFrame, QObject* parent = nullptr);
};

// The user's messenger manager account.
class MessengerEventsWebSocketChannel : public EventsWebSocketChannel {
  Q_OBJECT
 public:
  explicit MessengerEventsWebSocketChannel(FrameCallback onFrame, QObject* parent = nullptr);
};
