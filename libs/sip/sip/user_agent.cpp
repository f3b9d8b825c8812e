#include "sip/user_agent.h"

#include <QRandomGenerator>

#include <algorithm>

#include "base/async.h"
#include "base/log.h"
#include "sip/ws_transport.h"

namespace sip {

namespace {

constexpr int kT1 = 500;            // RFC 3261 timer T1, ms
constexpr int kT2 = 4000;           // RFC 3261 timer T2, ms
constexpr int kTimerB = 64 * kT1;   // transaction timeout (B and F), ms
constexpr int kStopWaitMs = 1500;   // how long stop() waits for the un-REGISTER answer
constexpr int kReinviteAttempts = 3;  // retries of a re-INVITE answered 491
const QString kAllow = QStringLiteral("INVITE,ACK,CANCEL,BYE,UPDATE,MESSAGE,OPTIONS,REFER,INFO,NOTIFY");

QString randomToken(int length) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString out;
  out.reserve(length);
  auto* rng = QRandomGenerator::system();
  for (int i = 0; i < length; ++i) out.append(QLatin1Char(alphabet[rng->bounded(36)]));
  return out;
}

bool isSdp(const Message& m) {
  return !m.body().isEmpty() && m.header(u"Content-Type").startsWith(QLatin1String("application/sdp"), Qt::CaseInsensitive);
}

QString txKey(const QString& branch, const QString& method) { return branch + u'|' + method; }

}  // namespace

QString toString(CallState s) {
  switch (s) {
    case CallState::CallInitiation: return QStringLiteral("CALL_INITIATION");
    case CallState::Progress: return QStringLiteral("PROGRESS");
    case CallState::Connecting: return QStringLiteral("CONNECTING");
    case CallState::Accepted: return QStringLiteral("ACCEPTED");
    case CallState::Confirmed: return QStringLiteral("CONFIRMED");
    case CallState::Hold: return QStringLiteral("HOLD");
    case CallState::Unhold: return QStringLiteral("UNHOLD");
    case CallState::Muted: return QStringLiteral("MUTED");
    case CallState::Unmuted: return QStringLiteral("UNMUTED");
    case CallState::Ended: return QStringLiteral("ENDED");
    case CallState::Failed: return QStringLiteral("FAILED");
  }
  return {};
}

QString toString(RegistrationState s) {
  switch (s) {
    case RegistrationState::None: return QStringLiteral("NONE");
    case RegistrationState::Registered: return QStringLiteral("REGISTERED");
    case RegistrationState::Unregistered: return QStringLiteral("UNREGISTERED");
    case RegistrationState::RegistrationFailed: return QStringLiteral("REGISTRATION_FAILED");
  }
  return {};
}

QString toString(TransportState s) {
  switch (s) {
    case TransportState::Connecting: return QStringLiteral("CONNECTING");
    case TransportState::Connected: return QStringLiteral("CONNECTED");
    case TransportState::Disconnected: return QStringLiteral("DISCONNECTED");
  }
  return {};
}

QString toString(CallDirection d) {
  return d == CallDirection::Incoming ? QStringLiteral("INCOMING") : QStringLiteral("OUTGOING");
}

QString toString(TransferState s) {
  switch (s) {
    case TransferState::Accepted: return QStringLiteral("ACCEPTED");
    case TransferState::Progress: return QStringLiteral("PROGRESS");
    case TransferState::Succeeded: return QStringLiteral("SUCCEEDED");
    case TransferState::Failed: return QStringLiteral("FAILED");
  }
  return {};
}

QString ReplacesRef::toString() const {
  QString out = callId + QStringLiteral(";to-tag=") + toTag + QStringLiteral(";from-tag=") + fromTag;
  if (earlyOnly) out += QStringLiteral(";early-only");
  return out;
}

ReplacesRef ReplacesRef::parse(QStringView value) {
  value = value.trimmed();
  const qsizetype semi = value.indexOf(u';');
  ReplacesRef ref;
  ref.callId = (semi < 0 ? value : value.left(semi)).trimmed().toString();
  // callid = word [ "@" word ]: printable, no blanks, nothing that could end a header.
  if (ref.callId.isEmpty()) throw ParseError("Replaces without a Call-ID");
  for (QChar c : std::as_const(ref.callId))
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == u'"' || c == u'<' || c == u'>')
      throw ParseError("bad Call-ID in Replaces");
  const Params params = semi < 0 ? Params() : Params::parse(value.mid(semi));
  ref.toTag = params.get(u"to-tag");
  ref.fromTag = params.get(u"from-tag");
  ref.earlyOnly = params.has(u"early-only");
  if (!isToken(ref.toTag) || !isToken(ref.fromTag)) throw ParseError("Replaces needs a to-tag and a from-tag");
  return ref;
}

// ================================================================ Call

Call::Call(UserAgent* ua, CallDirection direction) : _ua(ua), _direction(direction) {}

Call::~Call() {
  if (_media) _media->close();
}

UserAgent* Call::agent() const {
  if (isOver()) throw std::logic_error("the call is over");
  if (!_ua) throw std::logic_error("the SIP agent is gone");
  return _ua;
}

void Call::answer(const MediaOptions& options) {
  UserAgent* ua = agent();
  if (_direction != CallDirection::Incoming || _answering || _answered)
    throw std::logic_error("nothing to answer");
  _answering = true;
  vx::detach(ua->answerCall(shared_from_this(), options), QStringLiteral("SIP answer"));
}

void Call::hangup() { terminate(0); }

void Call::terminate(int statusCode, const QString& reason) {
  UserAgent* ua = agent();
  auto self = shared_from_this();
  if (_direction == CallDirection::Incoming) {
    if (_answered) {
      // Answered, maybe still waiting for the ACK: the dialog exists, so BYE ends it.
      ua->stopRetransmit(self);
      ua->sendBye(self);
      ua->endCall(self, CallState::Ended, {0, QStringLiteral("Terminated"), false});
      return;
    }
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
  if (_inviteSent) {
    if (_provisional) ua->sendCancel(self);
    else _cancelPending = true;
  }
  ua->endCall(self, CallState::Failed, {0, QStringLiteral("Canceled"), false});
}

void Call::hold() {
  UserAgent* ua = agent();
  if (!isEstablished()) throw std::logic_error("the call is not established");
  if (_localHold) return;
  vx::detach(ua->sendReinvite(shared_from_this(), true), QStringLiteral("SIP hold"));
}

void Call::unhold() {
  UserAgent* ua = agent();
  if (!isEstablished()) throw std::logic_error("the call is not established");
  if (!_localHold) return;
  vx::detach(ua->sendReinvite(shared_from_this(), false), QStringLiteral("SIP unhold"));
}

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
  agent();
  if (!_media || !isEstablished()) return false;
  return _media->insertDtmf(tones);
}

