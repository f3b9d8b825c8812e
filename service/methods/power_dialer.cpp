// The power dialer's REST service: campaign rows handed out one at a time per
// staff id, and their acknowledgements. Every request carries "x-project-id"
// and "auth-key", checked against the demo accounts; acknowledgements are
// recorded (control: GET /_control/powerdialer/acks).
#include <QRegularExpression>

#include "registry.h"
#include "state.h"

namespace service {
namespace {

// Anything that is not a string, a missing value included, reads as empty text, which the key
// lookup in checkHeaders must not take for a match.
QString qs(const json& j) { return j.is_string() ? QString::fromStdString(j.get<std::string>()) : QString(); }
HttpAnswer refused(int status, const QString& message) {
  return HttpAnswer::ofJson({{"success", false}, {"message", message.toStdString()}}, status);
}

// The run's campaign state: {"campaigns": [...], "next": {staffId: index}, "acks": [...], "failAcks": n}.
json& dialer(State& s) {
  // The first access creates a null entry, so the object test below builds the state once per run.
  // "attempts" is not made here: it appears with the first push_back in acknowledge, and readers
  // have to allow for its absence.
  json& d = s.data["powerDialer"];
  if (!d.is_object()) {
    d = json::object();
    d["campaigns"] = s.fixture(QStringLiteral("power_dialer")).value("campaigns", json::array());
    d["next"] = json::object();
    d["handedOut"] = json::object();
    d["acks"] = json::array();
    d["failAcks"] = 0;
  }
  return d;
}

// The account both headers name, or an error answer.
std::optional<HttpAnswer> checkHeaders(const Request& req, State& s, const json** account) {
  const QString key = QString::fromUtf8(req.header("auth-key"));
  const QString project = QString::fromUtf8(req.header("x-project-id"));
  *account = nullptr;
  // An empty header is never compared, since an account without a "kongAuthKey" also reads as
  // empty text. The loop runs to the end, so of two accounts with the same key the later one
  // counts.
  for (const json& a : s.fixture(QStringLiteral("sign_in"))["accounts"])
    if (!key.isEmpty() && qs(a.value("kongAuthKey", json())) == key) *account = &a;
  if (!*account) return refused(401, QStringLiteral("Unauthorized: the \"auth-key\" header is missing or wrong"));
  bool ok = false;
  const qint64 projectId = project.toLongLong(&ok);
  // Parsing alone would accept "01001" as 1001; printing the number back gives "1001", which
  // differs from the header, so only the plain form passes.
  if (!ok || project != QString::number(projectId)) return refused(400, QStringLiteral("\"x-project-id\" must be an integer"));
  if ((*account)->value("id", 0) != projectId) return refused(403, QStringLiteral("Forbidden: the key is not of this project"));
  // From here *account is set; callers may use it only after this empty result.
  return std::nullopt;
}

HttpAnswer nextRow(const Request& req, State& s, const QString& staffText) {
  const json* account = nullptr;
  if (auto bad = checkHeaders(req, s, &account)) return *bad;
  bool ok = false;
  const qint64 staffId = staffText.toLongLong(&ok);
  if (!ok) return refused(400, QStringLiteral("staff id must be an integer"));
  if (account->value("staffId", 0) != staffId) return refused(403, QStringLiteral("Forbidden: the staff is not of this account"));
  json& d = dialer(s);
  const std::string key = std::to_string(staffId);
  for (const json& c : d["campaigns"]) {
    if (c.value("staffId", 0) != staffId) continue;
    const json& rows = c["rows"];
    const int index = d["next"].value(key, 0);
    // The first campaign of the staff decides: once its rows are used up the answer is 404, even
    // if a later entry has the same staff id.
    if (index >= int(rows.size())) return refused(404, QStringLiteral("No campaign rows left"));
    // The position moves on before the answer is built, so a repeated request gets the next row.
    // With three rows the indexes are 0, 1 and 2, the last flagged because 2 + 1 == 3, and a
    // fourth request gets 404.
    d["next"][key] = index + 1;
    const json& row = rows[index];
    // acknowledge looks the row up here, both to know it was given out and to whom.
    d["handedOut"][std::to_string(row.value("id", 0))] = staffId;
    return HttpAnswer::ofJson({{"campaignRow", {{"id", row["id"]}, {"phone_number", row["phone_number"]}, {"fio", row["fio"]}}},
                               {"isLastNumber", index + 1 == int(rows.size())}});
  }
  return refused(404, QStringLiteral("No campaign for this staff"));
}

HttpAnswer acknowledge(const Request& req, State& s, const QString& rowText, const QString& status) {
  const json* account = nullptr;
  if (auto bad = checkHeaders(req, s, &account)) return *bad;
  json& d = dialer(s);
  const std::string rowKey = rowText.toStdString();
  json entry = {{"rowId", rowText.toLongLong()}, {"status", status.toStdString()},
                {"projectId", req.header("x-project-id").toStdString()}};
  if (status != u"ok" && status != u"fail") return refused(400, QStringLiteral("status must be ok or fail"));
  // The lookup is by text, so "07" does not find row 7. Refusals up to the staff check leave no
  // entry in "attempts".
  if (!d["handedOut"].contains(rowKey)) return refused(404, QStringLiteral("No such campaign row handed out"));
  if (d["handedOut"][rowKey] != account->value("staffId", 0)) return refused(403, QStringLiteral("Forbidden: another staff's row"));
  // Comes before the duplicate check and leaves "acks" alone, so the same row can succeed on a
  // retry: with a count of 2, two calls get 503 and the third 200. A repeat of an acknowledged row
  // uses up the count too.
  if (d["failAcks"].get<int>() > 0) {
    d["failAcks"] = d["failAcks"].get<int>() - 1;
    entry["answered"] = 503;
    d["attempts"].push_back(entry);
    return refused(503, QStringLiteral("Service unavailable"));
  }
  for (const json& a : d["acks"])
    if (a["rowId"] == entry["rowId"]) {
      entry["answered"] = 409;
      d["attempts"].push_back(entry);
      return refused(409, QStringLiteral("The row is already acknowledged"));
    }
  entry["answered"] = 200;
  d["attempts"].push_back(entry);
  d["acks"].push_back(entry);
  return HttpAnswer::ofJson({{"success", true}});
}

HttpAnswer route(const Request& req, State& s, const QString& rest) {
  static const QRegularExpression next(QStringLiteral("^/*campaign-rows/staffs/([^/]+)$"));
  // At most 18 digits always fit the 64-bit row id. Any lowercase word passes as status, so a
  // wrong one gets 400 from acknowledge rather than 404 here.
  static const QRegularExpression ack(QStringLiteral("^/*campaign-rows/([0-9]{1,18})/ack/([a-z]+)$"));
  if (req.httpMethod == "GET") {
    const auto m = next.match(rest);
    if (m.hasMatch()) return nextRow(req, s, m.captured(1));
  }
  if (req.httpMethod == "POST") {
    const auto m = ack.match(rest);
    if (m.hasMatch()) return acknowledge(req, s, m.captured(1), m.captured(2));
  }
  return refused(404, QStringLiteral("Not found"));
}

}  // namespace

VOXLINE_SERVICE_METHODS(power_dialer) {
  r.rest("*", QStringLiteral("/powerdialer/"), [](const Request& req, State& s, const QString& rest) { return route(req, s, rest); });
  // Every acknowledgement that was taken ("acks") and every attempt with its answer ("attempts").
  r.control("GET", "powerdialer/acks", [](const Request&, State& s) {
    json& d = dialer(s);
    return HttpAnswer::ofJson({{"acks", d["acks"]}, {"attempts", d.value("attempts", json::array())}});
  });
  // {"staffId", "rows": [{id, phone_number, fio}]}: replaces that staff's campaign and starts it anew.
  r.control("POST", "powerdialer/campaign", [](const Request& req, State& s) {
    const json& b = req.bodyJson;
    if (!b.is_object() || !b.contains("staffId") || !b["staffId"].is_number_integer() || !b.contains("rows") || !b["rows"].is_array())
      return refused(400, QStringLiteral("{staffId, rows} expected"));
    json& d = dialer(s);
    // Rebuilt without the staff's old entries, because nextRow would stop at the first one it
    // finds.
    json campaigns = json::array();
    for (const json& c : d["campaigns"])
      if (c.value("staffId", 0) != b["staffId"]) campaigns.push_back(c);
    campaigns.push_back({{"staffId", b["staffId"]}, {"rows", b["rows"]}});
    d["campaigns"] = campaigns;
    // Without a stored position nextRow starts again at 0. "acks" stays, so a row id acknowledged
    // earlier still answers 409 in the new campaign.
    d["next"].erase(std::to_string(b["staffId"].get<qint64>()));
    return HttpAnswer::ofJson({{"ok", true}});
  });
  // {"times": n}: the next n acknowledgements answer 503.
  r.control("POST", "powerdialer/fail-acks", [](const Request& req, State& s) {
    // Replaces the remaining count instead of adding to it; 0 ends the failures, and a body
    // without "times" means one.
    dialer(s)["failAcks"] = req.bodyJson.value("times", 1);
    return HttpAnswer::ofJson({{"ok", true}});
  });
}

}  // namespace service
