#include "registry.h"

#include <QJsonDocument>

namespace service {

QByteArray Request::header(const QByteArray& name) const {
  const QByteArray lower = name.toLower();
  for (const auto& [k, v] : headers)
    if (k == lower) return v;
  return {};
}

json Request::toJson() const {
  json h = json::object();
  for (const auto& [k, v] : headers) h[k.toStdString()] = v.toStdString();
  json q = json::object();
  for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded)) q[k.toStdString()] = v.toStdString();
  json out = {{"httpMethod", httpMethod.toStdString()}, {"path", path.toStdString()}, {"query", q}, {"headers", h}};
  if (body.size() > kMaxRecordedBody) {
    // The log keeps what a test needs to see, not megabytes per request.
    out["body"] = body.left(kMaxRecordedBody).toStdString();
    out["bodyBytes"] = body.size();
    out["bodyCut"] = true;
  } else if (!bodyJson.is_discarded() && !bodyJson.is_null()) {
    out["body"] = bodyJson;
  } else {
    out["body"] = body.toStdString();
  }
  return out;
}

HttpAnswer HttpAnswer::ofJson(const json& value, int status) {
  HttpAnswer a;
  a.status = status;
  // Texts from requests may hold invalid UTF-8: replaced, never a failed dump.
  a.body = QByteArray::fromStdString(value.dump(-1, ' ', false, json::error_handler_t::replace));
  return a;
}

HttpAnswer HttpAnswer::ofText(const QByteArray& text, int status, const QByteArray& contentType) {
  HttpAnswer a;
  a.status = status;
  a.body = text;
  a.contentType = contentType;
  return a;
}

namespace {
std::vector<void (*)(Registry&)>& blocks() {
  static std::vector<void (*)(Registry&)> b;
  return b;
}
}  // namespace

Registry& Registry::instance() {
  static Registry r;
  return r;
}

bool Registry::addBlock(void (*block)(Registry&)) {
  blocks().push_back(block);
  return true;
}

void Registry::runBlocks() {
  if (_ran) return;
  _ran = true;
  for (auto* b : blocks()) b(*this);
}

void Registry::rpc(const QString& role, const QString& method, RpcHandler handler) {
  _rpc[role][method] = std::move(handler);
}

void Registry::rest(const QByteArray& httpMethod, const QString& pathPrefix, RestHandler handler) {
  _rest.push_back({httpMethod.toUpper(), pathPrefix, std::move(handler)});
}

void Registry::control(const QByteArray& httpMethod, const QString& name, ControlHandler handler) {
  _control[QString::fromLatin1(httpMethod.toUpper()) + u' ' + name] = std::move(handler);
}

const RpcHandler* Registry::findRpc(const QString& role, const QString& method) const {
  auto r = _rpc.constFind(role);
  if (r == _rpc.constEnd()) return nullptr;
  auto m = r->constFind(method);
  return m == r->constEnd() ? nullptr : &*m;
}

const RestHandler* Registry::findRest(const QByteArray& httpMethod, const QString& path, QString* rest) const {
  const Rest* best = nullptr;
  for (const Rest& r : _rest) {
    if (r.method != "*" && r.method != httpMethod) continue;
    if (!path.startsWith(r.prefix)) continue;
    if (!best || r.prefix.size() > best->prefix.size()) best = &r;
  }
  if (!best) return nullptr;
  if (rest) *rest = path.mid(best->prefix.size());
  return &best->handler;
}

const ControlHandler* Registry::findControl(const QByteArray& httpMethod, const QString& name) const {
  auto it = _control.constFind(QString::fromLatin1(httpMethod.toUpper()) + u' ' + name);
  return it == _control.constEnd() ? nullptr : &*it;
}

QStringList Registry::rpcMethods(const QString& role) const {
  QStringList out = _rpc.value(role).keys();
  out.sort();
  return out;
}

}  // namespace service