void Call::refer(const QString& target, const std::optional<ReplacesRef>& replaces, const QStringList& extraHeaders) {
  UserAgent* ua = agent();
  if (!isEstablished()) throw std::logic_error("the call is not established");
  ua->sendRefer(shared_from_this(), target, replaces, extraHeaders);
}

std::shared_ptr<Call> Call::followRefer(const MediaOptions& options, const QStringList& extraHeaders) {
  UserAgent* ua = agent();
  if (!_pendingRefer) throw std::logic_error("no REFER waits on this call");
  return ua->followRefer(shared_from_this(), options, extraHeaders);
}

void Call::declineRefer(int statusCode) {
  UserAgent* ua = agent();
  if (!_pendingRefer) throw std::logic_error("no REFER waits on this call");
  const quint32 id = _pendingRefer->id;
  _pendingRefer.reset();
  ua->sendReferNotify(shared_from_this(), id, statusCode >= 300 && statusCode <= 699 ? statusCode : 603, {}, true);
}

// ================================================================ UserAgent

UserAgent::UserAgent(MediaEngine* media, QObject* parent) : QObject(parent), _mediaEngine(media) {
  _reconnect.setSingleShot(true);
  connect(&_reconnect, &QTimer::timeout, this, [this] {
    if (_started && !_stopping && _transport) _transport->open(_settings.webSocketUrl);
  });
  _refresh.setSingleShot(true);
  connect(&_refresh, &QTimer::timeout, this, [this] {
    if (_started && !_stopping && _transportState == TransportState::Connected) registerNow();
  });
  _stopTimer.setSingleShot(true);
  connect(&_stopTimer, &QTimer::timeout, this, [this] { finishStop(); });
}

UserAgent::~UserAgent() {
  _listeners.clear();
  for (auto& c : _calls) {
    c->_retransmit.reset();
    c->_reinviteRetry.reset();
  }
  _clientTx.clear();
  _serverTx.clear();
}

void UserAgent::log(const QString& message) const {
  if (_settings.logging) vx::log(vx::LogLevel::Debug, QStringLiteral("SIPUA"), message);
}

void UserAgent::addListener(UserAgentListener* listener) {
  if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) _listeners.push_back(listener);
}

