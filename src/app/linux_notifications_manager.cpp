/*
 * Sends notifications through a service object that is created by initialization() and dropped by
 * dispose(). Its activated signal is passed on to clicked(). A notification the service can't show
 * is only logged, but sending before set-up throws.
 */
#include "app/linux_notifications_manager.h"

#include <QUuid>

#include <stdexcept>

#include "app/app_logs.h"
#include "base/async.h"

QCoro::Task<bool> LinuxNotificationsManager::initialization() {
  AppLogs::d(this, QStringLiteral("initialization"));
  try {
    // _ownBus means the constructor was given a bus; otherwise the session bus is used.
    _service = std::make_unique<desktop::NotificationService>(_ownBus ? _bus : QDBusConnection::sessionBus());
    if (!_service->isConnected()) AppLogs::w(this, QStringLiteral("initialization: no session bus, notifications are lost"));
    // With the service as context, the connection ends when the service is destroyed.
    QObject::connect(_service.get(), &desktop::NotificationService::activated, _service.get(),
                     [this](quint32) { clicked(); });
    co_return true;
  } catch (...) {
    AppLogs::e(this, QStringLiteral("initialization"), vx::currentExceptionText());
    // Drops a half-built service, so a later send() throws instead of using it.
    _service.reset();
    co_return false;
  }
}

QCoro::Task<int> LinuxNotificationsManager::send(QString title, QString body, bool playSound) {
  // Ties together the log lines of one send; the service assigns its own number.
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  AppLogs::d(this, QStringLiteral("send: id:") + id + QStringLiteral(" playSound:") +
                       (playSound ? QStringLiteral("true") : QStringLiteral("false")));
  if (!_service || !isInitialized()) throw std::runtime_error("the notifier is not set up");
  desktop::Notification n;
  n.appName = QString::fromLatin1(kAppName);
  n.title = title;
  n.body = body;
  n.silent = !playSound;
  n.desktopEntry = QString::fromLatin1(kDesktopEntry);
  try {
    const quint32 serviceId = co_await _service->notify(std::move(n));
    AppLogs::d(this, QStringLiteral("send: id:") + id + QStringLiteral(" shown as ") + QString::number(serviceId));
  } catch (const desktop::NotificationError& e) {
    // No notification service (or it refused): the notification is lost, nothing else happens.
    AppLogs::w(this, QStringLiteral("send: not shown"), QString::fromStdString(e.what()));
  }
  // The same value whether or not it was shown, so callers can't tell the two apart.
  co_return -1;
}

QCoro::Task<> LinuxNotificationsManager::dispose() {
  _service.reset();
  co_await NotificationsManager::dispose();
}
