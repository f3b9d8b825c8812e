/*
 * Sends HTTP requests and turns answers and failures into ApiResponse values. get, post, put and
 * del all go through request, which waits out the back-off, merges headers, awaits the reply,
 * bounds its size and parses it; rpc wraps post in a JSON-RPC envelope and throws where post would
 * return a failure. An error counter links successive requests: failures raise it up to a cap, a
 * success clears it, and the next request draws its wait from a range that grows with it. Clients
 * on one thread with the same proxy share a network manager, so each client owns its replies and
 * its share of that manager.
 */
#include "api/api_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslError>
#include <QTimer>
#include <QCoroNetworkReply>

#include <algorithm>
#include <map>
#include <memory>

#include "api/log_mask.h"
#include "app/app.h"
#include "app/app_debug.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "base/bounded_json.h"
#include "buildinfo.h"

using json = nlohmann::ordered_json;

namespace {

QString& fullNameStore() {
  static QString name;
  return name;
}

const char* verbName(int v) {
  // The order must follow the values of Verb, since request indexes this table with int(verb) and
  // nothing checks the range.
  static const char* names[] = {"get", "post", "put", "delete"};
  return names[v];
}

// Whole seconds modulo 60, a point, milliseconds modulo 1000, no padding.
QString elapsedText(qint64 ms) { return QString::number((ms / 1000) % 60) + u'.' + QString::number(ms % 1000); }

bool isJsonContentType(const QByteArray& type) {
  const QByteArray t = type.toLower();
  // A substring test also accepts types such as "application/problem+json; charset=utf-8".
  return t.contains("json");
}

// What the HTTP client failed with, as the classification expects it.
std::exception_ptr replyFailure(QNetworkReply* reply, bool sslRefused) {
  const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QString detail = reply->errorString();
  // An HTTP status outside 200 to 299 wins over Qt's error code, so a 404 becomes badResponse with
  // status 404. A reply that broke off after a 2xx status falls through and is classified by its
  // network error.
  if (statusAttr.isValid()) {
    const int status = statusAttr.toInt();
    if (status < 200 || status > 299)
      return std::make_exception_ptr(HttpClientError(HttpClientError::Type::badResponse,
                                                     QStringLiteral("status %1").arg(status), status));
  }
  using T = HttpClientError::Type;
  switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError: return std::make_exception_ptr(HttpClientError(T::badCertificate, detail));
    case QNetworkReply::OperationCanceledError: return std::make_exception_ptr(HttpClientError(T::cancel, detail));
    case QNetworkReply::TimeoutError: return std::make_exception_ptr(HttpClientError(T::receiveTimeout, detail));
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    // Qt 6.4 reports the socket's own failures (network unreachable, no address
    // to bind) as this; a closed connection has a code of its own.
    case QNetworkReply::UnknownNetworkError:
      return std::make_exception_ptr(SocketError(detail.toStdString()));
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
      return std::make_exception_ptr(HttpClientError(T::connectionError, detail));
    default:
      // A certificate refusal can surface under a different error code, so the flag set by the
      // sslErrors handler decides here.
      if (sslRefused) return std::make_exception_ptr(HttpClientError(T::badCertificate, detail));
      return std::make_exception_ptr(HttpClientError(T::unknown, detail));
  }
}

// A coarse timer may fire up to 5 % early; the back-off is whole seconds.
QCoro::Task<> preciseSleep(int ms) {
  vx::Promise<bool> done;
  auto timer = std::make_shared<QTimer>();
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer.get(), &QTimer::timeout, [done]() mutable { done.resolve(true); });
  timer->start(ms);
  co_await done;
}

