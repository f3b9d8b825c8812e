// WebRTC's headers come before any Qt header: its sigslot has a member named
// `emit`, which Qt's macro of that name would erase.
#include "api/audio_codecs/audio_decoder_factory_template.h"
#include "api/audio_codecs/audio_encoder_factory_template.h"
#include "api/audio_codecs/g711/audio_decoder_g711.h"
#include "api/audio_codecs/g711/audio_encoder_g711.h"
#include "api/audio_codecs/opus/audio_decoder_opus.h"
#include "api/audio_codecs/opus/audio_encoder_opus.h"
#include "api/create_peerconnection_factory.h"
#include "api/jsep.h"
#include "pc/session_description.h"
#include "api/peer_connection_interface.h"
#include "api/stats/rtc_stats_collector_callback.h"
#include "api/stats/rtc_stats_report.h"
#include "api/stats/rtcstats_objects.h"
#include "modules/audio_processing/include/audio_processing.h"
#include "rtc_base/logging.h"
#include "rtc_base/ssl_adapter.h"
#include "rtc_base/thread.h"

#include "vxrtc/call_audio_device.h"
#include "vxrtc/engine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <mutex>
#include <stdexcept>

#include "base/async.h"
#include "base/log.h"

namespace vxrtc {

namespace {
const QString kEngineTag = QStringLiteral("MediaEngine");
// Host candidates come in one burst: once the first is there, the others
// are waited for this long.
constexpr int kMoreHostCandidatesMs = 250;

// Opus as the library makes it, with the encoder's complexity lowered from
// the library's 9 to 5 above the low-rate threshold: it took a third of the
// encoder's CPU for no difference speech at the call's bit rate can show
// (below the threshold the library's own low-rate complexity stays).
constexpr int kOpusComplexity = 5;
struct CallOpusEncoder : webrtc::AudioEncoderOpus {
  static std::unique_ptr<webrtc::AudioEncoder> MakeAudioEncoder(const webrtc::AudioEncoderOpusConfig& config,
                                                                int payload_type,
                                                                absl::optional<webrtc::AudioCodecPairId> codec_pair_id = absl::nullopt,
                                                                const webrtc::FieldTrialsView* field_trials = nullptr) {
    webrtc::AudioEncoderOpusConfig c = config;
    c.complexity = kOpusComplexity;
    return webrtc::AudioEncoderOpus::MakeAudioEncoder(c, payload_type, codec_pair_id, field_trials);
  }
};

// Hands a value computed on another thread to the UI thread's promise.
template <class T>
void resolveOnUi(vx::Promise<T> promise, T value) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app, [promise, value = std::move(value)]() mutable { promise.resolve(std::move(value)); }, Qt::QueuedConnection);
}

// Posts from WebRTC's or the sound server's threads to one UI-thread object,
// and drops the posts once that object has detached (before it dies).
class Relay {
 public:
  explicit Relay(QObject* target) : _target(target) {}
  void post(std::function<void(QObject*)> f) {
    std::lock_guard lock(_m);
    if (!_target) return;
    QObject* t = _target;
    QMetaObject::invokeMethod(t, [t, f = std::move(f)] { f(t); }, Qt::QueuedConnection);
  }
  void detach() {
    std::lock_guard lock(_m);
    _target = nullptr;
  }

 private:
  std::mutex _m;
  QObject* _target;
};

class DescriptionObserver : public webrtc::SetLocalDescriptionObserverInterface,
                            public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  explicit DescriptionObserver(vx::Promise<QString> done) : _done(std::move(done)) {}
  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { finish(error); }
  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { finish(error); }

 private:
  void finish(const webrtc::RTCError& error) {
    resolveOnUi(_done, error.ok() ? QString() : QString::fromStdString(error.message()).prepend(u' '));
  }
  vx::Promise<QString> _done;  // empty text: success
};

