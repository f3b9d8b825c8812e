#pragma once
// The audio device module of calls: plays and captures through the sound
// server, driven by its callbacks; without a server (or with a test device)
// a 10 ms clock of its own carries silence or the test tone, so calls still
// negotiate and carry media. Internal to the engine (WebRTC headers).
#include "modules/audio_device/include/audio_device.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "vxrtc/pulse_context.h"
#include "vxrtc/test_audio.h"

namespace vxrtc {

class CallAudioDevice : public webrtc::AudioDeviceModule {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kChannels = 1;
  static constexpr size_t kFrames = kRate / 100;

  // pulse may be null (no sound server wanted); test, when set, replaces the server.
  CallAudioDevice(std::shared_ptr<pulse::Context> pulse, std::shared_ptr<TestAudio> test);
  ~CallAudioDevice() override;

  // Devices by the server's name; empty: the server's default. A live stream moves at once.
  void selectOutput(const std::string& name);
  void selectInput(const std::string& name);
  std::string output() const;
  std::string input() const;
  // Whether each direction runs on the sound server now (false: the clock).
  bool playingOnServer() const;
  bool recordingOnServer() const;

  int32_t ActiveAudioLayer(AudioLayer* audioLayer) const override;
  int32_t RegisterAudioCallback(webrtc::AudioTransport* audioCallback) override;
  int32_t Init() override;
  int32_t Terminate() override;
  bool Initialized() const override;
  int16_t PlayoutDevices() override { return 1; }
  int16_t RecordingDevices() override { return 1; }
  int32_t PlayoutDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                            char guid[webrtc::kAdmMaxGuidSize]) override;
  int32_t RecordingDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                              char guid[webrtc::kAdmMaxGuidSize]) override;
  int32_t SetPlayoutDevice(uint16_t) override { return 0; }
  int32_t SetPlayoutDevice(WindowsDeviceType) override { return 0; }
  int32_t SetRecordingDevice(uint16_t) override { return 0; }
  int32_t SetRecordingDevice(WindowsDeviceType) override { return 0; }
  int32_t PlayoutIsAvailable(bool* available) override;
  int32_t InitPlayout() override;
  bool PlayoutIsInitialized() const override;
  int32_t RecordingIsAvailable(bool* available) override;
  int32_t InitRecording() override;
  bool RecordingIsInitialized() const override;
  int32_t StartPlayout() override;
  int32_t StopPlayout() override;
  bool Playing() const override;
  int32_t StartRecording() override;
  int32_t StopRecording() override;
  bool Recording() const override;
  int32_t InitSpeaker() override { return 0; }
  bool SpeakerIsInitialized() const override { return true; }
  int32_t InitMicrophone() override { return 0; }
  bool MicrophoneIsInitialized() const override { return true; }
  int32_t SpeakerVolumeIsAvailable(bool* available) override;
  int32_t SetSpeakerVolume(uint32_t) override { return -1; }
  int32_t SpeakerVolume(uint32_t*) const override { return -1; }
  int32_t MaxSpeakerVolume(uint32_t*) const override { return -1; }
  int32_t MinSpeakerVolume(uint32_t*) const override { return -1; }
  int32_t MicrophoneVolumeIsAvailable(bool* available) override;
  int32_t SetMicrophoneVolume(uint32_t) override { return -1; }
  int32_t MicrophoneVolume(uint32_t*) const override { return -1; }
  int32_t MaxMicrophoneVolume(uint32_t*) const override { return -1; }
  int32_t MinMicrophoneVolume(uint32_t*) const override { return -1; }
  int32_t SpeakerMuteIsAvailable(bool* available) override;
  int32_t SetSpeakerMute(bool) override { return -1; }
  int32_t SpeakerMute(bool*) const override { return -1; }
  int32_t MicrophoneMuteIsAvailable(bool* available) override;
  int32_t SetMicrophoneMute(bool) override { return -1; }
  int32_t MicrophoneMute(bool*) const override { return -1; }
  int32_t StereoPlayoutIsAvailable(bool* available) const override;
  int32_t SetStereoPlayout(bool enable) override { return enable ? -1 : 0; }
  int32_t StereoPlayout(bool* enabled) const override;
  int32_t StereoRecordingIsAvailable(bool* available) const override;
  int32_t SetStereoRecording(bool enable) override { return enable ? -1 : 0; }
  int32_t StereoRecording(bool* enabled) const override;
  int32_t PlayoutDelay(uint16_t* delayMS) const override;
  bool BuiltInAECIsAvailable() const override { return false; }
  bool BuiltInAGCIsAvailable() const override { return false; }
  bool BuiltInNSIsAvailable() const override { return false; }
  int32_t EnableBuiltInAEC(bool) override { return -1; }
  int32_t EnableBuiltInAGC(bool) override { return -1; }
  int32_t EnableBuiltInNS(bool) override { return -1; }

 private:
  void pull(int16_t* out, size_t frames);
  void push(const int16_t* in, size_t frames, int delayMs);
  void ensureClock();
  void clockLoop();

  const std::shared_ptr<pulse::Context> _pulse;
  const std::shared_ptr<TestAudio> _test;

  // Streams and flags; never held while a callback runs into WebRTC.
  mutable std::mutex _m;
  bool _initialized = false;
  bool _playInit = false, _recInit = false;
  bool _playing = false, _recording = false;
  std::string _outputName, _inputName;
  std::unique_ptr<pulse::Stream> _playStream, _recStream;

  // The transport, guarded apart so that audio callbacks never wait on _m.
  std::mutex _transportMutex;
  webrtc::AudioTransport* _transport = nullptr;

  std::atomic<bool> _clockPlay{false}, _clockRec{false};
  std::atomic<int> _playLatencyMs{0};
  std::thread _clock;
  std::condition_variable _clockCv;
  bool _clockStop = false;  // guarded by _m
};

}  // namespace vxrtc
