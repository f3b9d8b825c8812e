#include "chat_image_cache.h"

#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include "chat_format.h"

ChatImageCache& ChatImageCache::instance() {
  static ChatImageCache* cache = new ChatImageCache();  // lives for the run, on the UI thread
  return *cache;
}

ChatImageCache::ChatImageCache() { _kept.setMaxCost(64 * 1024 * 1024); }

void ChatImageCache::setLimits(qint64 keptBytes, qint64 maxDownloadBytes) {
  QMutexLocker l(&_lock);
  _kept.setMaxCost(keptBytes);
  _maxDownload = maxDownloadBytes;
}

void ChatImageCache::setCaFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return;
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.addCaCertificates(QSslCertificate::fromData(f.readAll(), QSsl::Pem));
  QSslConfiguration::setDefaultConfiguration(c);
}

void ChatImageCache::fetch(const QString& address, std::function<void(QImage, QString)> done) {
  {
    QMutexLocker l(&_lock);
    if (QImage* hit = _kept.object(address)) {
      done(*hit, {});
      return;
    }
  }
  if (!zori::isFetchableGifAddress(address)) {
    done({}, QStringLiteral("Not fetched: %1").arg(address));
    return;
  }
  QNetworkRequest req{QUrl(address)};
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  req.setMaximumRedirectsAllowed(3);
  ++_downloads;
  QNetworkReply* reply = _net.get(req);
  const qint64 cap = _maxDownload;
  auto tooLarge = std::make_shared<bool>(false);
  // A redirect must pass the same rule as the address.
  connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
    if (!zori::isFetchableGifAddress(to.toString())) reply->abort();
  });
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap, tooLarge](qint64 got, qint64 total) {
    if (got > cap || total > cap) {
      *tooLarge = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, address, done, tooLarge] {
    reply->deleteLater();
    if (*tooLarge) {
      done({}, QStringLiteral("Too large: %1").arg(address));
      return;
    }
    if (reply->error() != QNetworkReply::NoError) {
      done({}, reply->errorString());
      return;
    }
    QImage img = QImage::fromData(reply->readAll());
    if (img.isNull()) {
      done({}, QStringLiteral("Not a picture: %1").arg(address));
      return;
    }
    {
      QMutexLocker l(&_lock);
      _kept.insert(address, new QImage(img), int(std::min<qint64>(img.sizeInBytes(), INT_MAX)));
    }
    done(img, {});
  });
}

namespace {
class Response : public QQuickImageResponse {
 public:
  Response(const QString& address, const QSize& requested) {
    // The cache works on the UI thread; the answer comes back from there.
    // A response the view dropped meanwhile is not touched.
    QPointer<Response> self(this);
    QMetaObject::invokeMethod(&ChatImageCache::instance(), [self, address, requested] {
      ChatImageCache::instance().fetch(address, [self, requested](QImage img, QString error) {
        if (!self) return;
        Response* r = self.data();
        if (!img.isNull() && requested.isValid() && !requested.isEmpty())
          img = img.scaled(requested, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        r->_image = img;
        r->_error = error;
        emit r->finished();
      });
    });
  }
  QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(_image); }
  QString errorString() const override { return _error; }

 private:
  QImage _image;
  QString _error;
};
}  // namespace

QQuickImageResponse* ChatImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
  return new Response(QUrl::fromPercentEncoding(id.toUtf8()), requestedSize);
}
