/*
 * Small value structs that drive the main window's machine from C++ or from QML, where an event is
 * made from a name and a loose map of fields. Each fromVariant turns such a map into a typed
 * event: a name or device that can't be recognised gives null, while a missing number, flag or
 * text falls back to the Qt default and the event is still made. Fetched counts travel with a
 * generation number, so a late answer can be told from a newer one. The broadcast items at the end
 * have no fromVariant, so they are built in C++ with their values already typed.
 */
#pragma once
// Events of the main window's state machine, and the messenger items it
// publishes on its broadcast stream (those are never added to the machine).
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "bloc/core/core_state.h"
#include "models/audio_device.h"
#include "models/messenger/messenger_dialog.h"
#include "models/messenger_wss_events.h"
#include "models/user.h"

// Adds nothing to AbstractEvent; it gives the structs below one common type, which the machine's
// own events and the broadcast items share.
struct CoreEvent : AbstractEvent {};

// An event without fields, addable by name.
#define VOXLINE_CORE_EVENT(Name)                                                   \
  struct Name : bloc::ValueOf<Name, CoreEvent> {                                   \
    static std::shared_ptr<const Name> fromVariant(const QVariantMap&) {           \
      return std::make_shared<Name>();                                             \
    }                                                                              \
  }

// The fromVariant made by the macro ignores its map and never returns null, so fields passed along
// with these names are dropped silently. The macro body ends at the closing brace, so the
// semicolon at each use is what completes the struct.
VOXLINE_CORE_EVENT(InternetAvailableEvent);
VOXLINE_CORE_EVENT(InternetNotAvailableEvent);
VOXLINE_CORE_EVENT(CoreCheckInternetConnectionEvent);
VOXLINE_CORE_EVENT(CheckVersionEvent);
VOXLINE_CORE_EVENT(SetZVXCallStatisticRedisEvent);
VOXLINE_CORE_EVENT(CloseAppEvent);
VOXLINE_CORE_EVENT(CancelCloseAppEvent);
VOXLINE_CORE_EVENT(ConfirmCloseAppEvent);
VOXLINE_CORE_EVENT(ApplyAppSettingsEvent);
VOXLINE_CORE_EVENT(CoreResetSaveSettingsToCloudSuccessEvent);
VOXLINE_CORE_EVENT(CheckAppPermissionsCoreEvent);
VOXLINE_CORE_EVENT(CoreInitAudioDeviceEvent);
VOXLINE_CORE_EVENT(CoreSelectAudioDeviceErrorEvent);
// The wait of a confirmed close for the calls to end is over.
VOXLINE_CORE_EVENT(_CloseWaitOverCoreEvent);
VOXLINE_CORE_EVENT(_StoredLanguageCoreEvent);

// The index is not range-checked here. navigationTitle gives any value outside 0..4 the Dialer
// title.
struct NavigatePageCoreEvent : bloc::ValueOf<NavigatePageCoreEvent, CoreEvent> {
  explicit NavigatePageCoreEvent(int i) : index(i) {}
  int index;
  // std::tie makes a tuple of references into this object, so the result must not outlive the
  // event. A field left out here is missing from whatever is done with props().
  auto props() const { return std::tie(index); }
  // {index}
  static std::shared_ptr<const NavigatePageCoreEvent> fromVariant(const QVariantMap& f) {
    // toInt() gives 0 for a missing or non-numeric value, so a map without "index" is not refused:
    // it becomes index 0, the Messengers entry.
    return std::make_shared<NavigatePageCoreEvent>(f.value(QStringLiteral("index")).toInt());
  }
};

struct UserSetAppStatusCoreEvent : bloc::ValueOf<UserSetAppStatusCoreEvent, CoreEvent> {
  // The flag defaults to false, so an event built from a map always counts as the user's own
  // choice; only C++ code can mark one as coming from the device policy.
  explicit UserSetAppStatusCoreEvent(AppStatus s, bool byDevicePolicy = false)
      : status(s), byDevicePolicy(byDevicePolicy) {}
  AppStatus status;
  // Set (and set back) by the audio-device policy, not chosen by the user.
  bool byDevicePolicy = false;
  // The flag is part of the value: "dnd" chosen by the user and "dnd" set by the policy have
  // different props().
  auto props() const { return std::tie(status, byDevicePolicy); }
  // {status: "online" | "dnd1h" | "dnd1d" | "dnd"}; an unknown name is none (not added).
  static std::shared_ptr<const UserSetAppStatusCoreEvent> fromVariant(const QVariantMap& f) {
    // The match is exact and case-sensitive: "dnd1h" gives AppStatus::dnd1h, while "DND1H" or a
    // missing key (an empty string) finds nothing and ends in null.
    const auto s = appStatusFromName(f.value(QStringLiteral("status")).toString());
    return s ? std::make_shared<UserSetAppStatusCoreEvent>(*s) : nullptr;
  }
};

