/*
 * Starts voxline-service as a child process and gives tests its addresses, its CA and a control
 * channel over HTTPS. The constructor waits for a ready file, takes port, base URL, CA path and
 * control token from it, and writes a stage configuration that points at this service.
 * useAsConfig() and trustCa() then make the process use that configuration and CA. The rule,
 * request and reset methods all go through control(), which blocks in an event loop of its own and
 * throws unless the status is 200.
 */
#include "local_service.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>

#include <csignal>
#include <stdexcept>

#include "test_support.h"

namespace testing_support {
namespace {

// Walks arrays and objects recursively and changes string values only; object keys and other types
// stay as they are.
void replaceInStrings(LocalService::json& j, const std::string& from, const std::string& to) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The search goes on behind the inserted text. Otherwise a replacement that contains the
    // searched text, such as the same address and port, would be found again without end.
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
      s.replace(pos, from.size(), to);
    j = s;
  } else if (j.is_structured()) {
    for (auto& item : j) replaceInStrings(item, from, to);
  }
}

}  // namespace

// Returns only with a service that is ready and a configuration file that is written; every
// failure throws. The destructor does not run after a throw, but the QProcess member is still
// destroyed and kills a child that is running.
LocalService::LocalService(Options options) : _options(std::move(options)) {
  if (_options.runtimeDir.isEmpty()) {
    _tmp = std::make_unique<QTemporaryDir>();
    _options.runtimeDir = _tmp->path();
  }
  QDir().mkpath(_options.runtimeDir);
  // The object's own address in the name keeps services that share a runtime folder apart. A
  // leftover file of that name is removed first, as it would end the wait below too early.
  const QString readyFile = _options.runtimeDir + QStringLiteral("/ready-") + QString::number(quintptr(this)) + QStringLiteral(".json");
  QFile::remove(readyFile);

  // Port 0 leaves the choice to the service, so the real port is known only from the ready file.
  QStringList args{QStringLiteral("--runtime-dir"), _options.runtimeDir, QStringLiteral("--address"), _options.address,
                   QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--ready-file"), readyFile};
  if (!_options.fixturesDir.isEmpty()) args << QStringLiteral("--fixtures") << _options.fixturesDir;
  _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  _process.setStandardOutputFile(QProcess::nullDevice());
  endWithThisProcess(_process);
  _process.start(binaryDir() + QStringLiteral("/bin/voxline-service"), args);
  if (!_process.waitForStarted(10000)) throw std::runtime_error("voxline-service did not start: " + _process.errorString().toStdString());
  _pid = _process.processId();

  // The wait also ends when the process does, so a service that dies at once is not waited for
  // over the full 30 seconds. The missing file then makes open() fail and leads to the throw.
  const bool ready = waitUntil([&] { return QFile::exists(readyFile) || _process.state() == QProcess::NotRunning; }, 30000);
  QFile f(readyFile);
  if (!ready || !f.open(QIODevice::ReadOnly)) throw std::runtime_error("voxline-service did not get ready");
  const json d = json::parse(f.readAll().toStdString());
  _port = d["port"].get<quint16>();
  _baseUrl = QString::fromStdString(d["baseUrl"].get<std::string>());
  _caFile = QString::fromStdString(d["caFile"].get<std::string>());
  _token = QByteArray::fromStdString(d["controlToken"].get<std::string>());

  // The local stage with every URL moved here.
  QFile stage(sourceDir() + QStringLiteral("/config/local.json"));
  if (!stage.open(QIODevice::ReadOnly)) throw std::runtime_error("no config/local.json");
  json config = json::parse(stage.readAll().toStdString());
  replaceInStrings(config, "127.0.0.1:18443", (_options.address + u':' + QString::number(_port)).toStdString());
  config["caFile"] = _caFile.toStdString();
  // The port in the name keeps the configurations of services in one folder from overwriting each
  // other.
  _configFile = _options.runtimeDir + QStringLiteral("/config-") + QString::number(_port) + QStringLiteral(".json");
  QFile out(_configFile);
  if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the stage override");
  out.write(QByteArray::fromStdString(config.dump(2)));
}

LocalService::~LocalService() {
  // A pid of 0 must not get through: kill() would then signal the whole process group, the test
  // included.
  if (_pid > 0 && _process.state() != QProcess::NotRunning) {
    ::kill(pid_t(_pid), SIGTERM);
    if (!_process.waitForFinished(5000)) {
      ::kill(pid_t(_pid), SIGKILL);
      _process.waitForFinished(2000);
    }
  }
}

QString LocalService::wsUrl(const QString& path) const {
  // The path is filled in last, so a percent sign in it is not taken for a placeholder. No slash
  // is added; the path has to bring its own.
  return QStringLiteral("wss://%1:%2%3").arg(_options.address).arg(_port).arg(path);
}

void LocalService::useAsConfig() const { qputenv("VOXLINE_CONFIG", _configFile.toUtf8()); }

// Connections that took their configuration before this call do not see the CA.
void LocalService::trustCa() const {
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.addCaCertificates(QSslCertificate::fromPath(_caFile, QSsl::Pem));
  QSslConfiguration::setDefaultConfiguration(conf);
}

LocalService::json LocalService::control(const QByteArray& httpMethod, const QString& name, const json& body) {
  // Everything after the first question mark becomes the query: "requests?path=/rpc/backend" goes
  // to /_control/requests with path=/rpc/backend.
  QUrl url(_baseUrl + QStringLiteral("/_control/") + name.section(u'?', 0, 0));
  if (name.contains(u'?')) url.setQuery(name.section(u'?', 1));
  QNetworkRequest req(url);
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  // The CA is added for this request alone, so control calls work without trustCa().
  conf.addCaCertificates(QSslCertificate::fromPath(_caFile, QSsl::Pem));
  req.setSslConfiguration(conf);
  req.setRawHeader("x-control-token", _token);
  req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  const QByteArray data = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
  QNetworkReply* reply = _nam.sendCustomRequest(req, httpMethod, data);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A service busy with a large frame on a loaded machine answers late, not never.
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  // Other events of this thread are handled during the wait, so slots of the test may run before
  // control() returns.
  loop.exec();
  // After a time-out there is no status attribute, so status is 0 and the call throws with the
  // text chosen here.
  const bool finished = reply->isFinished();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray answer = reply->readAll();
  const QString error = finished ? reply->errorString() : QStringLiteral("no answer in 30 s");
  reply->deleteLater();
  if (status != 200)
    throw std::runtime_error("control " + name.toStdString() + " answered " + std::to_string(status) + " (" +
                             error.toStdString() + "): " + answer.toStdString());
  return json::parse(answer.toStdString());
}

// Answers the first id only, so it fits a call that adds a single rule.
int LocalService::addRule(const json& rule) { return control("POST", QStringLiteral("rules"), rule)["ids"][0].get<int>(); }
void LocalService::clearRules() { control("DELETE", QStringLiteral("rules")); }
void LocalService::clearRequests() { control("DELETE", QStringLiteral("requests")); }

// An empty argument is left out of the query; with both empty the request carries no filter.
LocalService::json LocalService::requests(const QString& path, const QString& rpcMethod) {
  QUrlQuery q;
  if (!path.isEmpty()) q.addQueryItem(QStringLiteral("path"), path);
  if (!rpcMethod.isEmpty()) q.addQueryItem(QStringLiteral("rpcMethod"), rpcMethod);
  const QString query = q.toString(QUrl::FullyEncoded);
  return control("GET", QStringLiteral("requests") + (query.isEmpty() ? QString() : u'?' + query));
}

void LocalService::reset(const QString& fixturesDir) {
  // Starts as an empty object, not null, so the service gets "{}" as the body when no fixtures
  // folder is given.
  json body = json::object();
  if (!fixturesDir.isEmpty()) body["fixtures"] = fixturesDir.toStdString();
  control("POST", QStringLiteral("reset"), body);
}

}  // namespace testing_support
