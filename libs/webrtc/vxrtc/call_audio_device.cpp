/*
 * Carries call audio between WebRTC's transport and either sound-server streams or a clock thread,
 * chosen separately for playout and recording. Starting a direction tries to open a server stream
 * and hands the direction to the clock when there is none; both sources end in pull and push,
 * which call the transport under _transportMutex. The flags and streams are shared under _m, which
 * the clock releases before it moves any audio. The first start creates the clock thread, which
 * then outlives stops and idles between calls until Terminate joins it.
 */
#include "vxrtc/call_audio_device.h"

#include <pthread.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <vector>

namespace vxrtc {

namespace {
// How often the clock looks at the server's streams while they carry the call.
constexpr int kWatchMs = 500;
}  // namespace

CallAudioDevice::CallAudioDevice(std::shared_ptr<pulse::Context> pulse, std::shared_ptr<TestAudio> test)
    : _pulse(std::move(pulse)), _test(std::move(test)) {}

// Stream callbacks and the clock thread capture this, so both must end before the members go.
// Running Terminate a second time is harmless: it finds no streams and no joinable thread.
CallAudioDevice::~CallAudioDevice() { Terminate(); }

void CallAudioDevice::selectOutput(const std::string& name) {
  std::lock_guard lock(_m);
  _outputName = name;
  // An empty name is only stored: a live stream stays where it is, and the default applies when
  // the next stream is opened.
  if (_playStream && !name.empty()) _playStream->moveTo(name);
}

void CallAudioDevice::selectInput(const std::string& name) {
  std::lock_guard lock(_m);
  _inputName = name;
  if (_recStream && !name.empty()) _recStream->moveTo(name);
}

std::string CallAudioDevice::output() const {
  std::lock_guard lock(_m);
  return _outputName;
}
std::string CallAudioDevice::input() const {
  std::lock_guard lock(_m);
  return _inputName;
}
bool CallAudioDevice::playingOnServer() const {
  std::lock_guard lock(_m);
  return _playStream != nullptr;
}
bool CallAudioDevice::recordingOnServer() const {
  std::lock_guard lock(_m);
  return _recStream != nullptr;
}

// The condition groups as (_test || !_pulse). It reflects how the device was built, not whether a
// stream is open at the moment.
int32_t CallAudioDevice::ActiveAudioLayer(AudioLayer* audioLayer) const {
  *audioLayer = _test || !_pulse ? kDummyAudio : kLinuxPulseAudio;
  return 0;
}

int32_t CallAudioDevice::RegisterAudioCallback(webrtc::AudioTransport* audioCallback) {
  // pull and push hold this mutex throughout their transport call, so once this returns neither is
  // still using the previous transport.
  std::lock_guard lock(_transportMutex);
  _transport = audioCallback;
  return 0;
}

int32_t CallAudioDevice::Init() {
  std::lock_guard lock(_m);
  _initialized = true;
  return 0;
}

int32_t CallAudioDevice::Terminate() {
  // Both stops lock _m themselves, so they must run before it is taken below; the mutex is not
  // recursive.
  StopPlayout();
  StopRecording();
  std::thread clock;
  {
    std::lock_guard lock(_m);
    _initialized = false;
    _clockStop = true;
    // The thread is moved out under the lock but joined after its release: clockLoop needs _m to
    // see _clockStop and leave, so joining with it held would deadlock.
    clock = std::move(_clock);
  }
  _clockCv.notify_all();
  if (clock.joinable()) clock.join();
  return 0;
}

bool CallAudioDevice::Initialized() const {
  std::lock_guard lock(_m);
  return _initialized;
}

int32_t CallAudioDevice::PlayoutDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                                           char guid[webrtc::kAdmMaxGuidSize]) {
  // One device per direction is offered, hence index 0 alone. The guid carries the selected server
  // name, empty for the default, and may be null; name may not.
  if (index != 0) return -1;
  std::snprintf(name, webrtc::kAdmMaxDeviceNameSize, "%s", "Call output");
  if (guid) std::snprintf(guid, webrtc::kAdmMaxGuidSize, "%s", output().c_str());
  return 0;
}

int32_t CallAudioDevice::RecordingDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                                             char guid[webrtc::kAdmMaxGuidSize]) {
  if (index != 0) return -1;
  std::snprintf(name, webrtc::kAdmMaxDeviceNameSize, "%s", "Call input");
  if (guid) std::snprintf(guid, webrtc::kAdmMaxGuidSize, "%s", input().c_str());
  return 0;
}

int32_t CallAudioDevice::PlayoutIsAvailable(bool* available) {
  *available = true;
  return 0;
}
int32_t CallAudioDevice::RecordingIsAvailable(bool* available) {
  *available = true;
  return 0;
}