class StatsObserver : public webrtc::RTCStatsCollectorCallback {
 public:
  explicit StatsObserver(vx::Promise<CallStats> done) : _done(std::move(done)) {}
  void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override {
    CallStats out;
    for (const auto& s : *report) {
      if (s.type() == webrtc::RTCInboundRTPStreamStats::kType) {
        const auto& in = s.cast_to<webrtc::RTCInboundRTPStreamStats>();
        if (in.kind.is_defined() && *in.kind != "audio") continue;
        if (in.packets_received.is_defined()) out.packetsReceived += *in.packets_received;
        if (in.bytes_received.is_defined()) out.bytesReceived += *in.bytes_received;
        if (in.audio_level.is_defined()) out.audioLevel = *in.audio_level;
        if (in.total_audio_energy.is_defined()) out.totalAudioEnergy = *in.total_audio_energy;
        if (in.codec_id.is_defined()) {
          if (const auto* c = report->Get(*in.codec_id)) {
            const auto& codec = c->cast_to<webrtc::RTCCodecStats>();
            if (codec.mime_type.is_defined()) out.receiveCodec = QString::fromStdString(*codec.mime_type);
          }
        }
      } else if (s.type() == webrtc::RTCOutboundRTPStreamStats::kType) {
        const auto& o = s.cast_to<webrtc::RTCOutboundRTPStreamStats>();
        if (o.packets_sent.is_defined()) out.packetsSent += *o.packets_sent;
      } else if (s.type() == webrtc::RTCTransportStats::kType) {
        const auto& t = s.cast_to<webrtc::RTCTransportStats>();
        if (t.dtls_state.is_defined()) out.dtlsState = QString::fromStdString(*t.dtls_state);
        if (t.srtp_cipher.is_defined()) out.srtpCipher = QString::fromStdString(*t.srtp_cipher);
      }
    }
    resolveOnUi(_done, std::move(out));
  }

 private:
  vx::Promise<CallStats> _done;
};

webrtc::RtpTransceiverDirection toWebrtc(sip::MediaDirection d) {
  switch (d) {
    case sip::MediaDirection::SendOnly: return webrtc::RtpTransceiverDirection::kSendOnly;
    case sip::MediaDirection::RecvOnly: return webrtc::RtpTransceiverDirection::kRecvOnly;
    case sip::MediaDirection::Inactive: return webrtc::RtpTransceiverDirection::kInactive;
    case sip::MediaDirection::SendRecv: break;
  }
  return webrtc::RtpTransceiverDirection::kSendRecv;
}

// "stun:host" or "stun:host:port"; anything else would make the whole peer
// connection fail to be created, so it is left out with a warning.
QStringList usableIceServers(const QStringList& entries) {
  static const QRegularExpression re(QStringLiteral("^stuns?:[^\\s:/?#@]+(:[0-9]{1,5})?$"));
  QStringList out;
  for (const auto& e : entries) {
    if (re.match(e).hasMatch())
      out << e;
    else
      vx::logd::w(kEngineTag, QStringLiteral("ignored ICE server entry: ") + e);
  }
  return out;
}
}  // namespace

struct EngineCore {
  EngineOptions options;
  std::shared_ptr<pulse::Context> pulse;
  // The library's network, worker and signaling thread in one: an audio
  // call is little work, and each hop between them was a wake-up.
  std::unique_ptr<rtc::Thread> thread;
  rtc::scoped_refptr<CallAudioDevice> adm;
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;
  rtc::scoped_refptr<webrtc::AudioSourceInterface> source;
  // What the last full gathering with these ICE servers found: whether any
  // of them answered (a server-reflexive candidate), unknown before the first.
  QStringList learnedServers;
  std::optional<bool> serversAnswer;

  ~EngineCore() {
    source = nullptr;
    factory = nullptr;  // the voice engine lets go of the device module on the worker thread
    adm = nullptr;
    if (thread) thread->Stop();
    pulse.reset();
  }
};

