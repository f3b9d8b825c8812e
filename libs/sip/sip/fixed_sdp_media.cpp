/*
 * Plays the media side of a call with canned SDP and records what was asked of it. createOffer()
 * opens an offer that setRemoteAnswer() or withdrawOffer() closes, and createAnswer() throws while
 * one is open. Offers and answers are both written by sdp(), under a version that rises each time.
 * After close(), making or applying a description throws and insertDtmf() answers false.
 */
#include "sip/fixed_sdp_media.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <stdexcept>

namespace sip {

// The id is drawn once and stays below 2^30; later descriptions of this session differ in version,
// not in id.
FixedSdpSession::FixedSdpSession(const MediaOptions& options, QObject* parent)
    : MediaSession(parent), _options(options), _sessionId(QRandomGenerator::global()->bounded(1u << 30)) {}

QString FixedSdpSession::attribute(MediaDirection d) {
  switch (d) {
    case MediaDirection::SendRecv: return QStringLiteral("sendrecv");
    case MediaDirection::SendOnly: return QStringLiteral("sendonly");
    case MediaDirection::RecvOnly: return QStringLiteral("recvonly");
    case MediaDirection::Inactive: return QStringLiteral("inactive");
  }
  return {};
}

MediaDirection FixedSdpSession::directionOf(const QString& sdp) {
  // The whole text is searched, so the order of these tests decides when several attributes occur,
  // not their order in the SDP.
  if (sdp.contains(QLatin1String("a=sendonly"))) return MediaDirection::SendOnly;
  if (sdp.contains(QLatin1String("a=recvonly"))) return MediaDirection::RecvOnly;
  if (sdp.contains(QLatin1String("a=inactive"))) return MediaDirection::Inactive;
  return MediaDirection::SendRecv;
}

QString FixedSdpSession::sdp(MediaDirection d) {
  // RFC 3264: the version goes up with every new description.
  ++_version;
  return QStringLiteral("v=0\r\n"
                        "o=- %1 %2 IN IP4 127.0.0.1\r\n"
                        "s=-\r\n"
                        "c=IN IP4 127.0.0.1\r\n"
                        "t=0 0\r\n"
                        "m=audio 40000 RTP/AVP 0 101\r\n"
                        "a=rtpmap:0 PCMU/8000\r\n"
                        "a=rtpmap:101 telephone-event/8000\r\n"
                        "a=fmtp:101 0-15\r\n"
                        "a=%3\r\n")
      .arg(_sessionId)
      .arg(_version)
      .arg(attribute(d));
}

QCoro::Task<QString> FixedSdpSession::createOffer() {
  if (_closed) throw std::runtime_error("session closed");
  _offerOpen = true;
  co_return sdp(_direction);
}

QCoro::Task<> FixedSdpSession::withdrawOffer() {
  // The exchange clears the flag and tells whether an offer was open, so a second call in a row
  // counts nothing.
  if (std::exchange(_offerOpen, false)) ++withdrawnOffers;
  co_return;
}

QCoro::Task<QString> FixedSdpSession::createAnswer(const QString& remoteOffer) {
  if (_closed) throw std::runtime_error("session closed");
  if (!remoteOffer.startsWith(QLatin1String("v=0"))) throw std::runtime_error("not an SDP offer");
  if (_offerOpen) throw std::runtime_error("an offer of ours is still open");
  // Recorded only after the checks, so a refused offer leaves no entry.
  remoteDescriptions.append(remoteOffer);
  // The answer's direction is what both sides allow (RFC 3264 §6.1).
  const MediaDirection theirs = directionOf(remoteOffer);
  const bool weSend = _direction == MediaDirection::SendRecv || _direction == MediaDirection::SendOnly;
  const bool weRecv = _direction == MediaDirection::SendRecv || _direction == MediaDirection::RecvOnly;
  const bool theySend = theirs == MediaDirection::SendRecv || theirs == MediaDirection::SendOnly;
  const bool theyRecv = theirs == MediaDirection::SendRecv || theirs == MediaDirection::RecvOnly;
  // Each way needs one side to send and the other to receive. With ours SendRecv and theirs
  // SendOnly, send is false and recv true, giving RecvOnly; SendOnly on both sides gives Inactive.
  // _direction itself is not changed.
  const bool send = weSend && theyRecv, recv = weRecv && theySend;
  co_return sdp(send && recv ? MediaDirection::SendRecv
                : send       ? MediaDirection::SendOnly
                : recv       ? MediaDirection::RecvOnly
                             : MediaDirection::Inactive);
}

QCoro::Task<> FixedSdpSession::setRemoteAnswer(const QString& remoteAnswer) {
  if (_closed) throw std::runtime_error("session closed");
  _offerOpen = false;
  remoteDescriptions.append(remoteAnswer);
  co_return;
}

// The two durations are ignored. An empty string or one foreign character refuses the whole
// string, and nothing is recorded.
bool FixedSdpSession::insertDtmf(const QString& tones, int, int) {
  static const QRegularExpression valid(QStringLiteral("^[0-9A-Da-d*#,]+$"));
  if (_closed || !valid.match(tones).hasMatch()) return false;
  dtmf.append(tones);
  return true;
}

std::unique_ptr<MediaSession> FixedSdpMediaEngine::createSession(const MediaOptions& options) {
  auto s = std::make_unique<FixedSdpSession>(options);
  sessions.append(QPointer<FixedSdpSession>(s.get()));
  return s;
}

}  // namespace sip

#include "moc_fixed_sdp_media.cpp"
