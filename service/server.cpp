#include "server.h"

#include <QCoreApplication>
#include <QHttpServerRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

#include "base/bounded_json.h"
#include "local_ca.h"

namespace service {
namespace {

QByteArray methodName(QHttpServerRequest::Method m) {
  switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
  }
}

QByteArray reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
  }
}

json rpcEnvelope(const Request& request) {
  json id = nullptr;
  if (request.bodyJson.is_object() && request.bodyJson.contains("id")) id = request.bodyJson["id"];
  return {{"jsonrpc", "2.0"}, {"id", id}};
}

HttpAnswer rpcError(const Request& request, std::optional<int> code, const QString& message, const json& data = nullptr) {
  json e = json::object();
  if (code) e["code"] = *code;
  e["message"] = message.toStdString();
  if (!data.is_null()) e["data"] = data;
  json out = rpcEnvelope(request);
  out["error"] = e;
  return HttpAnswer::ofJson(out);
}

QString randomToken() {
  QString t;
  for (int i = 0; i < 4; ++i) t += QString::number(QRandomGenerator::system()->generate64(), 36);
  return t;
}

}  // namespace

Server::Server(Options options, QObject* parent)
    : QAbstractHttpServer(parent), _options(std::move(options)), _state(new State(_options.fixturesDir, this)) {
  Registry::instance().runBlocks();
  connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
    while (hasPendingWebSocketConnections()) {
      std::unique_ptr<QWebSocket> ws = nextPendingWebSocketConnection();
      if (!ws) continue;
      if (!ws->requestUrl().path().startsWith(QStringLiteral("/ws/"))) {
        ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown channel"));
        ws.release()->deleteLater();
        continue;
      }
      _state->addChannel(ws.release());
    }
  });
}

void Server::start() {
  _state->runtimeDir = _options.runtimeDir;
  LocalCa ca(_options.runtimeDir);
  _caFile = ca.caFile();
  const LeafCertificate leaf = ca.issue({_options.address});
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.setLocalCertificate(QSslCertificate(leaf.certificatePem, QSsl::Pem));
  conf.setPrivateKey(QSslKey(leaf.keyPem, QSsl::Ec, QSsl::Pem));
  conf.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients are not asked for certificates
  sslSetup(conf);
  _token = randomToken();
  _port = listen(QHostAddress(_options.address), _options.port);
  if (_port == 0)
    throw std::runtime_error("cannot listen on " + _options.address.toStdString() + ":" +
                             std::to_string(_options.port));
}

QString Server::baseUrl() const {
  return QStringLiteral("https://%1:%2").arg(_options.address).arg(_port);
}

json Server::description() const {
  return {{"pid", QCoreApplication::applicationPid()},
          {"address", _options.address.toStdString()},
          {"port", _port},
          {"baseUrl", baseUrl().toStdString()},
          {"wsUrl", QStringLiteral("wss://%1:%2").arg(_options.address).arg(_port).toStdString()},
          {"caFile", _caFile.toStdString()},
          {"controlToken", _token.toStdString()},
          {"runtimeDir", _options.runtimeDir.toStdString()},
          {"fixturesDir", _state->fixturesDir().toStdString()}};
}

bool Server::handleRequest(const QHttpServerRequest& r, QTcpSocket* socket) {
  // Qt 6.4 hands an upgrade to the WebSocket side only when this answers true
  // and writes nothing to the socket.
  // The media peer's channel carries call orders: only a holder of the
  // control token may take it (refused upgrades get the 404 of missingHandler).
  if (r.value("upgrade").toLower() == "websocket") {
    const QString path = r.url().path();
    if (channelName(path) == mediaPeerChannel()) return r.value("x-control-token") == _token.toUtf8();
    return path.startsWith(QStringLiteral("/ws/")) && !_state->heldChannels.contains(channelName(path));
  }
  Request request;
  request.httpMethod = methodName(r.method());
  request.path = r.url().path();
  request.query = r.query();
  for (const auto& [k, v] : r.headers()) request.headers.append({k.toLower(), v});
  request.body = r.body();
  try {
    // Room for the large answers tests inject through the control interface; the depth and key limits as everywhere.
    request.bodyJson = vx::parseJson(request.body, vx::JsonLimits{32u << 20, 64, 5000});
  } catch (const vx::JsonInputError&) {
    // Malformed, hostile or no JSON at all: JSON-RPC answers "Parse error".
    request.bodyJson = json(json::value_t::discarded);
  }
  serve(request, socket);
  return true;
}

