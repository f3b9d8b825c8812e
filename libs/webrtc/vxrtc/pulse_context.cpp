/*
 * Connects to the PulseAudio sound server on a libpulse thread of its own and turns its callback
 * interface into device lists, default device queries and call audio streams. Other threads take
 * the main loop's lock through Lock; libpulse callbacks run on the loop thread with that lock
 * already held. Device requests first ask ready(), which may reconnect, and answer through a
 * callback, usually on the loop thread. A lost connection is retried by a timer, and the state
 * callback reports the devices as changed. Streams exchange 10 ms frames with their owner on the
 * loop thread.
 */
#include "vxrtc/pulse_context.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <type_traits>

namespace vxrtc::pulse {

namespace {
// Must stay below kRetryUs. While connectLocked() waits, the lock is free and another thread may
// call ready(); with 1500 ms against 2000 ms it gets false instead of replacing the context that
// is being waited on.
constexpr pa_usec_t kConnectTimeoutUs = 1500 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kStreamTimeoutUs = 3000 * PA_USEC_PER_MSEC;
// Used twice: as the delay of the background retry and as the least gap between an attempt and the
// next blocking one in ready().
constexpr int64_t kRetryUs = 2000 * PA_USEC_PER_MSEC;
// The sound server wakes the stream's thread once a fragment: each wake-up
// costs more than the audio it carries (most on virtual machines), so a
// fragment holds two of the engine's 10 ms frames.
constexpr int kFragmentMs = 20;

// A std::string must not be built from a null pointer, and libpulse leaves some texts unset.
// Devices pass their name as the fallback for a missing description.
std::string text(const char* s, const char* fallback = "") { return s ? s : fallback; }

// Waits, lock held, until pred() holds or the time runs out (answers pred()).
template <class Pred>
bool waitLocked(pa_threaded_mainloop* loop, pa_context* ctx, pa_usec_t timeoutUs, Pred pred) {
  // Lives on this stack frame, so the time event that points to it has to be freed before the
  // return.
  struct Timer {
    pa_threaded_mainloop* loop;
    bool expired = false;
  } timer{loop};
  // The loop's wait has no timeout of its own, so this event sets the flag and wakes it. The wait
  // releases the lock, which lets callbacks run meanwhile; calling it on the loop thread would
  // block the very thread that has to signal. One signal serves all waiters, so the loop below
  // tests pred() again after each wake-up.
  pa_time_event* te = pa_context_rttime_new(
      ctx, pa_rtclock_now() + timeoutUs,
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* ud) {
        auto* t = static_cast<Timer*>(ud);
        t->expired = true;
        pa_threaded_mainloop_signal(t->loop, 0);
      },
      &timer);
  while (!pred() && !timer.expired) pa_threaded_mainloop_wait(loop);
  if (te) pa_threaded_mainloop_get_api(loop)->time_free(te);
  return pred();
}

// Tracks one pa_operation: `finish(ok)` runs exactly once, also when the
// server goes away and the operation is cancelled without its callback.
struct Part {
  // Gets true when the request succeeded. It may free what the part's owner holds, so done()
  // touches nothing after calling it.
  std::function<void(bool)> finish;
  bool finished = false;
  void done(bool ok) {
    if (finished) return;
    // Set before the call: the operation's own end reports to the same part after the result
    // callback has, and must find it finished.
    finished = true;
    finish(ok);
  }
};

// Call with the lock held since the operation was made, or it could end before the state callback
// is in place. A null operation (the request could not be sent) fails the part at once, on the
// calling thread.
void watch(pa_operation* op, std::shared_ptr<Part> part) {
  if (!op) {
    part->done(false);
    return;
  }
  // The C callback can carry only a raw pointer, so a heap copy of the shared pointer keeps the
  // part alive until the operation is done or cancelled.
  auto* holder = new std::shared_ptr<Part>(std::move(part));
  pa_operation_set_state_callback(
      op,
      [](pa_operation* o, void* ud) {
        auto* h = static_cast<std::shared_ptr<Part>*>(ud);
        const auto st = pa_operation_get_state(o);
        if (st == PA_OPERATION_RUNNING) return;
        (*h)->done(st == PA_OPERATION_DONE);
        // Detached before the holder goes, so the operation is left with no pointer to freed
        // memory.
        pa_operation_set_state_callback(o, nullptr, nullptr);
        delete h;
      },
      holder);
  // Drops only our reference; the context keeps a running operation alive until it ends.
  pa_operation_unref(op);
}
}  // namespace

