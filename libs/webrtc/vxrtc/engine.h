#pragma once
// The media engine of calls behind one facade. No WebRTC or libpulse header
// is reachable from here: they are heavy and bring macros of their own.
//
// Threads: every method is called on the thread that created the engine
// (the UI thread); signals and awaited results arrive there as queued calls.
// Sessions keep the engine's threads alive, so either may go first.
#include <QList>
#include <QObject>
#include <QString>
#include <QCoroTask>

class QTimer;

#include <memory>
#include <optional>

#include "sip/media.h"

namespace vxrtc {

struct TestAudio;
struct EngineCore;
class SessionCore;

struct AudioDeviceInfo {
  QString id;     // the sound server's device name
  QString label;  // its description
  QString kind;   // "audioinput" or "audiooutput"
  bool operator==(const AudioDeviceInfo&) const = default;
};

enum class DeviceKind { Input, Output };

struct EngineOptions {
  // Set: calls use this test device (tone generator in, meter out) and no
  // sound server. Null: the sound server's devices, or silence without one.
  std::shared_ptr<TestAudio> testAudio;
  // Use the sound server at all (devices, change notices, call audio).
  bool soundServer = true;
  // Tests on one machine: ICE may pair loopback addresses.
  bool allowLoopback = false;
  // Echo cancellation, noise suppression, gain control.
  bool audioProcessing = true;
  // How long an offer or answer waits for ICE gathering before it goes out
  // with the candidates found so far.
  int iceGatheringTimeoutMs = 5000;
};

struct CallStats {
  quint64 packetsSent = 0;
  quint64 packetsReceived = 0;
  quint64 bytesReceived = 0;
  double audioLevel = 0;        // of the received audio, 0..1
  double totalAudioEnergy = 0;  // of the received audio
  QString dtlsState;            // "connected" once DTLS is up
  QString srtpCipher;           // e.g. "AES_CM_128_HMAC_SHA1_80"
  QString receiveCodec;         // e.g. "audio/opus"
};

class Session : public sip::MediaSession {
  Q_OBJECT
 public:
  ~Session() override;

  QCoro::Task<QString> createOffer() override;
  QCoro::Task<QString> createAnswer(const QString& remoteOffer) override;
  QCoro::Task<> setRemoteAnswer(const QString& remoteAnswer) override;
  QCoro::Task<> withdrawOffer() override;
  void setDirection(sip::MediaDirection direction) override;
  sip::MediaDirection direction() const override;
  bool insertDtmf(const QString& tones, int durationMs = 100, int gapMs = 70) override;
  void setLocalAudioEnabled(bool enabled) override;
  void setRemoteAudioEnabled(bool enabled) override;
  bool isLocalAudioEnabled() const override;
  bool isRemoteAudioEnabled() const override;
  void close() override;

  bool isClosed() const;
  bool isConnected() const;
  // The peer connection's statistics now (empty values once closed).
  QCoro::Task<CallStats> stats();

 private:
  friend class Engine;
  friend class SessionCore;
  Session(std::shared_ptr<EngineCore> engine, const sip::MediaOptions& options);
  std::shared_ptr<SessionCore> _core;
  // An offer gathered ahead by the engine: the first createOffer() answers it at once.
  QString _preparedOffer;
};

class Engine : public QObject, public sip::MediaEngine {
  Q_OBJECT
 public:
  explicit Engine(EngineOptions options = {}, QObject* parent = nullptr);
  ~Engine() override;

  std::unique_ptr<sip::MediaSession> createSession(const sip::MediaOptions& options) override;
  std::unique_ptr<Session> createCallSession(const sip::MediaOptions& options);

  // Keeps one session with its offer gathered ahead for these options, so
  // that the next call placed with them sends its offer at once (no wait for
  // STUN answers). The next session made with equal options is that one; the
  // next intent prepares another. A session handed to an incoming call drops
  // its offer and answers as usual. Called when the user shows the intent to
  // call: the session is dropped once no call and no new intent came for
  // preparedOfferLifetimeMs (a kept peer connection keeps the library's
  // timers running); a repeated call only extends that.
  void prepareOffer(const sip::MediaOptions& options);
  static constexpr int kPreparedOfferLifetimeMs = 60000;
  void setPreparedOfferLifetime(int ms);
  int preparedOfferLifetime() const;
  // Whether a session is kept for an offer, gathered or still gathering.
  bool isPreparingOffer() const { return _spare != nullptr; }
  bool hasPreparedOffer() const { return _spare && _spareReady; }
  // Drops the prepared session (options changed, agent stopped).
  void dropPreparedOffer();

  // Whether the sound server answers now.
  bool hasSoundServer() const;
  // Inputs then outputs; empty without a sound server; no value when the
  // server failed to answer.
  QCoro::Task<std::optional<QList<AudioDeviceInfo>>> enumerateDevices();
  // The system's default input or output; none without a server.
  QCoro::Task<std::optional<AudioDeviceInfo>> defaultDevice(DeviceKind kind);
  // Makes the device the system's default output (one default serves every role here).
  QCoro::Task<bool> setDefaultOutputDevice(const QString& id);
  // Call audio from and to these devices (empty: the system's default);
  // a call in progress moves at once.
  void setInputDevice(const QString& id);
  void setOutputDevice(const QString& id);
  QString inputDevice() const;
  QString outputDevice() const;
  // Opens an audio-only capture stream on the selected input and releases
  // it; true when the stream ran.
  QCoro::Task<bool> testCapture();

  // Whether call audio plays to and captures from the sound server now
  // (false: silence or the test device).
  bool isPlayingOnServer() const;
  bool isRecordingOnServer() const;

 signals:
  // A device came or went; a burst of server events gives one notice.
  void devicesChanged();

 private:
  QCoro::Task<> gatherSpare(int generation);

  std::shared_ptr<EngineCore> _core;
  QTimer* _settle = nullptr;
  QTimer* _spareExpiry = nullptr;
  std::unique_ptr<Session> _spare;
  QStringList _spareServers;
  bool _spareReady = false;
  int _spareGeneration = 0;
  QString _spareOffer;
};

}  // namespace vxrtc