void Server::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
  write(socket, HttpAnswer::ofJson({{"message", "Not found"}}, 404));
}

void Server::serve(const Request& request, QTcpSocket* socket) {
  if (request.path.startsWith(QStringLiteral("/_control/"))) {
    write(socket, control(request));
    return;
  }
  QString rpcMethod;
  if (request.path.startsWith(QStringLiteral("/rpc/")) && request.bodyJson.is_object() &&
      request.bodyJson.contains("method") && request.bodyJson["method"].is_string())
    rpcMethod = QString::fromStdString(request.bodyJson["method"].get<std::string>());

  json record = request.toJson();
  if (!rpcMethod.isEmpty()) {
    record["rpcMethod"] = rpcMethod.toStdString();
    record["params"] = request.bodyJson.contains("params") ? request.bodyJson["params"] : json();
  }
  _state->recordRequest(std::move(record));

  const std::optional<json> rule = _state->takeRule(request, rpcMethod);
  const int delay = rule && rule->contains("delayMs") ? (*rule)["delayMs"].get<int>() : 0;
  QPointer<QTcpSocket> guard(socket);
  auto respond = [this, guard, request, rule] {
    if (!guard) return;
    if (rule && rule->value("drop", false)) {
      guard->abort();
      return;
    }
    write(guard, dispatch(request, rule ? &*rule : nullptr));
  };
  if (delay > 0)
    QTimer::singleShot(delay, this, respond);
  else
    respond();
}

HttpAnswer Server::dispatch(const Request& request, const json* rule) {
  if (rule && (rule->contains("status") || rule->contains("json") || rule->contains("body") || rule->contains("bodyBase64") ||
               rule->contains("result") || rule->contains("error"))) {
    const int status = rule->value("status", 200);
    HttpAnswer a;
    if (rule->contains("result") || rule->contains("error")) {
      json out = rpcEnvelope(request);
      if (rule->contains("result")) out["result"] = (*rule)["result"];
      if (rule->contains("error")) out["error"] = (*rule)["error"];
      a = HttpAnswer::ofJson(out, status);
    } else if (rule->contains("json")) {
      a = HttpAnswer::ofJson((*rule)["json"], status);
    } else if (rule->contains("body") || rule->contains("bodyBase64")) {
      // Base64 carries bodies that are no valid UTF-8, which a JSON rule cannot.
      // "bodyRepeat" makes a large body without a large rule.
      const QByteArray body = (rule->contains("body") ? QByteArray::fromStdString((*rule)["body"].get<std::string>())
                                                      : QByteArray::fromBase64(QByteArray::fromStdString((*rule)["bodyBase64"].get<std::string>())))
                                  .repeated(rule->value("bodyRepeat", 1));
      a = HttpAnswer::ofText(body, status, QByteArray::fromStdString(rule->value("contentType", std::string("application/json"))));
    } else {
      a = HttpAnswer::ofJson({{"message", reason(status).toStdString()}}, status);
    }
    if (rule->contains("headers"))
      for (auto& [k, v] : (*rule)["headers"].items())
        a.headers.append({QByteArray::fromStdString(k), QByteArray::fromStdString(v.get<std::string>())});
    return a;
  }
  if (request.path.startsWith(QStringLiteral("/rpc/"))) return rpc(request, request.path.mid(5).section(u'/', 0, 0), rule);
  QString rest;
  if (const RestHandler* h = Registry::instance().findRest(request.httpMethod, request.path, &rest)) {
    try {
      return (*h)(request, *_state, rest);
    } catch (const std::exception& e) {
      return HttpAnswer::ofJson({{"message", e.what()}}, 500);
    }
  }
  return HttpAnswer::ofJson({{"message", "Not found"}}, 404);
}

