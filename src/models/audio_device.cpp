/*
 * Builds the same AudioDevice from three sources: stored JSON, the media engine's description and
 * the system's default-device answer. toJson writes the type as the enumerator's number and
 * fromJson casts it back, so reordering AudioDeviceType would change the meaning of devices
 * already stored.
 */
#include "models/audio_device.h"

#include "vxrtc/engine.h"

QString audioDeviceTypeName(AudioDeviceType type) {
  switch (type) {
    case AudioDeviceType::input: return QStringLiteral("input");
    case AudioDeviceType::output: return QStringLiteral("output");
    case AudioDeviceType::unknown: break;
  }
  return QStringLiteral("unknown");
}

AudioDevice AudioDevice::fromJson(const Json& json) {
  JsonFields::object(json, "audio device");
  AudioDevice d;
  d.id = JsonFields::text(json, "id");
  d.label = JsonFields::text(json, "label");
  if (!JsonFields::isAbsent(json, "type")) {
    const qint64 index = JsonFields::integer(json, "type");
    // The check comes before the cast because an index such as 3 would otherwise become a value
    // that no enumerator has.
    if (index < 0 || index > 2) throw JsonReadError("\"type\": no device type with index " + std::to_string(index));
    d.type = static_cast<AudioDeviceType>(index);
  }
  return d;
}

Json AudioDevice::toJson() const {
  Json j = Json::object();
  j["id"] = JsonFields::s(id);
  j["label"] = JsonFields::s(label);
  j["type"] = static_cast<int>(type);
  return j;
}

QString AudioDevice::toString() const {
  return QStringLiteral("id: ") + id + QStringLiteral(", label: ") + label + QStringLiteral(", type: ") +
         audioDeviceTypeName(type);
}

AudioDevice AudioDevice::fromMediaDeviceInfo(const vxrtc::AudioDeviceInfo& info) {
  AudioDevice d;
  d.id = info.id;
  d.label = info.label;
  // Another kind text matches neither branch and leaves the type at its default, unknown.
  if (info.kind == QLatin1String("audioinput"))
    d.type = AudioDeviceType::input;
  else if (info.kind == QLatin1String("audiooutput"))
    d.type = AudioDeviceType::output;
  return d;
}

AudioDevice AudioDevice::fromDefaultDevice(const QString& id, const QString& name, bool input) {
  return AudioDevice{id, name, input ? AudioDeviceType::input : AudioDeviceType::output};
}
