/*
 * Wraps the media engine's device calls in coroutines that list, choose and test microphones and
 * speakers. The default lookups go through the lists first, so the engine is asked for a default
 * only when a device of that kind exists. Failures while listing, looking up or testing are logged
 * and come back as an empty optional or false, not as exceptions. Change notices run the other
 * way, from the engine's signal through notifyListeners() to the registered listeners.
 */
#include "data_providers/audio_devices_data_provider.h"

#include <QObject>

#include <algorithm>

#include "app/app_logs.h"
#include "services/platform_audio_player.h"
#include "vxrtc/engine.h"

namespace {
const char* kAudioDevicesDataProviderTag = "AudioDevicesDataProvider";
}

AudioDevicesDataProvider::AudioDevicesDataProvider(vxrtc::Engine& engine)
    : _engine(engine), _connection(std::make_unique<QObject>()) {
  // The plain QObject is the connection's context: destroying it disconnects the lambda, which
  // captures this. It is the last member of the class, so it is destroyed first, while the
  // listeners still exist.
  QObject::connect(&engine, &vxrtc::Engine::devicesChanged, _connection.get(), [this] { notifyListeners(); });
}

// Defined here, where QObject is a complete type, because deleting through the unique_ptr member
// needs that.
AudioDevicesDataProvider::~AudioDevicesDataProvider() = default;