HttpAnswer Server::rpc(const Request& request, const QString& role, const json*) {
  if (request.httpMethod != "POST") return HttpAnswer::ofJson({{"message", "JSON-RPC takes POST"}}, 405);
  if (request.bodyJson.is_discarded()) return rpcError(request, -32700, QStringLiteral("Parse error"));
  if (!request.bodyJson.is_object() || !request.bodyJson.contains("method") || !request.bodyJson["method"].is_string())
    return rpcError(request, -32600, QStringLiteral("Invalid Request"));
  const QString method = QString::fromStdString(request.bodyJson["method"].get<std::string>());
  const RpcHandler* handler = Registry::instance().findRpc(role, method);
  if (!handler) return rpcError(request, -32601, QStringLiteral("Method not found"));
  json params = request.bodyJson.contains("params") ? request.bodyJson["params"] : json::object();
  RpcCall call{request, *_state, role, method, std::move(params)};
  try {
    json out = rpcEnvelope(request);
    out["result"] = (*handler)(call);
    return HttpAnswer::ofJson(out);
  } catch (const RpcError& e) {
    return rpcError(request, e.code, e.message, e.data);
  } catch (const std::exception& e) {
    return rpcError(request, -32603, QStringLiteral("Internal error: ") + QString::fromUtf8(e.what()));
  }
}

HttpAnswer Server::control(const Request& request) {
  if (request.header("x-control-token") != _token.toUtf8())
    return HttpAnswer::ofJson({{"message", "control token missing or wrong"}}, 403);
  const QString name = request.path.mid(QStringLiteral("/_control/").size());
  const ControlHandler* h = Registry::instance().findControl(request.httpMethod, name);
  if (!h) return HttpAnswer::ofJson({{"message", "no control action " + name.toStdString()}}, 404);
  try {
    return (*h)(request, *_state);
  } catch (const std::exception& e) {
    return HttpAnswer::ofJson({{"message", e.what()}}, 400);
  }
}

void Server::write(QTcpSocket* socket, const HttpAnswer& a) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
  bool hasType = false;
  for (const auto& [k, v] : a.headers) {
    out += k + ": " + v + "\r\n";
    hasType = hasType || k.toLower() == "content-type";
  }
  if (!hasType && !a.contentType.isEmpty()) out += "Content-Type: " + a.contentType + "\r\n";
  out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n";
  if (a.bytesPerTick <= 0 && a.cutAfter < 0) {
    out += a.body;
    socket->write(out);
    return;
  }
  socket->write(out);
  // Sliced: the next slice when the socket has sent most of the last one.
  struct Stream {
    QByteArray body;
    qint64 at = 0, slice = 0, cutAfter = -1;
  };
  auto st = std::make_shared<Stream>(Stream{a.body, 0, a.bytesPerTick > 0 ? a.bytesPerTick : a.body.size(), a.cutAfter});
  QPointer<QTcpSocket> guard(socket);
  auto next = std::make_shared<std::function<void()>>();
  // The slice function holds itself until the body is out; it is let go from the event loop, never while running.
  auto release = [next] { QTimer::singleShot(0, qApp, [next] { *next = nullptr; }); };
  *next = [guard, st, next, release] {
    if (!guard) {
      release();
      return;
    }
    qint64 n = std::min(st->slice, st->body.size() - st->at);
    if (st->cutAfter >= 0) n = std::min(n, st->cutAfter - st->at);
    if (n > 0) guard->write(st->body.constData() + st->at, n);
    st->at += n;
    if (st->cutAfter >= 0 && st->at >= st->cutAfter) {
      guard->flush();
      guard->abort();
      release();
      return;
    }
    if (st->at >= st->body.size()) {
      release();
      return;
    }
    QTimer::singleShot(1, guard, [next] {
      if (*next) (*next)();
    });
  };
  (*next)();
}

}  // namespace service
