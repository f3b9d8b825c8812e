/*
 * Forwards each device query, device choice and listener call to the shared data provider after
 * writing a debug line, and keeps no device state of its own. The queries and setters are
 * coroutines that wait for the provider and hand its answer back unchanged. Listener calls are
 * plain functions that reach the provider before they return.
 */
#include "repositories/audio_device_repository.h"

#include "app/app_logs.h"

namespace {
const char* kAudioDeviceRepositoryTag = "AudioDeviceRepository";
}

// No list and an empty list are different answers of this type; both pass through as they are, so
// the caller has to handle each.
QCoro::Task<std::optional<QList<AudioDevice>>> AudioDeviceRepository::getInputDevices() {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("getInputDevices"));
  auto r = co_await _provider->getInputDevices();
  co_return r;
}
QCoro::Task<std::optional<QList<AudioDevice>>> AudioDeviceRepository::getOutputDevices() {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("getOutputDevices"));
  auto r = co_await _provider->getOutputDevices();
  co_return r;
}
QCoro::Task<std::optional<AudioDevice>> AudioDeviceRepository::getDefaultInputDevice() {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("getDefaultInputDevice"));
  auto r = co_await _provider->getDefaultInputDevice();
  co_return r;
}
QCoro::Task<std::optional<AudioDevice>> AudioDeviceRepository::getDefaultOutputDevice() {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("getDefaultOutputDevice"));
  auto r = co_await _provider->getDefaultOutputDevice();
  co_return r;
}
// The device is taken by value so that the coroutine owns it while suspended; a reference could
// dangle once the caller's object is gone.
QCoro::Task<> AudioDeviceRepository::setInputDevice(AudioDevice device) {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("setInputDevice device:") + device.toString());
  co_await _provider->setInputDevice(device);
}
QCoro::Task<> AudioDeviceRepository::setOutputDevice(AudioDevice device) {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("setOutputDevice: device:") + device.toString());
  co_await _provider->setOutputDevice(device);
}
QCoro::Task<bool> AudioDeviceRepository::checkAudioDevicesAreAvailable() {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("checkAudioDevicesAreAvailable"));
  const bool ok = co_await _provider->checkAudioDevicesAreAvailable();
  co_return ok;
}
QCoro::Task<std::optional<AudioDevice>> AudioDeviceRepository::getConnectedInputDevice() {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("getConnectedInputDevice"));
  auto r = co_await _provider->getConnectedInputDevice();
  co_return r;
}
QCoro::Task<std::optional<AudioDevice>> AudioDeviceRepository::getConnectedOutputDevice() {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("getConnectedOutputDevice"));
  auto r = co_await _provider->getConnectedOutputDevice();
  co_return r;
}
// The registration is made with the provider, which others may share, so destroying this
// repository does not by itself remove a listener.
void AudioDeviceRepository::addListener(const std::shared_ptr<AudioDevicesChangeListener>& listener) {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("addListener"));
  _provider->addListener(listener);
}
void AudioDeviceRepository::removeListener(const std::shared_ptr<AudioDevicesChangeListener>& listener) {
  AppLogs::d(kAudioDeviceRepositoryTag, QStringLiteral("removeListener"));
  _provider->removeListener(listener);
}
