#include "repositories/audio_device_repository.h"

#include "app/app_logs.h"

namespace {
const char* kTag = "AudioDeviceRepository";
}

QCoro::Task<std::optional<QList<AudioDevice>>> AudioDeviceRepository::getInputDevices() {
  AppLogs::d(kTag, QStringLiteral("getInputDevices"));
  auto r = co_await _provider->getInputDevices();
  co_return r;
}
QCoro::Task<std::optional<QList<AudioDevice>>> AudioDeviceRepository::getOutputDevices() {
  AppLogs::d(kTag, QStringLiteral("getOutputDevices"));
  auto r = co_await _provider->getOutputDevices();
  co_return r;
}
QCoro::Task<std::optional<AudioDevice>> AudioDeviceRepository::getDefaultInputDevice() {
  AppLogs::d(kTag, QStringLiteral("getDefaultInputDevice"));
  auto r = co_await _provider->getDefaultInputDevice();
  co_return r;
}
QCoro::Task<std::optional<AudioDevice>> AudioDeviceRepository::getDefaultOutputDevice() {
  AppLogs::d(kTag, QStringLiteral("getDefaultOutputDevice"));
  auto r = co_await _provider->getDefaultOutputDevice();
  co_return r;
}
QCoro::Task<> AudioDeviceRepository::setInputDevice(AudioDevice device) {
  AppLogs::d(kTag, QStringLiteral("setInputDevice device:") + device.toString());
  co_await _provider->setInputDevice(device);
}
QCoro::Task<> AudioDeviceRepository::setOutputDevice(AudioDevice device) {
  AppLogs::d(kTag, QStringLiteral("setOutputDevice: device:") + device.toString());
  co_await _provider->setOutputDevice(device);
}
QCoro::Task<bool> AudioDeviceRepository::checkAudioDevicesAreAvailable() {
  AppLogs::d(kTag, QStringLiteral("checkAudioDevicesAreAvailable"));
  const bool ok = co_await _provider->checkAudioDevicesAreAvailable();
  co_return ok;
}
QCoro::Task<std::optional<AudioDevice>> AudioDeviceRepository::getConnectedInputDevice() {
  AppLogs::d(kTag, QStringLiteral("getConnectedInputDevice"));
  auto r = co_await _provider->getConnectedInputDevice();
  co_return r;
}
QCoro::Task<std::optional<AudioDevice>> AudioDeviceRepository::getConnectedOutputDevice() {
  AppLogs::d(kTag, QStringLiteral("getConnectedOutputDevice"));
  auto r = co_await _provider->getConnectedOutputDevice();
  co_return r;
}
void AudioDeviceRepository::addListener(const std::shared_ptr<AudioDevicesChangeListener>& listener) {
  AppLogs::d(kTag, QStringLiteral("addListener"));
  _provider->addListener(listener);
}
void AudioDeviceRepository::removeListener(const std::shared_ptr<AudioDevicesChangeListener>& listener) {
  AppLogs::d(kTag, QStringLiteral("removeListener"));
  _provider->removeListener(listener);
}
