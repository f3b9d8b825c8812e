#pragma once
// An audio input or output device, as the notifications-and-sounds section stores it.
#include <QString>

#include "models/json_fields.h"

enum class AudioDeviceType { input, output, unknown };

QString audioDeviceTypeName(AudioDeviceType type);

struct AudioDevice {
  QString id;
  QString label;
  AudioDeviceType type = AudioDeviceType::unknown;

  // "id" and "label" must be texts; "type" is an index (0 input, 1 output, 2 unknown), absent means unknown.
  static AudioDevice fromJson(const Json& json);
  Json toJson() const;
  QString toString() const;
  bool operator==(const AudioDevice&) const = default;
};