// Takes no lock on the loop thread, where callbacks already hold it and libpulse forbids locking.
// So the same methods can be used from inside a callback. A null loop also makes this do nothing.
Lock::Lock(pa_threaded_mainloop* loop) : _loop(loop && !pa_threaded_mainloop_in_thread(loop) ? loop : nullptr) {
  if (_loop) pa_threaded_mainloop_lock(_loop);
}
Lock::~Lock() {
  if (_loop) pa_threaded_mainloop_unlock(_loop);
}

// Returns an object even when the loop or the connection fails: without a loop ready() stays
// false, and without a server the retry timer keeps trying. Blocks the caller for up to 1.5 s
// while the first connection is made.
std::shared_ptr<Context> Context::create(const std::string& appName) {
  std::shared_ptr<Context> c(new Context());
  c->_appName = appName;
  c->_loop = pa_threaded_mainloop_new();
  if (!c->_loop) return c;
  pa_threaded_mainloop_set_name(c->_loop, "vx-pulse");
  if (pa_threaded_mainloop_start(c->_loop) < 0) {
    pa_threaded_mainloop_free(c->_loop);
    c->_loop = nullptr;
    return c;
  }
  Lock lock(c->_loop);
  c->connectLocked();
  return c;
}

Context::~Context() {
  if (!_loop) return;
  {
    // Held in a block of its own: stopping the loop joins its thread, which may need this lock to
    // finish. For the same reason the last reference must not be dropped on the loop thread.
    Lock lock(_loop);
    if (_retry) {
      pa_threaded_mainloop_get_api(_loop)->time_free(_retry);
      _retry = nullptr;
    }
    if (_ctx) {
      pa_context_set_state_callback(_ctx, nullptr, nullptr);
      pa_context_set_subscribe_callback(_ctx, nullptr, nullptr);
      pa_context_disconnect(_ctx);
      pa_context_unref(_ctx);
      _ctx = nullptr;
    }
  }
  pa_threaded_mainloop_stop(_loop);
  pa_threaded_mainloop_free(_loop);
}

