#pragma once
// Pictures from the network for the chat panel: one cache for the whole
// run, each address downloaded once and kept while the cache has room
// (a cap on the bytes kept and one on the size of a single download).
// Only http and https addresses that pass the GIF rule are fetched, and only
// from a public address: the name of every hop (the first and each
// redirect) is resolved here, every address it gives is checked, and the
// connection goes to the checked address (the name stays the Host header
// and the name the TLS certificate must carry).
#include <QCache>
#include <QHostAddress>
#include <QImage>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QQuickAsyncImageProvider>
#include <QString>

#include <functional>

class ChatImageCache : public QObject {
  Q_OBJECT
 public:
  static inline const QString kProviderId = QStringLiteral("zorichat");
  static ChatImageCache& instance();

  // Caps: bytes kept in memory, and the largest single download.
  void setLimits(qint64 keptBytes, qint64 maxDownloadBytes);
  qint64 maxDownloadBytes() const { return _maxDownload; }
  // Answers on the UI thread with the picture or an error text.
  void fetch(const QString& address, std::function<void(QImage, QString)> done);
  // How many downloads were started (tests and benchmarks watch reuse).
  int downloads() const { return _downloads; }
  // The TLS authority tests and the local stage trust (empty: the system's).
  void setCaFile(const QString& path);
  // Tests: one local server (address and port) that counts as public, to
  // stand in for a picture host on the internet.
  void setTestOrigin(const QHostAddress& address, quint16 port);

 private:
  ChatImageCache();
  using Done = std::function<void(QImage, QString)>;
  void fetchHop(const QUrl& url, const QString& key, int hop, const Done& done);
  void request(const QUrl& url, const QHostAddress& address, const QString& key, int hop, const Done& done);
  bool allowed(const QHostAddress& address, int port) const;
  QHostAddress _testOrigin;
  int _testPort = -1;
  QNetworkAccessManager _net;
  QMutex _lock;
  QCache<QString, QImage> _kept;
  qint64 _maxDownload = 8 * 1024 * 1024;
  int _downloads = 0;
};

class ChatImageProvider : public QQuickAsyncImageProvider {
 public:
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;
};
