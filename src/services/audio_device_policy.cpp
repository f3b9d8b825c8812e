/*
 * Reconciles the devices read from the repository with the current selection, the stored settings
 * and the user's status. init() and change() both start from readAll(); when devices are lacking
 * they can end in missing(), which remembers the status and sets do-not-disturb, and once devices
 * are back restoreStatus() undoes that. change(), updateInput() and updateOutput() write their
 * choice into the settings, while init() only reads them. The remembered status is mirrored
 * through hooks, so a policy object made later can still restore it.
 */
#include "services/audio_device_policy.h"

#include <algorithm>
#include <stdexcept>

#include "app/app_logs.h"
#include "i18n/i18n.h"
#include "models/settings/settings.h"
#include "repositories/audio_device_repository.h"
#include "repositories/settings_repository.h"

namespace {
const char* kAudioDevicePolicyTag = "AudioDevicePolicy";

// No device is in no list, so an absent selection never counts as kept.
bool containsId(const QList<AudioDevice>& list, const std::optional<AudioDevice>& d) {
  return d && std::any_of(list.begin(), list.end(), [&](const AudioDevice& x) { return x.id == d->id; });
}

// Sorted, so the same devices reported in another order compare equal: b, a and a, b give one
// result.
QStringList ids(const QList<AudioDevice>& list) {
  QStringList out;
  for (const auto& d : list) out << d.id;
  out.sort();
  return out;
}

// The first device of `now` whose id was not in `before`.
std::optional<AudioDevice> firstNew(const QList<AudioDevice>& now, const QList<AudioDevice>& before) {
  // Goes by list order: of two devices that came together, the first listed wins.
  for (const auto& d : now)
    if (!containsId(before, d)) return d;
  return std::nullopt;
}
}  // namespace

AudioDevicePolicy::AudioDevicePolicy(AudioDeviceRepository& devices, SettingsRepository& settings, Hooks hooks)
    : _devices(devices), _settings(settings), _hooks(std::move(hooks)) {
  // A status kept by an earlier run makes switchedToDnd() true from the start, and init() can then
  // restore it.
  if (_hooks.statusBeforeDnd) _statusBeforeDnd = _hooks.statusBeforeDnd();
}

void AudioDevicePolicy::keepStatusBeforeDnd(std::optional<AppStatus> status) {
  _statusBeforeDnd = status;
  if (_hooks.setStatusBeforeDnd) _hooks.setStatusBeforeDnd(status);
}

// Without this, a do-not-disturb the user picks while devices are missing would look like the
// policy's own, and restoreStatus() would undo it.
void AudioDevicePolicy::userChoseStatus() {
  if (_statusBeforeDnd) keepStatusBeforeDnd(std::nullopt);
}

QCoro::Task<AudioDevicePolicy::Reads> AudioDevicePolicy::readAll() {
  Reads r;
  auto inputs = co_await _devices.getInputDevices();
  auto outputs = co_await _devices.getOutputDevices();
  // A list that could not be read is an error, unlike an empty one, which is a valid answer
  // meaning no device.
  if (!inputs || !outputs) throw std::runtime_error("the device lists could not be read");
  r.inputs = *inputs;
  r.outputs = *outputs;
  r.available = co_await _devices.checkAudioDevicesAreAvailable();
  r.defaultInput = co_await _devices.getDefaultInputDevice();
  r.defaultOutput = co_await _devices.getDefaultOutputDevice();
  co_return r;
}

AudioDeviceSelection AudioDevicePolicy::missing(const Reads& r) {
  // Remember what the user had, so the status can come back with the devices.
  const AppStatus now = _hooks.currentStatus ? _hooks.currentStatus() : AppStatus::online;
  // Kept at the first loss only. If online is remembered and a second notice still finds no
  // device, online stays remembered, not the do-not-disturb set below. A user already on
  // do-not-disturb leaves nothing to restore.
  if (!_statusBeforeDnd && now != AppStatus::dnd) keepStatusBeforeDnd(now);
  if (_hooks.setStatus) _hooks.setStatus(AppStatus::dnd);
  AudioDeviceSelection s;
  s.listAudioInputDevices = r.inputs;
  s.listAudioOutputDevices = r.outputs;
  s.selectedAudioInput = r.defaultInput;
  s.selectedAudioOutput = r.defaultOutput;
  s.mediaDeviceAccessError = true;
  return s;
}

void AudioDevicePolicy::restoreStatus() {
  if (!_statusBeforeDnd) return;
  const AppStatus previous = *_statusBeforeDnd;
  // Forgotten before the check below, so a declined restore is not tried again at a later change.
  keepStatusBeforeDnd(std::nullopt);
  // Only a status the policy set itself goes back; a choice the user made meanwhile stays.
  if (_hooks.currentStatus && _hooks.currentStatus() != AppStatus::dnd) return;
  if (_hooks.setStatus) _hooks.setStatus(previous);
  if (_hooks.notify)
    _hooks.notify(VX_TR("Audio devices are available again"), VX_TR("Your previous status is restored"));
}

