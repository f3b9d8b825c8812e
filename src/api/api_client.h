#pragma once
// The HTTP client of one API data provider: fixed base headers, no time-out
// unless the provider sets one, a random back-off after failures in a row,
// verbs that never throw and answer an ApiResponse, and rpc (JSON-RPC 2.0 over
// POST) that throws ApiException.
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QString>
#include <QCoroTask>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "api/api_response.h"

class QNetworkReply;

class ApiClient : public QObject {
  Q_OBJECT
 public:
  using json = nlohmann::ordered_json;
  using Headers = QList<QPair<QString, QString>>;
  static constexpr int kMaxErrorCount = 3;

  explicit ApiClient(QObject* parent = nullptr);
  ~ApiClient() override;

  QCoro::Task<ApiResponse> get(QString url);
  QCoro::Task<ApiResponse> post(QString url, json data);
  QCoro::Task<ApiResponse> put(QString url, json data);
  // DELETE (the verb's name is taken in C++).
  QCoro::Task<ApiResponse> del(QString url);
  // Answers the ApiResponse of a successful call; throws the transport's
  // ApiException, or ErrorResponse for a JSON-RPC error answer.
  QCoro::Task<ApiResponse> rpc(QString method, QString url, std::optional<json> params = std::nullopt);

  // The same verbs with headers for this one request only (they replace a
  // standing header of the same name and are forgotten afterwards).
  QCoro::Task<ApiResponse> get(QString url, Headers once);
  QCoro::Task<ApiResponse> post(QString url, json data, Headers once);
  QCoro::Task<ApiResponse> put(QString url, json data, Headers once);
  QCoro::Task<ApiResponse> del(QString url, Headers once);
  QCoro::Task<ApiResponse> rpc(QString method, QString url, std::optional<json> params, Headers once);

  // A request not finished this long after it was sent fails as a receive
  // time-out. kNoTimeout (the default) waits as long as the transport allows.
  static constexpr int kNoTimeout = 0;
  void setRequestTimeout(int ms) { _timeoutMs = ms; }
  int requestTimeout() const { return _timeoutMs; }
  // For clients whose queries and bodies carry people's names and numbers:
  // the error line of a failed request names the address without its query
  // and leaves the body out (the debug lines keep them).
  void setPersonalData(bool personal) { _personalData = personal; }

  // Adds headers for every later request of this client (a header of the same name is replaced).
  void setHeaders(const Headers& headers);
  // Base headers first, then the added ones.
  Headers headers() const { return _headers; }
  int errorCounter() const { return _errorCounter; }
  bool usesProxy() const;

  // "JsSIP " + the full application name.
  static QString userAgent();
  // The full application name: platform, name, version, branch, commit. Until
  // the application version service sets it, it is made from the build information.
  static void setApplicationFullName(const QString& fullName);
  static QString applicationFullName();

  // Test seams: the back-off pause and its random draw of 1..2n seconds.
  using Sleeper = std::function<QCoro::Task<>(int ms)>;
  void setBackOffSleeper(Sleeper sleeper) { _sleeper = std::move(sleeper); }
  void setBackOffRandom(std::function<int(int n)> draw) { _draw = std::move(draw); }
  // Whole seconds of the pause after n failures: 1 + a random integer from 0 to 2n - 1.
  int backOffSeconds(int n) const;

 private:
  enum class Verb { get, post, put, del };
  QCoro::Task<ApiResponse> request(Verb verb, QString url, std::optional<json> data, Headers once = {});
  QCoro::Task<> delayOnError();
  void failed();

  QNetworkAccessManager* _nam;
  Headers _headers;
  int _errorCounter = 0;
  int _timeoutMs = kNoTimeout;
  bool _personalData = false;
  Sleeper _sleeper;
  std::function<int(int n)> _draw;
};
