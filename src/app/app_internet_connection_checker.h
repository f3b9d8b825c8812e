#pragma once
// Whether the internet can be reached (TCP probes to configured addresses
// every ten seconds, changes only) and when the computer's network changes.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/app.h"
#include "app/listener_list.h"
#include "base/async.h"
#include "app/client_ip_data_provider.h"

enum class InternetConnectionStatus { connected, disconnected };
QString toString(InternetConnectionStatus status);

struct InternetConnectionListener {
  std::function<void()> onOnline;
  std::function<void()> onOffline;
  std::function<void()> onIPAddressChanged;
  std::function<void()> onNetworkChanged;
};

class QNetworkInformation;

class AppInternetConnectionChecker : public QObject, public App {
  Q_OBJECT
 public:
  struct Options {
    // "host:port" ("[v6]:port" for IPv6); empty: the stage's probeAddresses, else the public resolvers.
    QStringList addresses;
    int intervalMs = 10000;  // pause after a finished check
    int timeoutMs = 10000;   // per probe
    ClientIpDataProvider::Rpc rpc;  // the main backend's JSON-RPC
    bool watchConnectivity = true;  // subscribe to the system's network notices
  };

  static AppInternetConnectionChecker& instance();
  explicit AppInternetConnectionChecker(Options options);
  ~AppInternetConnectionChecker() override;

  // The four public resolvers on port 53 (Cloudflare and Google, IPv4 and IPv6).
  static QStringList defaultAddresses();

  void addListener(const std::shared_ptr<InternetConnectionListener>& listener);
  void removeListener(const std::shared_ptr<InternetConnectionListener>& listener);
  bool hasListener(const std::shared_ptr<InternetConnectionListener>& listener) const;
  qsizetype listenerCount() const { return _listeners.size(); }

  // A fresh check (up to the probe time-out); no when not started. Tells nobody.
  QCoro::Task<bool> isOnline();

  // The last reported status, none before the first check ends.
  std::optional<InternetConnectionStatus> lastStatus() const { return _lastStatus; }
  std::optional<QString> previousIpAddress() const { return _previousIp; }
  std::optional<QString> currentIpAddress() const { return _currentIp; }
  QStringList addresses() const { return _addresses; }

  // The operating system's network-change notice (its content is only logged).
  QCoro::Task<> onNetworkChange(const QString& kinds);

  // Before the first start: the JSON-RPC call for "getClientIP" (the HTTP client).
  void setRpc(ClientIpDataProvider::Rpc rpc) { _options.rpc = std::move(rpc); }

  // One check: all probes together; connected as soon as one connects.
  static QCoro::Task<InternetConnectionStatus> check(const QStringList& addresses, int timeoutMs);

 protected:
  QCoro::Task<bool> initialization() override;

 private:
  QCoro::Task<> runChecks(std::shared_ptr<bool> alive);
  void onStatusChange(InternetConnectionStatus status);

  Options _options;
  QStringList _addresses;
  ListenerList<InternetConnectionListener> _listeners;
  std::unique_ptr<ClientIpDataProvider> _clientIp;
  bool _checking = false;  // the checker's subscription
  bool _connectivitySubscribed = false;
  std::optional<InternetConnectionStatus> _lastStatus;
  std::optional<QString> _previousIp;
  std::optional<QString> _currentIp;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  vx::CancelToken _stop;
};

inline AppInternetConnectionChecker& appInternetChecker() { return AppInternetConnectionChecker::instance(); }