QCoro::Task<AudioDeviceSelection> AudioDevicePolicy::init(AudioDeviceSelection current) {
  AppLogs::d(kAudioDevicePolicyTag, QStringLiteral("_coreInitAudioDeviceEvent"));
  const Reads r = co_await readAll();
  // While the app is not resumed, missing devices leave the status alone and init() goes on with
  // whatever was read.
  if (_hooks.isResumed && _hooks.isResumed() && (r.inputs.isEmpty() || r.outputs.isEmpty() || !r.available))
    co_return missing(r);
  // Devices there: a do-not-disturb the policy set before a restart goes back to the user's own status.
  if (!r.inputs.isEmpty() && !r.outputs.isEmpty() && r.available) restoreStatus();

  const Settings stored = _settings.getSettings();
  std::optional<AudioDevice> input = r.defaultInput;
  std::optional<AudioDevice> output = r.defaultOutput;
  const auto& storedIn = stored.notificationsAndSoundsSettings.audioInput;
  const auto& storedOut = stored.notificationsAndSoundsSettings.audioOutput;
  // A stored device is applied only if it is still listed and is not the default already.
  // Otherwise the default serves, and the settings keep the absent device for a later start.
  if (storedIn && r.inputs.contains(*storedIn) && storedIn != r.defaultInput) {
    co_await _devices.setInputDevice(*storedIn);
    input = storedIn;
  }
  if (storedOut && r.outputs.contains(*storedOut) && storedOut != r.defaultOutput) {
    co_await _devices.setOutputDevice(*storedOut);
    output = storedOut;
  }
  // Needs both an earlier and a new device, so a start without any selection stays silent.
  if (input && current.selectedAudioInput && *input != *current.selectedAudioInput && _hooks.notify)
    _hooks.notify(VX_TR("Your microphone changed to") + QStringLiteral(": "), input->label);
  if (output && current.selectedAudioOutput && *output != *current.selectedAudioOutput && _hooks.notify)
    _hooks.notify(VX_TR("Your audio output device changed to") + QStringLiteral(": "), output->label);

  AudioDeviceSelection s;
  s.listAudioInputDevices = r.inputs;
  s.listAudioOutputDevices = r.outputs;
  s.selectedAudioInput = input;
  s.selectedAudioOutput = output;
  co_return s;
}

// The selection comes by value because it is read after suspensions, when the caller's own object
// may have changed or gone.
QCoro::Task<std::optional<AudioDeviceSelection>> AudioDevicePolicy::change(AudioDeviceSelection current) {
  AppLogs::d(kAudioDevicePolicyTag, QStringLiteral("_coreChangeAudioDeviceEvent"));
  const Reads r = co_await readAll();
  if (r.inputs.isEmpty() || r.outputs.isEmpty() || !r.available) co_return missing(r);
  // Compared by ids: one device replaced by another is a change too.
  const bool same = ids(r.inputs) == ids(current.listAudioInputDevices) &&
                    ids(r.outputs) == ids(current.listAudioOutputDevices);
  // Equal lists are not enough to stop: devices that were listed but unavailable can become usable
  // under the same ids, and then the pass must run to clear the error and restore the status.
  if (same && !current.mediaDeviceAccessError) co_return std::nullopt;

  // Later steps override earlier ones: the default, then a selection still present, then a new
  // device. With A selected and the list going from A to A, B, the choice is B. After an empty
  // list each device is new, so the first listed wins even over the default.
  std::optional<AudioDevice> input = r.defaultInput;
  std::optional<AudioDevice> output = r.defaultOutput;
  if (containsId(r.inputs, current.selectedAudioInput)) input = current.selectedAudioInput;
  if (containsId(r.outputs, current.selectedAudioOutput)) output = current.selectedAudioOutput;
  // A device that just came wins over the kept selection.
  if (auto fresh = firstNew(r.inputs, current.listAudioInputDevices)) input = fresh;
  if (auto fresh = firstNew(r.outputs, current.listAudioOutputDevices)) output = fresh;

  Settings stored = _settings.getSettings();
  if (input) {
    co_await _devices.setInputDevice(*input);
    stored.notificationsAndSoundsSettings.audioInput = input;
    if (input != current.selectedAudioInput && _hooks.notify)
      _hooks.notify(VX_TR("Your microphone changed to") + QStringLiteral(": "), input->label);
  }
  if (output) {
    co_await _devices.setOutputDevice(*output);
    stored.notificationsAndSoundsSettings.audioOutput = output;
    if (output != current.selectedAudioOutput && _hooks.notify)
      _hooks.notify(VX_TR("Your audio output device changed to") + QStringLiteral(": "), output->label);
  }
  _settings.setSettings(stored);
  restoreStatus();

  // The error flag keeps its false default, which ends an access error reported earlier.
  AudioDeviceSelection s;
  s.listAudioInputDevices = r.inputs;
  s.listAudioOutputDevices = r.outputs;
  s.selectedAudioInput = input;
  s.selectedAudioOutput = output;
  s.isAudioDevicesListChanged = true;
  co_return s;
}

QCoro::Task<AudioDeviceSelection> AudioDevicePolicy::updateInput(AudioDeviceSelection current, AudioDevice device) {
  AppLogs::d(kAudioDevicePolicyTag, QStringLiteral("_coreUpdateAudioInputEvent"));
  // Comes before storing, so if it throws, the settings still name the earlier device.
  co_await _devices.setInputDevice(device);
  storeChoice(device, true);
  current.selectedAudioInput = device;
  co_return current;
}

QCoro::Task<AudioDeviceSelection> AudioDevicePolicy::updateOutput(AudioDeviceSelection current, AudioDevice device) {
  AppLogs::d(kAudioDevicePolicyTag, QStringLiteral("_coreUpdateAudioOutputEvent"));
  co_await _devices.setOutputDevice(device);
  storeChoice(device, false);
  current.selectedAudioOutput = device;
  co_return current;
}

void AudioDevicePolicy::storeChoice(const AudioDevice& device, bool input) {
  Settings stored = _settings.getSettings();
  (input ? stored.notificationsAndSoundsSettings.audioInput : stored.notificationsAndSoundsSettings.audioOutput) = device;
  _settings.setSettings(stored);
}
