#pragma once
// The main window's one state. What QML reads of `coreBloc.state`:
//   pageTitle (text)             navigationIndex (int, 0..4)
//   navigationMenuNotifyValues   map {"0": count} (the messenger badge; key absent: no badge)
//   isInternetAvailable (bool)   appStatus ("online", "dnd1h", "dnd1d", "dnd")
//   username (text)              newVersionSeverity ("none", "minor", "major", "critical", "block")
//   closeWindows (bool)          confirmedCloseWindows (bool)
//   closeWaitOver (bool: a confirmed close waited its limit for the calls to end; close anyway)
//   closeSettingsCopy (bool: a confirmed close waits for the cloud copy of a change not sent yet)
//   lang (text)                  lastCheckVersionTime (date)
//   isSaveSettingsToCloudSuccess (null, true or false; one-shot)
//   currentPageName (null or the top route's name)
//   mediaDeviceAccessError (bool)
//   listAudioInputDevices, listAudioOutputDevices (null or a list of {id, label, type})
//   selectedAudioInput, selectedAudioOutput (null or {id, label, type})
//   isAudioDevicesListChanged (bool)   isSelectAudioDeviceError (bool; one-shot)
//   screenSize (size)            callViewRoute (null or the call screen's route name)
// Events QML adds with coreBloc.add(name, fields):
//   "NavigatePageCoreEvent" {index}         "UserSetAppStatusCoreEvent" {status: name}
//   "CheckVersionEvent" {}                  "DialogsWSSCoreEvent" {count (optional)}
//   "CloseAppEvent" {}  "CancelCloseAppEvent" {} (the user's "No"; also drops a confirmed close)
//   "ConfirmCloseAppEvent" {}               "ApplyAppSettingsEvent" {}
//   "CoreSaveSettingsToCloudEvent" {show}   "CoreResetSaveSettingsToCloudSuccessEvent" {}
//   "CoreChangeCurrentPageEvent" {name}     "CoreSetCurrentCallViewRouteEvent" {route}
//   "CoreScreenSizeChangedEvent" {width, height}
//   "CoreUpdateAudioInputEvent" {device}    "CoreUpdateAudioOutputEvent" {device}
//   "CoreSelectAudioDeviceErrorEvent" {}    "SetZVXCallStatisticRedisEvent" {}
// The page title follows a language switch by itself (the page is kept).
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/audio_device.h"
#include "models/user.h"

enum class NewVersionSeverity { none, minor, major, critical, block };
QString newVersionSeverityName(NewVersionSeverity s);
// The severity of a service answer by its exact name; none when it is no severity name.
std::optional<NewVersionSeverity> newVersionSeverityFromName(const QString& name);
QString appStatusName(AppStatus s);
std::optional<AppStatus> appStatusFromName(const QString& name);

// A device as QML reads it: {id, label, type}.
QVariant audioDeviceVariant(const std::optional<AudioDevice>& d);
// The same map back (or a device gadget); none when it has no id.
std::optional<AudioDevice> audioDeviceFromVariant(const QVariant& v);

struct CoreState : bloc::ValueOf<CoreState, AbstractState> {
  Q_GADGET
  Q_PROPERTY(QString pageTitle MEMBER pageTitle)
  Q_PROPERTY(int navigationIndex MEMBER navigationIndex)
  Q_PROPERTY(QVariantMap navigationMenuNotifyValues READ notifyValuesVariant)
  Q_PROPERTY(bool isInternetAvailable MEMBER isInternetAvailable)
  Q_PROPERTY(QString appStatus READ appStatusText)
  Q_PROPERTY(QString username MEMBER username)
  Q_PROPERTY(QString newVersionSeverity READ severityText)
  Q_PROPERTY(bool closeWindows MEMBER closeWindows)
  Q_PROPERTY(bool confirmedCloseWindows MEMBER confirmedCloseWindows)
  Q_PROPERTY(bool closeWaitOver MEMBER closeWaitOver)
  Q_PROPERTY(bool closeSettingsCopy MEMBER closeSettingsCopy)
  Q_PROPERTY(QString lang MEMBER lang)
  Q_PROPERTY(QDateTime lastCheckVersionTime MEMBER lastCheckVersionTime)
  Q_PROPERTY(QVariant isSaveSettingsToCloudSuccess READ saveSuccessVariant)
  Q_PROPERTY(QVariant currentPageName READ currentPageVariant)
  Q_PROPERTY(bool mediaDeviceAccessError MEMBER mediaDeviceAccessError)
  Q_PROPERTY(QVariant listAudioOutputDevices READ outputsVariant)
  Q_PROPERTY(QVariant listAudioInputDevices READ inputsVariant)
  Q_PROPERTY(QVariant selectedAudioInput READ selectedInputVariant)
  Q_PROPERTY(QVariant selectedAudioOutput READ selectedOutputVariant)
  Q_PROPERTY(bool isAudioDevicesListChanged MEMBER isAudioDevicesListChanged)
  Q_PROPERTY(bool isSelectAudioDeviceError MEMBER isSelectAudioDeviceError)
  Q_PROPERTY(QSizeF screenSize MEMBER screenSize)
  Q_PROPERTY(QVariant callViewRoute READ callViewRouteVariant)

