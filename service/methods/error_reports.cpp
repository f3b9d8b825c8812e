// Intake of the error-reporting client: POST /api/<project>/store/.
#include <QRandomGenerator>
#include <QRegularExpression>

#include "registry.h"
#include "state.h"

// Appends each accepted event to s.errorReports with the project digits from the path and the auth
// header as received. The path is checked before the body, so a wrong address gets 404 whatever it
// carries. An event without event_id is answered with a random 64-bit number in hex, which is not
// written into the stored event.
VOXLINE_SERVICE_METHODS(error_reports) {
  r.rest("POST", QStringLiteral("/api/"), [](const service::Request& req, service::State& s, const QString& rest) {
    static const QRegularExpression store(QStringLiteral("^(\\d+)/store/?$"));
    const auto m = store.match(rest);
    if (!m.hasMatch()) return service::HttpAnswer::ofJson({{"message", "Not found"}}, 404);
    if (!req.bodyJson.is_object()) return service::HttpAnswer::ofJson({{"message", "the event must be a JSON object"}}, 400);
    service::json event = req.bodyJson;
    const std::string id = event.value("event_id", QString::number(QRandomGenerator::global()->generate64(), 16).toStdString());
    s.errorReports.push_back({{"project", m.captured(1).toStdString()},
                              {"auth", req.header("x-voxline-auth").toStdString()},
                              {"event", event}});
    return service::HttpAnswer::ofJson({{"id", id}});
  });
}