// The per-call state shared by the session and WebRTC's callbacks. The
// observer methods run on the signaling thread and only post through the
// relay; everything else runs on the UI thread.
class SessionCore : public webrtc::PeerConnectionObserver {
 public:
  std::shared_ptr<EngineCore> engine;
  std::shared_ptr<Relay> relay;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc;
  rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver;
  rtc::scoped_refptr<webrtc::AudioTrackInterface> localTrack;
  QString createError;
  sip::MediaDirection direction = sip::MediaDirection::SendRecv;
  bool localEnabled = true;
  bool remoteEnabled = true;
  bool closed = false;
  bool connected = false;
  QStringList servers;         // the session's ICE servers
  bool fullGathering = false;  // a session gathered ahead waits the whole cap: it learns for the others
  std::vector<vx::Promise<bool>> gatherWaiters;
  std::vector<vx::Promise<QString>> pendingOps;

  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface*) override {
    relay->post([](QObject* t) { static_cast<Session*>(t)->_core->wakeCandidateWaiters(); });
  }
  std::vector<vx::Promise<bool>> candidateWaiters;
  void wakeCandidateWaiters() {
    auto waiters = std::move(candidateWaiters);
    candidateWaiters.clear();
    for (auto& w : waiters) w.resolve(true);
  }
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState state) override {
    if (state != webrtc::PeerConnectionInterface::kIceGatheringComplete) return;
    relay->post([](QObject* t) { static_cast<Session*>(t)->_core->wakeGatherers(); });
  }
  void OnConnectionChange(webrtc::PeerConnectionInterface::PeerConnectionState state) override {
    using S = webrtc::PeerConnectionInterface::PeerConnectionState;
    if (state == S::kConnected) {
      relay->post([](QObject* t) {
        auto* s = static_cast<Session*>(t);
        if (s->_core->closed || s->_core->connected) return;
        s->_core->connected = true;
        emit s->connected();
      });
    } else if (state == S::kFailed) {
      relay->post([](QObject* t) {
        auto* s = static_cast<Session*>(t);
        if (s->_core->closed) return;
        s->_core->connected = false;
        emit s->failed(QStringLiteral("ICE or DTLS failed"));
      });
    } else if (state == S::kDisconnected) {
      relay->post([](QObject* t) { static_cast<Session*>(t)->_core->connected = false; });
    }
  }

  void wakeGatherers() {
    auto waiters = std::move(gatherWaiters);
    gatherWaiters.clear();
    for (auto& w : waiters) w.resolve(true);
  }

  void ensureUsable(const char* what) const {
    if (closed) throw std::runtime_error(std::string(what) + ": the session is closed");
    if (!pc) throw std::runtime_error(std::string(what) + ": no peer connection: " + createError.toStdString());
  }

  static void ensureAlive(const std::shared_ptr<bool>& alive, const std::shared_ptr<SessionCore>& core, const char* what) {
    if (!*alive || core->closed) throw std::runtime_error(std::string(what) + ": the session was closed");
  }

  vx::Promise<QString> trackOp() {
    vx::Promise<QString> p;
    pendingOps.push_back(p);
    return p;
  }

  void applyLocalEnabled() {
    const bool held = direction == sip::MediaDirection::SendOnly || direction == sip::MediaDirection::Inactive;
    if (localTrack) localTrack->set_enabled(localEnabled && !held);
  }

  void applyRemoteEnabled() {
    if (!transceiver) return;
    auto track = transceiver->receiver()->track();
    if (track) track->set_enabled(remoteEnabled);
  }

  // Waits for ICE gathering, at most the engine's cap. When the last full
  // gathering with these servers learned that none of them answers (a
  // machine that cannot reach its STUN servers), only the host candidates
  // are waited for: an answer or offer does not stand still for the cap.
  static QCoro::Task<> awaitGathering(std::shared_ptr<SessionCore> core) {
    EngineCore& e = *core->engine;
    const int cap = e.options.iceGatheringTimeoutMs;
    const bool unanswered = !core->fullGathering && !core->servers.isEmpty() && e.learnedServers == core->servers &&
                            e.serversAnswer == false;
    vx::Promise<bool> p;
    core->gatherWaiters.push_back(p);
    // The first candidate ends the wait too when the servers are known not to answer.
    if (unanswered) core->candidateWaiters.push_back(p);
    // Registered first, then read: a completion in between is not lost.
    if (core->pc->ice_gathering_state() == webrtc::PeerConnectionInterface::kIceGatheringComplete) p.resolve(true);
    if (unanswered && core->localSdp().contains(QLatin1String(" typ host"))) p.resolve(true);
    QTimer::singleShot(cap, QCoreApplication::instance(), [p]() mutable { p.resolve(false); });
    bool complete = co_await p;
    if (core->closed || !core->pc) co_return;
    if (unanswered && core->pc->ice_gathering_state() != webrtc::PeerConnectionInterface::kIceGatheringComplete) {
      vx::Promise<bool> rest;  // the rest of the burst, or the end of gathering
      core->gatherWaiters.push_back(rest);
      QTimer::singleShot(kMoreHostCandidatesMs, QCoreApplication::instance(), [rest]() mutable { rest.resolve(false); });
      co_await rest;
      if (core->closed || !core->pc) co_return;
      complete = core->pc->ice_gathering_state() == webrtc::PeerConnectionInterface::kIceGatheringComplete;
    }
    const int wait = unanswered ? 0 : cap;
    const bool reflexive = core->localSdp().contains(QLatin1String(" typ srflx"));
    if (reflexive || complete || wait == cap) {  // a short wait learns nothing new but an answer
      e.learnedServers = core->servers;
      e.serversAnswer = reflexive;
    }
    if (!complete && !unanswered) vx::logd::w(kEngineTag, QStringLiteral("ICE gathering not complete in time; sending the candidates found"));
  }

  QString localSdp() const {
    std::string out;
    if (const auto* d = pc->local_description()) d->ToString(&out);
    return QString::fromStdString(out);
  }
};