void UserAgent::removeListener(UserAgentListener* listener) {
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

// Calls every listener that is still registered when its turn comes.
#define VX_SIP_NOTIFY(call_expr)                                                          \
  do {                                                                                    \
    const auto listeners = _listeners;                                                    \
    for (UserAgentListener* l : listeners) {                                              \
      if (std::find(_listeners.begin(), _listeners.end(), l) == _listeners.end()) continue; \
      l->call_expr;                                                                       \
    }                                                                                     \
  } while (false)

void UserAgent::start(const UserAgentSettings& settings) {
  if (_started) {
    log(QStringLiteral("start: already started"));
    return;
  }
  _settings = settings;
  _started = true;
  _stopping = false;
  _viaHost = randomToken(12) + QStringLiteral(".invalid");
  _registerCallId = newCallId();
  _registerFromTag = newTag();
  _registerSeq = 0;
  _lastChallenge.reset();
  _registration = RegistrationState::None;
  _transport = std::make_unique<WsTransport>();
  connect(_transport.get(), &WsTransport::connecting, this, [this] {
    _transportState = TransportState::Connecting;
    log(QStringLiteral("transport connecting to ") + _settings.webSocketUrl.toString());
    VX_SIP_NOTIFY(transportStateChanged(TransportState::Connecting, Cause{}));
  });
  connect(_transport.get(), &WsTransport::connected, this, [this] { onTransportConnected(); });
  connect(_transport.get(), &WsTransport::disconnected, this,
          [this](const QString& reason, bool byLocal) { onTransportDisconnected(reason, byLocal); });
  connect(_transport.get(), &WsTransport::messageReceived, this, [this](const QByteArray& data) { onMessage(data); });
  _transport->open(_settings.webSocketUrl);
}

void UserAgent::stop() {
  if (!_started || _stopping) return;
  _stopping = true;
  _reconnect.stop();
  _refresh.stop();
  for (const auto& c : std::vector(_calls)) {
    if (c->isOver()) continue;
    try {
      c->terminate(486);
    } catch (const std::exception& e) {
      log(QStringLiteral("stop: ") + QString::fromUtf8(e.what()));
    }
  }
  if (isRegistered() && _transportState == TransportState::Connected) {
    _registerAuthAttempts = 0;
    sendRegister(0);
    _stopTimer.start(kStopWaitMs);
  } else {
    finishStop();
  }
}

void UserAgent::finishStop() {
  _stopTimer.stop();
  if (!_started) return;
  _started = false;
  _clientTx.clear();
  _serverTx.clear();
  if (_registration == RegistrationState::Registered) setRegistration(RegistrationState::Unregistered, {});
  if (_transport) _transport->close();
}

void UserAgent::registerNow() {
  _registerAuthAttempts = 0;
  sendRegister(_settings.registerExpires);
}

void UserAgent::unregister() {
  _refresh.stop();
  _registerAuthAttempts = 0;
  sendRegister(0);
}

bool UserAgent::sendRaw(const QByteArray& data) {
  if (!_transport || !_transport->isConnected()) return false;
  emit messageSent(data);
  return _transport->send(data);
}

void UserAgent::onTransportConnected() {
  _transportState = TransportState::Connected;
  log(QStringLiteral("transport connected"));
  VX_SIP_NOTIFY(transportStateChanged(TransportState::Connected, Cause{}));
  // A new connection needs a new registration: the old binding pointed at the old one.
  if (_started && !_stopping && _settings.registerAtStart) registerNow();
}

void UserAgent::onTransportDisconnected(const QString& reason, bool byLocal) {
  _transportState = TransportState::Disconnected;
  log(QStringLiteral("transport disconnected: ") + reason);
  // Pending requests can never be answered now (RFC 3261 §8.1.3.1: a transport error is a 503).
  std::vector<std::unique_ptr<ClientTx>> pending;
  for (auto& [key, tx] : _clientTx) pending.push_back(std::move(tx));
  _clientTx.clear();
  _refresh.stop();
  if (_registration == RegistrationState::Registered) setRegistration(RegistrationState::Unregistered, {});
  VX_SIP_NOTIFY(transportStateChanged(TransportState::Disconnected, Cause{0, reason, !byLocal}));
  for (auto& tx : pending) {
    if (!tx->onResponse) continue;
    Message r = makeResponse(tx->request, 503, QStringLiteral("Connection Error"));
    r.setLocal(true);
    tx->onResponse(r);
  }
  if (_started && !_stopping && !byLocal) _reconnect.start(_settings.recoveryIntervalMs);
}

// ---------------------------------------------------------------- sending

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

bool UserAgent::send(const Message& message) {
  const QByteArray data = message.serialize();
  log(QStringLiteral("send:\n") + textForLog(data));
  emit messageSent(data);
  return _transport && _transport->send(data);
}

void UserAgent::sendRequest(Message request, std::function<void(const Message&)> onResponse) {
  const QString branch = request.topVia().branch();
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
  _clientTx[key] = std::move(tx);
  if (!send(request)) {
    // Told from the event loop, so that callers never see their callback inside sendRequest().
    QMetaObject::invokeMethod(
        this, [this, key] { failClientTx(key, 503, QStringLiteral("Connection Error")); }, Qt::QueuedConnection);
  }
}

void UserAgent::failClientTx(const QString& key, int status, const QString& reason) {
  auto it = _clientTx.find(key);
  if (it == _clientTx.end()) return;
  auto done = std::move(it->second);
  _clientTx.erase(it);
  Message r = makeResponse(done->request, status, reason);
  r.setLocal(true);
  if (done->onResponse) done->onResponse(r);
}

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
  const bool creatingDialog = request.method() == QLatin1String("INVITE") && status > 100 && status < 300;
  if (creatingDialog) {
    bool dialogInitial = true;
    try {
      dialogInitial = request.to().tag().isEmpty();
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
    branch = request.topVia().branch();
  } catch (const ParseError&) {
  }
  const QString key = txKey(branch, request.method());
  auto it = _serverTx.find(key);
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
  it->second->expiry = std::make_unique<QTimer>();
  it->second->expiry->setSingleShot(true);
  connect(it->second->expiry.get(), &QTimer::timeout, this, [this, key] { _serverTx.erase(key); });
  it->second->expiry->start(afterMs);
}

Message UserAgent::inDialogRequest(Call::Dialog& d, const QString& method) const {
  Uri ruri = d.remoteTarget;
  QList<NameAddr> routes = d.routeSet;
  if (!routes.isEmpty() && !routes.first().uri.params.has(u"lr")) {
    // A strict router: it becomes the Request-URI and the target goes last (§12.2.1.1).
    ruri = routes.first().uri;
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
  r.addHeader(QStringLiteral("To"), d.remoteUri.toString());
  r.addHeader(QStringLiteral("From"), d.localUri.toString());
  r.addHeader(QStringLiteral("Call-ID"), d.callId);
  const quint32 seq = method == QLatin1String("ACK") ? d.localSeq : ++d.localSeq;
  r.addHeader(QStringLiteral("CSeq"), QString::number(seq) + u' ' + method);
  if (!_settings.userAgent.isEmpty()) r.addHeader(QStringLiteral("User-Agent"), _settings.userAgent);
  return r;
}

// ---------------------------------------------------------------- receiving

void UserAgent::onMessage(const QByteArray& data) {
  emit messageReceived(data);
  if (data.trimmed().isEmpty()) return;  // CRLF keep-alive
  log(QStringLiteral("received:\n") + textForLog(data));
  Message m;
  try {
    m = Message::parse(data);
  } catch (const ParseError& e) {
    answerMalformed(data, QString::fromUtf8(e.what()));
    return;
  }
  try {
    if (m.isRequest()) onRequest(m);
    else onResponse(m);
  } catch (const std::exception& e) {
    // Handling must never take the agent down: a request that cannot be handled gets an error answer.
    vx::log(vx::LogLevel::Error, QStringLiteral("SIPUA"), QStringLiteral("handling a message failed"),
            QString::fromUtf8(e.what()));
    if (m.isRequest() && m.method() != QLatin1String("ACK")) {
      try {
        respond(m, 500, QStringLiteral("Server Internal Error"));
      } catch (...) {
      }
    }
  }
}

void UserAgent::answerMalformed(const QByteArray& data, const QString& error) {
  log(QStringLiteral("malformed message dropped: ") + error);
  if (data.startsWith("SIP/")) return;  // a bad response is only dropped
  // Answer 400 when the headers a response needs can be read as they are.
  const QString text = QString::fromUtf8(data.left(std::min<qsizetype>(data.size(), 65536)));
  QHash<QString, QStringList> found;
  // Only whole CRLF lines count: a line with a bare CR or LF inside is not trusted for the answer.
  for (QStringView line : QStringView(text).split(u"\r\n")) {
    if (line.isEmpty()) break;
    if (line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(0))) continue;
    const qsizetype colon = line.indexOf(u':');
    if (colon <= 0) continue;
    const QStringView name = line.left(colon).trimmed();
    if (!isToken(name)) continue;
    found[normalizeHeaderName(name)].append(line.mid(colon + 1).trimmed().toString());
  }
  for (const char* required : {"Via", "From", "To", "Call-Id", "Cseq"})
    if (found.value(QString::fromLatin1(required)).isEmpty()) return;
  if (found.value(QStringLiteral("Cseq")).first().endsWith(QLatin1String(" ACK"))) return;
  try {
    Message r = Message::response(400, QStringLiteral("Bad Request"));
    for (const QString& v : found.value(QStringLiteral("Via"))) r.addHeader(QStringLiteral("Via"), v);
    r.addHeader(QStringLiteral("From"), found.value(QStringLiteral("From")).first());
    r.addHeader(QStringLiteral("To"), found.value(QStringLiteral("To")).first());
    r.addHeader(QStringLiteral("Call-ID"), found.value(QStringLiteral("Call-Id")).first());
    r.addHeader(QStringLiteral("CSeq"), found.value(QStringLiteral("Cseq")).first());
    send(r);
  } catch (const std::exception&) {
  }
}

void UserAgent::onResponse(const Message& response) {
  const QString branch = response.topVia().branch();
  const CSeq cseq = response.cseq();
  const QString key = txKey(branch, cseq.method);
  auto it = _clientTx.find(key);
  if (it == _clientTx.end()) {
    // A retransmitted 2xx to an INVITE belongs to the dialog, not to a transaction (§13.2.2.4).
    if (cseq.method == QLatin1String("INVITE") && response.status() >= 200 && response.status() < 300) {
      auto call = findCall(response.callId(), response.from().tag(), response.to().tag());
      if (call && call->_dialog) sendAck(call, cseq.number);
    }
    return;
  }
  ClientTx& tx = *it->second;
  if (response.status() < 200) {
    tx.provisional = true;
    if (tx.onResponse) tx.onResponse(response);
    return;
  }
  auto done = std::move(it->second);
  _clientTx.erase(it);
  if (done->method == QLatin1String("INVITE") && response.status() >= 300) {
    // The ACK of an error answer belongs to the transaction: same branch, hop by hop (§17.1.1.3).
    Message ack = Message::request(QStringLiteral("ACK"), done->request.requestUri());
    ack.addHeader(QStringLiteral("Via"), done->request.headerLines(u"Via").first());
    ack.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
    for (const QString& r : done->request.headerLines(u"Route")) ack.addHeader(QStringLiteral("Route"), r);
    ack.addHeader(QStringLiteral("To"), response.header(u"To"));
    ack.addHeader(QStringLiteral("From"), done->request.header(u"From"));
    ack.addHeader(QStringLiteral("Call-ID"), done->request.header(u"Call-Id"));
    ack.addHeader(QStringLiteral("CSeq"), QString::number(cseq.number) + QStringLiteral(" ACK"));
    send(ack);
  }
  if (done->onResponse) done->onResponse(response);
}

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
  const QString key = txKey(req.topVia().branch(), method);
  auto existing = _serverTx.find(key);
  if (existing != _serverTx.end()) {
    // A retransmission: repeat the last answer, handle nothing twice.
    if (!existing->second->lastResponse.isEmpty() && _transport) _transport->send(existing->second->lastResponse);
    return;
  }
  auto tx = std::make_unique<ServerTx>();
  tx->key = key;
  tx->request = req;
  _serverTx[key] = std::move(tx);

  const QString toTag = req.to().tag();
  if (!toTag.isEmpty()) {
    auto call = findCall(req.callId(), toTag, req.from().tag());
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
    respond(req, 200, {}, newTag());
    VX_SIP_NOTIFY(newMessage(req));
  } else if (method == QLatin1String("INFO")) {
    respond(req, 200, {}, newTag());
  } else if (method == QLatin1String("BYE") || method == QLatin1String("NOTIFY")) {
    respond(req, 481);
  } else {
    respond(req, 405);
  }
}

