#pragma once
// A running voxline-service for one test: started on a free port in a fresh
// runtime folder (its own CA), stopped by PID when the object goes.
//
//   testing_support::LocalService service;
//   service.useAsConfig();   // VOXLINE_CONFIG points every stage URL at it
//   service.trustCa();       // Qt's default TLS configuration trusts its CA
//   service.addRule({{"path", "/rpc/backend"}, {"status", 503}});
//   auto sent = service.requests("/rpc/backend");
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <nlohmann/json.hpp>

namespace testing_support {

class LocalService {
 public:
  using json = nlohmann::ordered_json;
  struct Options {
    QString address = QStringLiteral("127.0.0.1");
    QString runtimeDir;   // empty: a temporary folder of its own
    QString fixturesDir;  // empty: the demo project
  };

  LocalService() : LocalService(Options{}) {}
  explicit LocalService(Options options);  // throws when it does not come up
  ~LocalService();
  LocalService(const LocalService&) = delete;
  LocalService& operator=(const LocalService&) = delete;

  qint64 pid() const { return _pid; }
  quint16 port() const { return _port; }
  QString address() const { return _options.address; }
  QString baseUrl() const { return _baseUrl; }           // https://127.0.0.1:PORT
  QString url(const QString& path) const { return _baseUrl + path; }
  QString wsUrl(const QString& path) const;             // wss://127.0.0.1:PORT + path
  QString caFile() const { return _caFile; }
  QString runtimeDir() const { return _options.runtimeDir; }
  // The stage override (config/local.json with every URL moved to this service, and caFile).
  QString configFile() const { return _configFile; }

  void useAsConfig() const;
  void trustCa() const;

  // The control interface (synchronous: spins the event loop until answered).
  json control(const QByteArray& httpMethod, const QString& name, const json& body = nullptr);
  int addRule(const json& rule);
  void clearRules();
  json requests(const QString& path = {}, const QString& rpcMethod = {});
  void clearRequests();
  void reset(const QString& fixturesDir = {});

 private:
  Options _options;
  std::unique_ptr<QTemporaryDir> _tmp;
  QProcess _process;
  qint64 _pid = 0;
  quint16 _port = 0;
  QString _baseUrl;
  QString _caFile;
  QString _configFile;
  QByteArray _token;
  QNetworkAccessManager _nam;
};

}  // namespace testing_support
