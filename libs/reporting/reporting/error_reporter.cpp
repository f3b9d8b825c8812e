/*
 * Sends error events as JSON over HTTPS to an address derived from a data-source name. Events
 * captured before init wait in a bounded list, and init passes them through capture again, so
 * beforeSend applies to them too. capture gives an event its id and lets beforeSend change or drop
 * it; send then adds the shared scope, such as user and contexts, and posts it.
 */
#include "reporting/error_reporter.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

#include "base/log.h"

namespace reporting {

namespace {
// Once this many events wait for init, further ones are left out, so the earliest are kept.
constexpr size_t kMaxPending = 50;
std::string s(const QString& q) { return q.toStdString(); }
}  // namespace

json Event::toJson() const {
  json j = json::object();
  j["event_id"] = s(eventId);
  // Taken when the event is sent, so one that waited for init carries the later time.
  j["timestamp"] = s(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
  j["level"] = s(level);
  j["platform"] = "native";
  if (!message.isEmpty()) j["message"] = s(message);
  json values = json::array();
  for (const auto& e : exceptions) {
    json v = json::object();
    v["type"] = s(e.type);
    if (e.value) v["value"] = s(*e.value);
    if (!e.stackTrace.isEmpty()) v["stacktrace"] = s(e.stackTrace);
    values.push_back(v);
  }
  j["exception"] = {{"values", values}};
  return j;
}

ErrorReporter& ErrorReporter::instance() {
  static ErrorReporter* r = new ErrorReporter();
  return *r;
}

ErrorReporter::ErrorReporter() = default;

// Needs https, a host and a project path; otherwise the result is an invalid URL and key stays
// untouched. A path of /7 becomes /api/7/store/, and the user name becomes the key.
QUrl ErrorReporter::storeUrlFromDsn(const QString& dsn, QString* key) {
  const QUrl url(dsn);
  if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) return {};
  QString project = url.path();
  while (project.startsWith(u'/')) project.remove(0, 1);
  if (project.isEmpty()) return {};
  if (key) *key = url.userName();
  QUrl store;
  store.setScheme(url.scheme());
  store.setHost(url.host());
  store.setPort(url.port());
  store.setPath(QStringLiteral("/api/") + project + QStringLiteral("/store/"));
  return store;
}

void ErrorReporter::init(Options options) {
  _options = std::move(options);
  _storeUrl = storeUrlFromDsn(_options.dsn, &_key);
  if (!_storeUrl.isValid())
    vx::log(vx::LogLevel::Warning, QStringLiteral("ErrorReporter"), QStringLiteral("init: unusable data-source name"));
  if (!_nam) _nam = new QNetworkAccessManager(this);
  // Has to be set before the waiting events are captured again, or capture would put them back in
  // the list.
  _started = true;
  auto pending = std::move(_pending);
  _pending.clear();
  for (auto& e : pending) capture(std::move(e));
}

void ErrorReporter::setContext(const QString& key, const json& value) {
  if (!_scope.contains("contexts")) _scope["contexts"] = json::object();
  _scope["contexts"][s(key)] = value;
}

void ErrorReporter::setUser(const std::optional<json>& user) {
  if (user)
    _scope["user"] = *user;
  else
    _scope.erase("user");
}

void ErrorReporter::captureException(const QString& type, const std::optional<QString>& value,
                                     const QString& stackTrace) {
  Event e;
  e.exceptions.push_back({type, value, stackTrace});
  capture(std::move(e));
}

void ErrorReporter::capture(Event event) {
  if (event.eventId.isEmpty()) event.eventId = QUuid::createUuid().toString(QUuid::Id128);
  if (!_started) {
    if (_pending.size() < kMaxPending) _pending.push_back(std::move(event));
    return;
  }
  if (_options.beforeSend) {
    auto kept = _options.beforeSend(event);
    if (!kept) {
      emit dropped(event.eventId);
      return;
    }
    event = std::move(*kept);
  }
  send(std::move(event));
}

void ErrorReporter::send(Event event) {
  if (!_storeUrl.isValid() || !_nam) return;
  json body = event.toJson();
  // Scope entries replace a field of the same name in the event.
  for (auto it = _scope.begin(); it != _scope.end(); ++it) body[it.key()] = it.value();
  QNetworkRequest req(_storeUrl);
  req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  req.setRawHeader("X-Voxline-Auth", QByteArray("key=") + _key.toUtf8());
  auto* reply = _nam->post(req, QByteArray::fromStdString(body.dump()));
  const QString id = event.eventId;
  connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
    reply->deleteLater();
    // The status is 0 when no HTTP answer came, for example after a failed connection.
    emit sent(id, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
  });
}

}  // namespace reporting

#include "moc_error_reporter.cpp"
