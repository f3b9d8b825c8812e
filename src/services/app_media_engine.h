#pragma once
// The one media engine of the run: call audio, device lists, the default
// devices and change notices. Calls and the device repository share it.
#include "vxrtc/engine.h"

class AppMediaEngine {
 public:
  // Made on first use (on the UI thread), owned by the application object.
  static vxrtc::Engine& engine();
  static bool exists();
  // Options for the engine made next (tests: a test device, loopback ICE).
  // Without them the sound server's devices and the default gathering cap serve.
  static void setOptions(vxrtc::EngineOptions options);
  // Drops the engine so that the next use makes a new one (tests only).
  static void reset();
};
