// Call sessions: INVITE, its answers and ACKs, CANCEL, BYE, re-INVITE and UPDATE offers, hold, mute.
#include "sip/user_agent.h"

#include <QRandomGenerator>

#include <algorithm>

#include "base/async.h"
#include "base/log.h"
#include "sip/agent_internal.h"
#include "sip/ws_transport.h"

namespace sip {

using namespace agent_detail;

// Runs calls in both directions from the first INVITE to the end. The Call methods check the state
// and hand the work to UserAgent, which sends messages, drives the media session and tells
// listeners through report(). An outgoing call passes call(), startOutgoing(), sendInvite() and
// onInviteResponse(); an incoming one passes onIncomingInvite(), answerCall() and onAck(). Both
// finish in endCall(). Listeners may end a call inside report(), and the agent may vanish during a
// co_await, so isOver() and the agent pointer are tested again after such points.
Call::Call(UserAgent* ua, CallDirection direction) : _ua(ua), _direction(direction) {}

Call::~Call() {
  // endCall() has usually closed the session already, so close() can run twice on it.
  if (_media) _media->close();
}

// The common guard of the user's actions: it throws once the call is over or the agent is
// destroyed, so the pointer it returns is never null.
UserAgent* Call::agent() const {
  if (isOver()) throw std::logic_error("the call is over");
  if (!_ua) throw std::logic_error("the SIP agent is gone");
  return _ua;
}

void Call::answer(const MediaOptions& options) {
  UserAgent* ua = agent();
  if (_direction != CallDirection::Incoming || _answering || _answered)
    throw std::logic_error("nothing to answer");
  // Set before the coroutine starts, so a second answer() throws while the media is still being
  // prepared.
  _answering = true;
  vx::detach(ua->answerCall(shared_from_this(), options), QStringLiteral("SIP answer"));
}

void Call::hangup() { terminate(0); }

// Picks the message that fits the stage of the call: BYE once a dialog is answered, an error
// response for an incoming call not yet answered, CANCEL for an outgoing one. statusCode and
// reason matter only for the error response.
void Call::terminate(int statusCode, const QString& reason) {
  UserAgent* ua = agent();
  // Keeps the call alive to the end of this method, as endCall() drops the agent's share of it.
  auto self = shared_from_this();
  if (_direction == CallDirection::Incoming) {
    if (_answered) {
      // Answered, maybe still waiting for the ACK: the dialog exists, so BYE ends it.
      ua->stopRetransmit(self);
      ua->sendBye(self);
      ua->endCall(self, CallState::Ended, {0, QStringLiteral("Terminated"), false});
      return;
    }
    // Only 300 to 699 can refuse an INVITE. The 0 from hangup(), or a stray 200, becomes 480.
    const int code = (statusCode >= 300 && statusCode <= 699) ? statusCode : 480;
    ua->respond(_initialInvite, code, reason, _localTag);
    ua->endCall(self, CallState::Failed, {code, reason.isEmpty() ? reasonPhrase(code) : reason, false});
    return;
  }
  if (_dialog && _confirmed) {
    ua->sendBye(self);
    ua->endCall(self, CallState::Ended, {0, QStringLiteral("Terminated"), false});
    return;
  }
  // Outgoing and early: CANCEL once the far end has answered provisionally (RFC 3261 §9.1).
  _canceled = true;
  // If the INVITE has not gone out yet, there is nothing to cancel: startOutgoing() finds the call
  // over and stops. If it has, but without a provisional answer, onInviteResponse() sends the
  // CANCEL when the first one comes.
  if (_inviteSent) {
    if (_provisional) ua->sendCancel(self);
    else _cancelPending = true;
  }
  // The call ends for the user at once, without waiting for the 487. Later responses find it over,
  // and a 2xx that crossed the CANCEL is acknowledged and followed by BYE.
  ua->endCall(self, CallState::Failed, {0, QStringLiteral("Canceled"), false});
}

void Call::hold() {
  UserAgent* ua = agent();
  if (!isEstablished()) throw std::logic_error("the call is not established");
  // The wish is stored even when it cannot be acted on now. followHoldWish() compares it with the
  // agreed state and is called again when a running re-INVITE is answered.
  _holdWish = true;
  ua->followHoldWish(shared_from_this());
}

void Call::unhold() {
  UserAgent* ua = agent();
  if (!isEstablished()) throw std::logic_error("the call is not established");
  _holdWish = false;
  ua->followHoldWish(shared_from_this());
}

// Mute is local and sends no SIP message. Before there is a media session only the flag is set,
// and answerCall() applies it to the new session. Muting twice reports once.
void Call::mute() {
  UserAgent* ua = agent();
  if (_muted) return;
  _muted = true;
  if (_media) _media->setLocalAudioEnabled(false);
  ua->report(shared_from_this(), CallState::Muted);
}

void Call::unmute() {
  UserAgent* ua = agent();
  if (!_muted) return;
  _muted = false;
  if (_media) _media->setLocalAudioEnabled(true);
  ua->report(shared_from_this(), CallState::Unmuted);
}

bool Call::sendDtmf(const QString& tones) {
  // Called only for its checks: it throws when the call is over or the agent is gone.
  agent();
  if (!_media || !isEstablished()) return false;
  return _media->insertDtmf(tones);
}

// Sets the call's state before the listeners hear of it, so they see the new one. Muted and
// Unmuted are reported but leave the state alone, and Unhold leads back to Confirmed.
void UserAgent::report(const std::shared_ptr<Call>& call, CallState state, const Cause& cause) {
  call->_lastReported = state;
  switch (state) {
    case CallState::Hold: call->_state = CallState::Hold; break;
    case CallState::Unhold: call->_state = CallState::Confirmed; break;
    case CallState::Muted:
    case CallState::Unmuted: break;
    default: call->_state = state; break;
  }
  log(QStringLiteral("call ") + call->_id + u' ' + toString(state) + u' ' + QString::number(cause.statusCode) + u' ' +
      cause.reasonPhrase);
  VX_SIP_NOTIFY(callStateChanged(call, state, cause));
  notifyReferrer(call, state, cause);
}

void UserAgent::endCall(const std::shared_ptr<Call>& call, CallState state, const Cause& cause) {
  // Makes ending a call harmless to repeat, so paths that cross, such as a timeout and a hangup,
  // report one end only.
  if (call->isOver()) return;
  stopRetransmit(call);
  if (call->_reinviteRetry) call->_reinviteRetry.release()->deleteLater();
  if (call->_media) call->_media->close();
  // The call leaves the list before the report, so a listener that starts or counts calls no
  // longer finds it there.
  reap(call);
  report(call, state, cause);
}

void UserAgent::reap(const std::shared_ptr<Call>& call) {
  // Drops the agent's share only; the object lives on while a listener or a coroutine holds it.
  _calls.erase(std::remove(_calls.begin(), _calls.end(), call), _calls.end());
}

std::shared_ptr<Call> UserAgent::call(const QString& target, const QStringList& extraHeaders,
                                      const MediaOptions& options) {
  if (!_started || _stopping || !_transport || !_transport->isConnected()) {
    vx::log(vx::LogLevel::Warning, QStringLiteral("SIPUA"),
            QStringLiteral("call: the transport is not connected, no call to ") + target);
    // No connection gives an empty pointer, not an exception, so callers have to test the result.
    return {};
  }
  const Uri uri = targetUri(target);
  Message probe;
  for (const QString& line : extraHeaders) probe.addHeaderLine(line);  // refuses a bad line before anything starts

  auto call = std::shared_ptr<Call>(new Call(this, CallDirection::Outgoing));
  call->_callId = newCallId();
  call->_localTag = newTag();
  // Call-ID plus the caller's tag. onIncomingInvite() uses the remote tag, which is the caller's
  // there.
  call->_id = call->_callId + call->_localTag;
  call->_remote.uri = uri;
  call->_local.uri = _settings.uri;
  call->_local.displayName = _settings.displayName;
  call->_local.params.set(QStringLiteral("tag"), call->_localTag);
  call->_options = options;
  // The servers of the settings apply only when the call brings none of its own.
  if (call->_options.iceServers.isEmpty()) call->_options.iceServers = _settings.iceServers;
  call->_media = _mediaEngine->createSession(call->_options);
  _calls.push_back(call);
  report(call, CallState::CallInitiation);
  // A listener may have ended the call during the report; then no offer is made.
  if (!call->isOver()) vx::detach(startOutgoing(call, extraHeaders), QStringLiteral("SIP call"));
  return call;
}

// The parameters are taken by value because the coroutine outlives the caller's references. After
// the wait, self tells whether the agent still exists; nothing of this object may be touched
// before that test.
QCoro::Task<> UserAgent::startOutgoing(std::shared_ptr<Call> call, QStringList extraHeaders) {
  QPointer<UserAgent> self(this);
  QString sdp;
  try {
    sdp = co_await call->_media->createOffer();
  } catch (...) {
    if (self && !call->isOver())
      endCall(call, CallState::Failed, {0, QStringLiteral("WebRTC Error: ") + vx::currentExceptionText(), false});
    co_return;
  }
  if (!self || call->isOver()) co_return;
  // Kept on the call so that an INVITE repeated after a challenge carries the same offer.
  call->_offer = sdp.toUtf8();
  report(call, CallState::Connecting);
  if (call->isOver()) co_return;
  sendInvite(call, extraHeaders, {}, {});
}

// Serves the first INVITE and its repeat with credentials. The repeat keeps Call-ID, From tag and
// offer, but takes a new branch and the next CSeq number, as a new transaction needs.
void UserAgent::sendInvite(const std::shared_ptr<Call>& call, const QStringList& extraHeaders,
                           const QString& authHeader, const QString& authValue) {
  Message r = Message::request(QStringLiteral("INVITE"), call->_remote.uri);
  call->_inviteBranch = newBranch();
  call->_inviteSeq += 1;
  r.addHeader(QStringLiteral("Via"), localVia(call->_inviteBranch).toString());
  r.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  NameAddr to;
  to.uri = call->_remote.uri;
  // Only the copy for To loses its URI headers; the stored remote URI keeps them.
  to.uri.headers.clear();
  r.addHeader(QStringLiteral("To"), to.toString());
  r.addHeader(QStringLiteral("From"), call->_local.toString());
  r.addHeader(QStringLiteral("Call-ID"), call->_callId);
  r.addHeader(QStringLiteral("CSeq"), QString::number(call->_inviteSeq) + QStringLiteral(" INVITE"));
  r.addHeader(QStringLiteral("Contact"), localContact().toString());
  r.addHeader(QStringLiteral("Allow"), kAllow);
  if (!_settings.userAgent.isEmpty()) r.addHeader(QStringLiteral("User-Agent"), _settings.userAgent);
  for (const QString& line : extraHeaders) r.addHeaderLine(line);
  if (!authHeader.isEmpty()) r.addHeader(authHeader, authValue);
  r.setBody(call->_offer, QStringLiteral("application/sdp"));
  // sendCancel() copies its headers from this message, and onInviteResponse() may have to cancel
  // it much later.
  call->_initialInvite = r;
  call->_inviteSent = true;
  // Starts again for each INVITE, because a CANCEL must wait for a provisional answer to this one,
  // not to the challenged one before it.
  call->_provisional = false;
  // The transaction must not keep the call alive, so the handler holds it weakly and copes with
  // its absence.
  std::weak_ptr<Call> weak = call;
  sendRequest(r, [this, weak, extraHeaders](const Message& resp) {
    if (auto c = weak.lock()) onInviteResponse(c, resp, extraHeaders);
    else if (resp.status() >= 200 && resp.status() < 300) ackUnwanted2xx(resp, true);  // answered after its owner let go
  });
}

// Sorts the answer by class. A provisional one may release a waiting CANCEL or bring early media,
// and a 2xx makes the dialog and confirms the call. The first 401 or 407 repeats the INVITE with
// credentials, and the rest ends the call.
void UserAgent::onInviteResponse(const std::shared_ptr<Call>& call, const Message& resp, const QStringList& extra) {
  const int status = resp.status();
  if (status < 200) {
    call->_provisional = true;
    // Stands before the test for 100, since a plain 100 is already enough to allow the CANCEL.
    if (call->_cancelPending) {
      call->_cancelPending = false;
      sendCancel(call);
      return;
    }
    if (call->isOver() || status == 100) return;
    // A provisional answer with a tag makes an early dialog (§12.1.2): its tag names it until a 2xx comes.
    if (!call->_dialog && !resp.toTag().isEmpty()) call->_remoteTag = resp.toTag();
    // Early media: the answer may come with 183; the 200 repeats it.
    applyRemoteAnswer(call, resp, QStringLiteral("SIP early media"));
    report(call, CallState::Progress, {status, resp.reason(), true});
    return;
  }
  if (status < 300) {
    if (call->_dialog) return;
    createClientDialog(call, resp);
    // The ACK goes out even when the call is already over: a 2xx has to be acknowledged before BYE
    // ends its dialog.
    sendAck(call, resp.cseq().number);
    if (call->isOver()) {
      // Answered while we were cancelling: the call goes at once (§15).
      sendBye(call);
      return;
    }
    call->_confirmed = true;
    if (isSdp(resp) && call->_media) {
      const QString answer = QString::fromUtf8(resp.body());
      std::weak_ptr<Call> weak = call;
      QPointer<UserAgent> self(this);
      vx::detach([](std::weak_ptr<Call> w, QString sdp, QPointer<UserAgent> ua) -> QCoro::Task<> {
        auto c = w.lock();
        if (!c || !c->_media) co_return;
        try {
          co_await c->_media->setRemoteAnswer(sdp);
        } catch (...) {
          // Media that cannot start ends the call rather than leaving a silent one.
          if (ua && !c->isOver()) {
            ua->sendBye(c);
            ua->endCall(c, CallState::Ended, {488, QStringLiteral("Not Acceptable Here"), false});
          }
        }
      }(weak, answer, self), QStringLiteral("SIP answer"));
    }
    report(call, CallState::Accepted, {status, resp.reason(), true});
    // The listener may have hung up on Accepted, and a finished call must not turn Confirmed.
    if (!call->isOver()) report(call, CallState::Confirmed, {status, resp.reason(), true});
    return;
  }
  // Credentials are tried once: a second challenge means they were refused and falls through to
  // the failure. A cancelled call is not sent again.
  if ((status == 401 || status == 407) && call->_authAttempts == 0 && !call->isOver()) {
    const QString name = status == 401 ? QStringLiteral("WWW-Authenticate") : QStringLiteral("Proxy-Authenticate");
    try {
      const DigestChallenge ch = DigestChallenge::parse(resp.header(name));
      ++call->_authAttempts;
      // The digest covers method and URI, so both must be those of the INVITE that sendInvite()
      // builds next.
      const QString value = _digest.authorize(ch, {_settings.authorizationUser, _settings.password},
                                              QStringLiteral("INVITE"), call->_remote.uri.toString());
      sendInvite(call, extra, status == 401 ? QStringLiteral("Authorization") : QStringLiteral("Proxy-Authorization"),
                 value);
      return;
    } catch (const ParseError& e) {
      log(QStringLiteral("invite: unusable challenge: ") + QString::fromUtf8(e.what()));
    }
  }
  if (call->isOver()) return;  // the 487 of our own CANCEL
  // The last field tells whether the far end caused this. It is false for a response made here,
  // such as the 503 after a lost connection.
  endCall(call, CallState::Failed, {status, resp.reason(), !resp.isLocal()});
}

// Shared by early media, the ACK that answers our offer, and re-INVITE answers. A message without
// SDP, or a call without media, changes nothing.
void UserAgent::applyRemoteAnswer(const std::shared_ptr<Call>& call, const Message& m, const QString& what) {
  if (!isSdp(m) || !call->_media) return;
  // The coroutine holds no capture: only its by-value parameters live in its frame.
  vx::detach([](std::weak_ptr<Call> w, QString sdp) -> QCoro::Task<> {
    if (auto c = w.lock(); c && c->_media) co_await c->_media->setRemoteAnswer(sdp);
  }(call, QString::fromUtf8(m.body())), what);
}

void UserAgent::sendCancel(const std::shared_ptr<Call>& call) {
  const Message& inv = call->_initialInvite;
  Message c = Message::request(QStringLiteral("CANCEL"), inv.requestUri());
  // The far end finds the INVITE by this Via and its branch, so it is copied and no new branch is
  // made. The CSeq number repeats too, with CANCEL as the method.
  c.addHeader(QStringLiteral("Via"), inv.headerLines(u"Via").first());
  c.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  for (const QString& r : inv.headerLines(u"Route")) c.addHeader(QStringLiteral("Route"), r);
  c.addHeader(QStringLiteral("To"), inv.header(u"To"));
  c.addHeader(QStringLiteral("From"), inv.header(u"From"));
  c.addHeader(QStringLiteral("Call-ID"), inv.header(u"Call-Id"));
  c.addHeader(QStringLiteral("CSeq"), QString::number(call->_inviteSeq) + QStringLiteral(" CANCEL"));
  sendRequest(c, {});
  // An INVITE whose final answer never comes after the CANCEL is given up after 64*T1 (§9.1).
  auto it = _clientTx.find(txKey(call->_inviteBranch, QStringLiteral("INVITE")));
  // Nothing is started once the INVITE's transaction is gone or its answer was accepted.
  if (it != _clientTx.end() && !it->second->accepted && it->second->timeout) it->second->timeout->start(kTimerB);
}

// The checks for body, Contact, Replaces and call limit come first, each with its own refusal, and
// no call is created until all have passed. After that the dialog is filled from the request and
// the listeners hear of the call.
void UserAgent::onIncomingInvite(const Message& req) {
  // An INVITE without a body is allowed: answerCall() then makes the offer, and the answer arrives
  // with the ACK.
  if (!req.body().isEmpty() && !isSdp(req)) {
    respond(req, 415, {}, newTag(), {}, {}, {QStringLiteral("Accept: application/sdp")});
    return;
  }
  // The first Contact becomes the target of later requests in the dialog, so a call cannot do
  // without one.
  const auto contacts = req.nameAddrs(u"Contact");
  if (contacts.isEmpty()) {
    respond(req, 400, QStringLiteral("Missing Contact"), newTag());
    return;
  }
  std::shared_ptr<Call> replaced;
  // A result other than zero is the status to refuse with. With zero, replaced is set only if the
  // INVITE takes over an existing call.
  if (const int refusal = checkReplaces(req, replaced)) {
    respond(req, refusal, {}, newTag());
    return;
  }
  // Beyond the limit a call costs nothing: no call, no report, no work of the listeners.
  // A call that replaces another one takes its place and is not counted.
  if (_settings.maxCalls > 0 && !replaced) {
    // Only calls not yet over count: with a limit of 2 and two live calls, the third INVITE gets
    // 486. A limit of 0 or less switches the test off.
    const auto live = std::count_if(_calls.begin(), _calls.end(), [](const std::shared_ptr<Call>& c) { return !c->isOver(); });
    if (live >= _settings.maxCalls) {
      // Logs the first refusal and then each hundredth, so a flood of INVITEs does not fill the
      // log.
      if (++_refusedOverLimit == 1 || _refusedOverLimit % 100 == 0)
        log(QStringLiteral("INVITE beyond %1 calls answered 486 (%2 so far)").arg(_settings.maxCalls).arg(_refusedOverLimit));
      respond(req, 486, {}, newTag());
      return;
    }
  }
  auto call = std::shared_ptr<Call>(new Call(this, CallDirection::Incoming));
  if (replaced) {
    call->_replaced = replaced;
    call->_replacedId = replaced->_id;
    call->_options = replaced->_options;
  }
  call->_callId = req.callId();
  call->_remoteTag = req.fromTag();
  call->_localTag = newTag();
  call->_id = call->_callId + call->_remoteTag;
  call->_remote = req.from();
  call->_initialInvite = req;
  Call::Dialog d;
  d.callId = call->_callId;
  d.localTag = call->_localTag;
  d.remoteTag = call->_remoteTag;
  d.localUri = req.to();
  // The request's To has no tag of ours yet; it is added here so that our side of the dialog
  // carries it.
  d.localUri.params.set(QStringLiteral("tag"), call->_localTag);
  d.remoteUri = req.from();
  d.remoteTarget = contacts.first().uri;
  d.routeSet = req.nameAddrs(u"Record-Route");
  // onAck() compares the number of the ACK with this one.
  d.remoteSeq = req.cseq().number;
  d.remoteSeqSet = true;
  call->_local = d.localUri;
  call->_dialog = d;
  // Goes out before the listeners run, so the caller stops repeating the INVITE however long they
  // take.
  respond(req, 100);
  _calls.push_back(call);
  report(call, CallState::CallInitiation);
  // A listener may have refused or answered the call during the report, and then a 180 must not
  // follow.
  if (call->isOver() || call->_answering) return;
  if (replaced) {
    // The user already talks with this party: the new dialog takes the old one's place without ringing.
    call->answer(call->_options);
    return;
  }
  respond(req, 180, {}, call->_localTag);
  report(call, CallState::Progress, {180, QStringLiteral("Ringing"), false});
}

QCoro::Task<> UserAgent::answerCall(std::shared_ptr<Call> call, MediaOptions options) {
  QPointer<UserAgent> self(this);
  call->_options = options;
  if (call->_options.iceServers.isEmpty()) call->_options.iceServers = _settings.iceServers;
  call->_media = _mediaEngine->createSession(call->_options);
  // The user may have muted while it was ringing, before this session existed.
  if (call->_muted) call->_media->setLocalAudioEnabled(false);
  const QByteArray offer = call->_initialInvite.body();
  QString sdp;
  try {
    // No co_await inside ?: — GCC 12 miscompiles it.
    if (offer.isEmpty()) sdp = co_await call->_media->createOffer();
    else sdp = co_await call->_media->createAnswer(QString::fromUtf8(offer));
  } catch (...) {
    if (!self || call->isOver()) co_return;
    // Media that cannot be set up refuses the INVITE. No 200 has gone out yet, so an error
    // response can still end it.
    respond(call->_initialInvite, 488, {}, call->_localTag);
    endCall(call, CallState::Failed, {488, QStringLiteral("Not Acceptable Here"), false});
    co_return;
  }
  if (!self || call->isOver()) co_return;  // the caller gave up meanwhile
  // From here on terminate() ends the call with BYE, since the INVITE can no longer be refused.
  call->_answered = true;
  // The exact bytes are kept, because a repeated 200 must be the same message.
  call->_lastFinal =
      respond(call->_initialInvite, 200, {}, call->_localTag, sdp.toUtf8(), QStringLiteral("application/sdp"));
  startRetransmit(call);
  endReplaced(call);
  // Confirmed is left to onAck(), as the call stands only when the ACK arrives.
  report(call, CallState::Accepted, {200, QStringLiteral("OK"), false});
}

// Counted from the first 200, repeats go at T1, 3*T1 and 7*T1, the gap doubling until it reaches
// kT2.
void UserAgent::startRetransmit(const std::shared_ptr<Call>& call) {
  // The 2xx goes again at T1, doubling to T2, until the ACK comes; after 64*T1 the call is given up (§13.3.1.4).
  call->_retransmit = std::make_unique<QTimer>();
  call->_retransmit->setSingleShot(true);
  call->_retransmitInterval = kT1;
  call->_retransmitElapsed = 0;
  std::weak_ptr<Call> weak = call;
  connect(call->_retransmit.get(), &QTimer::timeout, this, [this, weak] {
    auto c = weak.lock();
    // An empty _retransmit means that the ACK came or the call ended, so a late timeout does
    // nothing.
    if (!c || !c->_retransmit) return;
    // Adds the interval that has just run out, before the next one is worked out.
    c->_retransmitElapsed += c->_retransmitInterval;
    if (c->_retransmitElapsed >= kTimerB) {
      c->_retransmit.reset();
      if (!c->isOver()) {
        sendBye(c);
        endCall(c, CallState::Ended, {408, QStringLiteral("No ACK"), true});
      }
      return;
    }
    if (_transport) _transport->send(c->_lastFinal);
    c->_retransmitInterval = std::min(c->_retransmitInterval * 2, kT2);
    c->_retransmit->start(c->_retransmitInterval);
  });
  call->_retransmit->start(call->_retransmitInterval);
}

// Leaves _retransmit empty, which also tells onAck() that no 2xx is waiting for an ACK.
void UserAgent::stopRetransmit(const std::shared_ptr<Call>& call) {
  if (call->_retransmit) {
    call->_retransmit->stop();
    // Deleted later: this may run inside the timer's own timeout.
    call->_retransmit.release()->deleteLater();
  }
}

void UserAgent::onAck(const Message& req) {
  const QString toTag = req.toTag();
  auto call = findCall(req.callId(), toTag, req.fromTag());
  // The timer shows that a 2xx is still waiting, and the number ties the ACK to that INVITE. An
  // ACK that fails this test is tried as the end of an error answer.
  if (call && call->_retransmit && call->_dialog && req.cseq().number == call->_dialog->remoteSeq) {
    stopRetransmit(call);
    // In a call already confirmed this ACK belongs to a re-INVITE: it only stops the repeats and
    // reports nothing.
    if (!call->_confirmed) {
      call->_confirmed = true;
      applyRemoteAnswer(call, req, QStringLiteral("SIP ACK answer"));
      report(call, CallState::Confirmed, {200, QStringLiteral("OK"), false});
    }
    return;
  }
  // The ACK of an error answer ends its transaction.
  const QString key = txKey(req.topBranch(), QStringLiteral("INVITE"));
  auto it = _serverTx.find(key);
  if (it != _serverTx.end() && it->second->lastStatus >= 300) _serverTx.erase(it);
}

// Finds the call by Call-ID and by the branch of its first INVITE, which a CANCEL shares. The
// CANCEL gets its own 200, and the INVITE is answered apart with 487. Without a match the answer
// is 481.
void UserAgent::onCancel(const Message& req) {
  const QString branch = req.topBranch();
  // Walks a copy, because endCall() takes the call out of _calls.
  for (const auto& call : std::vector(_calls)) {
    if (call->_direction != CallDirection::Incoming || call->_callId != req.callId()) continue;
    if (call->_initialInvite.topBranch() != branch) continue;
    respond(req, 200, {}, call->_localTag);
    // After our 200 the CANCEL comes too late: it is answered, but the call goes on.
    if (!call->_answered && !call->isOver()) {
      respond(call->_initialInvite, 487, {}, call->_localTag);
      endCall(call, CallState::Failed, {487, QStringLiteral("Canceled"), true});
    }
    return;
  }
  respond(req, 481);
}

// Answers an offer made inside the dialog, or makes one when the request has no body. If the media
// refuses it, the far end gets 488 and the call goes on as before.
QCoro::Task<> UserAgent::answerOffer(std::shared_ptr<Call> call, Message req) {
  QPointer<UserAgent> self(this);
  if (!call->_media) call->_media = _mediaEngine->createSession(call->_options);
  QString sdp;
  try {
    if (req.body().isEmpty()) sdp = co_await call->_media->createOffer();
    else sdp = co_await call->_media->createAnswer(QString::fromUtf8(req.body()));
  } catch (...) {
    if (self && !call->isOver()) respond(req, 488);
    co_return;
  }
  if (!self || call->isOver()) co_return;
  const QByteArray data = respond(req, 200, {}, {}, sdp.toUtf8(), QStringLiteral("application/sdp"));
  // Only an INVITE is followed by an ACK, so only its 200 is kept and repeated; an UPDATE is done
  // with one answer.
  if (req.method() == QLatin1String("INVITE")) {
    call->_lastFinal = data;
    startRetransmit(call);
  }
}

void UserAgent::followHoldWish(const std::shared_ptr<Call>& call) {
  // With a re-INVITE under way nothing is lost by returning: the handler of its answer calls this
  // method again.
  if (call->isOver() || !call->_holdWish || call->_reinvitePending) return;
  // _localHold is the state last agreed with the far end. Hold followed quickly by unhold ends up
  // here, with nothing to send.
  if (*call->_holdWish == call->_localHold) {
    // Back to where the call is: a retry that waits after a 491 has nothing left to ask.
    if (call->_reinviteRetry) call->_reinviteRetry.release()->deleteLater();
    return;
  }
  if (call->_reinviteRetry) return;  // the retry carries the wish when it goes
  vx::detach(sendReinvite(call, *call->_holdWish), *call->_holdWish ? QStringLiteral("SIP hold") : QStringLiteral("SIP unhold"));
}

// Offers the new direction and waits for the far end. _localHold changes only on a 2xx; on a
// refusal the media goes back to its former direction and the offer is withdrawn.
QCoro::Task<> UserAgent::sendReinvite(std::shared_ptr<Call> call, bool hold) {
  if (call->_reinvitePending) {
    log(QStringLiteral("re-INVITE: one is already pending"));
    co_return;
  }
  if (call->_reinviteRetry) {
    // A new wish replaces the retry that waits after a 491.
    call->_reinviteRetry.release()->deleteLater();
  }
  QPointer<UserAgent> self(this);
  // Set before the first wait, so a second re-INVITE cannot start while this offer is being made.
  call->_reinvitePending = true;
  const MediaDirection previous = call->_media->direction();
  call->_media->setDirection(hold ? MediaDirection::SendOnly : MediaDirection::SendRecv);
  QString sdp;
  try {
    sdp = co_await call->_media->createOffer();
  } catch (...) {
    call->_reinvitePending = false;
    call->_holdWish = call->_localHold;  // an offer that cannot be made is not asked again and again
    if (call->_media) {
      call->_media->setDirection(previous);
      vx::detach(call->_media->withdrawOffer(), QStringLiteral("SIP re-INVITE offer withdrawn"));
    }
    co_return;
  }
  if (!self || call->isOver()) co_return;
  Message r = inDialogRequest(*call->_dialog, QStringLiteral("INVITE"));
  r.addHeader(QStringLiteral("Contact"), localContact().toString());
  r.addHeader(QStringLiteral("Allow"), kAllow);
  r.setBody(sdp.toUtf8(), QStringLiteral("application/sdp"));
  std::weak_ptr<Call> weak = call;
  sendRequest(r, [this, weak, hold, previous](const Message& resp) {
    auto c = weak.lock();
    // Provisional answers are passed over, so the re-INVITE stays pending until a final one.
    if (!c || resp.status() < 200) return;
    c->_reinvitePending = false;
    if (c->isOver()) return;
    if (resp.status() < 300) {
      c->_reinviteAttempts = 0;
      sendAck(c, resp.cseq().number);
      applyRemoteAnswer(c, resp, QStringLiteral("SIP re-INVITE answer"));
      c->_localHold = hold;
      report(c, hold ? CallState::Hold : CallState::Unhold);
      followHoldWish(c);  // the user changed their mind meanwhile
      return;
    }
    if (c->_media) {
      // Back to what was agreed: the offer's direction would keep the user from hearing
      // the far end, and an open offer could not answer the far end's next one.
      c->_media->setDirection(previous);
      vx::detach(c->_media->withdrawOffer(), QStringLiteral("SIP re-INVITE offer withdrawn"));
    }
    const Cause cause{resp.status(), resp.reason(), !resp.isLocal()};
    if (resp.status() == 481 || resp.status() == 408) {
      // The dialog is gone at the far end (§14.1).
      sendBye(c);
      endCall(c, CallState::Ended, cause);
      return;
    }
    if (resp.status() == 491 && c->_reinviteAttempts < kReinviteAttempts) {
      // Offers crossed (§14.1): the owner of the Call-ID waits 2.1-4 s, the other side 0-2 s, then tries again.
      const bool owner = c->_direction == CallDirection::Outgoing;
      // bounded(191) gives 0 to 190, so the owner waits 2100 to 4000 ms in steps of 10;
      // bounded(201) gives 0 to 2000 ms.
      const int delay = owner ? 2100 + int(QRandomGenerator::system()->bounded(191)) * 10
                              : int(QRandomGenerator::system()->bounded(201)) * 10;
      ++c->_reinviteAttempts;
      c->_reinviteRetry = std::make_unique<QTimer>();
      c->_reinviteRetry->setSingleShot(true);
      connect(c->_reinviteRetry.get(), &QTimer::timeout, this, [this, weak, hold] {
        auto again = weak.lock();
        if (!again || again->isOver() || !again->_reinviteRetry) return;
        // Empties the slot before sendReinvite() runs and leaves the timer to be deleted after its
        // own timeout has returned.
        again->_reinviteRetry.release()->deleteLater();
        // The wish counts as it is now, not as it was when the 491 came; if it matches the agreed
        // state by now, no re-INVITE goes out.
        const bool wanted = again->_holdWish.value_or(hold);
        if (wanted == again->_localHold) return;
        vx::detach(sendReinvite(again, wanted), QStringLiteral("SIP re-INVITE retry"));
      });
      log(QStringLiteral("re-INVITE answered 491, again in ") + QString::number(delay) + QStringLiteral(" ms"));
      c->_reinviteRetry->start(delay);
      return;
    }
    c->_reinviteAttempts = 0;
    // Refused for good: the call stays as it is, and so does the wish, until the user asks again.
    const bool changedMind = c->_holdWish && *c->_holdWish != hold;
    if (!changedMind) c->_holdWish = c->_localHold;
    VX_SIP_NOTIFY(holdFailed(c, hold, cause));
    // The listener may have ended the call while it was told of the failure.
    if (changedMind && !c->isOver()) followHoldWish(c);
  });
}

}  // namespace sip
