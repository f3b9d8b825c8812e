/*
 * Watches connectivity in two independent ways. A detached loop opens TCP probes, sleeps, and
 * tells the listeners when the result differs from the last one; separately, a system network
 * notice triggers a client IP lookup and then the network callbacks. Both are coroutines that may
 * resume after the object is gone, so they test the shared _alive flag before touching members
 * again. initialization must settle the address list before it starts the loop.
 */
#include "app/app_internet_connection_checker.h"

#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkInformation>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include "app/app_config.h"
#include "app/app_logs.h"

namespace {
const char* kAppInternetConnectionCheckerTag = "AppInternetConnectionChecker";

struct Endpoint {
  QString host;
  quint16 port = 0;
};

// "host:port" or "[v6]:port"; a bare IPv6 address without brackets takes the last ":".
std::optional<Endpoint> parseEndpoint(const QString& text) {
  QString host;
  QString port;
  if (text.startsWith(u'[')) {
    const qsizetype close = text.indexOf(u']');
    // The bracket must be followed directly by a colon, so "[v6]" without a port is refused.
    if (close < 0 || text.mid(close + 1, 1) != u":") return std::nullopt;
    host = text.mid(1, close - 1);
    port = text.mid(close + 2);
  } else {
    const qsizetype colon = text.lastIndexOf(u':');
    // Refuses both a text without a colon (-1) and one with nothing before it (0), such as ":53".
    if (colon <= 0) return std::nullopt;
    host = text.left(colon);
    port = text.mid(colon + 1);
  }
  bool ok = false;
  const uint p = port.toUInt(&ok);
  // The range is checked before the cast to 16 bits, which would wrap: 70000 would turn into port
  // 4464.
  if (!ok || p == 0 || p > 65535 || host.isEmpty()) return std::nullopt;
  return Endpoint{host, quint16(p)};
}
}  // namespace

QString toString(InternetConnectionStatus status) {
  return status == InternetConnectionStatus::connected ? QStringLiteral("InternetConnectionStatus.connected")
                                                       : QStringLiteral("InternetConnectionStatus.disconnected");
}

QStringList AppInternetConnectionChecker::defaultAddresses() {
  return {QStringLiteral("1.1.1.1:53"), QStringLiteral("[2606:4700:4700::1111]:53"), QStringLiteral("8.8.8.8:53"),
          QStringLiteral("[2001:4860:4860::8888]:53")};
}

AppInternetConnectionChecker& AppInternetConnectionChecker::instance() {
  static AppInternetConnectionChecker* checker = new AppInternetConnectionChecker(Options{});
  return *checker;
}

AppInternetConnectionChecker::AppInternetConnectionChecker(Options options) : _options(std::move(options)) {}

// The flag goes down before the cancel, so that a loop woken from its pause already sees that the
// object is going away.
AppInternetConnectionChecker::~AppInternetConnectionChecker() {
  *_alive = false;
  _stop.cancel();
}

QCoro::Task<bool> AppInternetConnectionChecker::initialization() {
  AppLogs::d(this, QStringLiteral("initialization"));
  // Built on the first start only, from the call stored at that time; this is why setRpc has to
  // come earlier.
  if (!_clientIp) _clientIp = std::make_unique<ClientIpDataProvider>(_options.rpc);
  // The first non-empty list wins: the options, then the stage's configuration, then the built-in
  // defaults. A later start keeps the list already chosen.
  if (_addresses.isEmpty()) {
    _addresses = _options.addresses;
    if (_addresses.isEmpty() && appConfig().hasStage() && appConfig().stage().has(QStringLiteral("probeAddresses")))
      _addresses = appConfig().stage().list(QStringLiteral("probeAddresses"));
    if (_addresses.isEmpty()) _addresses = defaultAddresses();
  }
  // One loop per object. A QCoro task runs at once up to its first suspension, so _addresses has
  // to be filled by now. The start does not wait for the first result, and isOnline answers false
  // until this flag is set.
  if (!_checking) {
    _checking = true;
    vx::detach(runChecks(_alive), QStringLiteral("AppInternetConnectionChecker:checks"));
  }
  if (!_connectivitySubscribed && _options.watchConnectivity) {
    _connectivitySubscribed = true;
    // Without a backend for reachability just the network notices are lost; the probe loop works
    // regardless and the start still succeeds.
    if (QNetworkInformation::load(QNetworkInformation::Feature::Reachability)) {
      connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
              [this](QNetworkInformation::Reachability r) {
                const char* name = QMetaEnum::fromType<QNetworkInformation::Reachability>().valueToKey(int(r));
                vx::detach(onNetworkChange(QString::fromLatin1(name ? name : "Unknown")),
                           QStringLiteral("AppInternetConnectionChecker:onNetworkChange"));
              });
    } else {
      AppLogs::w(this, QStringLiteral("initialization: no connectivity notices on this system"));
    }
  }
  co_return true;
}

