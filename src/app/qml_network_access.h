#pragma once
// What QML may load from the network (pictures, rich-text images): only from
// the configured service and media-storage hosts. Texts from callers and CRMs
// are shown as plain text; this is the second line: whatever an outside text
// names, the client fetches nothing from a host of its choosing.
#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QSet>
#include <QString>
#include <QUrl>

class QQmlEngine;

class RestrictedNetworkAccessManager : public QNetworkAccessManager {
  Q_OBJECT
 public:
  RestrictedNetworkAccessManager(QSet<QString> origins, QObject* parent);
  // True for local addresses (qrc:, file:, data:) and for addresses on an allowed origin.
  bool allows(const QUrl& url) const;

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

 private:
  QSet<QString> _origins;
};

class QmlNetworkAccess : public QQmlNetworkAccessManagerFactory {
 public:
  // The origins ("https://host:port") of the configured service and media-storage addresses.
  static QSet<QString> configuredOrigins();
  // The origin of an address in the form the check compares ("scheme://host:port", lower case).
  static QString originOf(const QUrl& url);

  explicit QmlNetworkAccess(QSet<QString> origins = configuredOrigins()) : _origins(std::move(origins)) {}
  QNetworkAccessManager* create(QObject* parent) override;

  // Sets the factory that every engine of the process uses (made once, never freed: engines may outlive callers).
  static void install(QQmlEngine* engine);

 private:
  QSet<QString> _origins;
};