// One manager per thread (and proxy) for every client: one connection pool
// and one HTTP thread, so the clients of the same hosts share connections
// and TLS sessions. It lives while a client of that thread uses it.
std::shared_ptr<QNetworkAccessManager> sharedManager(const QNetworkProxy& proxy) {
  // Weak pointers let the table find a live manager without keeping it alive. Once the last share
  // is gone, lock() yields null and a new manager takes over the same key.
  thread_local std::map<QString, std::weak_ptr<QNetworkAccessManager>> managers;
  // The key is empty for a direct connection and "host:port" for a proxy, so clients with
  // different proxies never share a manager.
  const QString key = proxy.type() == QNetworkProxy::NoProxy ? QString() : proxy.hostName() + u':' + QString::number(proxy.port());
  if (auto nam = managers[key].lock()) return nam;
  std::shared_ptr<QNetworkAccessManager> nam(new QNetworkAccessManager(), [](QNetworkAccessManager* m) {
    // Not inside one of its own signals: the last client may go while a reply's signal runs.
    if (QCoreApplication::instance()) m->deleteLater();
    else delete m;
  });
  // No connect, send or receive time-out: a request waits as long as the transport allows.
  nam->setTransferTimeout(0);
  nam->setProxy(proxy);
  managers[key] = nam;
  return nam;
}

// A client's share of its thread's manager, released with the client.
class ManagerShare : public QObject {
 public:
  // Being a QObject child of the client, the share is released when the client's children are
  // destroyed, which happens after the client's destructor body has deleted the running replies.
  ManagerShare(std::shared_ptr<QNetworkAccessManager> nam, QObject* owner) : QObject(owner), _nam(std::move(nam)) {}
  QNetworkAccessManager* get() const { return _nam.get(); }

 private:
  std::shared_ptr<QNetworkAccessManager> _nam;
};

}  // namespace

void ApiClient::setApplicationFullName(const QString& fullName) { fullNameStore() = fullName; }

QString ApiClient::applicationFullName() {
  // A name given to setApplicationFullName takes precedence; while it is empty the name is built
  // from the platform and the build information.
  if (!fullNameStore().isEmpty()) return fullNameStore();
  return QStringList{App::currentPlatform(), QStringLiteral("Voxline"), QStringLiteral(VOXLINE_VERSION),
                     QStringLiteral(VOXLINE_GIT_BRANCH), QStringLiteral(VOXLINE_GIT_COMMIT)}
      .join(u' ');
}

QString ApiClient::userAgent() { return QStringLiteral("JsSIP ") + applicationFullName(); }