// Callers can tell two outcomes apart: an empty list means the engine answered but has no device
// of this type, nullopt means the listing itself failed. The text in what names the public method
// in the log.
QCoro::Task<std::optional<QList<AudioDevice>>> AudioDevicesDataProvider::devices(AudioDeviceType type, QString what) {
  try {
    auto listed = co_await _engine.enumerateDevices();
    // Thrown only to reach the catch below, so a missing answer is logged the same way as a real
    // exception.
    if (!listed) throw std::runtime_error("the sound server did not answer the device list");
    QList<AudioDevice> out;
    for (const auto& info : *listed) {
      AudioDevice d = AudioDevice::fromMediaDeviceInfo(info);
      if (d.type == type) out.append(d);
    }
    co_return out;
  } catch (...) {
    AppLogs::eCurrent(kAudioDevicesDataProviderTag, what);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QList<AudioDevice>>> AudioDevicesDataProvider::getInputDevices() {
  AppLogs::d(kAudioDevicesDataProviderTag, QStringLiteral("getInputDevices"));
  // Not a coroutine itself: it hands back the task of devices(), whose by-value parameters live in
  // that task's own frame.
  return devices(AudioDeviceType::input, QStringLiteral("getInputDevices"));
}

QCoro::Task<std::optional<QList<AudioDevice>>> AudioDevicesDataProvider::getOutputDevices() {
  AppLogs::d(kAudioDevicesDataProviderTag, QStringLiteral("getOutputDevices"));
  return devices(AudioDeviceType::output, QStringLiteral("getOutputDevices"));
}

QCoro::Task<std::optional<AudioDevice>> AudioDevicesDataProvider::defaultDevice(bool input) {
  const QString what = input ? QStringLiteral("getDefaultInputDevice") : QStringLiteral("getDefaultOutputDevice");
  AppLogs::d(kAudioDevicesDataProviderTag, what);
  try {
    std::optional<QList<AudioDevice>> list;
    if (input)
      list = co_await getInputDevices();
    else
      list = co_await getOutputDevices();
    // A failed listing and an empty one end alike here; the failure was already logged in
    // devices().
    if (!list || list->isEmpty()) {
      // Without a device of the kind the system is not asked.
      if (!input) AppLogs::w(kAudioDevicesDataProviderTag, QStringLiteral("getDefaultOutputDevice: devices list is empty"));
      co_return std::nullopt;
    }
    auto def = co_await _engine.defaultDevice(input ? vxrtc::DeviceKind::Input : vxrtc::DeviceKind::Output);
    // Caught just below, so the caller gets nullopt and the log gets this text.
    if (!def) throw std::runtime_error("the system named no default device");
    co_return AudioDevice::fromDefaultDevice(def->id, def->label, input);
  } catch (...) {
    AppLogs::eCurrent(kAudioDevicesDataProviderTag, what);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<AudioDevice>> AudioDevicesDataProvider::getDefaultInputDevice() { return defaultDevice(true); }
QCoro::Task<std::optional<AudioDevice>> AudioDevicesDataProvider::getDefaultOutputDevice() { return defaultDevice(false); }

QCoro::Task<> AudioDevicesDataProvider::setInputDevice(AudioDevice device) {
  AppLogs::d(kAudioDevicesDataProviderTag, QStringLiteral("setInputDevice device:") + device.toString());
  // A device of the other kind is logged and dropped, and the engine keeps its current choice; the
  // caller gets no error.
  if (device.type != AudioDeviceType::input) {
    AppLogs::e(kAudioDevicesDataProviderTag, QStringLiteral("setInputDevice"),
               QStringLiteral("Wrong device type:") + audioDeviceTypeName(device.type));
    co_return;
  }
  _engine.setInputDevice(device.id);
}

QCoro::Task<> AudioDevicesDataProvider::setOutputDevice(AudioDevice device) {
  AppLogs::d(kAudioDevicesDataProviderTag, QStringLiteral("setOutputDevice: device:") + device.toString());
  if (device.type != AudioDeviceType::output) {
    AppLogs::e(kAudioDevicesDataProviderTag, QStringLiteral("setOutputDevice"),
               QStringLiteral("Wrong device type: ") + audioDeviceTypeName(device.type));
    co_return;
  }
  // The engine and the platform player are switched before the system is asked, so both keep the
  // new device even when the system refuses it as its default.
  _engine.setOutputDevice(device.id);
  QtAudioPlayer::setChosenOutput(device.id.toUtf8());
  // Then the system's output for media and calls: the ringtone and the
  // previews, which the platform player plays, go there too.
  const bool madeDefault = co_await _engine.setDefaultOutputDevice(device.id);
  if (!madeDefault)
    AppLogs::e(kAudioDevicesDataProviderTag, QStringLiteral("setOutputDevice"),
               QStringLiteral("the system did not take the device as its default output: ") + device.id);
}

QCoro::Task<bool> AudioDevicesDataProvider::checkAudioDevicesAreAvailable() {
  AppLogs::d(kAudioDevicesDataProviderTag, QStringLiteral("checkAudioDevicesAreAvailable"));
  try {
    // A chosen microphone that was unplugged cannot be opened: the test (and
    // calls until the next choice) go to the system's default one.
    const QString chosen = _engine.inputDevice();
    // An empty id means that no particular microphone was chosen, so there is nothing to look up
    // and the test runs directly.
    if (!chosen.isEmpty()) {
      auto listed = co_await getInputDevices();
      // The check of listed comes first because it may be nullopt. A failed listing therefore
      // counts as not present, and the choice is cleared in that case too.
      const bool present = listed && std::any_of(listed->begin(), listed->end(), [&](const AudioDevice& d) { return d.id == chosen; });
      if (!present) _engine.setInputDevice(QString());
    }
    const bool ok = co_await _engine.testCapture();
    // Turns a failed test into the logged path that returns false; a microphone choice cleared
    // above stays cleared.
    if (!ok) throw std::runtime_error("no capture stream could be opened");
    co_return true;
  } catch (...) {
    AppLogs::eCurrent(kAudioDevicesDataProviderTag, QStringLiteral("checkAudioDevicesAreAvailable"));
  }
  co_return false;
}

QCoro::Task<std::optional<AudioDevice>> AudioDevicesDataProvider::getConnectedInputDevice() {
  AppLogs::d(kAudioDevicesDataProviderTag, QStringLiteral("getConnectedInputDevice"));
  co_await getInputDevices();
  co_return std::nullopt;
}

QCoro::Task<std::optional<AudioDevice>> AudioDevicesDataProvider::getConnectedOutputDevice() {
  AppLogs::d(kAudioDevicesDataProviderTag, QStringLiteral("getConnectedOutputDevice"));
  co_await getOutputDevices();
  co_return std::nullopt;
}

void AudioDevicesDataProvider::addListener(const std::shared_ptr<AudioDevicesChangeListener>& listener) {
  // Null is refused here, which lets notifyListeners() dereference each entry unchecked. Nothing
  // filters duplicates: a listener added twice is called twice per change.
  if (listener) _listeners.push_back(listener);
}

void AudioDevicesDataProvider::removeListener(const std::shared_ptr<AudioDevicesChangeListener>& listener) {
  // Compares pointers and removes the first match only, so a listener added twice needs two
  // removals. An unknown listener is ignored.
  auto it = std::find(_listeners.begin(), _listeners.end(), listener);
  if (it != _listeners.end()) _listeners.erase(it);
}

void AudioDevicesDataProvider::notifyListeners() {
  // A copy: a listener may remove itself (or another) while being told.
  const auto listeners = _listeners;
  // The copied shared pointers keep a listener alive even if it is removed during the round. It is
  // still called this time, while one added meanwhile waits for the next change.
  for (const auto& l : listeners) {
    try {
      // Calling an empty std::function would throw, so a listener without a callback is passed
      // over.
      if (l->onChange) l->onChange();
    } catch (...) {
      AppLogs::eCurrent("AudioDevicesDataProvider:AudioDevicesChangeListener", QStringLiteral("onChange"));
    }
  }
}
