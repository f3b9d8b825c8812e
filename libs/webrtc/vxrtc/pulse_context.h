#pragma once
// The sound server through libpulse's threaded main loop (PulseAudio, or
// PipeWire's Pulse server). Every callback given here runs on the main-loop
// thread; callers marshal to their own thread. Internal to the engine.
#include <pulse/def.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_mainloop_api;
struct pa_time_event;
struct timeval;

namespace vxrtc::pulse {

struct Device {
  std::string name;         // the server's stable name: our device id
  std::string description;  // what the user sees
  bool input = false;
};

class Context;

// A playback or record stream; closing (destroying) it guarantees that its
// callback does not run any more. Never destroy it on the main-loop thread.
class Stream {
 public:
  ~Stream();
  // Moves the live stream to another device without stopping it.
  void moveTo(const std::string& device);
  // The buffered latency in ms (for the echo canceller), 0 when unknown;
  // interpolated from the last timing the server gave.
  int latencyMs() const;
  // Asks the server for the stream's timing (answered on the main-loop thread).
  void updateTiming();
  bool failed() const;

 private:
  friend class Context;
  Stream(std::shared_ptr<Context> ctx, bool playback) : _ctx(std::move(ctx)), _playback(playback) {}
  static void onWrite(pa_stream* s, size_t nbytes, void* self);
  static void onRead(pa_stream* s, size_t nbytes, void* self);
  static void onState(pa_stream* s, void* self);
  std::shared_ptr<Context> _ctx;
  bool _playback;
  pa_stream* _s = nullptr;
  int _rate = 48000;
  int _channels = 1;
  std::function<void(int16_t*, size_t)> _pull;
  std::function<void(const int16_t*, size_t, int)> _push;
  std::vector<int16_t> _pending;  // recorded samples short of a 10 ms frame
  std::vector<int16_t> _chunk;
};

class Context : public std::enable_shared_from_this<Context> {
 public:
  // Starts the main loop and connects (bounded wait); never spawns a server.
  static std::shared_ptr<Context> create(const std::string& appName);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Connected now; when not, retries at most every 2 s. While the server is
  // not there, the context also tries again by itself every 2 s, so that a
  // server that starts (or restarts) later is a device change.
  bool ready();

  // Sources (monitors of sinks left out) then sinks; nothing when the
  // server is not there, no value when a query failed.
  void listDevices(std::function<void(std::optional<std::vector<Device>>)> done);
  void defaultDevice(bool input, std::function<void(std::optional<Device>)> done);
  void setDefaultSink(const std::string& name, std::function<void(bool)> done);
  // Opens a record stream on the device (empty: default), waits until it
  // runs or fails, closes it, and answers whether it ran.
  void probeCapture(const std::string& source, std::function<void(bool)> done);
  // A device came or went (sinks and sources), or the server went away.
  void setChangeCallback(std::function<void()> cb);

  // 16-bit streams of 10 ms frames. pull fills `frames` frames of playback;
  // push receives `frames` recorded frames and the capture delay in ms.
  // Empty device: the server's default. Null when the server is not there.
  std::unique_ptr<Stream> openPlayback(const std::string& device, int rate, int channels,
                                       std::function<void(int16_t*, size_t)> pull);
  std::unique_ptr<Stream> openRecord(const std::string& device, int rate, int channels,
                                     std::function<void(const int16_t*, size_t, int)> push);

 private:
  friend class Stream;
  Context() = default;
  std::unique_ptr<Stream> openStream(bool playback, const std::string& device, int rate, int channels,
                                     std::function<void(int16_t*, size_t)> pull,
                                     std::function<void(const int16_t*, size_t, int)> push);
  bool connectLocked();
  bool openLocked();
  void scheduleRetryLocked();
  void notifyChange();
  static void onRetry(pa_mainloop_api* api, pa_time_event* e, const struct timeval* tv, void* self);
  static void onContextState(pa_context* c, void* self);
  static void onSubscribe(pa_context* c, pa_subscription_event_type_t type, uint32_t idx, void* self);

  std::string _appName;
  pa_threaded_mainloop* _loop = nullptr;
  pa_context* _ctx = nullptr;
  int64_t _lastAttemptUs = 0;
  pa_time_event* _retry = nullptr;
  bool _blocking = false;    // a caller waits in connectLocked: no attempt of the loop's own meanwhile
  bool _up = false;          // the context is ready
  bool _announceUp = false;  // the server was not there since the start, or went away: its coming is a change
  std::mutex _cbMutex;
  std::function<void()> _change;
};

// Holds the main-loop lock for a scope (not on the main-loop thread).
class Lock {
 public:
  explicit Lock(pa_threaded_mainloop* loop);
  ~Lock();

 private:
  pa_threaded_mainloop* _loop;
};

}  // namespace vxrtc::pulse
