#pragma once
// An audio input or output device, as the notifications-and-sounds section stores it.
#include <QString>

#include "models/json_fields.h"

namespace vxrtc {
struct AudioDeviceInfo;
}

enum class AudioDeviceType { input, output, unknown };

QString audioDeviceTypeName(AudioDeviceType type);

struct AudioDevice {
  QString id;
  QString label;
  AudioDeviceType type = AudioDeviceType::unknown;

  // "id" and "label" must be texts; "type" is an index (0 input, 1 output, 2 unknown), absent means unknown.
  static AudioDevice fromJson(const Json& json);
  // From the media engine's description: "audioinput" is an input, "audiooutput" an output.
  static AudioDevice fromMediaDeviceInfo(const vxrtc::AudioDeviceInfo& info);
  // From the system's default-device answer for the kind that was asked for.
  static AudioDevice fromDefaultDevice(const QString& id, const QString& name, bool input);
  Json toJson() const;
  QString toString() const;
  bool operator==(const AudioDevice&) const = default;
};
