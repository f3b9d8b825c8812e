#pragma once
// Two media engines in one process, each with a test device (its own tone
// in, a meter out), and one call between them negotiated directly.
#include <QString>

#include <memory>

#include "test_support.h"
#include "vxrtc/engine.h"
#include "vxrtc/test_audio.h"

struct CallPair {
  explicit CallPair(double toneA = 440, double toneB = 660, bool processing = true) {
    audioA = std::make_shared<vxrtc::TestAudio>(toneA);
    audioB = std::make_shared<vxrtc::TestAudio>(toneB);
    engineA = std::make_unique<vxrtc::Engine>(options(audioA, processing));
    engineB = std::make_unique<vxrtc::Engine>(options(audioB, processing));
    a = engineA->createCallSession({});
    b = engineB->createCallSession({});
  }

  static vxrtc::EngineOptions options(std::shared_ptr<vxrtc::TestAudio> audio, bool processing) {
    vxrtc::EngineOptions o;
    o.testAudio = std::move(audio);
    o.allowLoopback = true;
    o.audioProcessing = processing;
    return o;
  }

  // One offer/answer round from `from` to `to`.
  static void negotiate(vxrtc::Session& from, vxrtc::Session& to) {
    const QString offer = testing_support::run(from.createOffer());
    const QString answer = testing_support::run(to.createAnswer(offer));
    testing_support::run(from.setRemoteAnswer(answer));
  }

  // Negotiates and waits until both sides are connected.
  static bool connect(vxrtc::Session& from, vxrtc::Session& to) {
    negotiate(from, to);
    return testing_support::waitUntil([&] { return from.isConnected() && to.isConnected(); }, 10000);
  }
  bool connect() { return connect(*a, *b); }

  vxrtc::CallStats stats(vxrtc::Session& s) { return testing_support::run(s.stats()); }

  std::shared_ptr<vxrtc::TestAudio> audioA, audioB;
  std::unique_ptr<vxrtc::Engine> engineA, engineB;
  std::unique_ptr<vxrtc::Session> a, b;
};

// Waits until the meter hears `hz` as its strongest tone.
inline bool hears(const vxrtc::TestAudio& audio, double hz, int timeoutMs = 8000) {
  return testing_support::waitUntil([&] { return std::abs(audio.meter.dominantFrequency(200) - hz) <= 15; }, timeoutMs);
}
inline bool silent(const vxrtc::TestAudio& audio, int timeoutMs = 8000) {
  return testing_support::waitUntil([&] { return audio.meter.rms(300) < 0.003; }, timeoutMs);
}
