#pragma once
// How the local service's behaviour is added: a file under methods/ registers
// JSON-RPC methods per endpoint role, REST handlers per path prefix and
// control actions, with one VOXLINE_SERVICE_METHODS block:
//
//   VOXLINE_SERVICE_METHODS(backend_version) {
//     r.rpc("backend", "checkVersion", [](service::RpcCall& c) -> service::json {
//       return {{"version", c.state.fixture("project")["version"]}};
//     });
//   }
//
// Roles are the last path segment of the JSON-RPC endpoints: "backend"
// (main backend), "v3" (staff and departments), "reports", "analytics",
// "messenger", "platform".
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

namespace service {

using json = nlohmann::ordered_json;
class State;

// What the client sent, copied out of the server's request.
struct Request {
  QByteArray httpMethod;
  QString path;
  QUrlQuery query;
  QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case, in arrival order
  QByteArray body;
  json bodyJson;  // the body parsed as JSON; discarded (null) when it is not JSON

  QByteArray header(const QByteArray& name) const;
  // For the request log; a body over kMaxRecordedBody is kept by its start and size.
  json toJson() const;
  static constexpr qsizetype kMaxRecordedBody = 64 * 1024;
};

struct HttpAnswer {
  int status = 200;
  QByteArray contentType = "application/json";
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  // Large bodies: written in slices of this many bytes, one per event-loop
  // turn (0: at once); cutAfter >= 0 closes the connection after that many body bytes.
  qint64 bytesPerTick = 0;
  qint64 cutAfter = -1;

  static HttpAnswer ofJson(const json& value, int status = 200);
  static HttpAnswer ofText(const QByteArray& text, int status = 200, const QByteArray& contentType = "text/plain");
};

// Thrown by an RPC handler: becomes the "error" object of the answer.
struct RpcError : std::runtime_error {
  RpcError(std::optional<int> code, const QString& message, json data = nullptr)
      : std::runtime_error(message.toStdString()), code(code), message(message), data(std::move(data)) {}
  std::optional<int> code;
  QString message;
  json data;
};

struct RpcCall {
  const Request& request;
  State& state;
  QString role;
  QString method;
  json params;  // an object ("params" absent gives an empty object)
};

using RpcHandler = std::function<json(RpcCall&)>;
// `rest` is the path after the registered prefix.
using RestHandler = std::function<HttpAnswer(const Request&, State&, const QString& rest)>;
using ControlHandler = std::function<HttpAnswer(const Request&, State&)>;

class Registry {
 public:
  static Registry& instance();

  void rpc(const QString& role, const QString& method, RpcHandler handler);
  // httpMethod "*" matches any; the longest matching prefix wins.
  void rest(const QByteArray& httpMethod, const QString& pathPrefix, RestHandler handler);
  // A control action at "/_control/" + name.
  void control(const QByteArray& httpMethod, const QString& name, ControlHandler handler);

  const RpcHandler* findRpc(const QString& role, const QString& method) const;
  const RestHandler* findRest(const QByteArray& httpMethod, const QString& path, QString* rest) const;
  const ControlHandler* findControl(const QByteArray& httpMethod, const QString& name) const;
  QStringList rpcMethods(const QString& role) const;

  // Used by VOXLINE_SERVICE_METHODS: collects the blocks until the registry is first used.
  static bool addBlock(void (*block)(Registry&));
  void runBlocks();

 private:
  struct Rest {
    QByteArray method;
    QString prefix;
    RestHandler handler;
  };
  QHash<QString, QHash<QString, RpcHandler>> _rpc;
  std::vector<Rest> _rest;
  QHash<QString, ControlHandler> _control;
  bool _ran = false;
};

}  // namespace service

#define VOXLINE_SERVICE_CONCAT2(a, b) a##b
#define VOXLINE_SERVICE_METHODS(name)                                                            \
  static void VOXLINE_SERVICE_CONCAT2(register_, name)(::service::Registry & r);                  \
  [[maybe_unused]] static const bool VOXLINE_SERVICE_CONCAT2(registered_, name) =                 \
      ::service::Registry::addBlock(&VOXLINE_SERVICE_CONCAT2(register_, name));                   \
  static void VOXLINE_SERVICE_CONCAT2(register_, name)([[maybe_unused]] ::service::Registry & r)
