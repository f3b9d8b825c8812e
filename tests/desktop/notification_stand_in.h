#pragma once
// A stand-in of the desktop notification service on a test's private bus: it
// records every notification (title, body, hints such as "suppress-sound").
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "private_bus.h"

namespace testing_support {

class NotificationServiceStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  inline static const QString kName = QStringLiteral("org.freedesktop.Notifications");
  inline static const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
  struct Call {
    QString appName, title, body;
    QStringList actions;
    QVariantMap hints;
  };
  QList<Call> calls;
  quint32 lastId = 0;
  // What GetCapabilities answers; with "body-markup" the service reads bodies as markup.
  QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};

  bool start(const PrivateBus& bus) {
    _bus = bus.connect(QStringLiteral("stand-in"));
    return _bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots) && _bus.registerService(kName);
  }
  void stop() {
    _bus.unregisterService(kName);
    _bus.unregisterObject(kPath);
  }
  // What the service sends when the user clicks the notification.
  static void emitClick(QDBusConnection from, quint32 id, const QString& action = QStringLiteral("default")) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kName, QStringLiteral("ActionInvoked"));
    signal << id << action;
    from.send(signal);
  }
  void click(quint32 id) { emitClick(_bus, id); }

 public slots:
  Q_SCRIPTABLE QStringList GetCapabilities() { return capabilities; }
  Q_SCRIPTABLE uint Notify(const QString& appName, uint, const QString&, const QString& summary, const QString& body,
                           const QStringList& actions, const QVariantMap& hints, int) {
    calls.append({appName, summary, body, actions, hints});
    return lastId = 100 + calls.size();
  }

 private:
  QDBusConnection _bus{QString()};
};

}  // namespace testing_support
