/*
 * Holds the debug page's immutable snapshot and renders it as text lines. init() fills in the
 * stored records, copyWith() layers later results over them, and the line methods format on
 * demand, sending the user, settings and debug configuration through the masks first. A missing
 * device or token reads "null", while a missing app info or user gives no lines.
 */
#include "bloc/debug/debug_state.h"

#include "app/app_debug.h"
#include "bloc/debug/debug_lines.h"

namespace {

QString deviceText(const std::optional<AudioDevice>& d) { return d ? d->toString() : QStringLiteral("null"); }

// No answer and an empty answer look different: "null" for the first, "[]" for the second, and
// "[A, B]" for two devices.
QString devicesText(const std::optional<QList<AudioDevice>>& list) {
  if (!list) return QStringLiteral("null");
  QStringList parts;
  for (const auto& d : *list) parts << d.toString();
  return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

}  // namespace

DebugState DebugState::init(std::optional<AppInfo> appInfo, Settings settings, std::optional<User> user) {
  DebugState s;
  s.appInfo = std::move(appInfo);
  // Has to be read before settings is moved from on the next line.
  s.registrationServer = RegistrationServer::dirty(settings.debugSettings.registrationServer);
  s.settings = std::move(settings);
  s.user = std::move(user);
  return s;
}

// A change that is not set keeps the present value. The app info, settings and user cannot be
// changed this way; they are renewed by building a state with init().
DebugState DebugState::copyWith(const Changes& c) const {
  DebugState s = *this;
  if (c.registrationServer) s.registrationServer = *c.registrationServer;
  if (c.formStatus) s.formStatus = *c.formStatus;
  if (c.pushToken) s.pushToken = *c.pushToken;
  if (c.defaultInputDevice) s.defaultInputDevice = *c.defaultInputDevice;
  if (c.defaultOutputDevice) s.defaultOutputDevice = *c.defaultOutputDevice;
  if (c.inputDevices) s.inputDevices = *c.inputDevices;
  if (c.outputDevices) s.outputDevices = *c.outputDevices;
  return s;
}

QStringList DebugState::appInfoLines() const { return appInfo ? debug_lines::lines(appInfo->toJson()) : QStringList(); }

// Tells just whether a token is there; the mask has a fixed length and gives away nothing of it.
QString DebugState::pushTokenLine() const {
  return QStringLiteral("push token: ") + (pushToken ? debug_lines::kMask : QStringLiteral("null"));
}

// Read from the running configuration at the time of the call, not from this snapshot.
QStringList DebugState::debugConfigLines() const { return debug_lines::lines(debug_lines::maskDebugConfig(appDebug().toJson())); }

QStringList DebugState::accountLines() const {
  return user ? debug_lines::lines(debug_lines::maskUser(user->toJson())) : QStringList();
}

QStringList DebugState::storageLines() const { return debug_lines::lines(debug_lines::maskSettings(settings.toJson())); }

QStringList DebugState::inputDeviceLines() const {
  return {QStringLiteral("defaultInputDevice: ") + deviceText(defaultInputDevice),
          QStringLiteral("inputDevices: ") + devicesText(inputDevices)};
}

QStringList DebugState::outputDeviceLines() const {
  return {QStringLiteral("defaultOutputDevice: ") + deviceText(defaultOutputDevice),
          QStringLiteral("outputDevices: ") + devicesText(outputDevices)};
}

QStringList DebugState::permissionLines() const {
  // The desktop has none of these platform permissions.
  QStringList out;
  // The names are listed with a constant "null", in line with the permission check, which emits no
  // results.
  for (const char* key : {"isIgnoringBatteryOptimizations", "isScheduleExactAlarmsAllowed", "isFullScreenIntentsAllowed",
                          "isNotificationsAllowed", "isDrawOverlaysAllowed", "isRecordAudioAllowed",
                          "isLockScreenShowNotifyAllowed", "isLockScreenPrivateNotifyAllowed", "soundEventsVisibility",
                          "mutedEventsVisibility", "callsEventsVisibility"})
    out << QString::fromLatin1(key) + QStringLiteral(": null");
  return out;
}

#include "moc_debug_state.cpp"
