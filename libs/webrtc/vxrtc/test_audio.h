#pragma once
// A test audio device for calls without a sound server: a tone generator as
// the microphone and a meter as the speaker. Both are used from the audio
// thread and read from tests, so they are thread safe.
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vxrtc {

class ToneGenerator {
 public:
  explicit ToneGenerator(double hz = 440.0, double amplitude = 0.3);
  // 0 Hz gives silence.
  void setFrequency(double hz);
  double frequency() const;
  // Interleaved 16-bit samples, the same tone on every channel, with a
  // continuous phase from one call to the next.
  void fill(int16_t* out, size_t frames, int sampleRate, int channels);

 private:
  std::atomic<double> _hz;
  double _amplitude;
  double _phase = 0;
};

class AudioMeter {
 public:
  AudioMeter();
  // Keeps the last second of the first channel, resampled to nothing: the
  // rate of the latest feed is the rate of the analysis.
  void feed(const int16_t* in, size_t frames, int sampleRate, int channels);
  void reset();
  // RMS of the last windowMs of audio, 0..1 of full scale.
  double rms(int windowMs = 200) const;
  // Amplitude (0..1) of the component at hz in the last windowMs (Goertzel, Hann window);
  // with endMsAgo, of the window that ended that long ago (a reader that polls late looks back).
  double amplitudeAt(double hz, int windowMs = 200, int endMsAgo = 0) const;
  // The rate of the latest feed.
  int rate() const;
  // The strongest frequency between lo and hi Hz in the last windowMs; 0 when silent.
  double dominantFrequency(int windowMs = 200, double lo = 100, double hi = 4000) const;
  quint64 framesFed() const { return _fed.load(); }

 private:
  std::vector<float> window(int windowMs, int* rate, int endMsAgo = 0) const;
  mutable std::mutex _m;
  std::vector<float> _ring;
  size_t _pos = 0;
  size_t _filled = 0;
  int _rate = 48000;
  std::atomic<quint64> _fed{0};
};

// One test device: what it sends and what it hears. With echo on, it sends
// what it hears instead of its tone, 10 ms later (an echo-test peer; run its
// engine without audio processing, whose echo canceller would remove it).
struct TestAudio {
  explicit TestAudio(double hz = 440.0) : tone(hz) {}
  ToneGenerator tone;
  AudioMeter meter;
  std::atomic<bool> echo{false};
};

}  // namespace vxrtc
