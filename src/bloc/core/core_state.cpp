/*
 * Derives new main window states from old ones and converts their values to and from the forms QML
 * reads. Each enum's names stand in one switch, and the reverse lookup searches by calling it, so
 * the two directions can't disagree. An absent optional becomes an invalid QVariant, kept apart
 * from an empty value. States are not edited in place: copyWith returns a changed copy, and the
 * badge methods build on it.
 */
#include "bloc/core/core_state.h"

#include <QMetaProperty>

#include "i18n/i18n.h"

QString newVersionSeverityName(NewVersionSeverity s) {
  switch (s) {
    case NewVersionSeverity::none: return QStringLiteral("none");
    case NewVersionSeverity::minor: return QStringLiteral("minor");
    case NewVersionSeverity::major: return QStringLiteral("major");
    case NewVersionSeverity::critical: return QStringLiteral("critical");
    case NewVersionSeverity::block: return QStringLiteral("block");
  }
  // Reached only by a number cast to the enum that matches no enumerator. The switch has no
  // default, so compilers can warn when a new severity is not handled.
  return QStringLiteral("none");
}

std::optional<NewVersionSeverity> newVersionSeverityFromName(const QString& name) {
  // A new severity must be added to this list as well as to the switch, or its name could be
  // written but not read back.
  for (auto s : {NewVersionSeverity::none, NewVersionSeverity::minor, NewVersionSeverity::major,
                 NewVersionSeverity::critical, NewVersionSeverity::block})
    if (newVersionSeverityName(s) == name) return s;
  return std::nullopt;
}

QString appStatusName(AppStatus s) {
  switch (s) {
    case AppStatus::online: return QStringLiteral("online");
    case AppStatus::dnd1h: return QStringLiteral("dnd1h");
    case AppStatus::dnd1d: return QStringLiteral("dnd1d");
    case AppStatus::dnd: return QStringLiteral("dnd");
  }
  return QStringLiteral("online");
}

std::optional<AppStatus> appStatusFromName(const QString& name) {
  // Same rule as for the severities: a status missing from this list would have a name that can't
  // be parsed.
  for (auto s : {AppStatus::online, AppStatus::dnd1h, AppStatus::dnd1d, AppStatus::dnd})
    if (appStatusName(s) == name) return s;
  return std::nullopt;
}

// The type travels as its integer value, and audioDeviceFromVariant reads 0 as input and 1 as
// output, so the numbering of AudioDeviceType has to match for a device to survive the round trip.
QVariant audioDeviceVariant(const std::optional<AudioDevice>& d) {
  if (!d) return {};
  return QVariantMap{{QStringLiteral("id"), d->id},
                     {QStringLiteral("label"), d->label},
                     {QStringLiteral("type"), static_cast<int>(d->type)}};
}

std::optional<AudioDevice> audioDeviceFromVariant(const QVariant& v) {
  QVariantMap m;
  // Three shapes are accepted: a real map, a gadget whose properties are read by name, and
  // anything else Qt can convert to a map. Other values leave the map empty and so end as no
  // device.
  if (v.metaType() == QMetaType::fromType<QVariantMap>()) {
    m = v.toMap();
  } else if (const QMetaObject* meta = v.metaType().metaObject()) {
    for (const char* key : {"id", "label", "type"}) {
      const int i = meta->indexOfProperty(key);
      // A property the gadget lacks has index -1 and is skipped, so it gets the same default as a
      // missing map key.
      if (i >= 0) m.insert(QString::fromLatin1(key), meta->property(i).readOnGadget(v.constData()));
    }
  } else if (v.canConvert<QVariantMap>()) {
    m = v.toMap();
  }
  const QString id = m.value(QStringLiteral("id")).toString();
  if (id.isEmpty()) return std::nullopt;
  AudioDevice d;
  d.id = id;
  d.label = m.value(QStringLiteral("label")).toString();
  // A missing type defaults to 2, which maps to unknown, as does any number but 0 and 1. So {id:
  // "a"} is unknown and {id: "a", type: 1} is an output. A type that is present but not numeric
  // reads as 0, an input.
  const int type = m.value(QStringLiteral("type"), 2).toInt();
  d.type = type == 0 ? AudioDeviceType::input : type == 1 ? AudioDeviceType::output : AudioDeviceType::unknown;
  return d;
}

namespace {
QVariant listVariant(const std::optional<QList<AudioDevice>>& list) {
  // No list gives an invalid variant, while an empty list gives an empty list, so QML can tell "no
  // list" from "no devices".
  if (!list) return {};
  QVariantList out;
  for (const auto& d : *list) out << audioDeviceVariant(d);
  return out;
}
}  // namespace