ApiClient::ApiClient(QObject* parent) : QObject(parent), _nam(nullptr) {
  _headers = {{QStringLiteral("user-agent"), userAgent()},
              {QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=UTF-8")}};
  // The debug proxy; TLS is verified end to end through it as everywhere.
  if (appDebug().debugMode() && appDebug().debugProxy()) {
    const QString value = *appDebug().debugProxy();
    // "proxyhost:3128" gives port 3128 and a bare "proxyhost" gives 8080. The last colon separates
    // the port.
    const int colon = value.lastIndexOf(u':');
    const QString host = colon > 0 ? value.left(colon) : value;
    const quint16 port = colon > 0 ? quint16(value.mid(colon + 1).toUInt()) : 8080;
    // _nam is a plain pointer, valid because the ManagerShare child created here holds the manager
    // for as long as the client lives.
    _nam = (new ManagerShare(sharedManager(QNetworkProxy(QNetworkProxy::HttpProxy, host, port)), this))->get();
  } else {
    _nam = (new ManagerShare(sharedManager(QNetworkProxy(QNetworkProxy::NoProxy)), this))->get();
  }
  _sleeper = [](int ms) -> QCoro::Task<> { co_await preciseSleep(ms); };
  _draw = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
}

// The replies still running are this client's (see request): they end with
// it, before its share of the manager goes (a child too).
ApiClient::~ApiClient() { qDeleteAll(findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)); }

bool ApiClient::usesProxy() const { return _nam->proxy().type() != QNetworkProxy::NoProxy; }

void ApiClient::setHeaders(const Headers& headers) {
  QStringList names;
  for (const auto& [name, value] : headers) {
    names << name;
    bool replaced = false;
    // Names are compared without regard to case, and a match keeps its old spelling and position
    // while taking the new value. Only the names reach the log below, not the values.
    for (auto& [k, v] : _headers) {
      if (k.compare(name, Qt::CaseInsensitive) != 0) continue;
      v = value;
      replaced = true;
    }
    if (!replaced) _headers.append({name, value});
  }
  AppLogs::d(this, QStringLiteral("setHeaders: headers:(") + names.join(QStringLiteral(", ")) + u')');
}

// The draw runs from 0 to 2n - 1, so the wait is 1 to 2n seconds: after three failures in a row, 1
// to 6. delayOnError calls this only for n above zero, which keeps the bound positive.
int ApiClient::backOffSeconds(int n) const { return 1 + _draw(2 * n); }

QCoro::Task<> ApiClient::delayOnError() {
  AppLogs::d(this, QStringLiteral("_delayOnError"));
  const int n = _errorCounter;
  if (n > 0) co_await _sleeper(backOffSeconds(n) * 1000);
}

// The cap limits the longest wait to twice kMaxErrorCount seconds.
void ApiClient::failed() { _errorCounter = std::min(_errorCounter + 1, kMaxErrorCount); }

// These wrappers take their arguments by value and move them on, because request is a coroutine
// whose frame must own them across its suspensions.
QCoro::Task<ApiResponse> ApiClient::get(QString url) { return request(Verb::get, std::move(url), std::nullopt); }
QCoro::Task<ApiResponse> ApiClient::post(QString url, json data) { return request(Verb::post, std::move(url), std::move(data)); }
QCoro::Task<ApiResponse> ApiClient::put(QString url, json data) { return request(Verb::put, std::move(url), std::move(data)); }
QCoro::Task<ApiResponse> ApiClient::del(QString url) { return request(Verb::del, std::move(url), std::nullopt); }
QCoro::Task<ApiResponse> ApiClient::get(QString url, Headers once) {
  return request(Verb::get, std::move(url), std::nullopt, std::move(once));
}
QCoro::Task<ApiResponse> ApiClient::post(QString url, json data, Headers once) {
  return request(Verb::post, std::move(url), std::move(data), std::move(once));
}
QCoro::Task<ApiResponse> ApiClient::put(QString url, json data, Headers once) {
  return request(Verb::put, std::move(url), std::move(data), std::move(once));
}
QCoro::Task<ApiResponse> ApiClient::del(QString url, Headers once) {
  return request(Verb::del, std::move(url), std::nullopt, std::move(once));
}

QCoro::Task<ApiResponse> ApiClient::request(Verb verb, QString url, std::optional<json> data, Headers once) {
  const QString name = QString::fromLatin1(verbName(int(verb)));
  const bool withBody = verb == Verb::post || verb == Verb::put;
  const QString shownUrl = log_mask::url(url);
  const QString shownData = withBody ? QStringLiteral(" data:") + log_mask::data(data ? *data : json()) : QString();
  AppLogs::d(this, name + QStringLiteral(" >> url:") + shownUrl + shownData);

  // The client may be destroyed during any co_await, so each one is followed by a check of this
  // pointer before a member is used again.
  QPointer<ApiClient> self(this);
  co_await delayOnError();
  if (!self) co_return ApiResponse::error(RequestCancelled());

  QElapsedTimer clock;
  clock.start();
  try {
    QNetworkRequest req{QUrl(url)};
    for (const auto& [k, v] : _headers) {
      // A header given for this request alone replaces the standing one of the same name, in any
      // case; the standing list itself is not changed.
      const bool replaced = std::any_of(once.cbegin(), once.cend(), [&k](const auto& h) { return h.first.compare(k, Qt::CaseInsensitive) == 0; });
      if (!replaced) req.setRawHeader(k.toUtf8(), v.toUtf8());
    }
    for (const auto& [k, v] : once) req.setRawHeader(k.toUtf8(), v.toUtf8());
    QNetworkReply* reply = nullptr;
    switch (verb) {
      case Verb::get: reply = _nam->get(req); break;
      case Verb::del: reply = _nam->deleteResource(req); break;
      // A post or put without data sends the JSON text null, not an empty body.
      case Verb::post: reply = _nam->post(req, QByteArray::fromStdString(data ? data->dump() : "null")); break;
      case Verb::put: reply = _nam->put(req, QByteArray::fromStdString(data ? data->dump() : "null")); break;
    }
    // The manager is shared: the reply belongs to this client, which aborts it when it goes.
    reply->setParent(this);
    // Certificates are checked as usual; a refused one only marks the failure.
    bool sslRefused = false;
    // Nothing here tells Qt to ignore the errors, so the handshake still fails; the flag only
    // helps replyFailure to name the cause.
    connect(reply, &QNetworkReply::sslErrors, reply, [&sslRefused](const QList<QSslError>&) { sslRefused = true; });
    // The bound of a client with a time-out: the timer belongs to the reply and goes with it.
    bool timedOut = false;
    if (_timeoutMs > 0) {
      auto* timer = new QTimer(reply);
      timer->setSingleShot(true);
      connect(timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
      });
      timer->start(_timeoutMs);
    }
    // An answer larger than any the service sends is cut off while it arrives.
    const qint64 maxBytes = qint64(vx::JsonLimits::httpAnswer().maxBytes);
    bool oversized = false;
    // Both the bytes received and the announced total are tested, so an answer that declares too
    // large a size is aborted before it has all arrived. An unknown total is -1 and passes.
    connect(reply, &QNetworkReply::downloadProgress, reply, [&oversized, reply, maxBytes](qint64 received, qint64 total) {
      if (oversized || (received <= maxBytes && total <= maxBytes)) return;
      oversized = true;
      reply->abort();
    });
    co_await qCoro(reply).waitForFinished();
    // If the client is gone, its child reply is gone too, so this check must come before the reply
    // is touched or handed to the owning pointer.
    if (!self) co_return ApiResponse::error(RequestCancelled());
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    // The lambdas above must not outlive this frame.
    disconnect(reply, &QNetworkReply::sslErrors, reply, nullptr);
    // deleteLater keeps the reply, and with it the timer, alive past this frame; a running timer
    // would then write to a timedOut that no longer exists.
    for (QTimer* timer : reply->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) timer->stop();
    // abort() makes Qt report a cancelled operation. The two flags are therefore tested before
    // reply->error(), so that a time-out or an oversized answer is not taken for a cancel.
    if (timedOut)
      throw HttpClientError(HttpClientError::Type::receiveTimeout, QStringLiteral("no answer within %1 ms").arg(_timeoutMs));
    disconnect(reply, &QNetworkReply::downloadProgress, reply, nullptr);

    if (oversized) throw vx::JsonTooLargeError("JSON refused: an answer of more than " + std::to_string(maxBytes) + " bytes");
    if (reply->error() != QNetworkReply::NoError) std::rethrow_exception(replyFailure(reply, sslRefused));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt does not treat every such status as an error: a 304, for example, arrives with NoError
    // but still counts as a failure here.
    if (status < 200 || status > 299) std::rethrow_exception(replyFailure(reply, sslRefused));

    const QByteArray bytes = reply->readAll();
    json body;
    if (isJsonContentType(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray())) {
      // Throws on a malformed or hostile body; a large one is parsed off the UI thread.
      if (!bytes.trimmed().isEmpty()) body = co_await vx::parseJsonAsync(bytes, vx::JsonLimits::httpAnswer());
      if (!self) co_return ApiResponse::error(RequestCancelled());
    } else {
      body = bytes.toStdString();
    }
    // An empty JSON answer leaves body null and a non-JSON answer makes it a string; get and del
    // accept both, while post and put fail here and end as UnexpectedError.
    if (withBody && !body.is_object())
      throw TypeError::subtype(QString::fromLatin1(body.type_name()), QStringLiteral("Map<String, dynamic>"));

    // The clock started after the back-off, so that wait is not included. Because milliseconds are
    // not padded, 2035 ms is shown as 2.35.
    QString line = name + QStringLiteral(" << url:") + shownUrl + QStringLiteral(" time:") + elapsedText(clock.elapsed());
    if (verb == Verb::post) line += shownData;
    AppLogs::d(this, line);
    // The exchange itself worked, so the back-off ends even if the body carries a JSON-RPC error.
    // Such an error is only logged below and the answer still completes; rpc is what turns it into
    // an exception.
    _errorCounter = 0;

    if (withBody && body.contains("error")) {
      const json& error = body["error"];
      const bool ignored = error.is_object() && error.contains("code") && error["code"].is_number_integer() &&
                           (error["code"].get<long long>() == 32404 || error["code"].get<long long>() == -32000);
      if (ignored) {
        AppLogs::d(this, name + QStringLiteral(" error ignored:") + log_mask::data(error));
      } else {
        const json message = error.is_object() && error.contains("message") ? error["message"] : error;
        AppLogs::w(this, name + QStringLiteral(" error:") +
                             (message.is_string() ? QString::fromStdString(message.get<std::string>()) : log_mask::data(message)));
      }
    }
    co_return ApiResponse::completed(std::move(body));
  } catch (...) {
    const std::exception_ptr caught = std::current_exception();
    // For a client marked as handling personal data, the failure line loses the URL's query and
    // the request data.
    const QString failedUrl = _personalData ? log_mask::url(QUrl(url).adjusted(QUrl::RemoveQuery).toString()) : shownUrl;
    AppLogs::e(this, name + QStringLiteral(" >> url:") + failedUrl + (_personalData ? QString() : shownData) + QStringLiteral(" error"),
               vx::currentExceptionText());
    failed();
    std::optional<int> refusedStatus;
    try {
      // The stored exception is rethrown to sort it by type: first to pick up an HTTP status, then
      // to replace certain body failures with errors of their own. Whatever matches neither clause
      // keeps its original exception in the response.
      std::rethrow_exception(caught);
    } catch (const HttpClientError& e) {
      refusedStatus = e.status;
    } catch (...) {
    }
    // A body that is not what post and put expect is an unexpected failure.
    try {
      std::rethrow_exception(caught);
    } catch (const TypeError&) {
      if (withBody) co_return ApiResponse::error(UnexpectedError());
    } catch (const vx::JsonTooLargeError&) {
      co_return ApiResponse::error(AnswerTooLarge());
    } catch (const vx::JsonInputError&) {
      co_return ApiResponse::error(UnexpectedError());
    } catch (...) {
    }
    ApiResponse refused = ApiResponse::error(caught);
    refused.httpStatus = refusedStatus;
    co_return refused;
  }
}

