/*
 * Reads the visitor insight from JSON: totals, top pages and a list of sessions, each with its
 * events, a summary and its campaign data. The project and client ids are not taken from the
 * answer; they are handed down from InsideInfo through Session to SessionData, which needs them to
 * build report links. After reading, the caller can ask whether there is anything to show and cut
 * the list of sessions to a chosen length.
 */
#include "models/inside_info.h"

#include <QDateTime>
#include <QUrl>
#include <cmath>

#include "env/env.h"
#include "models/answer_fields.h"
#include "services/transformer_helper.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

PageView PageView::fromJson(const Json& json) {
  af::object(json);
  // Filled by position, so the order here must follow the order of the fields in the struct.
  return PageView{af::integer(json, "count"), af::integer(json, "lastIner"), af::text(json, "path"), af::integer(json, "time"),
                  af::text(json, "title")};
}

SummarySession SummarySession::fromJson(const Json& json) {
  af::object(json);
  SummarySession s;
  s.browser = af::textOr(json, "browser");
  s.dateOfSession = af::integer(json, "dateOfSession");
  s.device = af::textOr(json, "device");
  s.geostation = af::text(json, "geostation");
  s.operatingSystem = af::textOr(json, "operatingSystem");
  s.city = af::textOr(json, "city");
  s.countryIso = af::textOr(json, "countryIso");
  return s;
}

UTMSession UTMSession::fromJson(const Json& json) {
  af::object(json);
  return UTMSession{af::text(json, "campaign"), af::text(json, "content"), af::text(json, "medium"),
                    af::text(json, "referral"), af::text(json, "source"),  af::text(json, "term")};
}

SessionData SessionData::fromJson(const Json& json, const QString& projectId, const QString& clientId) {
  af::object(json);
  SessionData d;
  d.callee = af::textOr(json, "callee");
  d.caller = af::textOr(json, "caller");
  d.date = af::integer(json, "date");
  // The fallback -1 keeps a missing duration or time apart from a real 0.
  d.duration = af::integerOr(json, "duration", -1);
  d.status = af::textOr(json, "status");
  d.title = af::textOr(json, "title");
  d.time = af::integerOr(json, "time", -1);
  d.type = af::text(json, "type");
  d.path = af::textOr(json, "path");
  // Without a call id the link keeps its default, so events that are not tied to a call get no
  // report address.
  if (af::has(json, "callId")) {
    // Every part comes from outside: encoded, so none can add a parameter or a path of its own.
    const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    // Encoding turns "a&b" into "a%26b". The same call id fills both uniqueId and linkedId.
    const QString callId = enc(af::text(json, "callId"));
    d.link = Env::reports() + QStringLiteral("call_log/") + enc(projectId) + QStringLiteral("/client-card?uniqueId=") + callId +
             QStringLiteral("&linkedId=") + callId + QStringLiteral("&clientId=") + enc(clientId);
  }
  return d;
}

QString SessionData::whenSessionStarted() const {
  // The event date counts in seconds, so the clock's milliseconds are divided by 1000 and the
  // difference is rounded: 90.4 seconds ago becomes 90. A date ahead of the local clock gives a
  // negative number.
  const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
  return TransformerHelper::durationToApproximatelyWordTransformer(qint64(std::llround(now - double(date))));
}

Session Session::fromJson(const Json& json, const QString& projectId, const QString& clientId) {
  af::object(json);
  Session s;
  for (const Json& item : af::list(json, "sessionData")) {
    // Stops before the next item is read, so the first kMaxEvents events are kept and a malformed
    // one beyond them raises no error.
    if (s.sessionData.size() == kMaxEvents) break;
    s.sessionData.append(SessionData::fromJson(item, projectId, clientId));
  }
  s.summarySession = SummarySession::fromJson(af::childObject(json, "summarySession"));
  s.utmSession = UTMSession::fromJson(af::childObject(json, "utmSession"));
  return s;
}

// Returns a copy of the first page view in list order, or none when the session holds other kinds
// of events.
std::optional<SessionData> Session::getSessionDataByType() const {
  for (const SessionData& d : sessionData)
    if (d.type == u"pageview") return d;
  return std::nullopt;
}

InsideInfo InsideInfo::fromJson(const Json& map, const QString& projectId, const QString& clientId) {
  af::object(map);
  InsideInfo i;
  i.device = af::textOr(map, "device");
  i.browser = af::textOr(map, "browser");
  i.city = af::textOr(map, "city");
  i.countryIso = af::textOr(map, "countryIso");
  i.source = af::textOr(map, "source");
  i.medium = af::textOr(map, "medium");
  i.campaign = af::textOr(map, "campaign");
  i.content = af::textOr(map, "content");
  i.term = af::textOr(map, "term");
  i.operatingSystem = af::textOr(map, "operatingSystem");
  // Missing counters become 0 and missing texts become empty, which is the state isEmptyData()
  // looks for.
  i.countOfPagesViews = af::integerOr(map, "countOfPagesViews", 0);
  i.totalCalls = af::integerOr(map, "totalCalls", 0);
  i.referral = af::textOr(map, "referral");
  i.geostation = af::textOr(map, "geostation");
  i.sessionsForPeriod = af::integerOr(map, "sessionsForPeriod", 0);
  i.forPeriodCalls = af::integerOr(map, "forPeriodCalls", 0);
  i.daysFromLastSession = af::integerOr(map, "daysFromLastSession", 0);
  i.daysFromFirstSession = af::integerOr(map, "daysFromFirstSession", 0);
  if (af::has(map, "topPageviews"))
    i.topPageviews = af::readEach<PageView>(af::list(map, "topPageviews"), "InsideInfo", [](const Json& j) { return PageView::fromJson(j); });
  // The lambda captures the ids by reference to pass them on to each session.
  if (af::has(map, "allSessions"))
    i.allSessions = af::readEach<Session>(af::list(map, "allSessions"), "InsideInfo",
                                          [&](const Json& j) { return Session::fromJson(j, projectId, clientId); });
  return i;
}

// True when both lists are empty, the texts are empty and the counters are 0. An answer that sends
// real zeros and nothing else therefore counts as empty too.
bool InsideInfo::isEmptyData() const {
  const bool texts = device.isEmpty() && browser.isEmpty() && city.isEmpty() && countryIso.isEmpty() && source.isEmpty() &&
                     medium.isEmpty() && campaign.isEmpty() && content.isEmpty() && term.isEmpty() &&
                     operatingSystem.isEmpty() && referral.isEmpty() && geostation.isEmpty();
  const bool numbers = countOfPagesViews == 0 && totalCalls == 0 && sessionsForPeriod == 0 && forPeriodCalls == 0 &&
                       daysFromLastSession == 0 && daysFromFirstSession == 0;
  return allSessions.isEmpty() && topPageviews.isEmpty() && texts && numbers;
}

int InsideInfo::sessionsLimitOf(const QString& limit) {
  bool ok = false;
  const int n = limit.toInt(&ok);
  // "5" gives 5, while "0", "-3", an empty text, a word or a number too large for int gives 10.
  return ok && n > 0 ? n : 10;
}

void InsideInfo::limitSessions(const QString& limit) {
  const int n = sessionsLimitOf(limit);
  // The size test matters because resize also grows a list: 3 sessions with a limit of 10 would
  // gain 7 blank ones. With 12 sessions and "5", the first 5 stay.
  if (allSessions.size() > n) allSessions.resize(n);
}