struct NewerVersionIsAvailableEvent : bloc::ValueOf<NewerVersionIsAvailableEvent, CoreEvent> {
  explicit NewerVersionIsAvailableEvent(NewVersionSeverity s) : severity(s) {}
  NewVersionSeverity severity;
  auto props() const { return std::tie(severity); }
  // {severity: name}; an unknown name is none (not added).
  static std::shared_ptr<const NewerVersionIsAvailableEvent> fromVariant(const QVariantMap& f) {
    // "none" is itself a severity name, so it yields an event carrying NewVersionSeverity::none.
    // Only a text outside the five names yields null, and the two results must not be confused.
    const auto s = newVersionSeverityFromName(f.value(QStringLiteral("severity")).toString());
    return s ? std::make_shared<NewerVersionIsAvailableEvent>(*s) : nullptr;
  }
};

struct DialogsWSSCoreEvent : bloc::ValueOf<DialogsWSSCoreEvent, CoreEvent> {
  // An absent count is not the same as a count of 0, hence the optional. An event built from a map
  // carries generation 0, because fromVariant passes only the count.
  explicit DialogsWSSCoreEvent(std::optional<int> c = std::nullopt, quint64 g = 0) : count(c), generation(g) {}
  std::optional<int> count;
  // The order of the fetch a count came from (0: none); an older one never overwrites a newer.
  quint64 generation;
  auto props() const { return std::tie(count, generation); }
  // {count (optional)}
  static std::shared_ptr<const DialogsWSSCoreEvent> fromVariant(const QVariantMap& f) {
    // Both a missing key (an invalid variant) and an explicit null must be caught before toInt(),
    // which would turn either into 0, a real count. So {} gives no count, and {count: 0} gives 0.
    const QVariant c = f.value(QStringLiteral("count"));
    return std::make_shared<DialogsWSSCoreEvent>(c.isValid() && !c.isNull() ? std::optional<int>(c.toInt())
                                                                             : std::nullopt);
  }
};

struct CoreSaveSettingsToCloudEvent : bloc::ValueOf<CoreSaveSettingsToCloudEvent, CoreEvent> {
  explicit CoreSaveSettingsToCloudEvent(bool s) : show(s) {}
  bool show;
  auto props() const { return std::tie(show); }
  // {show}
  static std::shared_ptr<const CoreSaveSettingsToCloudEvent> fromVariant(const QVariantMap& f) {
    // A missing "show" reads as false.
    return std::make_shared<CoreSaveSettingsToCloudEvent>(f.value(QStringLiteral("show")).toBool());
  }
};

struct CoreChangeCurrentPageEvent : bloc::ValueOf<CoreChangeCurrentPageEvent, CoreEvent> {
  explicit CoreChangeCurrentPageEvent(QString n) : name(std::move(n)) {}
  QString name;
  auto props() const { return std::tie(name); }
  // {name}
  static std::shared_ptr<const CoreChangeCurrentPageEvent> fromVariant(const QVariantMap& f) {
    // A missing name becomes an empty string and the event is still created, so a handler has to
    // expect an empty name.
    return std::make_shared<CoreChangeCurrentPageEvent>(f.value(QStringLiteral("name")).toString());
  }
};

// As with the page name, a missing route arrives as an empty string, not as an absent value.
struct CoreSetCurrentCallViewRouteEvent : bloc::ValueOf<CoreSetCurrentCallViewRouteEvent, CoreEvent> {
  explicit CoreSetCurrentCallViewRouteEvent(QString r) : route(std::move(r)) {}
  QString route;
  auto props() const { return std::tie(route); }
  // {route}
  static std::shared_ptr<const CoreSetCurrentCallViewRouteEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<CoreSetCurrentCallViewRouteEvent>(f.value(QStringLiteral("route")).toString());
  }
};

struct CoreScreenSizeChangedEvent : bloc::ValueOf<CoreScreenSizeChangedEvent, CoreEvent> {
  explicit CoreScreenSizeChangedEvent(QSizeF s) : size(s) {}
  QSizeF size;
  auto props() const { return std::tie(size); }
  // {width, height}
  static std::shared_ptr<const CoreScreenSizeChangedEvent> fromVariant(const QVariantMap& f) {
    // Each side is read on its own and defaults to 0, so {width: 800} gives a size of 800 by 0.
    return std::make_shared<CoreScreenSizeChangedEvent>(
        QSizeF(f.value(QStringLiteral("width")).toDouble(), f.value(QStringLiteral("height")).toDouble()));
  }
};

