#pragma once
// What the SIP agent needs of media, and nothing more: one session per call
// that makes an SDP offer or answer (once ICE gathering is complete), applies
// the remote description, changes direction for hold, sends DTMF, mutes the
// local or remote audio and closes. The WebRTC engine implements it; tests
// use a double with a fixed SDP.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <memory>

namespace sip {

enum class MediaDirection { SendRecv, SendOnly, RecvOnly, Inactive };

struct MediaOptions {
  QStringList iceServers;  // "stun:host:port"
  bool audio = true;
  bool video = false;      // audio only; kept for the answer options the agent is given
};

class MediaSession : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~MediaSession() override = default;

  // The local offer, after ICE gathering has completed (throws on failure).
  virtual QCoro::Task<QString> createOffer() = 0;
  // Applies a remote offer and answers the local answer, after ICE gathering.
  virtual QCoro::Task<QString> createAnswer(const QString& remoteOffer) = 0;
  // Applies the remote answer to our offer.
  virtual QCoro::Task<> setRemoteAnswer(const QString& remoteAnswer) = 0;
  // Our offer was refused: the session goes back to what both ends last agreed.
  // Until then it receives as that offer asked (a hold's offer receives nothing)
  // and cannot answer the far end's next offer.
  virtual QCoro::Task<> withdrawOffer() = 0;

  // The direction the next offer or answer asks for (hold: SendOnly or Inactive).
  virtual void setDirection(MediaDirection direction) = 0;
  virtual MediaDirection direction() const = 0;

  // RFC 4733 tones ("0-9*#A-D,"); false when no DTMF sender exists.
  virtual bool insertDtmf(const QString& tones, int durationMs = 100, int gapMs = 70) = 0;
  virtual void setLocalAudioEnabled(bool enabled) = 0;   // mute
  virtual void setRemoteAudioEnabled(bool enabled) = 0;  // the remote track
  virtual bool isLocalAudioEnabled() const = 0;
  virtual bool isRemoteAudioEnabled() const = 0;

  // Releases every resource; safe to call twice.
  virtual void close() = 0;

 signals:
  // Media connected (ICE and DTLS up) or lost for good.
  void connected();
  void failed(const QString& reason);
};

class MediaEngine {
 public:
  virtual ~MediaEngine() = default;
  virtual std::unique_ptr<MediaSession> createSession(const MediaOptions& options) = 0;
};

}  // namespace sip
