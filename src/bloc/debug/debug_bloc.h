#pragma once
// The debug page's state machine: the stored records, the audio devices, the
// replacement registration server, and the log-file tools.
#include <QObject>

#include <functional>

#include "bloc/bloc/base_bloc.h"
#include "bloc/debug/debug_event.h"
#include "bloc/debug/debug_state.h"

class AppInfoRepository;
class SettingsRepository;
class UserRepository;

// The audio-device queries the Devices tab shows (each may answer none).
struct DebugDeviceSource {
  std::function<QCoro::Task<std::optional<AudioDevice>>()> defaultInput;
  std::function<QCoro::Task<std::optional<AudioDevice>>()> defaultOutput;
  std::function<QCoro::Task<std::optional<QList<AudioDevice>>>()> inputs;
  std::function<QCoro::Task<std::optional<QList<AudioDevice>>>()> outputs;
};

class DebugBloc : public BaseBloc<DebugEvent, DebugState> {
  Q_OBJECT
  Q_PROPERTY(QString logFilePath READ logFilePath CONSTANT)
  Q_PROPERTY(int maxLength READ maxLength CONSTANT)

 public:
  DebugBloc(AppInfoRepository& appInfo, DebugDeviceSource devices, SettingsRepository& settings, UserRepository& user,
            QObject* parent = nullptr);

  // The log file the logger writes, or "Not set".
  static QString logFilePath();
  int maxLength() const;
  // The suggested name of an exported log: UTC milliseconds since the epoch + ".logs.txt".
  Q_INVOKABLE static QString suggestedLogFileName();
  // Translated error text of a registration server (the field's validator).
  Q_INVOKABLE QString validate(const QString& text) const;
  // "Throw test exception": the exception goes to the error reporting and is
  // caught there, so the test never ends the client.
  Q_INVOKABLE void throwTestException();

  static void registerFactory();

 private:
  QCoro::Task<> _loadPushTokenDebugEvent(std::shared_ptr<const LoadPushTokenDebugEvent> e, Emitter emitter);
  QCoro::Task<> _loadDevicesDebugEvent(std::shared_ptr<const LoadDevicesDebugEvent> e, Emitter emitter);
  QCoro::Task<> _checkPermissionsDebugEvent(std::shared_ptr<const CheckPermissionsDebugEvent> e, Emitter emitter);
  QCoro::Task<> _updateRegistrationServerDebugEvent(std::shared_ptr<const UpdateRegistrationServerDebugEvent> e,
                                                    Emitter emitter);
  QCoro::Task<> _saveRegistrationServerDebugEvent(std::shared_ptr<const SaveRegistrationServerDebugEvent> e,
                                                  Emitter emitter);
  QCoro::Task<> _exportFileLogDebugEvent(std::shared_ptr<const ExportFileLogDebugEvent> e, Emitter emitter);
  QCoro::Task<> _eraseFileLogDebugEvent(std::shared_ptr<const EraseFileLogDebugEvent> e, Emitter emitter);
  QCoro::Task<> _reloadStateDebugEvent(std::shared_ptr<const ReloadStateDebugEvent> e, Emitter emitter);

  DebugState freshState() const;
  void addLoads();

  AppInfoRepository& _appInfoRepository;
  DebugDeviceSource _devices;
  SettingsRepository& _settingsRepository;
  UserRepository& _userRepository;
};
