// Orders for the media peer (voxline-media-peer), which holds the WebSocket
// channel "media-peer" open with the control token:
//   POST /_control/media/call {"to": "101", "headers": {"X-Uniqueid": "..."},
//                              "toneMs": 3000, "from": "380973759477"}
//     the peer calls `to` with those headers, plays a tone once answered for
//     toneMs and hangs up; answers {"id": N} or 503 when no peer is connected.
//     "from" (optional) is the line it calls from: the demo caller 800 by
//     default, or the line of demo client 1, whose login is that client's number.
//   GET /_control/media/events
//     what the peer reported, in order: {"event": "registered"|"call", "id": N,
//     "state": "CONFIRMED"|"ENDED"|"FAILED"|..., "status": 486, ...}
#include <QRegularExpression>

#include "registry.h"
#include "state.h"

namespace {

using service::json;

// The peer puts these into SIP as they are: nothing may break a header line.
void checkCall(const json& body) {
  static const QRegularExpression user(QStringLiteral("^[A-Za-z0-9._+-]{1,64}$"));
  static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
  if (!body.is_object()) throw std::runtime_error("the body must be a JSON object");
  if (!body.contains("to") || !body["to"].is_string() ||
      !user.match(QString::fromStdString(body["to"].get<std::string>())).hasMatch())
    throw std::runtime_error("\"to\" must be a SIP user name");
  if (body.contains("from") && (!body["from"].is_string() ||
                                !user.match(QString::fromStdString(body["from"].get<std::string>())).hasMatch()))
    throw std::runtime_error("\"from\" must be a SIP user name");
  if (body.contains("headers")) {
    if (!body["headers"].is_object()) throw std::runtime_error("\"headers\" must be an object of strings");
    for (const auto& [k, v] : body["headers"].items()) {
      if (!name.match(QString::fromStdString(k)).hasMatch()) throw std::runtime_error("bad header name: " + k);
      if (!v.is_string()) throw std::runtime_error("header " + k + " must be a string");
      const std::string value = v.get<std::string>();
      if (value.find_first_of("\r\n") != std::string::npos || value.size() > 1024)
        throw std::runtime_error("header " + k + " has a line break or is too long");
    }
  }
  if (body.contains("toneMs") && (!body["toneMs"].is_number_integer() || body["toneMs"].get<int>() < 0 ||
                                  body["toneMs"].get<int>() > 60000))
    throw std::runtime_error("\"toneMs\" must be 0..60000");
}

}  // namespace

VOXLINE_SERVICE_METHODS(media_peer) {
  using namespace service;
  r.control("POST", "media/call", [](const Request& req, State& s) {
    const json body = req.bodyJson;
    try {
      checkCall(body);
    } catch (const std::exception& e) {
      return HttpAnswer::ofJson({{"message", e.what()}}, 400);
    }
    const int id = s.data.value("mediaCallId", 0) + 1;
    json order = {{"action", "call"}, {"id", id}, {"to", body["to"]},
                  {"headers", body.value("headers", json::object())}, {"toneMs", body.value("toneMs", 3000)}};
    if (body.contains("from")) order["from"] = body["from"];
    if (s.send(mediaPeerChannel(), QString::fromStdString(order.dump())) == 0)
      return HttpAnswer::ofJson({{"message", "the media peer is not connected"}}, 503);
    s.data["mediaCallId"] = id;
    return HttpAnswer::ofJson({{"id", id}});
  });

  // {"id": N, "hold": true|false}: the peer holds or resumes the answered call of order N.
  r.control("POST", "media/hold", [](const Request& req, State& s) {
    const json body = req.bodyJson;
    if (!body.is_object() || !body.value("id", json()).is_number_integer() || !body.value("hold", json()).is_boolean())
      return HttpAnswer::ofJson({{"message", "\"id\" (an order) and \"hold\" (a boolean) are required"}}, 400);
    json frame = {{"action", "hold"}, {"id", body["id"]}, {"hold", body["hold"]}};
    if (s.send(mediaPeerChannel(), QString::fromStdString(frame.dump())) == 0)
      return HttpAnswer::ofJson({{"message", "the media peer is not connected"}}, 503);
    return HttpAnswer::ofJson({{"ok", true}});
  });

  r.control("GET", "media/events", [](const Request&, State& s) {
    json out = json::array();
    const std::string channel = mediaPeerChannel().toStdString();
    for (const json& frame : s.channelFrames) {
      if (frame.value("channel", std::string()) != channel) continue;
      json event = json::parse(frame.value("text", std::string()), nullptr, false);
      if (event.is_object()) out.push_back(event);
    }
    return HttpAnswer::ofJson(out);
  });
}