// ---------------------------------------------------------------- registration

void UserAgent::sendRegister(int expires) {
  if (!_transport || !_transport->isConnected()) {
    log(QStringLiteral("register: transport is not connected"));
    return;
  }
  Uri registrar;
  registrar.scheme = _settings.uri.scheme;
  registrar.host = _settings.uri.host;
  registrar.port = _settings.uri.port;
  Message r = Message::request(QStringLiteral("REGISTER"), registrar);
  r.addHeader(QStringLiteral("Via"), localVia(newBranch()).toString());
  r.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  NameAddr aor;
  aor.uri = _settings.uri;
  aor.displayName = _settings.displayName;
  r.addHeader(QStringLiteral("To"), aor.toString());
  NameAddr from = aor;
  from.params.set(QStringLiteral("tag"), _registerFromTag);
  r.addHeader(QStringLiteral("From"), from.toString());
  r.addHeader(QStringLiteral("Call-ID"), _registerCallId);
  r.addHeader(QStringLiteral("CSeq"), QString::number(++_registerSeq) + QStringLiteral(" REGISTER"));
  NameAddr contact = localContact();
  for (const auto& [name, value] : _settings.registerContactParams.items()) contact.uri.params.set(name, value);
  contact.params.set(QStringLiteral("expires"), QString::number(expires));
  r.addHeader(QStringLiteral("Contact"), contact.toString());
  r.addHeader(QStringLiteral("Expires"), QString::number(expires));
  r.addHeader(QStringLiteral("Allow"), kAllow);
  if (!_settings.userAgent.isEmpty()) r.addHeader(QStringLiteral("User-Agent"), _settings.userAgent);
  if (_lastChallenge) {
    // The last challenge answered again with the next nonce count saves a round trip.
    try {
      r.addHeader(_lastChallengeHeader,
                  _digest.authorize(*_lastChallenge, {_settings.authorizationUser, _settings.password},
                                    QStringLiteral("REGISTER"), registrar.toString()));
    } catch (const ParseError&) {
      _lastChallenge.reset();
    }
  }
  _registerPending = true;
  sendRequest(r, [this, expires](const Message& resp) { onRegisterResponse(resp, expires); });
}

void UserAgent::onRegisterResponse(const Message& resp, int expires) {
  const int status = resp.status();
  if (status < 200) return;
  _registerPending = false;
  const Cause cause{status, resp.reason(), !resp.isLocal()};
  if (status < 300) {
    _registerAuthAttempts = 0;
    if (expires == 0) {
      setRegistration(RegistrationState::Unregistered, cause);
      if (_stopping) finishStop();
      return;
    }
    int granted = expires;
    const QString expiresHeader = resp.header(u"Expires");
    if (!expiresHeader.isEmpty()) granted = expiresHeader.toInt();
    try {
      Uri ours = _settings.contactUri;
      for (const auto& [name, value] : _settings.registerContactParams.items()) ours.params.set(name, value);
      for (const NameAddr& c : resp.nameAddrs(u"Contact")) {
        if (c.uri.equivalent(ours) && c.params.has(u"expires")) {
          granted = c.params.get(u"expires").toInt();
          break;
        }
      }
    } catch (const ParseError&) {
    }
    if (granted <= 0) granted = expires;
    scheduleRefresh(granted);
    setRegistration(RegistrationState::Registered, cause);
    return;
  }
  // Challenged while stopping too: the un-REGISTER is answered once, so that the binding really goes.
  if (status == 401 || status == 407) {
    const QString challengeName = status == 401 ? QStringLiteral("WWW-Authenticate") : QStringLiteral("Proxy-Authenticate");
    try {
      const DigestChallenge ch = DigestChallenge::parse(resp.header(challengeName));
      // A second challenge that is not only about a stale nonce means the credentials are wrong.
      if (_registerAuthAttempts == 0 || ch.stale) {
        ++_registerAuthAttempts;
        _lastChallenge = ch;
        _lastChallengeHeader = status == 401 ? QStringLiteral("Authorization") : QStringLiteral("Proxy-Authorization");
        sendRegister(expires);
        if (_stopping) _stopTimer.start(kStopWaitMs);
        return;
      }
    } catch (const ParseError& e) {
      log(QStringLiteral("register: unusable challenge: ") + QString::fromUtf8(e.what()));
    }
  }
  if (status == 423 && !_stopping) {
    const int minExpires = resp.header(u"Min-Expires").toInt();
    if (minExpires > expires && minExpires < 86400) {
      _settings.registerExpires = minExpires;
      sendRegister(minExpires);
      return;
    }
  }
  _registerAuthAttempts = 0;
  _lastChallenge.reset();
  // A refused un-REGISTER leaves the binding at the registrar: that is a failure, not "unregistered".
  setRegistration(RegistrationState::RegistrationFailed, cause);
  if (expires == 0 && _stopping) finishStop();
}