QCoro::Task<ApiResponse> ApiClient::rpc(QString method, QString url, std::optional<json> params) {
  return rpc(std::move(method), std::move(url), std::move(params), Headers{});
}

QCoro::Task<ApiResponse> ApiClient::rpc(QString method, QString url, std::optional<json> params, Headers once) {
  // The id can be constant because each call has its own HTTP exchange, and the answer's id is not
  // examined. Missing params are sent as an empty object.
  json envelope = {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", method.toStdString()},
                   {"params", params ? *params : json::object()}};
  ApiResponse response = co_await post(std::move(url), std::move(envelope), std::move(once));
  // A failed post is raised to the awaiting caller. Past this line the data is an object, since
  // post refuses any other body.
  if (!response.isCompleted()) response.exception->raise();
  // The presence of the key decides, not its value. A well-formed error becomes an ErrorResponse
  // carrying just the message; one that is no object or has no text message becomes a TypeError.
  if (response.data.contains("error")) {
    const json& error = response.data["error"];
    if (!error.is_object()) throw TypeError::subtype(QString::fromLatin1(error.type_name()), QStringLiteral("Map"));
    if (!error.contains("message") || !error["message"].is_string())
      throw TypeError::subtype(error.contains("message") ? QString::fromLatin1(error["message"].type_name()) : QStringLiteral("Null"),
                               QStringLiteral("String"));
    throw ErrorResponse(QString::fromStdString(error["message"].get<std::string>()));
  }
  // Moved: a history page may hold megabytes of text.
  co_return std::move(response);
}

#include "moc_api_client.cpp"
