/*
 * Filters what a QML engine loads by the origin of the address. install() gives the engine a
 * factory, create() builds managers that hold the allowed origins, and createRequest() asks
 * allows() before a request goes out. Configured and requested addresses both pass through
 * originOf(), so a plain string lookup can compare them.
 */
#include "app/qml_network_access.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>

#include "app/app_logs.h"
#include "env/env.h"

namespace {
constexpr const char* kQmlNetworkAccessTag = "QmlNetworkAccess";
}  // namespace

RestrictedNetworkAccessManager::RestrictedNetworkAccessManager(QSet<QString> origins, QObject* parent)
    : QNetworkAccessManager(parent), _origins(std::move(origins)) {}

bool RestrictedNetworkAccessManager::allows(const QUrl& url) const {
  const QString scheme = url.scheme().toLower();
  // A file address that names a host may point to a network share, so only those without a host
  // count as local.
  if (scheme == u"qrc" || scheme == u"data" || (scheme == u"file" && url.host().isEmpty())) return true;
  if (scheme != u"https" && scheme != u"http") return false;
  return _origins.contains(QmlNetworkAccess::originOf(url));
}

QNetworkReply* RestrictedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                             QIODevice* outgoingData) {
  if (allows(request.url())) return QNetworkAccessManager::createRequest(op, request, outgoingData);
  // A refused address becomes an empty one, which fails at once without any traffic.
  AppLogs::w(kQmlNetworkAccessTag, QStringLiteral("refused a load from ") + QmlNetworkAccess::originOf(request.url()));
  // The caller still gets a reply object to wait on, and the body of the refused request is
  // dropped.
  return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl()), nullptr);
}

QString QmlNetworkAccess::originOf(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // Fills in the default port, so an https address without a port and the same one with 443 give
  // equal origins.
  const int port = url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
  return scheme + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + u':' + QString::number(port);
}

QSet<QString> QmlNetworkAccess::configuredOrigins() {
  QSet<QString> origins;
  for (const QString& address : {Env::api(), Env::lumoStorage(), Env::media()}) {
    const QUrl url(address);
    if (url.isValid() && !url.host().isEmpty()) origins.insert(originOf(url));
  }
  return origins;
}

QNetworkAccessManager* QmlNetworkAccess::create(QObject* parent) {
  return new RestrictedNetworkAccessManager(_origins, parent);
}

void QmlNetworkAccess::install(QQmlEngine* engine) {
  // The configured origins are read once, at the first install().
  static auto* factory = new QmlNetworkAccess();
  engine->setNetworkAccessManagerFactory(factory);
}

#include "moc_qml_network_access.cpp"