void UserAgent::setRegistration(RegistrationState state, const Cause& cause) {
  _registration = state;
  log(QStringLiteral("registration: ") + toString(state) + u' ' + QString::number(cause.statusCode));
  VX_SIP_NOTIFY(registrationStateChanged(state, cause));
}

void UserAgent::scheduleRefresh(int seconds) {
  // Renewed well before the binding ends; short test expiries renew at three quarters.
  const int delay = seconds > 60 ? seconds - 30 : std::max(1, seconds * 3 / 4);
  _refresh.start(delay * 1000);
}

// ---------------------------------------------------------------- calls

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
  if (call->isOver()) return;
  stopRetransmit(call);
  if (call->_reinviteRetry) call->_reinviteRetry.release()->deleteLater();
  if (call->_media) call->_media->close();
  reap(call);
  report(call, state, cause);
}

void UserAgent::reap(const std::shared_ptr<Call>& call) {
  _calls.erase(std::remove(_calls.begin(), _calls.end(), call), _calls.end());
}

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

std::vector<std::shared_ptr<Call>> UserAgent::calls() const { return _calls; }

std::shared_ptr<Call> UserAgent::call(const QString& target, const QStringList& extraHeaders,
                                      const MediaOptions& options) {
  if (!_started || _stopping || !_transport || !_transport->isConnected()) {
    vx::log(vx::LogLevel::Warning, QStringLiteral("SIPUA"),
            QStringLiteral("call: the transport is not connected, no call to ") + target);
    return {};
  }
  const Uri uri = targetUri(target);
  Message probe;
  for (const QString& line : extraHeaders) probe.addHeaderLine(line);  // refuses a bad line before anything starts

  auto call = std::shared_ptr<Call>(new Call(this, CallDirection::Outgoing));
  call->_callId = newCallId();
  call->_localTag = newTag();
  call->_id = call->_callId + call->_localTag;
  call->_remote.uri = uri;
  call->_local.uri = _settings.uri;
  call->_local.displayName = _settings.displayName;
  call->_local.params.set(QStringLiteral("tag"), call->_localTag);
  call->_options = options;
  if (call->_options.iceServers.isEmpty()) call->_options.iceServers = _settings.iceServers;
  call->_media = _mediaEngine->createSession(call->_options);
  _calls.push_back(call);
  report(call, CallState::CallInitiation);
  if (!call->isOver()) vx::detach(startOutgoing(call, extraHeaders), QStringLiteral("SIP call"));
  return call;
}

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
  call->_offer = sdp.toUtf8();
  report(call, CallState::Connecting);
  if (call->isOver()) co_return;
  sendInvite(call, extraHeaders, {}, {});
}

void UserAgent::sendInvite(const std::shared_ptr<Call>& call, const QStringList& extraHeaders,
                           const QString& authHeader, const QString& authValue) {
  Message r = Message::request(QStringLiteral("INVITE"), call->_remote.uri);
  call->_inviteBranch = newBranch();
  call->_inviteSeq += 1;
  r.addHeader(QStringLiteral("Via"), localVia(call->_inviteBranch).toString());
  r.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  NameAddr to;
  to.uri = call->_remote.uri;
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
  call->_initialInvite = r;
  call->_inviteSent = true;
  call->_provisional = false;
  std::weak_ptr<Call> weak = call;
  sendRequest(r, [this, weak, extraHeaders](const Message& resp) {
    if (auto c = weak.lock()) onInviteResponse(c, resp, extraHeaders);
  });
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
  std::reverse(rr.begin(), rr.end());
  d.routeSet = rr;
  d.localSeq = call->_inviteSeq;
  call->_remoteTag = d.remoteTag;
  if (!d.remoteUri.displayName.isEmpty()) call->_remote.displayName = d.remoteUri.displayName;
  call->_dialog = d;
}