// Starts a fresh attempt without waiting. True means only that connecting has begun;
// onContextState() learns the outcome. Lock held.
bool Context::openLocked() {
  // Noted before anything can fail, so that failed attempts also count for the pause in ready().
  _lastAttemptUs = static_cast<int64_t>(pa_rtclock_now());
  if (_ctx) {
    // Callbacks come off first, or our own disconnect would be reported as a lost server and
    // schedule a retry.
    pa_context_set_state_callback(_ctx, nullptr, nullptr);
    pa_context_set_subscribe_callback(_ctx, nullptr, nullptr);
    pa_context_disconnect(_ctx);
    pa_context_unref(_ctx);
    _ctx = nullptr;
  }
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, _appName.c_str());
  _ctx = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(_loop), _appName.c_str(), props);
  pa_proplist_free(props);
  if (!_ctx) return false;
  pa_context_set_state_callback(_ctx, &Context::onContextState, this);
  pa_context_set_subscribe_callback(_ctx, &Context::onSubscribe, this);
  // The flag keeps libpulse from starting a sound server when none is running.
  return pa_context_connect(_ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

// The blocking form of openLocked(), for callers outside the loop thread. An attempt that times
// out is not torn down: it may still become ready later, and _announceUp then makes that a device
// change.
bool Context::connectLocked() {
  if (!openLocked()) {
    _announceUp = true;
    scheduleRetryLocked();
    return false;
  }
  pa_context* ctx = _ctx;
  // The wait below gives up the lock while it holds on to this context; the flag stops onRetry()
  // from replacing it in that time.
  _blocking = true;
  waitLocked(_loop, ctx, kConnectTimeoutUs, [ctx] {
    const auto st = pa_context_get_state(ctx);
    return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
  });
  _blocking = false;
  const bool ok = pa_context_get_state(_ctx) == PA_CONTEXT_READY;
  if (!ok) {
    _announceUp = true;
    scheduleRetryLocked();
  }
  return ok;
}

void Context::scheduleRetryLocked() {
  // One timer at most. A failed attempt can ask twice, from the state callback and from
  // connectLocked(), and the second request changes nothing.
  if (_retry || !_loop) return;
  struct timeval tv;
  // The loop's time_new takes wall-clock time, unlike the pa_context_rttime_new calls elsewhere,
  // which take pa_rtclock_now().
  pa_gettimeofday(&tv);
  pa_timeval_add(&tv, kRetryUs);
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(_loop);
  _retry = api->time_new(api, &tv, &Context::onRetry, this);
}

// On the main-loop thread (its lock held): one attempt that does not wait;
// the state callback tells how it went.
void Context::onRetry(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self) {
  auto* me = static_cast<Context*>(self);
  api->time_free(e);
  // Cleared before anything below, since scheduleRetryLocked() does nothing while a timer is
  // noted.
  me->_retry = nullptr;
  if (me->_blocking) {
    me->scheduleRetryLocked();
    return;
  }
  if (me->_ctx && PA_CONTEXT_IS_GOOD(pa_context_get_state(me->_ctx))) return;  // up, or an attempt under way
  if (!me->openLocked()) me->scheduleRetryLocked();
}

// Answers whether the server can be used now, and may block for up to 1.5 s to find out. With the
// last attempt at 0 s, a call at 1 s gets false at once, while one at 2.5 s may connect again if
// the context is still not ready.
bool Context::ready() {
  if (!_loop) return false;
  Lock lock(_loop);
  if (_ctx && pa_context_get_state(_ctx) == PA_CONTEXT_READY) return true;
  if (static_cast<int64_t>(pa_rtclock_now()) - _lastAttemptUs < kRetryUs) return false;
  return connectLocked();
}

void Context::onContextState(pa_context* c, void* self) {
  auto* me = static_cast<Context*>(self);
  const auto st = pa_context_get_state(c);
  if (c != me->_ctx) return;  // a context given up on
  if (st == PA_CONTEXT_READY) {
    // A subscription belongs to one connection, so it is made anew each time a context becomes
    // ready.
    pa_operation* op = pa_context_subscribe(
        c, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE), nullptr,
        nullptr);
    if (op) pa_operation_unref(op);
    me->_up = true;
    // A server that started after us, or came back after a restart: its devices are new.
    if (me->_announceUp) me->notifyChange();
    me->_announceUp = false;
  } else if (!PA_CONTEXT_IS_GOOD(st)) {
    // Only if the server had been up: repeated failures while it is away give no further notices.
    if (me->_up) me->notifyChange();  // every device went with the server
    me->_up = false;
    me->_announceUp = true;
    me->scheduleRetryLocked();
  }
  // Wakes connectLocked(), which waits for this state, and other waiters, which test their own
  // condition again.
  pa_threaded_mainloop_signal(me->_loop, 0);
}

void Context::onSubscribe(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self) {
  const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  // Changes of state or volume come all the time while audio plays; only
  // devices that come or go are a device change.
  if ((facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE) &&
      (kind == PA_SUBSCRIPTION_EVENT_NEW || kind == PA_SUBSCRIPTION_EVENT_REMOVE)) {
    static_cast<Context*>(self)->notifyChange();
  }
}

// Guarded by a mutex of its own, so it needs neither the loop nor its lock. A notice already under
// way may still run the old callback once after this returns.
void Context::setChangeCallback(std::function<void()> cb) {
  std::lock_guard lock(_cbMutex);
  _change = std::move(cb);
}

void Context::notifyChange() {
  std::function<void()> cb;
  {
    std::lock_guard lock(_cbMutex);
    // Copied and called outside the mutex, so the callback may itself call setChangeCallback()
    // without deadlock.
    cb = _change;
  }
  if (cb) cb();
}