Session::Session(std::shared_ptr<EngineCore> engine, const sip::MediaOptions& options)
    : _core(std::make_shared<SessionCore>()) {
  _core->engine = std::move(engine);
  _core->relay = std::make_shared<Relay>(this);
  _core->servers = options.iceServers;
  auto& e = *_core->engine;
  if (!e.factory) {
    _core->createError = QStringLiteral("the media engine did not start");
    return;
  }

  webrtc::PeerConnectionInterface::RTCConfiguration config;
  config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
  config.continual_gathering_policy = webrtc::PeerConnectionInterface::GATHER_ONCE;
  config.tcp_candidate_policy = webrtc::PeerConnectionInterface::kTcpCandidatePolicyDisabled;
  config.rtcp_mux_policy = webrtc::PeerConnectionInterface::kRtcpMuxPolicyRequire;
  for (const auto& url : usableIceServers(options.iceServers)) {
    webrtc::PeerConnectionInterface::IceServer server;
    server.urls.push_back(url.toStdString());
    config.servers.push_back(server);
  }
  webrtc::PeerConnectionDependencies deps(_core.get());
  auto pc = e.factory->CreatePeerConnectionOrError(config, std::move(deps));
  if (!pc.ok()) {
    _core->createError = QString::fromStdString(pc.error().message());
    vx::logd::e(kEngineTag, QStringLiteral("createSession"), _core->createError);
    return;
  }
  _core->pc = pc.MoveValue();
  _core->localTrack = e.factory->CreateAudioTrack("audio", e.source.get());
  auto sender = _core->pc->AddTrack(_core->localTrack, {"voxline"});
  if (!sender.ok()) {
    _core->createError = QString::fromStdString(sender.error().message());
    vx::logd::e(kEngineTag, QStringLiteral("createSession: audio track"), _core->createError);
    _core->pc->Close();
    _core->pc = nullptr;
    return;
  }
  for (const auto& t : _core->pc->GetTransceivers()) {
    if (t->sender() == sender.value()) _core->transceiver = t;
  }
}

