#pragma once
// The HTTPS server: JSON-RPC per endpoint role under /rpc/<role>, REST by
// path prefix, the control interface under /_control/ (guarded by a token
// given at start), and WebSocket channels under /ws/<name>.
#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QString>

#include "state.h"

namespace service {

class Server : public QAbstractHttpServer {
  Q_OBJECT
 public:
  struct Options {
    QString runtimeDir;
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    QString fixturesDir;
  };
  explicit Server(Options options, QObject* parent = nullptr);

  // Creates or loads the CA, issues the server certificate and listens; throws on failure.
  void start();
  quint16 port() const { return _port; }
  QString baseUrl() const;
  QString caFile() const { return _caFile; }
  QString controlToken() const { return _token; }
  State& state() { return *_state; }
  // What a launcher reads: pid, base URL, CA file, control token.
  json description() const;

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  void serve(const Request& request, QTcpSocket* socket);
  HttpAnswer dispatch(const Request& request, const json* rule);
  HttpAnswer rpc(const Request& request, const QString& role, const json* rule);
  HttpAnswer control(const Request& request);
  void write(QTcpSocket* socket, const HttpAnswer& answer);

  Options _options;
  State* _state;
  quint16 _port = 0;
  QString _caFile;
  QString _token;
};

}  // namespace service