// Two queries run side by side and the last to end reports. The result has sources before sinks
// whichever answers first. No server gives an empty list; a query that failed gives no value, even
// if the other one succeeded.
void Context::listDevices(std::function<void(std::optional<std::vector<Device>>)> done) {
  if (!ready()) {
    done(std::vector<Device>{});
    return;
  }
  struct Job {
    std::vector<Device> sources, sinks;
    // Both parts count down even when a request could not be sent, so done runs once, after the
    // second.
    int pending = 2;
    bool failed = false;
    std::function<void(std::optional<std::vector<Device>>)> done;
  };
  auto job = std::make_shared<Job>();
  job->done = std::move(done);
  auto part = [job] {
    auto p = std::make_shared<Part>();
    p->finish = [job](bool ok) {
      job->failed = job->failed || !ok;
      if (--job->pending > 0) return;
      if (job->failed) return job->done(std::nullopt);
      auto all = job->sources;
      all.insert(all.end(), job->sinks.begin(), job->sinks.end());
      job->done(std::move(all));
    };
    return p;
  };
  Lock lock(_loop);
  struct Ctx {
    std::shared_ptr<Job> job;
    std::shared_ptr<Part> part;
  };
  auto* src = new Ctx{job, part()};
  auto* snk = new Ctx{job, part()};
  // Copied out now, because a request that fails to start deletes its Ctx before watch() needs the
  // part.
  auto srcPart = src->part, snkPart = snk->part;
  pa_operation* op1 = pa_context_get_source_info_list(
      _ctx,
      [](pa_context*, const pa_source_info* i, int eol, void* ud) {
        auto* c = static_cast<Ctx*>(ud);
        // libpulse calls once per device with eol 0, then a last time with eol above 0 at the end
        // or below 0 on error.
        if (eol == 0 && i) {
          // Monitor sources play back what a sink puts out; they are no microphones and are left
          // out.
          if (i->monitor_of_sink == PA_INVALID_INDEX)
            c->job->sources.push_back({text(i->name), text(i->description, i->name), true});
          return;
        }
        c->part->done(eol > 0);
        delete c;
      },
      src);
  if (!op1) delete src;
  watch(op1, srcPart);
  pa_operation* op2 = pa_context_get_sink_info_list(
      _ctx,
      [](pa_context*, const pa_sink_info* i, int eol, void* ud) {
        auto* c = static_cast<Ctx*>(ud);
        if (eol == 0 && i) {
          c->job->sinks.push_back({text(i->name), text(i->description, i->name), false});
          return;
        }
        c->part->done(eol > 0);
        delete c;
      },
      snk);
  if (!op2) delete snk;
  watch(op2, snkPart);
}

namespace {
// The info of the default sink or source: kept, then the job's part ends.
template <class Info, class Job>
void onDefaultInfo(pa_context*, const Info* i, int eol, void* ud) {
  auto* j = static_cast<Job*>(ud);
  if (eol == 0 && i) {
    j->found = Device{text(i->name), text(i->description, i->name), std::is_same_v<Info, pa_source_info>};
    return;
  }
  // Ends the job and frees it, so j must not be used after this call.
  j->part->done(eol > 0);
}
}  // namespace

// Asks for the server's default name, then for the device of that name. No server, no default or a
// failure in either step gives no value.
void Context::defaultDevice(bool input, std::function<void(std::optional<Device>)> done) {
  if (!ready()) {
    done(std::nullopt);
    return;
  }
  struct Job {
    bool input;
    std::function<void(std::optional<Device>)> done;
    std::optional<Device> found;
    std::shared_ptr<Part> part;
  };
  auto* job = new Job{input, std::move(done), std::nullopt, std::make_shared<Part>()};
  // The job lives until its last part ends: server info, then the device's info.
  auto finishAll = [job](bool ok) {
    job->done(ok ? job->found : std::nullopt);
    delete job;
  };
  job->part->finish = [job, finishAll](bool ok) {
    // A query can end well without having delivered a device; that counts as none.
    if (!ok || !job->found) return finishAll(false);
    finishAll(true);
  };
  Lock lock(_loop);
  auto serverPart = std::make_shared<Part>();
  // Matters only if the first query ends without its callback; success is left to the second
  // query.
  serverPart->finish = [job](bool ok) {
    if (!ok) job->part->done(false);
  };
  struct ServerCtx {
    Job* job;
    std::shared_ptr<Part> serverPart;
  };
  auto* sc = new ServerCtx{job, serverPart};
  pa_operation* op = pa_context_get_server_info(
      _ctx,
      [](pa_context* c, const pa_server_info* info, void* ud) {
        auto* sc = static_cast<ServerCtx*>(ud);
        Job* job = sc->job;
        // From here on the end of the first operation must not reach the job, which may already be
        // freed by then.
        sc->serverPart->finished = true;  // the device query below takes over
        delete sc;
        const char* name = info ? (job->input ? info->default_source_name : info->default_sink_name) : nullptr;
        if (!name) return job->part->done(false);
        pa_operation* o2 = job->input ? pa_context_get_source_info_by_name(c, name, &onDefaultInfo<pa_source_info, Job>, job)
                                      : pa_context_get_sink_info_by_name(c, name, &onDefaultInfo<pa_sink_info, Job>, job);
        watch(o2, job->part);
      },
      sc);
  if (!op) delete sc;
  watch(op, serverPart);
}

