#pragma once
// Client of the freedesktop notification service (org.freedesktop.Notifications
// on the session bus): shows notifications and reports clicks on our own ones.
#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <stdexcept>

namespace desktop {

// A notification the service refused or that could not reach any service.
class NotificationError : public std::runtime_error {
 public:
  NotificationError(const QString& name, const QString& message)
      : std::runtime_error((name + QStringLiteral(": ") + message).toStdString()), _name(name) {}
  // The D-Bus error name ("org.freedesktop.DBus.Error.ServiceUnknown" when no service runs).
  QString name() const { return _name; }

 private:
  QString _name;
};

struct Notification {
  QString appName;
  QString title;
  QString body;
  bool silent = false;
  // The .desktop file id without ".desktop"; lets the service show our name and icon.
  QString desktopEntry;
};

class NotificationService : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kService = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";
  static constexpr const char* kInterface = "org.freedesktop.Notifications";

  explicit NotificationService(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  bool isConnected() const { return _bus.isConnected(); }
  // Hands one notification to the service and answers the id it gave.
  // Throws NotificationError when the service is missing or refuses it.
  QCoro::Task<quint32> notify(Notification n);
  // The body as the service reads it: escaped when it reads markup.
  static QString bodyFor(const QString& text, const QStringList& capabilities);

 signals:
  // The user clicked one of the notifications this object sent.
  void activated(quint32 id);

 private slots:
  void onActionInvoked(quint32 id, const QString& actionKey);
  void onNotificationClosed(quint32 id, quint32 reason);

 private:
  QCoro::Task<QStringList> capabilities();
  // The service's answer to one call, or the error the bus gives for it.
  QCoro::Task<QDBusMessage> answerTo(QDBusMessage call);
  QDBusConnection _bus;
  // Only our own ids count: other programs' notifications raise signals on the same interface.
  QSet<quint32> _ours;
};

}  // namespace desktop
