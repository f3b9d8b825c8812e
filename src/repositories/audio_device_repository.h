#pragma once
// Microphones and speakers for the main window's device policy, the sounds
// settings and the debug page; every operation goes to the data provider and
// none throws.
#include <QList>
#include <QCoroTask>

#include <memory>
#include <optional>

#include "data_providers/audio_devices_data_provider.h"

class AudioDeviceRepository {
 public:
  explicit AudioDeviceRepository(std::shared_ptr<AudioDevicesDataProvider> provider) : _provider(std::move(provider)) {}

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

  AudioDevicesDataProvider& dataProvider() { return *_provider; }

 private:
  std::shared_ptr<AudioDevicesDataProvider> _provider;
};