QCoro::Task<InternetConnectionStatus> AppInternetConnectionChecker::check(const QStringList& addresses,
                                                                          int timeoutMs) {
  struct Probe {
    Endpoint endpoint;
    std::unique_ptr<QTcpSocket> socket;
    bool finished = false;
  };
  // Shared by the coroutine and the signal handlers. The context is declared last and so destroyed
  // first, which cuts the connections and timers before the sockets go.
  struct Run {
    vx::Promise<bool> reached;
    int outstanding = 0;
    std::vector<std::unique_ptr<Probe>> probes;
    QObject context;  // owns the connections and the time-out timers
  };
  auto run = std::make_shared<Run>();
  // The handlers hold a weak reference; a strong one would form a cycle through the connections
  // that Run itself owns and keep it alive for good.
  std::weak_ptr<Run> weak = run;
  // A probe can report both an error and a time-out, and finished lets only the first count. The
  // answer is false once the last outstanding probe has failed: with four probes, three failures
  // decide nothing yet.
  auto fail = [weak](Probe* p) {
    auto r = weak.lock();
    if (!r || p->finished) return;
    p->finished = true;
    if (--r->outstanding == 0) r->reached.resolve(false);
  };
  for (const QString& a : addresses) {
    const auto ep = parseEndpoint(a.trimmed());
    if (!ep) continue;
    auto probe = std::make_unique<Probe>();
    probe->endpoint = *ep;
    probe->socket = std::make_unique<QTcpSocket>();
    Probe* p = probe.get();
    QObject::connect(p->socket.get(), &QTcpSocket::connected, &run->context, [weak, p] {
      auto r = weak.lock();
      if (!r || p->finished) return;
      // Marked finished before abort(), so that a signal from the closing socket is not taken for
      // a failure.
      p->finished = true;
      --r->outstanding;
      p->socket->abort();
      r->reached.resolve(true);
    });
    QObject::connect(p->socket.get(), &QAbstractSocket::errorOccurred, &run->context, [fail, p] { fail(p); });
    // The timers run side by side, so four unreachable addresses at 10000 ms take about ten
    // seconds, not forty.
    QTimer::singleShot(timeoutMs, &run->context, [fail, p] { fail(p); });
    ++run->outstanding;
    run->probes.push_back(std::move(probe));
  }
  // With no usable address nothing would ever resolve the promise, and the wait below would not
  // end.
  if (run->outstanding == 0) co_return InternetConnectionStatus::disconnected;
  // Connecting starts in a second pass, when all probes are counted. Otherwise an immediate
  // failure of the first could bring the count to zero and settle the check early.
  for (auto& p : run->probes) {
    QHostAddress address;
    // A literal IP address is used directly; anything else is treated as a host name and needs a
    // lookup.
    if (address.setAddress(p->endpoint.host))
      p->socket->connectToHost(address, p->endpoint.port);
    else
      p->socket->connectToHost(p->endpoint.host, p->endpoint.port);
  }
  const bool reached = co_await run->reached;
  // The remaining probes are dropped with their sockets; the resolution above
  // was queued, so no socket signal handler is running now.
  co_return reached ? InternetConnectionStatus::connected : InternetConnectionStatus::disconnected;
}

QCoro::Task<> AppInternetConnectionChecker::runChecks(std::shared_ptr<bool> alive) {
  while (*alive) {
    const InternetConnectionStatus status = co_await check(_addresses, _options.timeoutMs);
    // The object may have been destroyed during the probes; the flag is this coroutine's own copy
    // and is still readable, members are not.
    if (!*alive) co_return;
    // With no earlier status the first result is reported too: connected, connected, disconnected
    // gives two notices. The status is stored first, so a listener calling lastStatus() gets the
    // new value.
    if (!_lastStatus || *_lastStatus != status) {
      _lastStatus = status;
      onStatusChange(status);
    }
    // The next check starts this long after the previous one finished.
    const bool elapsed = co_await vx::sleep(_options.intervalMs, _stop);
    // With the defaults, a check that times out after ten seconds plus the ten-second pause puts
    // about twenty seconds between two starts.
    if (!elapsed || !*alive) co_return;
  }
}