void Context::setDefaultSink(const std::string& name, std::function<void(bool)> done) {
  if (!ready()) {
    done(false);
    return;
  }
  Lock lock(_loop);
  auto part = std::make_shared<Part>();
  struct Job {
    std::function<void(bool)> done;
    bool success = false;
  };
  auto job = std::make_shared<Job>(Job{std::move(done)});
  // An operation that is done only means the server replied; success says whether it agreed. The
  // reply callback runs before the operation turns done, so the flag is set in time.
  part->finish = [job](bool ok) { job->done(ok && job->success); };
  auto* holder = new std::shared_ptr<Job>(job);
  pa_operation* op = pa_context_set_default_sink(
      _ctx, name.c_str(),
      [](pa_context*, int success, void* ud) {
        auto* h = static_cast<std::shared_ptr<Job>*>(ud);
        (*h)->success = success != 0;
        delete h;
      },
      holder);
  if (!op) delete holder;
  watch(op, part);
}

// Opens a recording stream and closes it as soon as it is ready, reading no samples. An empty
// source means the server's default; no result within 3 s counts as failure.
void Context::probeCapture(const std::string& source, std::function<void(bool)> done) {
  if (!ready()) {
    done(false);
    return;
  }
  Lock lock(_loop);
  struct Job {
    pa_stream* s = nullptr;
    pa_time_event* timer = nullptr;
    pa_mainloop_api* api = nullptr;
    bool finished = false;
    std::function<void(bool)> done;
    void finish(bool ok) {
      // The stream state, the timer and a failed connect can all end the probe; the first one
      // decides.
      if (finished) return;
      finished = true;
      if (timer) api->time_free(timer);
      timer = nullptr;
      // Detached before disconnecting, whose state change would otherwise call back into this job.
      pa_stream_set_state_callback(s, nullptr, nullptr);
      pa_stream_disconnect(s);
      done(ok);
      // Unreferenced on the next loop turn, outside the stream's own callback.
      pa_mainloop_api_once(
          api,
          [](pa_mainloop_api*, void* ud) {
            auto* j = static_cast<Job*>(ud);
            pa_stream_unref(j->s);
            delete j;
          },
          this);
    }
  };
  const pa_sample_spec spec{PA_SAMPLE_S16LE, 48000, 1};
  auto* job = new Job;
  job->api = pa_threaded_mainloop_get_api(_loop);
  job->done = std::move(done);
  job->s = pa_stream_new(_ctx, "Microphone test", &spec, nullptr);
  if (!job->s) {
    job->done(false);
    delete job;
    return;
  }
  pa_stream_set_state_callback(
      job->s,
      [](pa_stream* s, void* ud) {
        auto* j = static_cast<Job*>(ud);
        const auto st = pa_stream_get_state(s);
        if (st == PA_STREAM_READY) j->finish(true);
        else if (!PA_STREAM_IS_GOOD(st)) j->finish(false);
      },
      job);
  job->timer = pa_context_rttime_new(
      _ctx, pa_rtclock_now() + kStreamTimeoutUs,
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* ud) {
        auto* j = static_cast<Job*>(ud);
        j->timer = nullptr;  // freed by the loop after this call
        j->finish(false);
      },
      job);
  if (pa_stream_connect_record(job->s, source.empty() ? nullptr : source.c_str(), nullptr, PA_STREAM_NOFLAGS) < 0)
    job->finish(false);
}

// pull runs on the loop thread with its lock held, so it must be quick. It fills rate / 100
// interleaved frames a call: 480 at 48000 Hz.
std::unique_ptr<Stream> Context::openPlayback(const std::string& device, int rate, int channels,
                                              std::function<void(int16_t*, size_t)> pull) {
  return openStream(true, device, rate, channels, std::move(pull), nullptr);
}

// push gets 10 ms of interleaved samples and the capture delay in ms, on the loop thread. The
// samples are valid only during the call.
std::unique_ptr<Stream> Context::openRecord(const std::string& device, int rate, int channels,
                                            std::function<void(const int16_t*, size_t, int)> push) {
  return openStream(false, device, rate, channels, nullptr, std::move(push));
}