struct CoreChangeAudioDeviceEvent : bloc::ValueOf<CoreChangeAudioDeviceEvent, CoreEvent> {
  explicit CoreChangeAudioDeviceEvent(bool v = true) : value(v) {}
  bool value;
  auto props() const { return std::tie(value); }
  static std::shared_ptr<const CoreChangeAudioDeviceEvent> fromVariant(const QVariantMap&) {
    // The map is ignored: an event added by name carries true, and false can only be given from
    // C++.
    return std::make_shared<CoreChangeAudioDeviceEvent>(true);
  }
};

// {device: {id, label, type}}; a device without id is none (not added).
#define VOXLINE_CORE_DEVICE_EVENT(Name)                                                       \
  struct Name : bloc::ValueOf<Name, CoreEvent> {                                              \
    explicit Name(AudioDevice d) : device(std::move(d)) {}                                    \
    AudioDevice device;                                                                       \
    auto props() const { return std::tie(device); }                                           \
    static std::shared_ptr<const Name> fromVariant(const QVariantMap& f) {                    \
      const auto d = audioDeviceFromVariant(f.value(QStringLiteral("device")));               \
      return d ? std::make_shared<Name>(*d) : nullptr;                                        \
    }                                                                                         \
  }
// The two events have the same shape and differ only in type, which is how a handler tells input
// from output. The device's own type field is not compared with the event, so an output device
// inside an input event passes through here.
VOXLINE_CORE_DEVICE_EVENT(CoreUpdateAudioInputEvent);
VOXLINE_CORE_DEVICE_EVENT(CoreUpdateAudioOutputEvent);

// Items of the broadcast stream.
// `generation`: the order of the dialog fetch the values came from (0: unknown), the
// one the badge count uses; a listener drops values older than those it shows.
struct ChatMessageWSSCoreEvent : bloc::ValueOf<ChatMessageWSSCoreEvent, CoreEvent> {
  // The list and the chat are taken by value and moved in, so a caller that no longer needs them
  // can move them too. The count is 64-bit here but an int in DialogsWSSCoreEvent, so passing it
  // on to the badge narrows it.
  ChatMessageWSSCoreEvent(qint64 c, QList<MessengerDialog> o, MessengerWSSDialogChat ch, quint64 g = 0)
      : countWithoutManager(c), openedDialogs(std::move(o)), chat(std::move(ch)), generation(g) {}
  qint64 countWithoutManager;
  QList<MessengerDialog> openedDialogs;
  MessengerWSSDialogChat chat;
  quint64 generation;
};
// Carries no dialog list, unlike its neighbours, so a listener learns only the new count from it.
struct NewDialogNotificationWSSCoreEvent : bloc::ValueOf<NewDialogNotificationWSSCoreEvent, CoreEvent> {
  explicit NewDialogNotificationWSSCoreEvent(qint64 c, quint64 g = 0) : countWithoutManager(c), generation(g) {}
  qint64 countWithoutManager;
  quint64 generation;
  auto props() const { return std::tie(countWithoutManager, generation); }
};
// Has the same payload as DialogClosedNotificationWSSCoreEvent; the separate type is what tells a
// listener that a dialog was taken rather than closed.
struct DialogTakenNotificationWSSCoreEvent : bloc::ValueOf<DialogTakenNotificationWSSCoreEvent, CoreEvent> {
  DialogTakenNotificationWSSCoreEvent(qint64 c, QList<MessengerDialog> o, quint64 g = 0)
      : countWithoutManager(c), openedDialogs(std::move(o)), generation(g) {}
  qint64 countWithoutManager;
  QList<MessengerDialog> openedDialogs;
  quint64 generation;
};
struct DialogClosedNotificationWSSCoreEvent : bloc::ValueOf<DialogClosedNotificationWSSCoreEvent, CoreEvent> {
  // Without a given generation the item carries 0, which marks the order of its values as unknown.
  DialogClosedNotificationWSSCoreEvent(qint64 c, QList<MessengerDialog> o, quint64 g = 0)
      : countWithoutManager(c), openedDialogs(std::move(o)), generation(g) {}
  qint64 countWithoutManager;
  QList<MessengerDialog> openedDialogs;
  quint64 generation;
};