Session::~Session() {
  *_core->alive = false;
  _core->relay->detach();
  close();
}

QCoro::Task<QString> Session::createOffer() {
  auto core = _core;
  auto alive = core->alive;
  core->ensureUsable("createOffer");
  if (!_preparedOffer.isEmpty() && core->direction == sip::MediaDirection::SendRecv) {
    QString offer = std::exchange(_preparedOffer, QString());
    co_return offer;
  }
  if (core->transceiver) core->transceiver->SetDirectionWithError(toWebrtc(core->direction));
  auto done = core->trackOp();
  core->pc->SetLocalDescription(rtc::make_ref_counted<DescriptionObserver>(done));
  const QString error = co_await done;
  SessionCore::ensureAlive(alive, core, "createOffer");
  if (!error.isEmpty()) throw std::runtime_error("createOffer:" + error.toStdString());
  co_await SessionCore::awaitGathering(core);
  SessionCore::ensureAlive(alive, core, "createOffer");
  co_return core->localSdp();
}

namespace {
// Parses and applies a remote offer or answer; throws with a clear text.
QCoro::Task<> applyRemote(std::shared_ptr<SessionCore> core, webrtc::SdpType type, const QString& sdp, const char* what) {
  auto alive = core->alive;
  webrtc::SdpParseError parseError;
  auto desc = webrtc::CreateSessionDescription(type, sdp.toStdString(), &parseError);
  const std::string kind = type == webrtc::SdpType::kOffer ? "offer" : "answer";
  if (!desc)
    throw std::runtime_error(std::string(what) + ": the remote " + kind + " is not valid SDP: " + parseError.description +
                             (parseError.line.empty() ? "" : " (" + parseError.line + ")"));
  if (type == webrtc::SdpType::kOffer) {
    bool audio = false;
    for (const auto& content : desc->description()->contents())
      audio = audio || (content.media_description() && content.media_description()->type() == cricket::MEDIA_TYPE_AUDIO);
    if (!audio) throw std::runtime_error(std::string(what) + ": the remote offer has no audio");
  }
  auto applied = core->trackOp();
  core->pc->SetRemoteDescription(std::move(desc), rtc::make_ref_counted<DescriptionObserver>(applied));
  const QString error = co_await applied;
  SessionCore::ensureAlive(alive, core, what);
  if (!error.isEmpty()) throw std::runtime_error(std::string(what) + ": remote " + kind + " refused:" + error.toStdString());
  core->applyRemoteEnabled();
}
}  // namespace

QCoro::Task<QString> Session::createAnswer(const QString& remoteOffer) {
  auto core = _core;
  auto alive = core->alive;
  core->ensureUsable("createAnswer");
  if (!std::exchange(_preparedOffer, QString()).isEmpty()) {
    // A session gathered ahead for an offer: its own offer goes back first.
    auto rolledBack = core->trackOp();
    core->pc->SetLocalDescription(webrtc::CreateSessionDescription(webrtc::SdpType::kRollback, ""),
                                  rtc::make_ref_counted<DescriptionObserver>(rolledBack));
    const QString rollbackError = co_await rolledBack;
    SessionCore::ensureAlive(alive, core, "createAnswer");
    if (!rollbackError.isEmpty()) throw std::runtime_error("createAnswer: rollback:" + rollbackError.toStdString());
  }
  co_await applyRemote(core, webrtc::SdpType::kOffer, remoteOffer, "createAnswer");
  if (core->transceiver) core->transceiver->SetDirectionWithError(toWebrtc(core->direction));
  auto done = core->trackOp();
  core->pc->SetLocalDescription(rtc::make_ref_counted<DescriptionObserver>(done));
  const QString error = co_await done;
  SessionCore::ensureAlive(alive, core, "createAnswer");
  if (!error.isEmpty()) throw std::runtime_error("createAnswer:" + error.toStdString());
  co_await SessionCore::awaitGathering(core);
  SessionCore::ensureAlive(alive, core, "createAnswer");
  co_return core->localSdp();
}