void AppInternetConnectionChecker::onStatusChange(InternetConnectionStatus status) {
  // runChecks has no catch of its own, so an exception escaping from here would end the periodic
  // checks. The inner try keeps one listener's failure from the rest.
  try {
    AppLogs::d(kAppInternetConnectionCheckerTag, QStringLiteral("AppInternetConnectionChecker:onStatusChange: status:") + toString(status));
    const bool online = status == InternetConnectionStatus::connected;
    _listeners.forEach([&](InternetConnectionListener& l) {
      const auto& cb = online ? l.onOnline : l.onOffline;
      if (!cb) return;
      try {
        cb();
      } catch (...) {
        AppLogs::e(kAppInternetConnectionCheckerTag, online ? QStringLiteral("connected") : QStringLiteral("disconnected"),
                   vx::currentExceptionText());
      }
    });
  } catch (...) {
    AppLogs::e(kAppInternetConnectionCheckerTag, QStringLiteral("AppInternetConnectionChecker:onStatusChange"), vx::currentExceptionText());
  }
}

QCoro::Task<bool> AppInternetConnectionChecker::isOnline() {
  AppLogs::d(this, QStringLiteral("isOnline"));
  if (!_checking) co_return false;
  // The result is not stored in _lastStatus, so the loop still reports the change itself.
  const auto status = co_await check(_addresses, _options.timeoutMs);
  co_return status == InternetConnectionStatus::connected;
}

// The text is taken by reference and the caller passes a temporary, so it may be read only before
// the first co_await.
QCoro::Task<> AppInternetConnectionChecker::onNetworkChange(const QString& kinds) {
  auto alive = _alive;
  AppLogs::d(kAppInternetConnectionCheckerTag, QStringLiteral("onNetworkChange: status:") + kinds);
  // Saved before the lookup. If the lookup throws, both fields hold the same address and no change
  // is reported.
  _previousIp = _currentIp;
  if (_clientIp) {
    try {
      const auto ip = co_await _clientIp->getClientIp();
      if (!*alive) co_return;
      _currentIp = ip;
      AppLogs::d(kAppInternetConnectionCheckerTag, QStringLiteral("AppInternetConnectionChecker:onConnectivityChanged:getCurrentIPAddress: ") +
                           ip.value_or(QStringLiteral("null")));
    } catch (...) {
      if (!*alive) co_return;
      AppLogs::e(kAppInternetConnectionCheckerTag, QStringLiteral("AppInternetConnectionChecker:onConnectivityChanged:getCurrentIPAddress"),
                 vx::currentExceptionText());
    }
  }
  // Both addresses must be known: the first notice has no previous one, and a lookup that returns
  // none leaves no current one. Going from A to B counts, A to A does not.
  const bool ipChanged = _previousIp && _currentIp && *_previousIp != *_currentIp;
  _listeners.forEach([&](InternetConnectionListener& l) {
    if (ipChanged && l.onIPAddressChanged) {
      try {
        l.onIPAddressChanged();
      } catch (...) {
        AppLogs::e(kAppInternetConnectionCheckerTag, QStringLiteral("onIPAddressChanged"), vx::currentExceptionText());
      }
    }
    // Called for each notice, whether or not the address changed, and after the address callback.
    // The separate try blocks let it run even if that one threw.
    if (l.onNetworkChanged) {
      try {
        l.onNetworkChanged();
      } catch (...) {
        AppLogs::e(kAppInternetConnectionCheckerTag, QStringLiteral("onNetworkChange"), vx::currentExceptionText());
      }
    }
  });
}

void AppInternetConnectionChecker::addListener(const std::shared_ptr<InternetConnectionListener>& listener) {
  AppLogs::d(this, QStringLiteral("addListener"));
  _listeners.add(listener);
}

void AppInternetConnectionChecker::removeListener(const std::shared_ptr<InternetConnectionListener>& listener) {
  AppLogs::d(this, QStringLiteral("removeListener"));
  _listeners.remove(listener);
}

bool AppInternetConnectionChecker::hasListener(const std::shared_ptr<InternetConnectionListener>& listener) const {
  return _listeners.contains(listener);
}

#include "moc_app_internet_connection_checker.cpp"
