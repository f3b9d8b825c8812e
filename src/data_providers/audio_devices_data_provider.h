#pragma once
// The computer's microphones and speakers through the media engine: lists,
// the system defaults, where call audio goes, a microphone test and the
// device-change notice handed to every registered listener.
#include <QList>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "models/audio_device.h"

namespace vxrtc {
class Engine;
}

// One callback for device-change notices (the engine's notice has no argument).
struct AudioDevicesChangeListener {
  std::function<void()> onChange;
};

class AudioDevicesDataProvider {
 public:
  // Installs the engine's change notice once; the engine outlives the provider's use.
  explicit AudioDevicesDataProvider(vxrtc::Engine& engine);
  ~AudioDevicesDataProvider();

  QCoro::Task<std::optional<QList<AudioDevice>>> getInputDevices();
  QCoro::Task<std::optional<QList<AudioDevice>>> getOutputDevices();
  QCoro::Task<std::optional<AudioDevice>> getDefaultInputDevice();
  QCoro::Task<std::optional<AudioDevice>> getDefaultOutputDevice();
  QCoro::Task<> setInputDevice(AudioDevice device);
  QCoro::Task<> setOutputDevice(AudioDevice device);
  QCoro::Task<bool> checkAudioDevicesAreAvailable();
  QCoro::Task<std::optional<AudioDevice>> getConnectedInputDevice();
  QCoro::Task<std::optional<AudioDevice>> getConnectedOutputDevice();

  void addListener(const std::shared_ptr<AudioDevicesChangeListener>& listener);
  void removeListener(const std::shared_ptr<AudioDevicesChangeListener>& listener);
  // Calls every listener in the order of registration; one that fails does not stop the rest.
  void notifyListeners();

 private:
  QCoro::Task<std::optional<QList<AudioDevice>>> devices(AudioDeviceType type, QString what);
  QCoro::Task<std::optional<AudioDevice>> defaultDevice(bool input);

  vxrtc::Engine& _engine;
  std::vector<std::shared_ptr<AudioDevicesChangeListener>> _listeners;
  std::unique_ptr<QObject> _connection;
};