QCoro::Task<> Session::setRemoteAnswer(const QString& remoteAnswer) {
  auto core = _core;
  core->ensureUsable("setRemoteAnswer");
  co_await applyRemote(core, webrtc::SdpType::kAnswer, remoteAnswer, "setRemoteAnswer");
}

QCoro::Task<> Session::withdrawOffer() {
  auto core = _core;
  auto alive = core->alive;
  if (core->closed || !core->pc) co_return;
  if (core->pc->signaling_state() != webrtc::PeerConnectionInterface::kHaveLocalOffer) co_return;
  // Issued before the first wait: a new offer made right after is chained behind it.
  auto done = core->trackOp();
  core->pc->SetLocalDescription(webrtc::CreateSessionDescription(webrtc::SdpType::kRollback, ""),
                                rtc::make_ref_counted<DescriptionObserver>(done));
  const QString error = co_await done;
  if (!*alive || core->closed) co_return;
  if (!error.isEmpty()) vx::logd::e(kEngineTag, QStringLiteral("withdrawOffer"), error);
}

// While we hold a call its far end hears nothing of ours: every call shares
// the one microphone, and a held caller must not hear the user's other call.
void Session::setDirection(sip::MediaDirection direction) {
  _core->direction = direction;
  _core->applyLocalEnabled();
}
sip::MediaDirection Session::direction() const { return _core->direction; }

bool Session::insertDtmf(const QString& tones, int durationMs, int gapMs) {
  // WebRTC skips characters it does not know; a caller's typo is refused instead.
  static const QRegularExpression valid(QStringLiteral("^[0-9A-Da-d*#,]+$"));
  if (!valid.match(tones).hasMatch()) return false;
  if (_core->closed || !_core->transceiver) return false;
  auto dtmf = _core->transceiver->sender()->GetDtmfSender();
  if (!dtmf || !dtmf->CanInsertDtmf()) return false;
  // The sender replaces the tones still waiting their turn: keys pressed
  // faster than a tone and its gap queue behind them instead.
  return dtmf->InsertDtmf(dtmf->tones() + tones.toStdString(), durationMs, gapMs);
}

void Session::setLocalAudioEnabled(bool enabled) {
  _core->localEnabled = enabled;
  _core->applyLocalEnabled();
}

void Session::setRemoteAudioEnabled(bool enabled) {
  _core->remoteEnabled = enabled;
  _core->applyRemoteEnabled();
}

bool Session::isLocalAudioEnabled() const { return _core->localEnabled; }
bool Session::isRemoteAudioEnabled() const { return _core->remoteEnabled; }
bool Session::isClosed() const { return _core->closed; }
bool Session::isConnected() const { return _core->connected && !_core->closed; }

void Session::close() {
  auto core = _core;
  if (core->closed) return;
  core->closed = true;
  core->connected = false;
  core->wakeGatherers();
  auto ops = std::move(core->pendingOps);
  for (auto& op : ops) op.resolve(QStringLiteral(" closed"));
  if (core->pc) core->pc->Close();  // synchronous; the observer is not called after it
  core->transceiver = nullptr;
  core->localTrack = nullptr;
  core->pc = nullptr;
}

QCoro::Task<CallStats> Session::stats() {
  auto core = _core;
  if (core->closed || !core->pc) co_return CallStats{};
  vx::Promise<CallStats> done;
  core->pc->GetStats(rtc::make_ref_counted<StatsObserver>(done).get());
  co_return co_await done;
}