// Blocks until the stream runs, for up to 3 s per attempt, so a named device that fails can take 6
// s in all. Returns null without a server or when the default fails too.
std::unique_ptr<Stream> Context::openStream(bool playback, const std::string& device, int rate, int channels,
                                            std::function<void(int16_t*, size_t)> pull,
                                            std::function<void(const int16_t*, size_t, int)> push) {
  if (!ready()) return nullptr;
  // The stream shares ownership of the context, because its destructor still needs the loop and
  // its lock.
  std::unique_ptr<Stream> st(new Stream(shared_from_this(), playback));
  st->_rate = rate;
  st->_channels = channels;
  st->_pull = std::move(pull);
  st->_push = std::move(push);
  Lock lock(_loop);
  const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(rate), static_cast<uint8_t>(channels)};
  // In bytes, at two per sample: 48000 Hz mono gives 48 * 20 * 1 * 2 = 1920, so playback aims for
  // 7680 bytes, or 80 ms, ahead.
  const uint32_t fragment = static_cast<uint32_t>(rate / 1000 * kFragmentMs * channels * 2);
  constexpr auto kDefault = static_cast<uint32_t>(-1);
  // Playback keeps four fragments ahead (fewer made a null sink run in
  // 10 ms blocks again) and is asked for one at a time;
  // capture hands over one fragment at a time.
  const pa_buffer_attr attr = playback ? pa_buffer_attr{kDefault, fragment * 4, kDefault, fragment, kDefault}
                                       : pa_buffer_attr{kDefault, kDefault, kDefault, kDefault, fragment};
  // No automatic timing updates: libpulse asks the server for the timing
  // after every write (a round trip each 10 to 20 ms); the owner asks for
  // it once in a while (updateTiming) and the latency is interpolated between.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING);
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A device that is gone falls back to the server's default.
    if (attempt == 1 && device.empty()) break;
    const char* dev = attempt == 0 && !device.empty() ? device.c_str() : nullptr;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "phone");
    pa_stream* s = pa_stream_new_with_proplist(_ctx, "Call", &spec, nullptr, props);
    pa_proplist_free(props);
    if (!s) return nullptr;
    st->_s = s;
    pa_stream_set_state_callback(s, &Stream::onState, st.get());
    if (playback)
      pa_stream_set_write_callback(s, &Stream::onWrite, st.get());
    else
      pa_stream_set_read_callback(s, &Stream::onRead, st.get());
    const int rc = playback ? pa_stream_connect_playback(s, dev, &attr, flags, nullptr, nullptr)
                            : pa_stream_connect_record(s, dev, &attr, flags);
    if (rc == 0 && waitLocked(_loop, _ctx, kStreamTimeoutUs, [s] {
          const auto state = pa_stream_get_state(s);
          return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        }) && pa_stream_get_state(s) == PA_STREAM_READY) {
      // Asks for a first timing at once; until one has arrived there is no latency to read and
      // latencyMs() answers 0.
      if (pa_operation* op = pa_stream_update_timing_info(s, nullptr, nullptr)) pa_operation_unref(op);
      return st;
    }
    // The callbacks point to st, so they come off before this attempt's stream is given up and the
    // next one takes its place.
    pa_stream_set_state_callback(s, nullptr, nullptr);
    pa_stream_set_write_callback(s, nullptr, nullptr);
    pa_stream_set_read_callback(s, nullptr, nullptr);
    pa_stream_disconnect(s);
    pa_stream_unref(s);
    st->_s = nullptr;
  }
  return nullptr;
}

Stream::~Stream() {
  if (!_s) return;
  // With the lock held no callback is running, and once they are cleared none can start on the
  // freed object.
  Lock lock(_ctx->_loop);
  pa_stream_set_state_callback(_s, nullptr, nullptr);
  pa_stream_set_write_callback(_s, nullptr, nullptr);
  pa_stream_set_read_callback(_s, nullptr, nullptr);
  pa_stream_disconnect(_s);
  pa_stream_unref(_s);
  _s = nullptr;
}