CoreState CoreState::copyWith(const Changes& c) const {
  // Starting from a full copy carries over the username, which Changes has no member for.
  CoreState s = *this;
  if (c.pageTitle) s.pageTitle = *c.pageTitle;
  if (c.navigationIndex) s.navigationIndex = *c.navigationIndex;
  if (c.navigationMenuNotifyValues) s.navigationMenuNotifyValues = *c.navigationMenuNotifyValues;
  if (c.isInternetAvailable) s.isInternetAvailable = *c.isInternetAvailable;
  if (c.appStatus) s.appStatus = *c.appStatus;
  if (c.newVersionSeverity) s.newVersionSeverity = *c.newVersionSeverity;
  if (c.closeWindows) s.closeWindows = *c.closeWindows;
  if (c.confirmedCloseWindows) s.confirmedCloseWindows = *c.confirmedCloseWindows;
  if (c.closeWaitOver) s.closeWaitOver = *c.closeWaitOver;
  if (c.closeSettingsCopy) s.closeSettingsCopy = *c.closeSettingsCopy;
  if (c.lang) s.lang = *c.lang;
  if (c.lastCheckVersionTime) s.lastCheckVersionTime = *c.lastCheckVersionTime;
  // Assigned without a check, unlike the others: any copyWith that doesn't give it clears it, so
  // the result is seen in one state only unless it is repeated.
  s.isSaveSettingsToCloudSuccess = c.isSaveSettingsToCloudSuccess;
  // An empty optional in Changes means "keep", so once a page name is set, copyWith can replace it
  // but not return it to none. The same holds for the device lists, the selected devices and the
  // call route.
  if (c.currentPageName) s.currentPageName = *c.currentPageName;
  if (c.mediaDeviceAccessError) s.mediaDeviceAccessError = *c.mediaDeviceAccessError;
  if (c.listAudioOutputDevices) s.listAudioOutputDevices = *c.listAudioOutputDevices;
  if (c.listAudioInputDevices) s.listAudioInputDevices = *c.listAudioInputDevices;
  if (c.selectedAudioInput) s.selectedAudioInput = *c.selectedAudioInput;
  if (c.selectedAudioOutput) s.selectedAudioOutput = *c.selectedAudioOutput;
  if (c.isAudioDevicesListChanged) s.isAudioDevicesListChanged = *c.isAudioDevicesListChanged;
  s.isSelectAudioDeviceError = c.isSelectAudioDeviceError.value_or(false);
  if (c.screenSize) s.screenSize = *c.screenSize;
  if (c.callViewRoute) s.callViewRoute = *c.callViewRoute;
  return s;
}

// insert() replaces an existing entry, so a count of 5 followed by 3 leaves {0: 3}. A count of 0
// is stored too; taking the badge away needs the remove method. Going through copyWith({}) also
// clears both one-shot fields.
CoreState CoreState::addNavigationMenuNotifyIndex(int count) const {
  CoreState s = copyWith({});
  s.navigationMenuNotifyValues.insert(0, count);
  return s;
}

CoreState CoreState::removeNavigationMenuNotifyIndex() const {
  CoreState s = copyWith({});
  // Removing an absent key does nothing, so this can be called when there is no badge.
  s.navigationMenuNotifyValues.remove(0);
  return s;
}

QVariantMap CoreState::notifyValuesVariant() const {
  QVariantMap m;
  // QVariantMap keys are strings, so {0: 5} becomes {"0": 5}.
  for (auto it = navigationMenuNotifyValues.constBegin(); it != navigationMenuNotifyValues.constEnd(); ++it)
    m.insert(QString::number(it.key()), it.value());
  return m;
}

QVariant CoreState::outputsVariant() const { return listVariant(listAudioOutputDevices); }
QVariant CoreState::inputsVariant() const { return listVariant(listAudioInputDevices); }

QString navigationTitle(int index) {
  switch (index) {
    case 0: return VX_TR("Messengers");
    case 1: return VX_TR("Call History");
    case 2: return VX_TR("Dialer");
    case 3: return VX_TR("Clients on site");
    case 4: return VX_TR("Contact book");
    default: break;
  }
  // An index outside 0..4 gets the Dialer title, the same as entry 2, which is also the default
  // navigationIndex.
  return VX_TR("Dialer");
}

#include "moc_core_state.cpp"
