#pragma once
// A small error-reporting client: events with exceptions, a scope (user and
// contexts) and a filter that may drop an event before it is sent. Events are
// posted as JSON to the address derived from the data-source name
// "https://<key>@<host>[:port]/<project>" → POST https://<host>/api/<project>/store/.
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace reporting {

using json = nlohmann::ordered_json;

struct ExceptionInfo {
  QString type;                  // the exception's type name
  std::optional<QString> value;  // its message; absent when it has none
  QString stackTrace;
};

struct Event {
  QString eventId;
  QString level = QStringLiteral("error");
  QString message;
  std::vector<ExceptionInfo> exceptions;
  json toJson() const;
};

struct Options {
  QString dsn;
  double tracesSampleRate = 1.0;
  // Answers the event to send it, or nothing to drop it.
  std::function<std::optional<Event>(Event)> beforeSend;
};

class ErrorReporter : public QObject {
  Q_OBJECT
 public:
  static ErrorReporter& instance();

  // Starts the client; events captured before this are kept (a few) and sent now.
  void init(Options options);
  bool isStarted() const { return _started; }
  const Options& options() const { return _options; }

  void setContext(const QString& key, const json& value);
  void setUser(const std::optional<json>& user);
  const json& scope() const { return _scope; }

  void captureException(const QString& type, const std::optional<QString>& value, const QString& stackTrace = {});
  void capture(Event event);

  // Where events go (empty when the data-source name is not usable).
  QUrl storeUrl() const { return _storeUrl; }
  static QUrl storeUrlFromDsn(const QString& dsn, QString* key = nullptr);

 signals:
  void sent(const QString& eventId, int httpStatus);
  void dropped(const QString& eventId);

 private:
  ErrorReporter();
  void send(Event event);

  bool _started = false;
  Options _options;
  QUrl _storeUrl;
  QString _key;
  json _scope = json::object();
  std::vector<Event> _pending;
  QNetworkAccessManager* _nam = nullptr;
};

}  // namespace reporting
