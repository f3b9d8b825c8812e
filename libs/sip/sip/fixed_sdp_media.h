#pragma once
// A media engine without media: every session offers and answers one fixed,
// valid audio SDP whose direction follows hold, and records what the agent
// asked of it. The agent's tests run on it, and it stands in wherever calls
// are tested without WebRTC.
#include <QPointer>
#include <QStringList>

#include "sip/media.h"

namespace sip {

class FixedSdpSession : public MediaSession {
  Q_OBJECT
 public:
  explicit FixedSdpSession(const MediaOptions& options, QObject* parent = nullptr);

  QCoro::Task<QString> createOffer() override;
  QCoro::Task<QString> createAnswer(const QString& remoteOffer) override;
  QCoro::Task<> setRemoteAnswer(const QString& remoteAnswer) override;
  QCoro::Task<> withdrawOffer() override;
  void setDirection(MediaDirection direction) override { _direction = direction; }
  MediaDirection direction() const override { return _direction; }
  bool insertDtmf(const QString& tones, int durationMs = 100, int gapMs = 70) override;
  void setLocalAudioEnabled(bool enabled) override { _localAudio = enabled; }
  void setRemoteAudioEnabled(bool enabled) override { _remoteAudio = enabled; }
  bool isLocalAudioEnabled() const override { return _localAudio; }
  bool isRemoteAudioEnabled() const override { return _remoteAudio; }
  void close() override { _closed = true; }

  // What the agent did with it.
  QStringList remoteDescriptions;  // offers and answers applied, in order
  QStringList dtmf;
  int withdrawnOffers = 0;
  bool isClosed() const { return _closed; }
  MediaOptions options() const { return _options; }

  // The SDP direction attribute for a direction ("sendonly", ...).
  static QString attribute(MediaDirection direction);
  // The direction of an SDP's audio (sendrecv when none is given).
  static MediaDirection directionOf(const QString& sdp);

 private:
  QString sdp(MediaDirection direction);
  MediaOptions _options;
  MediaDirection _direction = MediaDirection::SendRecv;
  bool _localAudio = true;
  bool _remoteAudio = true;
  bool _closed = false;
  // As a real session: an offer of ours still open refuses the far end's offer.
  bool _offerOpen = false;
  quint64 _sessionId;
  int _version = 0;
};

class FixedSdpMediaEngine : public MediaEngine {
 public:
  std::unique_ptr<MediaSession> createSession(const MediaOptions& options) override;
  // Sessions handed out, in order (owned by their calls; null once destroyed).
  QList<QPointer<FixedSdpSession>> sessions;
};

}  // namespace sip
