// The control interface for tests and the demo, at /_control/<name> with the
// header "x-control-token". Injected answers and faults are rules:
//   POST /_control/rules  {"path": "/rpc/backend" (a trailing * matches a prefix),
//                          "rpcMethod": "...", "httpMethod": "GET", "times": 1,
//                          "delayMs": 500, "drop": true,
//                          "status": 503, "json": {...} | "body": "raw" | "bodyBase64": "...", "bodyRepeat": n + "contentType",
//                          "result": ... | "error": {...}, "headers": {...}}
// A rule without an answer key only delays; "drop" closes the connection
// without an answer. The first matching rule wins; "times" uses it up.
#include <algorithm>

#include "registry.h"
#include "state.h"

namespace service {
namespace {

json bodyObject(const Request& r) {
  if (r.body.isEmpty()) return json::object();
  if (!r.bodyJson.is_object() && !r.bodyJson.is_array()) throw std::runtime_error("the body must be JSON");
  return r.bodyJson;
}

json filtered(const json& list, const Request& r) {
  const QString path = r.query.queryItemValue(QStringLiteral("path"));
  const QString method = r.query.queryItemValue(QStringLiteral("rpcMethod"));
  json out = json::array();
  for (const json& item : list) {
    if (!path.isEmpty() && item.value("path", std::string()) != path.toStdString()) continue;
    if (!method.isEmpty() && item.value("rpcMethod", std::string()) != method.toStdString()) continue;
    out.push_back(item);
  }
  return out;
}

}  // namespace
}  // namespace service

VOXLINE_SERVICE_METHODS(control_builtin) {
  using namespace service;
  r.control("GET", "ping", [](const Request&, State&) { return HttpAnswer::ofJson({{"ok", true}}); });

  r.control("POST", "rules", [](const Request& req, State& s) {
    json body = bodyObject(req);
    json ids = json::array();
    if (body.is_array()) {
      for (const json& rule : body) State::checkRule(rule);  // all or none
      for (const json& rule : body) ids.push_back(s.addRule(rule));
    }
    else
      ids.push_back(s.addRule(body));
    return HttpAnswer::ofJson({{"ids", ids}});
  });
  r.control("DELETE", "rules", [](const Request&, State& s) {
    s.clearRules();
    return HttpAnswer::ofJson({{"ok", true}});
  });

  r.control("GET", "requests", [](const Request& req, State& s) { return HttpAnswer::ofJson(filtered(s.requests, req)); });
  r.control("DELETE", "requests", [](const Request&, State& s) {
    s.clearRequests();
    return HttpAnswer::ofJson({{"ok", true}});
  });

  r.control("POST", "reset", [](const Request& req, State& s) {
    json body = bodyObject(req);
    QString error;
    const QString dir = QString::fromStdString(body.value("fixtures", std::string()));
    if (!s.reset(dir, &error)) return HttpAnswer::ofJson({{"message", error.toStdString()}}, 400);
    return HttpAnswer::ofJson({{"ok", true}, {"fixtures", s.fixturesDir().toStdString()}});
  });

  r.control("GET", "error-reports", [](const Request&, State& s) { return HttpAnswer::ofJson(s.errorReports); });

  r.control("GET", "ws", [](const Request&, State& s) { return HttpAnswer::ofJson(s.channels()); });
  r.control("GET", "ws/opened", [](const Request&, State& s) { return HttpAnswer::ofJson(s.channelLog); });
  r.control("GET", "ws/received", [](const Request&, State& s) { return HttpAnswer::ofJson(s.channelFrames); });
  r.control("POST", "ws/send", [](const Request& req, State& s) {
    json body = bodyObject(req);
    const QString channel = QString::fromStdString(body.value("channel", std::string("*")));
    const std::string text = body.contains("json") ? body["json"].dump() : body.value("text", std::string());
    // "repeat" makes a large frame without a large request.
    const int repeat = std::clamp(body.value("repeat", 1), 1, 64 << 20);
    return HttpAnswer::ofJson({{"sent", s.send(channel, QString::fromStdString(text).repeated(repeat))}});
  });
  // The channel goes away and stays away (its reconnects are refused) until ws/release.
  r.control("POST", "ws/hold", [](const Request& req, State& s) {
    json body = bodyObject(req);
    const QString channel = QString::fromStdString(body.value("channel", std::string()));
    if (channel.isEmpty() || channel == u"*") throw std::runtime_error("channel names one channel");
    s.heldChannels.insert(channel);
    return HttpAnswer::ofJson({{"dropped", s.drop(channel)}});
  });
  r.control("POST", "ws/release", [](const Request& req, State& s) {
    json body = bodyObject(req);
    const QString channel = QString::fromStdString(body.value("channel", std::string()));
    return HttpAnswer::ofJson({{"released", s.heldChannels.remove(channel)}});
  });
  r.control("POST", "ws/drop", [](const Request& req, State& s) {
    json body = bodyObject(req);
    return HttpAnswer::ofJson({{"dropped", s.drop(QString::fromStdString(body.value("channel", std::string("*"))))}});
  });
}
