/*
 * Both public calls build a property map and pass it to update(), which broadcasts it together
 * with the application's URI.
 */
#include "desktop/launcher_entry.h"

#include <QDBusMessage>

#include "base/log.h"

namespace desktop {

LauncherEntry::LauncherEntry(const QString& desktopFileId, QDBusConnection bus)
    : _appUri(QStringLiteral("application://") + desktopFileId), _bus(bus) {}

bool LauncherEntry::setCount(qint64 count) {
  return update({{QStringLiteral("count"), count}, {QStringLiteral("count-visible"), true}});
}

bool LauncherEntry::clear() {
  // The zero is a qint64 so that the count keeps the D-Bus type setCount() sends; a plain 0 would
  // go out as a 32-bit integer.
  return update({{QStringLiteral("count"), qint64(0)}, {QStringLiteral("count-visible"), false}});
}

bool LauncherEntry::update(const QVariantMap& properties) {
  if (!_bus.isConnected()) {
    vx::logd::w(QStringLiteral("LauncherEntry"), QStringLiteral("update: no session bus"));
    return false;
  }
  QDBusMessage signal =
      QDBusMessage::createSignal(QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("Update"));
  signal << _appUri << properties;
  // True means the signal was queued, not that a dock received it.
  return _bus.send(signal);
}

}  // namespace desktop