Engine::Engine(EngineOptions options, QObject* parent) : QObject(parent), _core(std::make_shared<EngineCore>()) {
  static std::once_flag once;
  std::call_once(once, [] {
    rtc::InitializeSSL();
    rtc::LogMessage::LogToDebug(rtc::LS_ERROR);
  });
  auto& c = *_core;
  c.options = std::move(options);
  _spareExpiry = new QTimer(this);
  _spareExpiry->setSingleShot(true);
  _spareExpiry->setInterval(kPreparedOfferLifetimeMs);
  connect(_spareExpiry, &QTimer::timeout, this, &Engine::dropPreparedOffer);
  if (!c.options.testAudio && c.options.soundServer) {
    c.pulse = pulse::Context::create("Voxline");
    _settle = new QTimer(this);
    _settle->setSingleShot(true);
    _settle->setInterval(150);
    connect(_settle, &QTimer::timeout, this, &Engine::devicesChanged);
    auto relay = std::make_shared<Relay>(_settle);
    c.pulse->setChangeCallback([relay] {
      relay->post([](QObject* t) { static_cast<QTimer*>(t)->start(); });
    });
    // Stops the posts before the timer goes with this engine.
    connect(this, &QObject::destroyed, [relay] { relay->detach(); });
  }

  c.thread = rtc::Thread::CreateWithSocketServer();
  c.thread->SetName("vx-rtc", nullptr);
  c.thread->Start();

  c.adm = rtc::make_ref_counted<CallAudioDevice>(c.pulse, c.options.testAudio);
  rtc::scoped_refptr<webrtc::AudioProcessing> apm;
  if (c.options.audioProcessing) apm = webrtc::AudioProcessingBuilder().Create();
  c.factory = webrtc::CreatePeerConnectionFactory(
      c.thread.get(), c.thread.get(), c.thread.get(), c.adm,
      webrtc::CreateAudioEncoderFactory<CallOpusEncoder, webrtc::AudioEncoderG711>(),
      webrtc::CreateAudioDecoderFactory<webrtc::AudioDecoderOpus, webrtc::AudioDecoderG711>(), nullptr, nullptr,
      nullptr, apm);
  if (!c.factory) {
    vx::logd::e(kEngineTag, QStringLiteral("Engine"), QStringLiteral("the peer-connection factory could not be created"));
    return;
  }
  webrtc::PeerConnectionFactoryInterface::Options factoryOptions;
  if (c.options.allowLoopback) factoryOptions.network_ignore_mask = 0;
  c.factory->SetOptions(factoryOptions);
  cricket::AudioOptions audio;
  audio.echo_cancellation = c.options.audioProcessing;
  audio.auto_gain_control = c.options.audioProcessing;
  audio.noise_suppression = c.options.audioProcessing;
  audio.highpass_filter = c.options.audioProcessing;
  c.source = c.factory->CreateAudioSource(audio);
}

Engine::~Engine() {
  dropPreparedOffer();
  if (_core->pulse) _core->pulse->setChangeCallback(nullptr);
}

std::unique_ptr<sip::MediaSession> Engine::createSession(const sip::MediaOptions& options) {
  if (_spare && _spareReady && options.iceServers == _spareServers && options.audio && !options.video) {
    std::unique_ptr<Session> ready = std::move(_spare);
    ready->_preparedOffer = std::exchange(_spareOffer, QString());
    ready->_core->fullGathering = false;
    _spareReady = false;
    // No next one now: a second peer connection through the whole call
    // costs wake-ups; the next intent to call gathers it.
    _spareExpiry->stop();
    return ready;
  }
  // A spare still gathering (the call key clicked right after its press) is
  // of no use to this call, and left alone it would keep its peer
  // connection ticking through the call and for its lifetime after it.
  if (_spare && !_spareReady) dropPreparedOffer();
  return createCallSession(options);
}

void Engine::setPreparedOfferLifetime(int ms) { _spareExpiry->setInterval(ms); }
int Engine::preparedOfferLifetime() const { return _spareExpiry->interval(); }

