// Dialogs (RFC 3261 §12): identities and targets, requests within a dialog, and their dispatch.
#include "sip/user_agent.h"

#include <QRandomGenerator>

#include <algorithm>

#include "base/async.h"
#include "base/log.h"
#include "sip/agent_internal.h"
#include "sip/ws_transport.h"

namespace sip {

using namespace agent_detail;

// Keeps the state of an established call and the requests that travel inside it.
// createClientDialog() turns a response to our INVITE into a Call::Dialog, inDialogRequest()
// writes requests from that state, and onInDialogRequest() takes what the far end sends and
// applies it to the same state. The shared piece to watch is localSeq: building a request other
// than ACK advances it, so such requests are built from the stored dialog, while sendAck() works
// on a copy to leave the counter alone.
QString UserAgent::newTag() const { return randomToken(10); }
QString UserAgent::newBranch() const { return QStringLiteral("z9hG4bK") + randomToken(16); }
QString UserAgent::newCallId() const { return randomToken(22); }

Via UserAgent::localVia(const QString& branch) const {
  Via v;
  v.transport = QStringLiteral("WSS");
  v.host = _viaHost;
  v.params.set(QStringLiteral("branch"), branch);
  return v;
}

NameAddr UserAgent::localContact() const {
  NameAddr c;
  c.uri = _settings.contactUri;
  return c;
}

// A full sip: or sips: URI is parsed as it is, text with an @ gets sip: in front, and a bare name
// such as 1001 becomes user 1001 with the account's own scheme, host and port. Empty and
// unparsable targets both surface as std::invalid_argument.
Uri UserAgent::targetUri(const QString& target) const {
  const QString t = target.trimmed();
  if (t.isEmpty()) throw std::invalid_argument("empty call target");
  try {
    if (t.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
      return Uri::parse(t);
    if (t.contains(u'@')) return Uri::parse(QStringLiteral("sip:") + t);
  } catch (const ParseError& e) {
    throw std::invalid_argument(std::string("bad call target: ") + e.what());
  }
  Uri u;
  u.scheme = _settings.uri.scheme;
  u.user = t;  // escaped when written
  u.host = _settings.uri.host;
  u.port = _settings.uri.port;
  return u;
}

// Takes the dialog by mutable reference because building a request uses up a sequence number. A
// caller that builds one and does not send it leaves a gap in the CSeq.
Message UserAgent::inDialogRequest(Call::Dialog& d, const QString& method) const {
  Uri ruri = d.remoteTarget;
  QList<NameAddr> routes = d.routeSet;
  if (!routes.isEmpty() && !routes.first().uri.params.has(u"lr")) {
    // A strict router: it becomes the Request-URI and the target goes last (§12.2.1.1).
    ruri = routes.first().uri;
    // A Request-URI may not carry URI headers. With routes A, B and target T, a strict A gives
    // Request-URI A and Route B, T.
    ruri.headers.clear();
    routes.removeFirst();
    NameAddr last;
    last.uri = d.remoteTarget;
    routes.append(last);
  }
  Message r = Message::request(method, ruri);
  r.addHeader(QStringLiteral("Via"), localVia(newBranch()).toString());
  r.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  for (const NameAddr& route : routes) r.addHeader(QStringLiteral("Route"), route.toString());
  // The tags travel inside remoteUri and localUri; the separate remoteTag and localTag fields are
  // not read here.
  r.addHeader(QStringLiteral("To"), d.remoteUri.toString());
  r.addHeader(QStringLiteral("From"), d.localUri.toString());
  r.addHeader(QStringLiteral("Call-ID"), d.callId);
  // An ACK repeats the number of its INVITE. With localSeq at 5, an ACK goes out as 5 and a
  // following BYE as 6.
  const quint32 seq = method == QLatin1String("ACK") ? d.localSeq : ++d.localSeq;
  r.addHeader(QStringLiteral("CSeq"), QString::number(seq) + u' ' + method);
  if (!_settings.userAgent.isEmpty()) r.addHeader(QStringLiteral("User-Agent"), _settings.userAgent);
  return r;
}

// A call that has not learned its remote tag matches any; once createClientDialog() has stored
// one, another fork's tag no longer finds it.
std::shared_ptr<Call> UserAgent::findCall(const QString& callId, const QString& localTag, const QString& remoteTag) const {
  for (const auto& c : _calls)
    if (c->_callId == callId && c->_localTag == localTag && (c->_remoteTag.isEmpty() || c->_remoteTag == remoteTag))
      return c;
  return {};
}

std::shared_ptr<Call> UserAgent::findCallById(const QString& id) const {
  for (const auto& c : _calls)
    if (c->_id == id) return c;
  return {};
}

void UserAgent::createClientDialog(const std::shared_ptr<Call>& call, const Message& resp) {
  Call::Dialog d;
  d.callId = call->_callId;
  d.localTag = call->_localTag;
  d.remoteTag = resp.to().tag();
  d.localUri = call->_local;
  d.remoteUri = resp.to();
  const auto contacts = resp.nameAddrs(u"Contact");
  d.remoteTarget = contacts.isEmpty() ? call->_remote.uri : contacts.first().uri;
  auto rr = resp.nameAddrs(u"Record-Route");
  // Each proxy puts itself on top, so a request through P1 then P2 comes back listing P2, P1. The
  // calling side needs the nearest proxy first.
  std::reverse(rr.begin(), rr.end());
  d.routeSet = rr;
  d.localSeq = call->_inviteSeq;
  call->_remoteTag = d.remoteTag;
  if (!d.remoteUri.displayName.isEmpty()) call->_remote.displayName = d.remoteUri.displayName;
  call->_dialog = d;
}

// The copy lets an old INVITE be acknowledged late: with the dialog at 7, a repeated 2xx for
// INVITE 3 gets ACK 3, and the next request is still 8.
void UserAgent::sendAck(const std::shared_ptr<Call>& call, quint32 seq) {
  if (!call->_dialog) return;
  Call::Dialog d = *call->_dialog;
  d.localSeq = seq;
  send(inDialogRequest(d, QStringLiteral("ACK")));
}

void UserAgent::sendBye(const std::shared_ptr<Call>& call) {
  if (!call->_dialog) return;
  sendRequest(inDialogRequest(*call->_dialog, QStringLiteral("BYE")), {});
}

void UserAgent::onInDialogRequest(const std::shared_ptr<Call>& call, const Message& req) {
  Call::Dialog& d = *call->_dialog;
  const CSeq cseq = req.cseq();
  if (d.remoteSeqSet && cseq.number < d.remoteSeq) {
    respond(req, 500, QStringLiteral("Lower CSeq"));  // out of order (§12.2.2)
    return;
  }
  // Recorded even if the request is refused below. An equal number passes the check above, and the
  // first request sets the starting point whatever its number.
  d.remoteSeq = cseq.number;
  d.remoteSeqSet = true;
  const QString method = req.method();
  if (method == QLatin1String("INVITE") || method == QLatin1String("UPDATE")) {
    if (call->_reinvitePending) {
      respond(req, 491);  // offers crossed (RFC 3261 §14.2)
      return;
    }
    // Comes after the 491 return, so a refused offer does not move the target.
    const auto contacts = req.nameAddrs(u"Contact");
    if (!contacts.isEmpty()) d.remoteTarget = contacts.first().uri;  // target refresh
    if (method == QLatin1String("INVITE")) VX_SIP_NOTIFY(newReinvite(call, req));
    // Listeners to newReinvite may have ended the call by now.
    if (call->isOver()) return;
    vx::detach(answerOffer(call, req), QStringLiteral("SIP re-INVITE"));
  } else if (method == QLatin1String("BYE")) {
    respond(req, 200);
    endCall(call, CallState::Ended, {0, QStringLiteral("Terminated"), true});
  } else if (method == QLatin1String("INFO") || method == QLatin1String("OPTIONS")) {
    respond(req, 200);
  } else if (method == QLatin1String("MESSAGE")) {
    respond(req, 200);
    VX_SIP_NOTIFY(newMessage(req));
  } else if (method == QLatin1String("NOTIFY")) {
    onReferNotify(call, req);
  } else if (method == QLatin1String("REFER")) {
    onRefer(call, req);
  } else {
    respond(req, 405);
  }
}

}  // namespace sip