int32_t CallAudioDevice::InitPlayout() {
  std::lock_guard lock(_m);
  _playInit = true;
  return 0;
}
bool CallAudioDevice::PlayoutIsInitialized() const {
  std::lock_guard lock(_m);
  return _playInit;
}
int32_t CallAudioDevice::InitRecording() {
  std::lock_guard lock(_m);
  _recInit = true;
  return 0;
}
bool CallAudioDevice::RecordingIsInitialized() const {
  std::lock_guard lock(_m);
  return _recInit;
}

int32_t CallAudioDevice::StartPlayout() {
  std::lock_guard lock(_m);
  if (_playing) return 0;
  _playing = true;
  if (!_test && _pulse)
    _playStream = _pulse->openPlayback(_outputName, kRate, kChannels, [this](int16_t* out, size_t frames) { pull(out, frames); });
  // A null stream, whether from a test device, no server or an open that gave none, leaves playout
  // to the clock.
  _clockPlay = !_playStream;
  ensureClock();
  // Ends the clock's idle wait. A clock already ticking ignores it and sees the new flags at its
  // next wake-up, up to 500 ms later when it was only watching.
  _clockCv.notify_all();
  return 0;
}

int32_t CallAudioDevice::StopPlayout() {
  std::unique_ptr<pulse::Stream> stream;
  {
    std::lock_guard lock(_m);
    _playing = false;
    _playInit = false;
    _clockPlay = false;
    // Taken out under the lock and destroyed after it, so closing the stream does not hold up
    // others who need _m.
    stream = std::move(_playStream);
  }
  stream.reset();  // after this no callback of the stream runs
  return 0;
}

bool CallAudioDevice::Playing() const {
  std::lock_guard lock(_m);
  return _playing;
}

int32_t CallAudioDevice::StartRecording() {
  std::lock_guard lock(_m);
  if (_recording) return 0;
  _recording = true;
  if (!_test && _pulse)
    _recStream = _pulse->openRecord(_inputName, kRate, kChannels,
                                    [this](const int16_t* in, size_t frames, int delayMs) { push(in, frames, delayMs); });
  _clockRec = !_recStream;
  ensureClock();
  _clockCv.notify_all();
  return 0;
}

int32_t CallAudioDevice::StopRecording() {
  std::unique_ptr<pulse::Stream> stream;
  {
    std::lock_guard lock(_m);
    _recording = false;
    _recInit = false;
    _clockRec = false;
    stream = std::move(_recStream);
  }
  stream.reset();
  return 0;
}

bool CallAudioDevice::Recording() const {
  std::lock_guard lock(_m);
  return _recording;
}

int32_t CallAudioDevice::SpeakerVolumeIsAvailable(bool* available) {
  *available = false;
  return 0;
}
int32_t CallAudioDevice::MicrophoneVolumeIsAvailable(bool* available) {
  *available = false;
  return 0;
}
int32_t CallAudioDevice::SpeakerMuteIsAvailable(bool* available) {
  *available = false;
  return 0;
}
int32_t CallAudioDevice::MicrophoneMuteIsAvailable(bool* available) {
  *available = false;
  return 0;
}
int32_t CallAudioDevice::StereoPlayoutIsAvailable(bool* available) const {
  *available = false;
  return 0;
}
int32_t CallAudioDevice::StereoPlayout(bool* enabled) const {
  *enabled = false;
  return 0;
}
int32_t CallAudioDevice::StereoRecordingIsAvailable(bool* available) const {
  *available = false;
  return 0;
}
int32_t CallAudioDevice::StereoRecording(bool* enabled) const {
  *enabled = false;
  return 0;
}
int32_t CallAudioDevice::PlayoutDelay(uint16_t* delayMS) const {
  *delayMS = static_cast<uint16_t>(_playLatencyMs.load());
  return 0;
}

void CallAudioDevice::pull(int16_t* out, size_t frames) {
  size_t got = 0;
  {
    std::lock_guard lock(_transportMutex);
    if (_transport) {
      int64_t elapsed = 0, ntp = 0;
      _transport->NeedMorePlayData(frames, sizeof(int16_t) * kChannels, kChannels, kRate, out, got, &elapsed, &ntp);
    }
  }
  // got stays 0 without a transport, so the whole buffer becomes silence. If 300 of 480 frames
  // arrive, the last 180 are zeroed.
  if (got < frames) std::memset(out + got * kChannels, 0, (frames - got) * kChannels * sizeof(int16_t));
}