// Moves the running stream on the server without reopening it. Nothing is sent while the context
// is not ready, and the outcome of a move is not reported.
void Stream::moveTo(const std::string& device) {
  if (!_s) return;
  Lock lock(_ctx->_loop);
  if (!_ctx->_ctx || pa_context_get_state(_ctx->_ctx) != PA_CONTEXT_READY) return;
  const uint32_t index = pa_stream_get_index(_s);
  pa_operation* op = _playback
                         ? pa_context_move_sink_input_by_name(_ctx->_ctx, index, device.c_str(), nullptr, nullptr)
                         : pa_context_move_source_output_by_name(_ctx->_ctx, index, device.c_str(), nullptr, nullptr);
  if (op) pa_operation_unref(op);
}

// Interpolated from the last timing that updateTiming() fetched. Unknown or negative latency reads
// as 0.
int Stream::latencyMs() const {
  if (!_s) return 0;
  Lock lock(_ctx->_loop);
  pa_usec_t usec = 0;
  int negative = 0;
  if (pa_stream_get_latency(_s, &usec, &negative) < 0 || negative) return 0;
  return static_cast<int>(usec / 1000);
}

// Does not wait: the answer is stored in the stream and used by later latency reads.
void Stream::updateTiming() {
  if (!_s) return;
  Lock lock(_ctx->_loop);
  if (pa_stream_get_state(_s) != PA_STREAM_READY) return;
  if (pa_operation* op = pa_stream_update_timing_info(_s, nullptr, nullptr)) pa_operation_unref(op);
}

// A stream that is still being set up does not count as failed; one that was ended or lost does.
bool Stream::failed() const {
  if (!_s) return true;
  Lock lock(_ctx->_loop);
  return !PA_STREAM_IS_GOOD(pa_stream_get_state(_s));
}

void Stream::onState(pa_stream*, void* self) {
  auto* me = static_cast<Stream*>(self);
  // Wakes openStream(), which waits for the stream to become ready or fail.
  pa_threaded_mainloop_signal(me->_ctx->_loop, 0);
}

void Stream::onWrite(pa_stream* s, size_t nbytes, void* self) {
  auto* me = static_cast<Stream*>(self);
  const size_t frames = static_cast<size_t>(me->_rate / 100);
  // For 48000 Hz mono this is 480 * 1 * 2 = 960 bytes. A request for 1920 gives two chunks, and
  // one for 2000 is rounded up to three, 2880 bytes.
  const size_t chunkBytes = frames * me->_channels * sizeof(int16_t);
  // Whole 10 ms frames (the server takes a little more than it asked for),
  // handed over in one write: each write is a message to the server.
  const size_t chunks = std::max<size_t>(1, (nbytes + chunkBytes - 1) / chunkBytes);
  me->_chunk.resize(chunks * frames * me->_channels);
  for (size_t i = 0; i < chunks; ++i) me->_pull(me->_chunk.data() + i * frames * me->_channels, frames);
  // Without a free callback libpulse copies the data, so _chunk can be reused on the next call.
  pa_stream_write(s, me->_chunk.data(), chunks * chunkBytes, nullptr, 0, PA_SEEK_RELATIVE);
}

void Stream::onRead(pa_stream* s, size_t, void* self) {
  auto* me = static_cast<Stream*>(self);
  while (pa_stream_readable_size(s) > 0) {
    const void* data = nullptr;
    size_t n = 0;
    if (pa_stream_peek(s, &data, &n) < 0 || n == 0) break;
    // A hole in the recording has a length but no data. It adds no samples, yet still has to be
    // dropped to move on.
    if (data) {
      const auto* samples = static_cast<const int16_t*>(data);
      me->_pending.insert(me->_pending.end(), samples, samples + n / sizeof(int16_t));
    }
    pa_stream_drop(s);
  }
  const size_t frames = static_cast<size_t>(me->_rate / 100);
  const size_t samples = frames * me->_channels;
  // Less than 10 ms stays in _pending and is completed by the next fragment.
  if (me->_pending.size() < samples) return;
  pa_usec_t usec = 0;
  int negative = 0;
  // Read once, so all frames handed over in this call carry the same delay.
  const int delayMs = pa_stream_get_latency(s, &usec, &negative) == 0 && !negative ? static_cast<int>(usec / 1000) : 0;
  size_t offset = 0;
  for (; offset + samples <= me->_pending.size(); offset += samples) me->_push(me->_pending.data() + offset, frames, delayMs);
  // Removes what was pushed in one go and keeps the rest: of 1000 samples at 48000 Hz mono, 960 go
  // out as two frames and 40 stay.
  me->_pending.erase(me->_pending.begin(), me->_pending.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace vxrtc::pulse
