#include "chat_image_cache.h"

#include <QFile>
#include <QHostInfo>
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

void ChatImageCache::setTestOrigin(const QHostAddress& address, quint16 port) {
  _testOrigin = address;
  _testPort = port;
}

bool ChatImageCache::allowed(const QHostAddress& address, int port) const {
  if (!_testOrigin.isNull() && address.isEqual(_testOrigin, QHostAddress::ConvertV4MappedToIPv4) && port == _testPort)
    return true;
  return zori::isPublicAddress(address);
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
  ++_downloads;
  fetchHop(QUrl(address), address, 0, done);
}

void ChatImageCache::fetchHop(const QUrl& url, const QString& key, int hop, const Done& done) {
  const int port = url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
  auto refused = [done, key] { done({}, QStringLiteral("Not fetched (not a public address): %1").arg(key)); };
  QHostAddress literal;
  if (literal.setAddress(url.host())) {
    if (!allowed(literal, port)) return refused();
    request(url, literal, key, hop, done);
    return;
  }
  // A name: every address it resolves to must be public (a name that also
  // points into the local network is refused), and the first is the one used.
  QPointer<ChatImageCache> self(this);
  QHostInfo::lookupHost(url.host(), this, [self, url, key, hop, done, port, refused](const QHostInfo& info) {
    if (!self) return;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
      // Worded as the network access words it.
      done({}, QStringLiteral("Host %1 not found").arg(url.host()));
      return;
    }
    for (const QHostAddress& a : info.addresses())
      if (!self->allowed(a, port)) return refused();
    self->request(url, info.addresses().first(), key, hop, done);
  });
}

void ChatImageCache::request(const QUrl& url, const QHostAddress& address, const QString& key, int hop, const Done& done) {
  bool v4 = false;
  const quint32 ip4 = address.toIPv4Address(&v4);
  QUrl target = url;
  target.setHost(v4 ? QHostAddress(ip4).toString() : address.toString());
  QNetworkRequest req{target};
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = '[' + host + ']';
  if (url.port() != -1) host += ':' + QByteArray::number(url.port());
  req.setRawHeader("Host", host);
  req.setPeerVerifyName(url.host());
  // Redirects are followed here, each hop checked like the first; HTTP/2
  // would name the address instead of the host.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  QNetworkReply* reply = _net.get(req);
  const qint64 cap = _maxDownload;
  auto tooLarge = std::make_shared<bool>(false);
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap, tooLarge](qint64 got, qint64 total) {
    if (got > cap || total > cap) {
      *tooLarge = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, url, key, hop, done, tooLarge] {
    reply->deleteLater();
    if (*tooLarge) {
      done({}, QStringLiteral("Too large: %1").arg(key));
      return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = reply->rawHeader("Location");
    if (status >= 300 && status < 400 && !location.isEmpty()) {
      const QUrl next = url.resolved(QUrl::fromEncoded(location));
      const bool downgrade = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                             next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
      if (hop >= 3 || downgrade || !zori::isFetchableGifAddress(next.toString())) {
        done({}, QStringLiteral("Not fetched (redirect): %1").arg(key));
        return;
      }
      fetchHop(next, key, hop + 1, done);
      return;
    }
    if (reply->error() != QNetworkReply::NoError) {
      done({}, reply->errorString());
      return;
    }
    QImage img = QImage::fromData(reply->readAll());
    if (img.isNull()) {
      done({}, QStringLiteral("Not a picture: %1").arg(key));
      return;
    }
    {
      QMutexLocker l(&_lock);
      _kept.insert(key, new QImage(img), int(std::min<qint64>(img.sizeInBytes(), INT_MAX)));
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

#include "moc_chat_image_cache.cpp"
