// The transaction layer (RFC 3261 §17, reliable transport): client transactions with their timeout,
// server transactions that absorb retransmissions, and the responses built for requests.
#include "sip/user_agent.h"

#include <QRandomGenerator>

#include <algorithm>

#include "base/async.h"
#include "base/log.h"
#include "sip/agent_internal.h"
#include "sip/ws_transport.h"

namespace sip {

using namespace agent_detail;

// Pairs requests with their responses in both directions, keyed by the Via branch and the method.
// For outgoing requests, sendRequest() files a ClientTx in _clientTx, onResponse() finds it and
// runs its callback, and failClientTx() feeds that callback a locally made response when time runs
// out or sending fails. For incoming ones, onRequest() files a ServerTx in _serverTx before it
// dispatches, and respond() stores the sent bytes there for repeats and starts the expiry. A 2xx
// to an INVITE is the exception: its transaction stays on as accepted, because more copies or
// answers from other forks may follow.
void UserAgent::sendRequest(Message request, std::function<void(const Message&)> onResponse) {
  const QString branch = request.topBranch();
  const QString key = txKey(branch, request.method());
  auto tx = std::make_unique<ClientTx>();
  tx->branch = branch;
  tx->method = request.method();
  tx->request = request;
  tx->onResponse = std::move(onResponse);
  tx->timeout = std::make_unique<QTimer>();
  tx->timeout->setSingleShot(true);
  // Timer B or F; a reliable transport needs no retransmission timers (§17.1.1.2, §17.1.2.2).
  connect(tx->timeout.get(), &QTimer::timeout, this,
          [this, key] { failClientTx(key, 408, QStringLiteral("Request Timeout")); });
  tx->timeout->start(kTimerB);
  // Filed before sending, so that an answer or a failure finds the entry by its key.
  _clientTx[key] = std::move(tx);
  if (!send(request)) {
    // Told from the event loop, so that callers never see their callback inside sendRequest().
    QMetaObject::invokeMethod(
        this, [this, key] { failClientTx(key, 503, QStringLiteral("Connection Error")); }, Qt::QueuedConnection);
  }
}

// Works by key because the timer or the queued call may come after the transaction is gone; it
// then does nothing.
void UserAgent::failClientTx(const QString& key, int status, const QString& reason) {
  auto it = _clientTx.find(key);
  if (it == _clientTx.end()) return;
  if (it->second->accepted) {
    // The end of the Accepted state: the answer was told long ago.
    _clientTx.erase(it);
    return;
  }
  // Taken out of the map before the callback runs, since the callback may send a new request and
  // change the map. The local pointer keeps the transaction alive meanwhile.
  auto done = std::move(it->second);
  _clientTx.erase(it);
  Message r = makeResponse(done->request, status, reason);
  // Lets receivers tell a local failure from a real answer; onRegisterResponse() passes it on in
  // the Cause.
  r.setLocal(true);
  if (done->onResponse) done->onResponse(r);
}

// Echoes the headers that let the sender match the answer, with the Via lines in their order
// because the response travels back along them. A To tag is added when the caller gives one, the
// status is above 100 and the request has none yet; a To that cannot be parsed goes back
// unchanged.
Message UserAgent::makeResponse(const Message& request, int status, const QString& reason, const QString& toTag) const {
  Message r = Message::response(status, reason);
  for (const QString& v : request.headerLines(u"Via")) r.addHeader(QStringLiteral("Via"), v);
  r.addHeader(QStringLiteral("From"), request.header(u"From"));
  QString to = request.header(u"To");
  if (status > 100 && !toTag.isEmpty()) {
    try {
      if (NameAddr::parse(to).tag().isEmpty()) to += QStringLiteral(";tag=") + toTag;
    } catch (const ParseError&) {
    }
  }
  r.addHeader(QStringLiteral("To"), to);
  r.addHeader(QStringLiteral("Call-ID"), request.header(u"Call-Id"));
  r.addHeader(QStringLiteral("CSeq"), request.header(u"Cseq"));
  // Copied for a first INVITE answered with 101 to 299, from which the far end builds its route
  // set. A re-INVITE carries a To tag and gets none, as the route set is fixed by then.
  const bool creatingDialog = request.method() == QLatin1String("INVITE") && status > 100 && status < 300;
  if (creatingDialog) {
    bool dialogInitial = true;
    try {
      dialogInitial = request.toTag().isEmpty();
    } catch (const ParseError&) {
    }
    if (dialogInitial)
      for (const QString& v : request.headerLines(u"Record-Route")) r.addHeader(QStringLiteral("Record-Route"), v);
  }
  return r;
}

QByteArray UserAgent::respond(const Message& request, int status, const QString& reason, const QString& toTag,
                              const QByteArray& body, const QString& contentType, const QStringList& extra) {
  Message r = makeResponse(request, status, reason, toTag);
  const bool needsContact = (request.method() == QLatin1String("INVITE") || request.method() == QLatin1String("UPDATE")) &&
                            status > 100 && status < 300;
  // The far end takes its target for later requests in the dialog from this Contact.
  if (needsContact) r.addHeader(QStringLiteral("Contact"), localContact().toString());
  if (status == 405 || (status >= 200 && status < 300 && request.method() != QLatin1String("BYE")))
    r.addHeader(QStringLiteral("Allow"), kAllow);
  for (const QString& line : extra) r.addHeaderLine(line);
  if (!body.isEmpty()) r.setBody(body, contentType);
  const QByteArray data = r.serialize();
  log(QStringLiteral("send:\n") + textForLog(data));
  emit messageSent(data);
  if (_transport) _transport->send(data);

  QString branch;
  try {
    branch = request.topBranch();
  } catch (const ParseError&) {
  }
  const QString key = txKey(branch, request.method());
  auto it = _serverTx.find(key);
  // A final answer starts the expiry; a provisional one just replaces the stored bytes, so an
  // INVITE repeated after 100 and 180 gets the 180. A request without an entry here is answered
  // but not remembered.
  if (it != _serverTx.end() && status >= 200) {
    it->second->lastResponse = data;
    it->second->lastStatus = status;
    // INVITE transactions stay to absorb the ACK of an error and retransmitted INVITEs (Timer H, RFC 6026).
    finishServerTx(key, request.method() == QLatin1String("INVITE") ? kTimerB : 5000);
  } else if (it != _serverTx.end()) {
    it->second->lastResponse = data;
  }
  return data;
}

void UserAgent::finishServerTx(const QString& key, int afterMs) {
  auto it = _serverTx.find(key);
  if (it == _serverTx.end()) return;
  // Replaces an earlier timer, so a second final answer starts the wait over.
  it->second->expiry = std::make_unique<QTimer>();
  it->second->expiry->setSingleShot(true);
  connect(it->second->expiry.get(), &QTimer::timeout, this, [this, key] { _serverTx.erase(key); });
  it->second->expiry->start(afterMs);
}

void UserAgent::onResponse(const Message& response) {
  const QString branch = response.topBranch();
  const CSeq cseq = response.cseq();
  // The method is part of the key because a CANCEL shares the branch of the INVITE it cancels.
  const QString key = txKey(branch, cseq.method);
  auto it = _clientTx.find(key);
  const bool invite2xx =
      cseq.method == QLatin1String("INVITE") && response.status() >= 200 && response.status() < 300;
  if (invite2xx && (it == _clientTx.end() || it->second->accepted)) {
    // A retransmitted 2xx, or another fork's, belongs to the dialog, not to the transaction (§13.2.2.4):
    // every one is ACKed, and one that no call wants is ended with BYE.
    const QString toTag = response.toTag();
    auto call = findCall(response.callId(), response.fromTag(), toTag);
    // The call already has this answer, so the ACK is repeated and the callback is not run again.
    if (call && call->_dialog && call->_dialog->remoteTag == toTag) {
      sendAck(call, cseq.number);
      return;
    }
    // The first 2xx from an unwanted fork gets ACK and BYE, and its tag is noted; a repeat finds
    // the tag and gets the ACK alone. The tag of the accepted answer is in the list too, so a late
    // copy for a call already gone brings no second BYE.
    const bool seen = it != _clientTx.end() && it->second->answeredTags.contains(toTag);
    if (it != _clientTx.end() && !seen) it->second->answeredTags.append(toTag);
    ackUnwanted2xx(response, !seen);
    return;
  }
  if (it == _clientTx.end()) return;
  ClientTx& tx = *it->second;
  if (response.status() < 200) {
    tx.provisional = true;
    // Timer B guards only the Calling state: once the far end answered provisionally, the INVITE waits
    // for its final answer or a CANCEL, however long it rings (§17.1.1.2).
    if (tx.method == QLatin1String("INVITE")) tx.timeout->stop();
    if (tx.onResponse) tx.onResponse(response);
    return;
  }
  if (invite2xx) {
    // Set before the callback runs. From here a further 2xx takes the branch above, and the timer
    // ends the transaction silently in failClientTx() instead of reporting 408.
    tx.accepted = true;
    tx.answeredTags.append(response.toTag());
    tx.timeout->start(kTimerB);  // Timer M: how long retransmissions of the 2xx may still come
    auto onResponse = tx.onResponse;  // the callback may send requests that change _clientTx
    if (onResponse) onResponse(response);
    return;
  }
  // Removed before the callback for the same reason as in failClientTx(): a challenge, for
  // example, makes the callback send the request again.
  auto done = std::move(it->second);
  _clientTx.erase(it);
  if (done->method == QLatin1String("INVITE") && response.status() >= 300) {
    // The ACK of an error answer belongs to the transaction: same branch, hop by hop (§17.1.1.3).
    Message ack = Message::request(QStringLiteral("ACK"), done->request.requestUri());
    ack.addHeader(QStringLiteral("Via"), done->request.headerLines(u"Via").first());
    ack.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
    for (const QString& r : done->request.headerLines(u"Route")) ack.addHeader(QStringLiteral("Route"), r);
    // To comes from the response, which carries the tag added by the far end; the request had none
    // if it was a first INVITE.
    ack.addHeader(QStringLiteral("To"), response.header(u"To"));
    ack.addHeader(QStringLiteral("From"), done->request.header(u"From"));
    ack.addHeader(QStringLiteral("Call-ID"), done->request.header(u"Call-Id"));
    ack.addHeader(QStringLiteral("CSeq"), QString::number(cseq.number) + QStringLiteral(" ACK"));
    // Uses send() and not sendRequest(), because an ACK gets no response and a transaction for it
    // would end in a false timeout.
    send(ack);
  }
  if (done->onResponse) done->onResponse(response);
}

// Builds a throwaway dialog from the response alone, since there may be no call to take it from.
// From is our side because a response echoes the request's From. With an INVITE numbered 4, the
// ACK goes out as 4 and the BYE as 5.
void UserAgent::ackUnwanted2xx(const Message& response, bool bye) {
  Call::Dialog d;
  try {
    d.callId = response.callId();
    d.localUri = response.from();
    d.remoteUri = response.to();
    const auto contacts = response.nameAddrs(u"Contact");
    // Without a Contact there is no target to address, so neither ACK nor BYE is sent.
    if (contacts.isEmpty()) {
      log(QStringLiteral("a 2xx without Contact cannot be acknowledged"));
      return;
    }
    d.remoteTarget = contacts.first().uri;
    auto rr = response.nameAddrs(u"Record-Route");
    std::reverse(rr.begin(), rr.end());
    d.routeSet = rr;
    d.localSeq = response.cseq().number;
  } catch (const ParseError& e) {
    log(QStringLiteral("an unusable 2xx: ") + QString::fromUtf8(e.what()));
    return;
  }
  send(inDialogRequest(d, QStringLiteral("ACK")));
  if (!bye) return;
  log(QStringLiteral("a 2xx for a call no longer wanted: ACK and BYE"));
  sendRequest(inDialogRequest(d, QStringLiteral("BYE")), {});
}

// ACK and CANCEL are passed on before the lookup and get no ServerTx of their own. For the rest, a
// To tag means a request inside a dialog; without one it is a new call or a standalone request.
void UserAgent::onRequest(const Message& req) {
  const QString method = req.method();
  if (method == QLatin1String("ACK")) {
    onAck(req);
    return;
  }
  if (method == QLatin1String("CANCEL")) {
    onCancel(req);
    return;
  }
  const QString key = txKey(req.topBranch(), method);
  auto existing = _serverTx.find(key);
  if (existing != _serverTx.end()) {
    // A retransmission: repeat the last answer, handle nothing twice.
    if (!existing->second->lastResponse.isEmpty() && _transport) _transport->send(existing->second->lastResponse);
    // Before the first answer there is nothing to repeat, and the copy is dropped without a word.
    return;
  }
  auto tx = std::make_unique<ServerTx>();
  tx->key = key;
  tx->request = req;
  // Must precede the dispatch, as respond() looks the entry up to store its answer.
  _serverTx[key] = std::move(tx);

  const QString toTag = req.toTag();
  if (!toTag.isEmpty()) {
    // The far end writes our tag in To and its own in From, so the tags are passed the other way
    // round than in onResponse().
    auto call = findCall(req.callId(), toTag, req.fromTag());
    if (!call) {
      respond(req, 481);
      return;
    }
    onInDialogRequest(call, req);
    return;
  }
  if (method == QLatin1String("INVITE")) {
    onIncomingInvite(req);
  } else if (method == QLatin1String("OPTIONS")) {
    respond(req, 200, {}, newTag(), {}, {}, {QStringLiteral("Accept: application/sdp")});
  } else if (method == QLatin1String("MESSAGE")) {
    // Answered before the listeners are told, so the response does not wait for them.
    respond(req, 200, {}, newTag());
    VX_SIP_NOTIFY(newMessage(req));
  } else if (method == QLatin1String("INFO")) {
    respond(req, 200, {}, newTag());
  } else if (method == QLatin1String("BYE") || method == QLatin1String("NOTIFY")) {
    // These two methods need a dialog, and without a To tag there is none: hence 481 and not the
    // 405 for methods we do not handle.
    respond(req, 481);
  } else {
    respond(req, 405);
  }
}

}  // namespace sip
