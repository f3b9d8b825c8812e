#pragma once
// One server-event WebSocket that reconnects after an error or the end of its
// stream, without a limit, until it is disposed. The first retry is immediate;
// later ones back off with jitter up to a second, so that a refusing server
// costs a few attempts a second instead of a core. The address is the base
// address followed directly by the channel id.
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
  static constexpr int kFirstBackOffMs = 100;
  static constexpr int kMaxBackOffMs = 1000;

  // The pause before retry number `retry` (0 is the first after a working
  // connection): 0, then a doubling step from kFirstBackOffMs up to
  // kMaxBackOffMs, each drawn from its upper half.
  static int backOffMs(int retry, const std::function<int(int bound)>& draw);

  EventsWebSocketChannel(QString baseUrl, Headers headers, FrameCallback onFrame, QObject* parent = nullptr);
  ~EventsWebSocketChannel() override;

  // "Connection", "Upgrade", "Host" (the `wss` configuration value) and "Content-Length".
  static Headers handshakeHeaders();

  void setup(const QString& id);
  // Throws when no id was set up; returns once the socket is opening. A retry
  // that waits out its back-off is made at once (wake, internet up).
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
  // The server accepted a socket (also every reconnection): what was written while
  // the channel was away can be fetched now.
  void connected();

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
  qint64 _messageChars = 0;  // of the message arriving in frames
  bool _connected = false;
  bool _disposed = false;
  // Retries since the last working connection (one whose ping was answered).
  int _retries = 0;
  QTimer _retryTimer;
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