void UserAgent::onInviteResponse(const std::shared_ptr<Call>& call, const Message& resp, const QStringList& extra) {
  const int status = resp.status();
  if (status < 200) {
    call->_provisional = true;
    if (call->_cancelPending) {
      call->_cancelPending = false;
      sendCancel(call);
      return;
    }
    if (call->isOver() || status == 100) return;
    // Early media: the answer may come with 183; the 200 repeats it.
    applyRemoteAnswer(call, resp, QStringLiteral("SIP early media"));
    report(call, CallState::Progress, {status, resp.reason(), true});
    return;
  }
  if (status < 300) {
    if (call->_dialog) return;
    createClientDialog(call, resp);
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
    if (!call->isOver()) report(call, CallState::Confirmed, {status, resp.reason(), true});
    return;
  }
  if ((status == 401 || status == 407) && call->_authAttempts == 0 && !call->isOver()) {
    const QString name = status == 401 ? QStringLiteral("WWW-Authenticate") : QStringLiteral("Proxy-Authenticate");
    try {
      const DigestChallenge ch = DigestChallenge::parse(resp.header(name));
      ++call->_authAttempts;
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
  endCall(call, CallState::Failed, {status, resp.reason(), !resp.isLocal()});
}

void UserAgent::applyRemoteAnswer(const std::shared_ptr<Call>& call, const Message& m, const QString& what) {
  if (!isSdp(m) || !call->_media) return;
  // The coroutine holds no capture: only its by-value parameters live in its frame.
  vx::detach([](std::weak_ptr<Call> w, QString sdp) -> QCoro::Task<> {
    if (auto c = w.lock(); c && c->_media) co_await c->_media->setRemoteAnswer(sdp);
  }(call, QString::fromUtf8(m.body())), what);
}

void UserAgent::sendAck(const std::shared_ptr<Call>& call, quint32 seq) {
  if (!call->_dialog) return;
  Call::Dialog d = *call->_dialog;
  d.localSeq = seq;
  send(inDialogRequest(d, QStringLiteral("ACK")));
}

void UserAgent::sendCancel(const std::shared_ptr<Call>& call) {
  const Message& inv = call->_initialInvite;
  Message c = Message::request(QStringLiteral("CANCEL"), inv.requestUri());
  c.addHeader(QStringLiteral("Via"), inv.headerLines(u"Via").first());
  c.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  for (const QString& r : inv.headerLines(u"Route")) c.addHeader(QStringLiteral("Route"), r);
  c.addHeader(QStringLiteral("To"), inv.header(u"To"));
  c.addHeader(QStringLiteral("From"), inv.header(u"From"));
  c.addHeader(QStringLiteral("Call-ID"), inv.header(u"Call-Id"));
  c.addHeader(QStringLiteral("CSeq"), QString::number(call->_inviteSeq) + QStringLiteral(" CANCEL"));
  sendRequest(c, {});
}

void UserAgent::sendBye(const std::shared_ptr<Call>& call) {
  if (!call->_dialog) return;
  sendRequest(inDialogRequest(*call->_dialog, QStringLiteral("BYE")), {});
}

void UserAgent::onIncomingInvite(const Message& req) {
  if (!req.body().isEmpty() && !isSdp(req)) {
    respond(req, 415, {}, newTag(), {}, {}, {QStringLiteral("Accept: application/sdp")});
    return;
  }
  const auto contacts = req.nameAddrs(u"Contact");
  if (contacts.isEmpty()) {
    respond(req, 400, QStringLiteral("Missing Contact"), newTag());
    return;
  }
  std::shared_ptr<Call> replaced;
  if (const int refusal = checkReplaces(req, replaced)) {
    respond(req, refusal, {}, newTag());
    return;
  }
  auto call = std::shared_ptr<Call>(new Call(this, CallDirection::Incoming));
  if (replaced) {
    call->_replaced = replaced;
    call->_replacedId = replaced->_id;
    call->_options = replaced->_options;
  }
  call->_callId = req.callId();
  call->_remoteTag = req.from().tag();
  call->_localTag = newTag();
  call->_id = call->_callId + call->_remoteTag;
  call->_remote = req.from();
  call->_initialInvite = req;
  Call::Dialog d;
  d.callId = call->_callId;
  d.localTag = call->_localTag;
  d.remoteTag = call->_remoteTag;
  d.localUri = req.to();
  d.localUri.params.set(QStringLiteral("tag"), call->_localTag);
  d.remoteUri = req.from();
  d.remoteTarget = contacts.first().uri;
  d.routeSet = req.nameAddrs(u"Record-Route");
  d.remoteSeq = req.cseq().number;
  d.remoteSeqSet = true;
  call->_local = d.localUri;
  call->_dialog = d;
  respond(req, 100);
  _calls.push_back(call);
  report(call, CallState::CallInitiation);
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
  if (call->_muted) call->_media->setLocalAudioEnabled(false);
  const QByteArray offer = call->_initialInvite.body();
  QString sdp;
  try {
    // No co_await inside ?: — GCC 12 miscompiles it.
    if (offer.isEmpty()) sdp = co_await call->_media->createOffer();
    else sdp = co_await call->_media->createAnswer(QString::fromUtf8(offer));
  } catch (...) {
    if (!self || call->isOver()) co_return;
    respond(call->_initialInvite, 488, {}, call->_localTag);
    endCall(call, CallState::Failed, {488, QStringLiteral("Not Acceptable Here"), false});
    co_return;
  }
  if (!self || call->isOver()) co_return;  // the caller gave up meanwhile
  call->_answered = true;
  call->_lastFinal =
      respond(call->_initialInvite, 200, {}, call->_localTag, sdp.toUtf8(), QStringLiteral("application/sdp"));
  startRetransmit(call);
  endReplaced(call);
  report(call, CallState::Accepted, {200, QStringLiteral("OK"), false});
}

void UserAgent::startRetransmit(const std::shared_ptr<Call>& call) {
  // The 2xx goes again at T1, doubling to T2, until the ACK comes; after 64*T1 the call is given up (§13.3.1.4).
  call->_retransmit = std::make_unique<QTimer>();
  call->_retransmit->setSingleShot(true);
  call->_retransmitInterval = kT1;
  call->_retransmitElapsed = 0;
  std::weak_ptr<Call> weak = call;
  connect(call->_retransmit.get(), &QTimer::timeout, this, [this, weak] {
    auto c = weak.lock();
    if (!c || !c->_retransmit) return;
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

void UserAgent::stopRetransmit(const std::shared_ptr<Call>& call) {
  if (call->_retransmit) {
    call->_retransmit->stop();
    // Deleted later: this may run inside the timer's own timeout.
    call->_retransmit.release()->deleteLater();
  }
}

void UserAgent::onAck(const Message& req) {
  const QString toTag = req.to().tag();
  auto call = findCall(req.callId(), toTag, req.from().tag());
  if (call && call->_retransmit && call->_dialog && req.cseq().number == call->_dialog->remoteSeq) {
    stopRetransmit(call);
    if (!call->_confirmed) {
      call->_confirmed = true;
      applyRemoteAnswer(call, req, QStringLiteral("SIP ACK answer"));
      report(call, CallState::Confirmed, {200, QStringLiteral("OK"), false});
    }
    return;
  }
  // The ACK of an error answer ends its transaction.
  const QString key = txKey(req.topVia().branch(), QStringLiteral("INVITE"));
  auto it = _serverTx.find(key);
  if (it != _serverTx.end() && it->second->lastStatus >= 300) _serverTx.erase(it);
}

void UserAgent::onCancel(const Message& req) {
  const QString branch = req.topVia().branch();
  for (const auto& call : std::vector(_calls)) {
    if (call->_direction != CallDirection::Incoming || call->_callId != req.callId()) continue;
    if (call->_initialInvite.topVia().branch() != branch) continue;
    respond(req, 200, {}, call->_localTag);
    if (!call->_answered && !call->isOver()) {
      respond(call->_initialInvite, 487, {}, call->_localTag);
      endCall(call, CallState::Failed, {487, QStringLiteral("Canceled"), true});
    }
    return;
  }
  respond(req, 481);
}

void UserAgent::onInDialogRequest(const std::shared_ptr<Call>& call, const Message& req) {
  Call::Dialog& d = *call->_dialog;
  const CSeq cseq = req.cseq();
  if (d.remoteSeqSet && cseq.number < d.remoteSeq) {
    respond(req, 500, QStringLiteral("Lower CSeq"));  // out of order (§12.2.2)
    return;
  }
  d.remoteSeq = cseq.number;
  d.remoteSeqSet = true;
  const QString method = req.method();
  if (method == QLatin1String("INVITE") || method == QLatin1String("UPDATE")) {
    if (call->_reinvitePending) {
      respond(req, 491);  // offers crossed (RFC 3261 §14.2)
      return;
    }
    const auto contacts = req.nameAddrs(u"Contact");
    if (!contacts.isEmpty()) d.remoteTarget = contacts.first().uri;  // target refresh
    if (method == QLatin1String("INVITE")) VX_SIP_NOTIFY(newReinvite(call, req));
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

// ---------------------------------------------------------------- transfer (REFER and its NOTIFYs)

void UserAgent::onReferNotify(const std::shared_ptr<Call>& call, const Message& req) {
  if (!req.header(u"Event").trimmed().startsWith(QLatin1String("refer"), Qt::CaseInsensitive)) {
    respond(req, 489);
    return;
  }
  // message/sipfrag: its first line is the status of the transferred call.
  const QString frag = QString::fromUtf8(req.body()).section(u'\n', 0, 0).trimmed();
  if (!frag.isEmpty()) call->_referNotifications.append(frag);
  respond(req, 200);
  if (!call->_transferOpen || call->isOver()) return;
  bool ok = false;
  const int status = frag.startsWith(QLatin1String("SIP/2.0 ")) ? frag.section(u' ', 1, 1).toInt(&ok) : 0;
  const Cause cause{ok ? status : 0, ok ? frag.section(u' ', 2) : QString(), true};
  if (ok && status >= 100 && status < 200) {
    reportTransfer(call, TransferState::Progress, cause);
  } else if (ok && status >= 200 && status < 300) {
    call->_transferOpen = false;
    reportTransfer(call, TransferState::Succeeded, cause);
  } else if (ok && status >= 300 && status <= 699) {
    call->_transferOpen = false;
    reportTransfer(call, TransferState::Failed, cause);
  }
  if (call->_transferOpen &&
      req.header(u"Subscription-State").trimmed().startsWith(QLatin1String("terminated"), Qt::CaseInsensitive)) {
    // The subscription ended without telling how the transfer went: it did not succeed.
    call->_transferOpen = false;
    reportTransfer(call, TransferState::Failed, {0, QStringLiteral("Subscription ended"), true});
  }
}

void UserAgent::reportTransfer(const std::shared_ptr<Call>& call, TransferState state, const Cause& cause) {
  log(QStringLiteral("transfer of ") + call->_id + u' ' + toString(state) + u' ' + QString::number(cause.statusCode));
  VX_SIP_NOTIFY(transferStateChanged(call, state, cause));
}

void UserAgent::onRefer(const std::shared_ptr<Call>& call, const Message& req) {
  const QStringList targets = req.headerValues(u"Refer-To");
  if (targets.size() != 1) {
    respond(req, 400, QStringLiteral("One Refer-To Expected"));
    return;
  }
  IncomingRefer refer;
  try {
    const NameAddr to = NameAddr::parse(targets.first());
    if (to.uri.scheme != QLatin1String("sip") && to.uri.scheme != QLatin1String("sips"))
      throw ParseError("not a SIP URI");
    refer.target = to.uri;
    refer.target.headers.clear();
    const QString replaces = to.uri.header(u"Replaces");
    if (!replaces.isNull()) refer.replaces = ReplacesRef::parse(replaces);
  } catch (const ParseError& e) {
    log(QStringLiteral("REFER: bad Refer-To: ") + QString::fromUtf8(e.what()));
    respond(req, 400, QStringLiteral("Bad Refer-To"));
    return;
  }
  if (call->_pendingRefer) {
    respond(req, 491);  // one transfer at a time
    return;
  }
  const QStringList by = req.headerLines(u"Referred-By");
  if (!by.isEmpty()) {
    try {
      NameAddr::parse(by.first());
      refer.referredBy = by.first();
    } catch (const ParseError&) {
    }
  }
  refer.id = req.cseq().number;
  call->_pendingRefer = refer;
  respond(req, 202, QStringLiteral("Accepted"));
  // RFC 3515 §2.4.4: a NOTIFY goes at once, before anything is known.
  sendReferNotify(call, refer.id, 100, {}, false);
  VX_SIP_NOTIFY(referReceived(call, refer));
}

void UserAgent::sendReferNotify(const std::shared_ptr<Call>& call, quint32 id, int status, const QString&, bool final) {
  if (call->isOver() || !call->_dialog) return;
  Message n = inDialogRequest(*call->_dialog, QStringLiteral("NOTIFY"));
  n.addHeader(QStringLiteral("Event"), QStringLiteral("refer;id=") + QString::number(id));
  n.addHeader(QStringLiteral("Subscription-State"),
              final ? QStringLiteral("terminated;reason=noresource") : QStringLiteral("active;expires=60"));
  n.addHeader(QStringLiteral("Contact"), localContact().toString());
  // Our own reason phrase: nothing a peer wrote is copied into the fragment.
  n.setBody((QStringLiteral("SIP/2.0 ") + QString::number(status) + u' ' + reasonPhrase(status) +
             QStringLiteral("\r\n")).toUtf8(),
            QStringLiteral("message/sipfrag;version=2.0"));
  sendRequest(n, {});
}

std::shared_ptr<Call> UserAgent::followRefer(const std::shared_ptr<Call>& call, const MediaOptions& options,
                                             const QStringList& extraHeaders) {
  const IncomingRefer refer = *call->_pendingRefer;
  call->_pendingRefer.reset();
  QStringList headers = extraHeaders;
  if (refer.replaces) headers.append(QStringLiteral("Replaces: ") + refer.replaces->toString());
  if (!refer.referredBy.isEmpty()) headers.append(QStringLiteral("Referred-By: ") + refer.referredBy);
  std::shared_ptr<Call> next;
  try {
    next = this->call(refer.target.toString(), headers, options);
  } catch (const std::exception& e) {
    log(QStringLiteral("REFER: cannot call the target: ") + QString::fromUtf8(e.what()));
  }
  if (!next) {
    sendReferNotify(call, refer.id, 503, {}, true);
    return next;
  }
  next->_referrer = call;
  next->_referrerId = refer.id;
  if (next->isOver()) notifyReferrer(next, next->_state, {487, {}, false});
  return next;
}

void UserAgent::notifyReferrer(const std::shared_ptr<Call>& call, CallState state, const Cause& cause) {
  auto referrer = call->_referrer.lock();
  if (!referrer || call->_referNotified) return;
  const quint32 id = call->_referrerId;
  switch (state) {
    case CallState::Progress:
      sendReferNotify(referrer, id, cause.statusCode >= 101 && cause.statusCode < 200 ? cause.statusCode : 180, {},
                      false);
      break;
    case CallState::Accepted:
    case CallState::Confirmed:
      call->_referNotified = true;
      sendReferNotify(referrer, id, 200, {}, true);
      break;
    case CallState::Ended:
    case CallState::Failed:
      call->_referNotified = true;
      sendReferNotify(referrer, id, cause.statusCode >= 300 && cause.statusCode <= 699 ? cause.statusCode : 487, {},
                      true);
      break;
    default:
      break;
  }
}

int UserAgent::checkReplaces(const Message& req, std::shared_ptr<Call>& replaced) {
  const QStringList values = req.headerLines(u"Replaces");
  if (values.isEmpty()) return 0;
  if (values.size() != 1) return 400;
  ReplacesRef ref;
  try {
    ref = ReplacesRef::parse(values.first());
  } catch (const ParseError&) {
    return 400;
  }
  // The to-tag names our side of the dialog and the from-tag the far end's (RFC 3891 §3).
  for (const auto& c : _calls)
    if (c->_callId == ref.callId && c->_localTag == ref.toTag && c->_remoteTag == ref.fromTag) replaced = c;
  if (!replaced || replaced->isOver()) return 481;
  const bool confirmed = replaced->isEstablished() || replaced->_answered;
  if (confirmed && ref.earlyOnly) return 486;
  // Only a confirmed dialog is replaced here; an early one that we answer is not ours to give away.
  if (!confirmed) return 481;
  return 0;
}

void UserAgent::endReplaced(const std::shared_ptr<Call>& call) {
  auto old = call->_replaced.lock();
  if (!old || old->isOver()) return;
  stopRetransmit(old);
  sendBye(old);
  endCall(old, CallState::Ended, {0, QStringLiteral("Replaced"), true});
}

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
  if (req.method() == QLatin1String("INVITE")) {
    call->_lastFinal = data;
    startRetransmit(call);
  }
}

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
  call->_reinvitePending = true;
  const MediaDirection previous = call->_media->direction();
  call->_media->setDirection(hold ? MediaDirection::SendOnly : MediaDirection::SendRecv);
  QString sdp;
  try {
    sdp = co_await call->_media->createOffer();
  } catch (...) {
    call->_reinvitePending = false;
    if (call->_media) call->_media->setDirection(previous);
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
    if (!c || resp.status() < 200) return;
    c->_reinvitePending = false;
    if (c->isOver()) return;
    if (resp.status() < 300) {
      c->_reinviteAttempts = 0;
      sendAck(c, resp.cseq().number);
      applyRemoteAnswer(c, resp, QStringLiteral("SIP re-INVITE answer"));
      c->_localHold = hold;
      report(c, hold ? CallState::Hold : CallState::Unhold);
      return;
    }
    if (c->_media) c->_media->setDirection(previous);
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
      const int delay = owner ? 2100 + int(QRandomGenerator::system()->bounded(191)) * 10
                              : int(QRandomGenerator::system()->bounded(201)) * 10;
      ++c->_reinviteAttempts;
      c->_reinviteRetry = std::make_unique<QTimer>();
      c->_reinviteRetry->setSingleShot(true);
      connect(c->_reinviteRetry.get(), &QTimer::timeout, this, [this, weak, hold] {
        auto again = weak.lock();
        if (!again || again->isOver() || !again->_reinviteRetry) return;
        again->_reinviteRetry.release()->deleteLater();
        vx::detach(sendReinvite(again, hold), QStringLiteral("SIP re-INVITE retry"));
      });
      log(QStringLiteral("re-INVITE answered 491, again in ") + QString::number(delay) + QStringLiteral(" ms"));
      c->_reinviteRetry->start(delay);
      return;
    }
    c->_reinviteAttempts = 0;
    VX_SIP_NOTIFY(holdFailed(c, hold, cause));
  });
}

void UserAgent::sendRefer(const std::shared_ptr<Call>& call, const QString& target,
                          const std::optional<ReplacesRef>& replaces, const QStringList& extraHeaders) {
  Uri t = targetUri(target);
  // The Replaces value travels as a URI header, escaped (";" "=" "@" as %3B %3D %40, RFC 3891 §5).
  if (replaces) t.headers.append(qMakePair(QStringLiteral("Replaces"), replaces->toString()));
  Message extra;
  for (const QString& line : extraHeaders) extra.addHeaderLine(line);  // refuses a bad line before anything goes
  Message r = inDialogRequest(*call->_dialog, QStringLiteral("REFER"));
  r.addHeader(QStringLiteral("Refer-To"), u'<' + t.toString() + u'>');
  // One Referred-By: the caller's when given, else our own URI.
  const QStringList givenBy = extra.headerLines(u"Referred-By");
  if (givenBy.isEmpty()) {
    NameAddr by;
    by.uri = _settings.uri;
    r.addHeader(QStringLiteral("Referred-By"), by.toString());
  }
  r.addHeader(QStringLiteral("Contact"), localContact().toString());
  bool byWritten = false;
  for (const Header& h : extra.headers()) {
    if (h.name == QLatin1String("Referred-By")) {
      if (byWritten) continue;
      byWritten = true;
    }
    r.addHeader(h.name, h.value);
  }
  call->_transferOpen = true;
  std::weak_ptr<Call> weak = call;
  sendRequest(r, [this, weak](const Message& resp) {
    auto c = weak.lock();
    if (!c || resp.status() < 200) return;
    log(QStringLiteral("REFER of ") + c->_id + QStringLiteral(" answered ") + QString::number(resp.status()));
    if (!c->_transferOpen) return;
    const Cause cause{resp.status(), resp.reason(), !resp.isLocal()};
    if (resp.status() < 300) {
      reportTransfer(c, TransferState::Accepted, cause);
    } else {
      c->_transferOpen = false;
      reportTransfer(c, TransferState::Failed, cause);
    }
  });
}

}  // namespace sip
