#include "desktop/notification_service.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <memory>

#include "base/async.h"

namespace desktop {

namespace {
// A service that does not answer in this time is taken as absent.
constexpr int kCallTimeoutMs = 5000;

// A service that advertises "body-markup" reads the body as a subset of HTML:
// text from outside (a customer's name, a caller's) would style the notice, add
// a link or load an image. Escaped, it reads as written.
QString escapedMarkup(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'&')
      out += QStringLiteral("&amp;");
    else if (c == u'<')
      out += QStringLiteral("&lt;");
    else if (c == u'>')
      out += QStringLiteral("&gt;");
    else
      out += c;
  }
  return out;
}
}  // namespace

QString NotificationService::bodyFor(const QString& text, const QStringList& capabilities) {
  return capabilities.contains(QStringLiteral("body-markup")) ? escapedMarkup(text) : text;
}

QCoro::Task<QDBusMessage> NotificationService::answerTo(QDBusMessage call) {
  vx::Promise<QDBusMessage> answered;
  auto* watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answered, watcher]() mutable {
    answered.resolve(watcher->reply());
    watcher->deleteLater();
  });
  co_return co_await answered;
}

QCoro::Task<QStringList> NotificationService::capabilities() {
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                     QString::fromLatin1(kInterface), QStringLiteral("GetCapabilities"));
  const QDBusMessage reply = co_await answerTo(call);
  // A service that cannot tell is taken to read markup: escaped text is the safe form.
  if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty())
    co_return QStringList{QStringLiteral("body-markup")};
  co_return reply.arguments().first().toStringList();
}

NotificationService::NotificationService(QDBusConnection bus, QObject* parent) : QObject(parent), _bus(bus) {
  // Naming the service makes QtDBus accept these signals only from the owner of its name.
  _bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
               QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(quint32, QString)));
  _bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
               QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(quint32, quint32)));
}

QCoro::Task<quint32> NotificationService::notify(Notification n) {
  if (!_bus.isConnected()) {
    throw NotificationError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"), QStringLiteral("no session bus"));
  }
  // Asked each time: the service may have been replaced since the last notice.
  const QStringList caps = co_await capabilities();
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                     QString::fromLatin1(kInterface), QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("suppress-sound"), n.silent);
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
  if (!n.desktopEntry.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), n.desktopEntry);
  // "default" is the action of a click on the notification itself; it shows no button.
  const QStringList actions{QStringLiteral("default"), QString()};
  call << n.appName << quint32(0) << QString() << n.title << bodyFor(n.body, caps) << actions << hints << qint32(-1);

  const QDBusMessage reply = co_await answerTo(call);
  if (reply.type() == QDBusMessage::ErrorMessage) throw NotificationError(reply.errorName(), reply.errorMessage());
  if (reply.arguments().isEmpty() || !reply.arguments().first().canConvert<quint32>()) {
    throw NotificationError(QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"),
                            QStringLiteral("Notify answered without an id"));
  }
  const quint32 id = reply.arguments().first().toUInt();
  _ours.insert(id);
  co_return id;
}

void NotificationService::onActionInvoked(quint32 id, const QString& actionKey) {
  if (!_ours.contains(id) || actionKey != QStringLiteral("default")) return;
  emit activated(id);
}

void NotificationService::onNotificationClosed(quint32 id, quint32) { _ours.remove(id); }

}  // namespace desktop

#include "moc_notification_service.cpp"
