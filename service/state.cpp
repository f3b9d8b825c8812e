/*
 * Keeps what the local service knows while it runs: parsed fixture files, injected rules, recorded
 * requests and open WebSocket channels. Rules enter through addRule, which checks them, and leave
 * through takeRule, which hands the matching spec to its caller and counts the use. Channels enter
 * through addChannel and leave on their socket's own disconnected signal, so send and drop only
 * walk the list. reset reloads the fixtures first and clears the rest only if that worked.
 */
#include "state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

namespace service {

// Each key present in the spec narrows the match, and an absent key accepts anything, so a spec
// with none of the three keys matches every request. The get calls rely on checkRule having
// ensured that these values are texts.
bool Rule::matches(const Request& request, const QString& rpcMethod) const {
  if (spec.contains("path")) {
    const QString p = QString::fromStdString(spec["path"].get<std::string>());
    if (p.endsWith(u'*')) {
      if (!request.path.startsWith(p.chopped(1))) return false;
    } else if (request.path != p) {
      return false;
    }
  }
  if (spec.contains("httpMethod") &&
      request.httpMethod != QByteArray::fromStdString(spec["httpMethod"].get<std::string>()).toUpper())
    return false;
  if (spec.contains("rpcMethod") && rpcMethod != QString::fromStdString(spec["rpcMethod"].get<std::string>()))
    return false;
  return true;
}

State::State(QString fixturesDir, QObject* parent) : QObject(parent), _fixturesDir(std::move(fixturesDir)) {
  QString error;
  if (!load(_fixturesDir, &error)) qWarning("%s", qPrintable(error));
}

bool State::load(const QString& dir, QString* error) {
  // Files are parsed into a local table that replaces the member only at the end, so one
  // unreadable or malformed file leaves the fixtures in use untouched.
  QHash<QString, json> fixtures;
  const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  if (!QFileInfo(dir).isDir()) {
    if (error) *error = QStringLiteral("no fixture folder ") + dir;
    return false;
  }
  for (const QFileInfo& fi : files) {
    QFile f(fi.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly)) {
      if (error) *error = QStringLiteral("cannot read ") + fi.absoluteFilePath();
      return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check turns into an error text.
    json j = json::parse(f.readAll().toStdString(), nullptr, false);
    if (j.is_discarded()) {
      if (error) *error = QStringLiteral("malformed fixture ") + fi.absoluteFilePath();
      return false;
    }
    fixtures.insert(fi.completeBaseName(), std::move(j));
  }
  _fixtures = std::move(fixtures);
  _fixturesDir = dir;
  return true;
}

const json& State::fixture(const QString& name) const {
  // A static null value lets an unknown name return a reference that stays valid. References to
  // real fixtures last only until the next successful load.
  static const json empty;
  auto it = _fixtures.constFind(name);
  return it == _fixtures.constEnd() ? empty : *it;
}

bool State::reset(const QString& fixturesDir, QString* error) {
  // Loading comes first because it is the step that can fail; until it succeeds nothing is
  // cleared. Open channels stay connected, and rule and channel ids go on counting, so an id from
  // before the reset is not given out again.
  if (!load(fixturesDir.isEmpty() ? _fixturesDir : fixturesDir, error)) return false;
  data = json::object();
  if (!runtimeFile(kCloudSettingsFile).isEmpty()) QFile::remove(runtimeFile(kCloudSettingsFile));
  clearRequests();
  errorReports = json::array();
  channelFrames = json::array();
  channelLog = json::array();
  heldChannels.clear();
  _rules.clear();
  return true;
}

// A rule is checked when it is added, so that serving never meets a bad one.
void State::checkRule(const json& spec) {
  if (!spec.is_object()) throw std::runtime_error("a rule is a JSON object");
  // The ok argument is computed before the call even for an absent key, where it is false but
  // ignored. In the numeric checks the type test must stand first: for "times": "3" it stops the
  // && before value() would try to read a text as a number and throw its own error.
  auto need = [&](const char* key, bool ok, const char* what) {
    if (spec.contains(key) && !ok) throw std::runtime_error(std::string("rule key \"") + key + "\" must be " + what);
  };
  need("path", spec.value("path", json()).is_string(), "a text");
  need("httpMethod", spec.value("httpMethod", json()).is_string(), "a text");
  need("rpcMethod", spec.value("rpcMethod", json()).is_string(), "a text");
  need("times", spec.value("times", json()).is_number_integer() && spec.value("times", 0) > 0, "a positive integer");
  need("delayMs", spec.value("delayMs", json()).is_number_integer() && spec.value("delayMs", 0) >= 0, "a whole number of ms");
  need("drop", spec.value("drop", json()).is_boolean(), "true or false");
  need("status", spec.value("status", json()).is_number_integer() && spec.value("status", 0) >= 100 && spec.value("status", 0) <= 999,
       "an HTTP status");
  need("body", spec.value("body", json()).is_string(), "a text");
  need("bodyBase64", spec.value("bodyBase64", json()).is_string(), "Base64 text");
  need("bodyRepeat", spec.value("bodyRepeat", json()).is_number_integer() && spec.value("bodyRepeat", 0) > 0 &&
                         spec.value("bodyRepeat", 0) <= (64 << 20), "a positive count");
  need("contentType", spec.value("contentType", json()).is_string(), "a text");
  if (spec.contains("headers")) {
    if (!spec["headers"].is_object()) throw std::runtime_error("rule key \"headers\" must be an object of texts");
    for (const auto& [k, v] : spec["headers"].items())
      if (!v.is_string()) throw std::runtime_error("rule header " + k + " must be a text");
  }
}

int State::addRule(const json& spec) {
  checkRule(spec);
  Rule r;
  r.id = _nextRule++;
  r.spec = spec;
  // Without "times" the count stays at -1, which takeRule never decrements.
  if (spec.contains("times") && spec["times"].is_number_integer()) r.remaining = spec["times"].get<int>();
  _rules.push_back(std::move(r));
  return _rules.back().id;
}

std::optional<json> State::takeRule(const Request& request, const QString& rpcMethod) {
  for (auto it = _rules.begin(); it != _rules.end(); ++it) {
    if (!it->matches(request, rpcMethod)) continue;
    // The spec is copied before the erase destroys the rule. With "times" 2, the first use leaves
    // 1 and the second reaches 0 and removes it. Rules are tried in the order they were added, so
    // an earlier broad rule hides a later narrow one.
    json spec = it->spec;
    if (it->remaining > 0 && --it->remaining == 0) _rules.erase(it);
    return spec;
  }
  return std::nullopt;
}

void State::recordRequest(json record) {
  record["seq"] = ++_requestSeq;
  requests.push_back(std::move(record));
  // A long run keeps the latest only; large bodies are already summed up by Request::toJson.
  if (requests.size() > kMaxRecordedRequests) requests.erase(requests.begin(), requests.begin() + std::ptrdiff_t(requests.size() - kMaxRecordedRequests));
}

void State::addChannel(QWebSocket* socket) {
  socket->setParent(this);
  Channel c;
  c.id = _nextChannel++;
  c.path = socket->requestUrl().path();
  c.query = socket->requestUrl().query();
  c.name = channelName(c.path);
  for (const QByteArray& name : socket->request().rawHeaderList())
    c.headers[name.toLower().toStdString()] = socket->request().rawHeader(name).toStdString();
  c.socket = socket;
  _channels.push_back(c);
  channelLog.push_back(describe(c));
  // The handlers capture the id and name, not the Channel, because the vector moves its elements
  // when it grows or erases.
  const int id = c.id;
  const QString name = c.name;
  connect(socket, &QWebSocket::textMessageReceived, this, [this, id, name](const QString& text) {
    channelFrames.push_back({{"channel", name.toStdString()}, {"connection", id}, {"text", text.toStdString()}});
  });
  connect(socket, &QWebSocket::disconnected, this, [this, id] {
    for (auto it = _channels.begin(); it != _channels.end(); ++it) {
      if (it->id != id) continue;
      // The socket is still emitting its signal here, so it is deleted later from the event loop.
      // The loop must end after the erase, which invalidates the iterator.
      it->socket->deleteLater();
      _channels.erase(it);
      break;
    }
  });
}

int State::send(const QString& channel, const QString& text) {
  int n = 0;
  for (const Channel& c : _channels) {
    if (channel != QStringLiteral("*") && c.name != channel) continue;
    c.socket->sendTextMessage(text);
    ++n;
  }
  return n;
}

int State::drop(const QString& channel) {
  // Aborting disconnects at once, which edits the list: collect first.
  QList<QPointer<QWebSocket>> victims;
  for (const Channel& c : _channels)
    if (channel == QStringLiteral("*") || c.name == channel) victims << c.socket;
  // The guarded pointers turn null if a socket is destroyed while an earlier one is being aborted.
  // The result still counts every channel that matched.
  for (auto& s : victims)
    if (s) s->abort();
  return int(victims.size());
}

json State::describe(const Channel& c) {
  return {{"id", c.id}, {"channel", c.name.toStdString()}, {"path", c.path.toStdString()},
          {"query", c.query.toStdString()}, {"headers", c.headers}};
}

json State::channels() const {
  json out = json::array();
  for (const Channel& c : _channels) out.push_back(describe(c));
  return out;
}

}  // namespace service