void Engine::prepareOffer(const sip::MediaOptions& options) {
  _spareExpiry->start();
  if (_spare && options.iceServers == _spareServers) return;
  dropPreparedOffer();
  _spareServers = options.iceServers;
  _spare = createCallSession(options);
  _spare->_core->fullGathering = true;
  vx::detach(gatherSpare(_spareGeneration), QStringLiteral("prepareOffer"));
}

void Engine::dropPreparedOffer() {
  _spareExpiry->stop();
  ++_spareGeneration;
  if (_spare) _spare->close();
  _spare.reset();
  _spareReady = false;
  _spareOffer.clear();
}

QCoro::Task<> Engine::gatherSpare(int generation) {
  QPointer<Engine> self(this);
  Session* spare = _spare.get();
  QString offer;
  try {
    offer = co_await spare->createOffer();
  } catch (...) {
    vx::logd::w(kEngineTag, QStringLiteral("prepareOffer: ") + vx::currentExceptionText());
    co_return;
  }
  if (!self || generation != _spareGeneration || _spare.get() != spare) co_return;
  _spareOffer = offer;
  _spareReady = true;
}

std::unique_ptr<Session> Engine::createCallSession(const sip::MediaOptions& options) {
  return std::unique_ptr<Session>(new Session(_core, options));
}

bool Engine::hasSoundServer() const { return _core->pulse && _core->pulse->ready(); }

QCoro::Task<std::optional<QList<AudioDeviceInfo>>> Engine::enumerateDevices() {
  using Result = std::optional<QList<AudioDeviceInfo>>;
  if (!_core->pulse) co_return QList<AudioDeviceInfo>{};
  vx::Promise<Result> done;
  _core->pulse->listDevices([done](std::optional<std::vector<pulse::Device>> devices) {
    Result out;
    if (devices) {
      out.emplace();
      for (const auto& d : *devices)
        out->append({QString::fromStdString(d.name), QString::fromStdString(d.description),
                     d.input ? QStringLiteral("audioinput") : QStringLiteral("audiooutput")});
    }
    resolveOnUi(done, std::move(out));
  });
  co_return co_await done;
}

QCoro::Task<std::optional<AudioDeviceInfo>> Engine::defaultDevice(DeviceKind kind) {
  using Result = std::optional<AudioDeviceInfo>;
  if (!_core->pulse) co_return std::nullopt;
  vx::Promise<Result> done;
  _core->pulse->defaultDevice(kind == DeviceKind::Input, [done](std::optional<pulse::Device> d) {
    Result out;
    if (d)
      out = AudioDeviceInfo{QString::fromStdString(d->name), QString::fromStdString(d->description),
                            d->input ? QStringLiteral("audioinput") : QStringLiteral("audiooutput")};
    resolveOnUi(done, std::move(out));
  });
  co_return co_await done;
}

QCoro::Task<bool> Engine::setDefaultOutputDevice(const QString& id) {
  if (!_core->pulse || id.isEmpty()) co_return false;
  vx::Promise<bool> done;
  _core->pulse->setDefaultSink(id.toStdString(), [done](bool ok) { resolveOnUi(done, ok); });
  co_return co_await done;
}

void Engine::setInputDevice(const QString& id) { _core->adm->selectInput(id.toStdString()); }
void Engine::setOutputDevice(const QString& id) { _core->adm->selectOutput(id.toStdString()); }
QString Engine::inputDevice() const { return QString::fromStdString(_core->adm->input()); }
QString Engine::outputDevice() const { return QString::fromStdString(_core->adm->output()); }
bool Engine::isPlayingOnServer() const { return _core->adm->playingOnServer(); }
bool Engine::isRecordingOnServer() const { return _core->adm->recordingOnServer(); }

QCoro::Task<bool> Engine::testCapture() {
  if (!_core->pulse) co_return false;
  vx::Promise<bool> done;
  _core->pulse->probeCapture(_core->adm->input(), [done](bool ok) { resolveOnUi(done, ok); });
  co_return co_await done;
}

}  // namespace vxrtc

#include "moc_engine.cpp"