void CallAudioDevice::push(const int16_t* in, size_t frames, int delayMs) {
  std::lock_guard lock(_transportMutex);
  if (!_transport) return;
  uint32_t newMicLevel = 0;
  // Echo cancellation needs the whole loop's delay: 20 ms of capture and 30 ms of playout give 50.
  // The latency is atomic, so _m is not needed here.
  const uint32_t total = static_cast<uint32_t>(delayMs + _playLatencyMs.load());
  _transport->RecordedDataIsAvailable(in, frames, sizeof(int16_t) * kChannels, kChannels, kRate, total, 0, 0, false,
                                      newMicLevel);
}

// Called with _m held.
void CallAudioDevice::ensureClock() {
  // One thread serves both directions. Terminate leaves _clock unjoinable, so a later start gets a
  // fresh thread, with the stop flag cleared first.
  if (_clock.joinable()) return;
  _clockStop = false;
  _clock = std::thread([this] { clockLoop(); });
}

void CallAudioDevice::clockLoop() {
  pthread_setname_np(pthread_self(), "vx-audio-clock");  // else it bears the name of the thread that started it
  using clock = std::chrono::steady_clock;
  // Each buffer holds 10 ms: 480 mono samples at 48 kHz. heard keeps its content between ticks,
  // because the echo test records what the previous tick played.
  std::vector<int16_t> buf(kFrames * kChannels), heard(kFrames * kChannels, 0);
  auto next = clock::now();
  int tick = 0;
  auto lastTiming = clock::now();
  std::unique_lock lock(_m);
  while (!_clockStop) {
    if (!_playing && !_recording && !_test) {  // idle between calls
      _clockCv.wait(lock, [this] { return _clockStop || _playing || _recording; });
      // Without this the schedule would resume from a deadline that passed during the idle time.
      next = clock::now();
      continue;
    }
    // While the server's streams carry both directions the clock only
    // watches them: it wakes every 500 ms instead of every 10 ms.
    const bool watching = !_clockPlay && !_clockRec && !_test;
    // Counting from the previous deadline, not from now, keeps the average rate: a tick that ends
    // at 23 ms is still followed by one at 30. Delays of up to 100 ms are caught up by ticks
    // without a wait.
    next += std::chrono::milliseconds(watching ? kWatchMs : 10);
    if (clock::now() - next > std::chrono::milliseconds(100)) next = clock::now();  // woke far too late: no burst
    _clockCv.wait_until(lock, next, [this] { return _clockStop; });
    if (_clockStop) break;
    // Watch the server's streams: a stream that failed (the server went
    // away) hands its direction to the clock, so the call carries on in silence.
    const bool check = watching || ++tick % 10 == 0;
    // The tick counter makes check true on every tenth 10 ms tick, so about every 100 ms, and on
    // every wake-up while watching. Failed streams are parked here to be destroyed once _m is
    // released.
    std::unique_ptr<pulse::Stream> deadPlay, deadRec;
    if (check && _playStream && _playStream->failed()) {
      deadPlay = std::move(_playStream);
      _clockPlay = _playing;
    }
    if (check && _recStream && _recStream->failed()) {
      deadRec = std::move(_recStream);
      _clockRec = _recording;
    }
    if (check) _playLatencyMs = _playStream ? _playStream->latencyMs() : 0;
    // The streams' timing, for the latencies above, once a second: the
    // interpolation between two answers drifts little in that time.
    if (check && clock::now() - lastTiming >= std::chrono::seconds(1)) {
      lastTiming = clock::now();
      if (_playStream) _playStream->updateTiming();
      if (_recStream) _recStream->updateTiming();
    }
    // These copies decide the current tick, so a start or stop made after the unlock counts from
    // the next one.
    const bool clockPlay = _clockPlay, clockRec = _clockRec;
    lock.unlock();
    deadPlay.reset();
    deadRec.reset();
    // Recording goes before playout, so with echo the microphone gets the sound of one tick
    // earlier, 10 ms back.
    if (clockRec) {
      if (_test && _test->echo)
        std::copy(heard.begin(), heard.end(), buf.begin());
      else if (_test)
        _test->tone.fill(buf.data(), kFrames, kRate, kChannels);
      else
        std::fill(buf.begin(), buf.end(), int16_t(0));
      push(buf.data(), kFrames, 0);
    }
    // The test speaker hears silence while nothing plays, as a real one would.
    std::fill(heard.begin(), heard.end(), int16_t(0));
    if (clockPlay) pull(heard.data(), kFrames);
    // Fed on every tick, even with no playout, so the meter also registers the silence.
    if (_test) _test->meter.feed(heard.data(), kFrames, kRate, kChannels);
    // The loop condition and the flags at the top of the next turn are read under _m.
    lock.lock();
  }
}

}  // namespace vxrtc
