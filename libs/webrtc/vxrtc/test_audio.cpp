/*
 * Generates a sine tone as 16-bit samples and measures the level and pitch of audio fed back in.
 * The meter keeps recent samples in a ring under a mutex. Its frequency queries take a
 * Hann-weighted copy through window() and run goertzel() on it after the lock is released, so the
 * slow part never blocks feed().
 */
#include "vxrtc/test_audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vxrtc {

namespace {
constexpr size_t kRingFrames = 48000;  // one second at the highest rate we use

double goertzel(const std::vector<float>& x, int rate, double hz) {
  if (x.empty() || rate <= 0) return 0;
  const double w = 2 * std::numbers::pi * hz / rate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float v : x) {
    const double s = v + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  // Squared magnitude from the last two states; rounding can push it slightly below zero, hence
  // the max() before the root.
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // A Hann-windowed sine of amplitude A gives |X| = A * N / 4.
  return std::sqrt(std::max(0.0, power)) * 4.0 / x.size();
}
}  // namespace

ToneGenerator::ToneGenerator(double hz, double amplitude) : _hz(hz), _amplitude(amplitude) {}

void ToneGenerator::setFrequency(double hz) { _hz.store(hz); }
double ToneGenerator::frequency() const { return _hz.load(); }

void ToneGenerator::fill(int16_t* out, size_t frames, int sampleRate, int channels) {
  // Read once, so a concurrent setFrequency() takes effect at the next call, not inside a buffer.
  const double hz = _hz.load();
  const double step = 2 * std::numbers::pi * hz / sampleRate;
  for (size_t i = 0; i < frames; ++i) {
    const auto v = hz > 0 ? static_cast<int16_t>(std::lround(std::sin(_phase) * _amplitude * 32767)) : int16_t(0);
    for (int c = 0; c < channels; ++c) out[i * channels + c] = v;
    _phase += step;
    // The wrap keeps the phase small, so precision holds over a long run.
    if (_phase > 2 * std::numbers::pi) _phase -= 2 * std::numbers::pi;
  }
}

AudioMeter::AudioMeter() : _ring(kRingFrames, 0.f) {}

void AudioMeter::feed(const int16_t* in, size_t frames, int sampleRate, int channels) {
  std::lock_guard lock(_m);
  // The ring holds one rate at a time: older samples would be misread at the new rate, so they
  // stop counting.
  if (sampleRate != _rate) {
    _rate = sampleRate;
    _filled = 0;
  }
  for (size_t i = 0; i < frames; ++i) {
    _ring[_pos] = in[i * channels] / 32768.f;
    _pos = (_pos + 1) % _ring.size();
  }
  _filled = std::min(_ring.size(), _filled + frames);
  _fed += frames;
}

void AudioMeter::reset() {
  std::lock_guard lock(_m);
  // Only the count of valid samples is cleared; the write position and framesFed() carry on.
  _filled = 0;
}

std::vector<float> AudioMeter::window(int windowMs, int* rate, int endMsAgo) const {
  std::lock_guard lock(_m);
  *rate = _rate;
  // At 48000 Hz, windowMs 200 and endMsAgo 100 give ago = 4800 and n = 9600, so reading starts
  // 14400 samples behind _pos. Both are capped by _filled, so a short history yields a shorter or
  // empty window.
  const size_t ago = std::min(_filled, static_cast<size_t>(_rate) * std::max(endMsAgo, 0) / 1000);
  size_t n = std::min(_filled - ago, static_cast<size_t>(_rate) * windowMs / 1000);
  std::vector<float> out(n);
  size_t start = (_pos + 2 * _ring.size() - ago - n) % _ring.size();
  for (size_t i = 0; i < n; ++i) {
    const double hann = n > 1 ? 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1)) : 1.0;
    out[i] = static_cast<float>(_ring[(start + i) % _ring.size()] * hann);
  }
  return out;
}

double AudioMeter::rms(int windowMs) const {
  std::lock_guard lock(_m);
  size_t n = std::min(_filled, static_cast<size_t>(_rate) * windowMs / 1000);
  if (n == 0) return 0;
  double sum = 0;
  size_t start = (_pos + _ring.size() - n) % _ring.size();
  for (size_t i = 0; i < n; ++i) {
    const float v = _ring[(start + i) % _ring.size()];
    sum += v * v;
  }
  return std::sqrt(sum / n);
}

double AudioMeter::amplitudeAt(double hz, int windowMs, int endMsAgo) const {
  int rate = 0;
  auto x = window(windowMs, &rate, endMsAgo);
  return goertzel(x, rate, hz);
}

int AudioMeter::rate() const {
  std::lock_guard lock(_m);
  return _rate;
}

double AudioMeter::dominantFrequency(int windowMs, double lo, double hi) const {
  int rate = 0;
  auto x = window(windowMs, &rate);
  if (x.size() < 64) return 0;
  double best = 0, bestHz = 0;
  // Coarse pass in 10 Hz steps, then 1 Hz steps around the winner: a 443 Hz tone is first found at
  // 440, then at 443.
  for (double hz = lo; hz <= hi; hz += 10) {
    const double a = goertzel(x, rate, hz);
    if (a > best) best = a, bestHz = hz;
  }
  for (double hz = bestHz - 10; hz <= bestHz + 10; hz += 1) {
    const double a = goertzel(x, rate, hz);
    if (a > best) best = a, bestHz = hz;
  }
  // A peak below a thousandth of full scale counts as silence.
  return best < 1e-3 ? 0 : bestHz;
}

}  // namespace vxrtc
