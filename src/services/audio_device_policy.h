#pragma once
// The main window's audio-device policy: which microphone and speaker calls
// use, read when the window opens and after every device-change notice, kept
// in the stored settings, told to the user by desktop notification; a missing
// or unusable device turns the status to do-not-disturb. The main window's
// state machine runs these steps in its handlers and publishes the result.
#include <QList>
#include <QString>
#include <QCoroTask>

#include <functional>
#include <optional>

#include "models/audio_device.h"
#include "models/user.h"

class AudioDeviceRepository;
class SettingsRepository;

// The device fields of the main window's state.
struct AudioDeviceSelection {
  QList<AudioDevice> listAudioInputDevices;
  QList<AudioDevice> listAudioOutputDevices;
  std::optional<AudioDevice> selectedAudioInput;
  std::optional<AudioDevice> selectedAudioOutput;
  bool mediaDeviceAccessError = false;
  bool isAudioDevicesListChanged = false;
  bool operator==(const AudioDeviceSelection&) const = default;
};

class AudioDevicePolicy {
 public:
  struct Hooks {
    std::function<AppStatus()> currentStatus;          // the stored user's status
    std::function<void(AppStatus)> setStatus;          // UserSetAppStatusCoreEvent
    std::function<void(QString, QString)> notify;      // desktop notification with sound
    std::function<bool()> isResumed;                   // lifecycle state is resumed
    // Where the status the user had before the policy's do-not-disturb is kept
    // (the stored user), so that it comes back also after a restart.
    std::function<std::optional<AppStatus>()> statusBeforeDnd;
    std::function<void(std::optional<AppStatus>)> setStatusBeforeDnd;
  };
  AudioDevicePolicy(AudioDeviceRepository& devices, SettingsRepository& settings, Hooks hooks);

  // At creation: `current` holds the stored choice as the selection. Throws
  // when a device list cannot be read (the caller shows the device error).
  QCoro::Task<AudioDeviceSelection> init(AudioDeviceSelection current);
  // After a change notice and the settle pause; none when nothing visible changed.
  QCoro::Task<std::optional<AudioDeviceSelection>> change(AudioDeviceSelection current);
  // The user's pick in the settings.
  QCoro::Task<AudioDeviceSelection> updateInput(AudioDeviceSelection current, AudioDevice device);
  QCoro::Task<AudioDeviceSelection> updateOutput(AudioDeviceSelection current, AudioDevice device);

  // Whether the policy itself set do-not-disturb for lack of a device.
  bool switchedToDnd() const { return _statusBeforeDnd.has_value(); }
  // The user chose a status: a do-not-disturb of the policy is no longer to undo.
  void userChoseStatus();

 private:
  struct Reads {
    QList<AudioDevice> inputs, outputs;
    bool available = false;
    std::optional<AudioDevice> defaultInput, defaultOutput;
  };
  QCoro::Task<Reads> readAll();
  AudioDeviceSelection missing(const Reads& r);
  void restoreStatus();
  void keepStatusBeforeDnd(std::optional<AppStatus> status);
  // The user's pick into the stored settings (whole record read and written back).
  void storeChoice(const AudioDevice& device, bool input);

  AudioDeviceRepository& _devices;
  SettingsRepository& _settings;
  Hooks _hooks;
  std::optional<AppStatus> _statusBeforeDnd;
};