 public:
  QString pageTitle;
  int navigationIndex = 2;
  QMap<int, int> navigationMenuNotifyValues;
  bool isInternetAvailable = true;
  AppStatus appStatus = AppStatus::online;
  QString username;
  NewVersionSeverity newVersionSeverity = NewVersionSeverity::none;
  bool closeWindows = false;
  bool confirmedCloseWindows = false;
  bool closeWaitOver = false;
  bool closeSettingsCopy = false;
  QString lang;
  QDateTime lastCheckVersionTime;
  std::optional<bool> isSaveSettingsToCloudSuccess;
  std::optional<QString> currentPageName;
  bool mediaDeviceAccessError = false;
  std::optional<QList<AudioDevice>> listAudioOutputDevices;
  std::optional<QList<AudioDevice>> listAudioInputDevices;
  std::optional<AudioDevice> selectedAudioInput;
  std::optional<AudioDevice> selectedAudioOutput;
  bool isAudioDevicesListChanged = false;
  bool isSelectAudioDeviceError = false;
  QSizeF screenSize{0, 0};
  std::optional<QString> callViewRoute;

  // Every field not given is kept, except the two one-shot ones, which are
  // none (false) unless given.
  struct Changes {
    std::optional<QString> pageTitle;
    std::optional<int> navigationIndex;
    std::optional<QMap<int, int>> navigationMenuNotifyValues;
    std::optional<bool> isInternetAvailable;
    std::optional<AppStatus> appStatus;
    std::optional<NewVersionSeverity> newVersionSeverity;
    std::optional<bool> closeWindows;
    std::optional<bool> confirmedCloseWindows;
    std::optional<bool> closeWaitOver;
    std::optional<bool> closeSettingsCopy;
    std::optional<QString> lang;
    std::optional<QDateTime> lastCheckVersionTime;
    std::optional<bool> isSaveSettingsToCloudSuccess;
    std::optional<QString> currentPageName;
    std::optional<bool> mediaDeviceAccessError;
    std::optional<QList<AudioDevice>> listAudioOutputDevices;
    std::optional<QList<AudioDevice>> listAudioInputDevices;
    std::optional<AudioDevice> selectedAudioInput;
    std::optional<AudioDevice> selectedAudioOutput;
    std::optional<bool> isAudioDevicesListChanged;
    std::optional<bool> isSelectAudioDeviceError;
    std::optional<QSizeF> screenSize;
    std::optional<QString> callViewRoute;
  };
  CoreState copyWith(const Changes& c) const;
  // The messenger entry's badge (key 0) set to count, or removed.
  CoreState addNavigationMenuNotifyIndex(int count) const;
  CoreState removeNavigationMenuNotifyIndex() const;

  auto props() const {
    return std::tie(pageTitle, navigationIndex, navigationMenuNotifyValues, isInternetAvailable, appStatus, username,
                    newVersionSeverity, closeWindows, confirmedCloseWindows, closeWaitOver, closeSettingsCopy, lang,
                    lastCheckVersionTime, isSaveSettingsToCloudSuccess, currentPageName, mediaDeviceAccessError,
                    listAudioOutputDevices, listAudioInputDevices, selectedAudioInput, selectedAudioOutput,
                    isAudioDevicesListChanged, isSelectAudioDeviceError, screenSize, callViewRoute);
  }
  bool operator==(const CoreState& o) const { return props() == o.props(); }

  QVariantMap notifyValuesVariant() const;
  QString appStatusText() const { return appStatusName(appStatus); }
  QString severityText() const { return newVersionSeverityName(newVersionSeverity); }
  QVariant saveSuccessVariant() const {
    return isSaveSettingsToCloudSuccess ? QVariant(*isSaveSettingsToCloudSuccess) : QVariant();
  }
  QVariant currentPageVariant() const { return currentPageName ? QVariant(*currentPageName) : QVariant(); }
  QVariant outputsVariant() const;
  QVariant inputsVariant() const;
  QVariant selectedInputVariant() const { return audioDeviceVariant(selectedAudioInput); }
  QVariant selectedOutputVariant() const { return audioDeviceVariant(selectedAudioOutput); }
  QVariant callViewRouteVariant() const { return callViewRoute ? QVariant(*callViewRoute) : QVariant(); }
};

// The translated title of a navigation entry (0 Messengers .. 4 Contact book).
QString navigationTitle(int index);
