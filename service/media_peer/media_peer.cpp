/*
 * Runs several SIP users in one process so that calls, transfers, hold and DTMF can be tested
 * without a second phone. Each user is a Side made by makeSide(): test audio, a media engine, a
 * user agent and a listener that routes agent events to the handler of its role. Orders arrive as
 * JSON on a control WebSocket and go through onControlText() to place() or holdOrder(); what
 * happens goes back through report(). A polling timer drives listen(), which measures the received
 * audio. Stopping is asynchronous and ends once every agent has disconnected or a time limit has
 * passed.
 */
#include "media_peer.h"

#include <QFile>
#include <QRegularExpression>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <cstdio>
#include <stdexcept>

namespace media_peer {
namespace {

// Does not throw: an unopened file gives null and malformed text gives a discarded value. Neither
// is an object or an array, so the callers' type checks treat both as no data.
json readJson(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  return json::parse(f.readAll().toStdString(), nullptr, false);
}

// A missing key, a value that is not a string and a j that is not an object all give an empty
// string, which callers take as "not given".
QString text(const json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? QString::fromStdString(j[key].get<std::string>())
                                                                 : QString();
}

// Makes Qt's default TLS configuration (the agents' WSS and the control
// channel) trust the local CA; adding the same certificate again is a no-op.
void trustCa(const QString& file) {
  if (file.isEmpty()) return;
  const auto certs = QSslCertificate::fromPath(file);
  // No certificate could be read, for instance because the CA has not been created yet.
  // openControl() tries again with the path from the service description.
  if (certs.isEmpty()) return;
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  QList<QSslCertificate> cas = conf.caCertificates();
  bool changed = false;
  for (const auto& c : certs)
    if (!cas.contains(c)) cas.append(c), changed = true;
  if (!changed) return;
  conf.setCaCertificates(cas);
  QSslConfiguration::setDefaultConfiguration(conf);
}

}  // namespace

// Turns the agent's virtual callbacks into std::function members, so makeSide() can give each side
// its own behaviour. onCall, onRegistration and onTransport are called unchecked and must be set
// before the listener is added; onRefer and onReinvite may stay empty.
struct MediaPeer::Listener : sip::UserAgentListener {
  std::function<void(const std::shared_ptr<sip::Call>&, sip::CallState, const sip::Cause&)> onCall;
  std::function<void(sip::RegistrationState, const sip::Cause&)> onRegistration;
  std::function<void(sip::TransportState)> onTransport;
  void callStateChanged(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause) override {
    onCall(call, state, cause);
  }
  void registrationStateChanged(sip::RegistrationState state, const sip::Cause& cause) override {
    onRegistration(state, cause);
  }
  void transportStateChanged(sip::TransportState state, const sip::Cause&) override { onTransport(state); }
  void referReceived(const std::shared_ptr<sip::Call>& call, const sip::IncomingRefer& refer) override {
    if (onRefer) onRefer(call, refer);
  }
  std::function<void(const std::shared_ptr<sip::Call>&, const sip::IncomingRefer&)> onRefer;
  void newReinvite(const std::shared_ptr<sip::Call>&, const sip::Message& request) override {
    if (onReinvite) onReinvite(request);
  }
  std::function<void(const sip::Message&)> onReinvite;
};

// Only connects signals and sets intervals; no timer runs and no connection opens before start().
MediaPeer::MediaPeer(Options options, QObject* parent) : QObject(parent), _o(std::move(options)) {
  _controlRetry.setSingleShot(true);
  _controlRetry.setInterval(_o.controlRetryMs);
  connect(&_controlRetry, &QTimer::timeout, this, &MediaPeer::openControl);
  connect(&_control, &QWebSocket::connected, this, [this] {
    say(QStringLiteral("control channel open"));
    // Registrations made while the channel was down were only printed, so the current ones are
    // sent again on each connection. Without this a restarted service would not learn who is
    // registered.
    for (const Side* side : {&_echo, &_caller, &_spy, &_client})
      if (side->ua && side->ua->isRegistered())
        report({{"event", "registered"}, {"login", side->ua->settings().authorizationUser.toStdString()}});
  });
  connect(&_control, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
    say(QStringLiteral("control channel: ") + _control.errorString());
  });
  connect(&_control, &QWebSocket::disconnected, this, [this] {
    // stop() also closes the socket, and that must not start another attempt.
    if (!_stopping) _controlRetry.start();
  });
  connect(&_control, &QWebSocket::textMessageReceived, this, &MediaPeer::onControlText);
  _listen.setInterval(20);
  connect(&_listen, &QTimer::timeout, this, &MediaPeer::listen);
}

// Listeners are detached first, so that no callback reaches this object while the agents go. The
// agents are then reset explicitly because each holds a raw pointer to its side's engine, which
// has to outlive it.
MediaPeer::~MediaPeer() {
  _stopping = true;
  for (Side* side : {&_echo, &_caller, &_spy, &_client})
    if (side->ua) side->ua->removeListener(side->listener.get());
  _echo.ua.reset();
  _caller.ua.reset();
  _spy.ua.reset();
  _client.ua.reset();
}

// Builds one user completely and starts its agent. The Side is returned by value while the agent
// is already running; this works because the callbacks capture this, the role and the login but
// not the local Side, and the engine and the listener keep their heap addresses when the pointers
// move.
MediaPeer::Side MediaPeer::makeSide(const QString& login, Role role) {
  const bool echo = role == Role::Echo;
  QString password, displayName;
  if (_users.is_array())
    for (const auto& u : _users)
      if (text(u, "login") == login) {
        password = text(u, "password");
        displayName = text(u, "displayName");
      }
  // An unknown login and an entry without a password end here alike, before any engine is created.
  if (password.isEmpty())
    throw std::runtime_error("no SIP user " + login.toStdString() + " in " + _o.usersFile.toStdString());

  Side side;
  side.audio = std::make_shared<vxrtc::TestAudio>(_o.toneHz);
  side.audio->echo = echo;
  vxrtc::EngineOptions eo;
  eo.testAudio = side.audio;
  eo.allowLoopback = true;
  // The echo canceller would remove exactly what the echo test sends back.
  eo.audioProcessing = false;
  side.engine = std::make_unique<vxrtc::Engine>(eo);
  side.ua = std::make_unique<sip::UserAgent>(side.engine.get());
  side.listener = std::make_unique<Listener>();
  side.listener->onCall = [this, role](const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause) {
    // A call placed for a transfer is the same for every role.
    if (onReferredCall(call, state, cause)) return;
    switch (role) {
      case Role::Echo: onEchoCall(call, state, cause); break;
      case Role::Caller: onCallerCall(call, state, cause); break;
      case Role::Spy: onSpyCall(call, state, cause); break;
    }
  };
  side.listener->onRefer = [this](const std::shared_ptr<sip::Call>& call, const sip::IncomingRefer& refer) {
    onRefer(call, refer);
  };
  side.listener->onReinvite = [this, login](const sip::Message& request) { onReinvite(login, request); };
  side.listener->onRegistration = [this, login](sip::RegistrationState state, const sip::Cause& cause) {
    say(QStringLiteral("%1: %2 %3").arg(login, sip::toString(state)).arg(cause.statusCode));
    if (state == sip::RegistrationState::Registered)
      report({{"event", "registered"}, {"login", login.toStdString()}});
  };
  side.listener->onTransport = [this](sip::TransportState state) {
    // Deferred to the event loop because checkStopped() may run the final callback, which should
    // not happen while the agent is still inside its own notification.
    if (state == sip::TransportState::Disconnected) QTimer::singleShot(0, this, &MediaPeer::checkStopped);
  };
  // Attached before start(), so the first transport and registration events are not missed.
  side.ua->addListener(side.listener.get());

  sip::UserAgentSettings s;
  s.webSocketUrl = QUrl(QStringLiteral("wss://%1:5071").arg(_o.sipAddress));
  s.uri = sip::Uri::parse(QStringLiteral("sip:%1@%2").arg(login, _o.sipDomain));
  s.contactUri = s.uri;
  s.contactUri.params.set(QStringLiteral("transport"), QStringLiteral("ws"));
  s.registerContactParams.set(QStringLiteral("transport"), QStringLiteral("ws"));
  s.authorizationUser = login;
  s.password = password;
  s.displayName = displayName;
  s.userAgent = QStringLiteral("Voxline media peer");
  s.logging = qEnvironmentVariableIsSet("VOXLINE_SIP_LOGS");
  side.ua->start(s);
  return side;
}

// The order matters: makeSide() looks up passwords in _users, and the CA has to be in Qt's default
// TLS configuration before the agents open their WSS connections.
void MediaPeer::start() {
  _users = readJson(_o.usersFile);
  trustCa(_o.runtimeDir + QStringLiteral("/ca.pem"));
  _echo = makeSide(_o.echoUser, Role::Echo);
  _caller = makeSide(_o.callerUser, Role::Caller);
  _spy = makeSide(_o.spyUser, Role::Spy);
  bool hasClient = false;
  if (_users.is_array())
    for (const auto& u : _users) hasClient = hasClient || text(u, "login") == _o.clientUser;
  // makeSide() throws for an unknown login, so this optional user is looked up first. It shares
  // the Caller role, so its outgoing calls are reported and timed like those of _caller.
  if (hasClient) _client = makeSide(_o.clientUser, Role::Caller);
  _listen.start();
  openControl();
}

// Shuts down in steps and calls done once, from the event loop or directly from here. _stopping is
// set first because the disconnect handlers read it.
void MediaPeer::stop(std::function<void()> done) {
  _stopping = true;
  _listen.stop();
  _controlRetry.stop();
  _control.close();
  _onStopped = std::move(done);
  auto* cap = new QTimer(this);  // a registrar that never answers does not hold the exit
  cap->setSingleShot(true);
  connect(cap, &QTimer::timeout, this, &MediaPeer::finishStop);
  cap->start(3000);
  for (Side* side : {&_echo, &_caller, &_spy, &_client})
    if (side->ua && side->ua->transportState() != sip::TransportState::Disconnected) side->ua->stop();
  // If no agent is connected, no transport event will follow to finish the stop, so the check is
  // made here as well.
  checkStopped();
}

// Runs after every transport disconnect, also in normal operation, where it does nothing. During a
// stop the last agent to disconnect gets past the loop.
void MediaPeer::checkStopped() {
  if (!_stopping) return;
  for (const Side* side : {&_echo, &_caller, &_spy, &_client})
    if (side->ua && side->ua->transportState() != sip::TransportState::Disconnected) return;
  finishStop();
}

void MediaPeer::finishStop() {
  // Both the last disconnect and the time limit can lead here. The exchange empties _onStopped
  // before the call, so the second arrival finds nothing to run.
  if (_onStopped) std::exchange(_onStopped, nullptr)();
}

// Reads the description again on every attempt, since a restarted service may listen on another
// port or use another token.
void MediaPeer::openControl() {
  if (_stopping) return;
  const json d = readJson(_o.serviceFile);
  const QString wsUrl = text(d, "wsUrl");
  const QString token = text(d, "controlToken");
  if (wsUrl.isEmpty() || token.isEmpty()) {
    say(QStringLiteral("control channel: no service described in ") + _o.serviceFile);
    _controlRetry.start();  // the service is not up yet, or restarting
    return;
  }
  trustCa(text(d, "caFile"));
  _control.setSslConfiguration(QSslConfiguration::defaultConfiguration());  // the socket keeps the one of its birth
  QNetworkRequest request(QUrl(wsUrl + QStringLiteral("/ws/media-peer")));
  request.setRawHeader("x-control-token", token.toUtf8());
  _control.open(request);
}

// Turns a frame into an Order or throws, before anything is dialled.
// {"id":7,"to":"900","headers":{"X-A":"1"}} gives order 7 to 900 with the line "X-A: 1", a toneMs
// of 3000 and an empty from, which place() takes as the default caller.
MediaPeer::Order MediaPeer::parseOrder(const json& frame) {
  if (!frame.is_object()) throw std::invalid_argument("an order is a JSON object");
  Order o;
  o.id = frame.value("id", 0);
  o.to = text(frame, "to");
  if (o.to.isEmpty()) throw std::invalid_argument("the order has no \"to\"");
  o.toneMs = frame.value("toneMs", 3000);
  o.from = text(frame, "from");
  if (frame.contains("headers")) {
    if (!frame["headers"].is_object()) throw std::invalid_argument("\"headers\" must be an object");
    for (const auto& [k, v] : frame["headers"].items()) {
      if (!v.is_string()) throw std::invalid_argument("header " + k + " must be a string");
      o.headerLines << QStringLiteral("%1: %2").arg(QString::fromStdString(k), QString::fromStdString(v.get<std::string>()));
    }
  }
  // The agent refuses a line that is not one header; check before dialling.
  sip::Message probe;
  for (const QString& line : o.headerLines) probe.addHeaderLine(line);
  return o;
}

void MediaPeer::onControlText(const QString& textFrame) {
  const json frame = json::parse(textFrame.toStdString(), nullptr, false);
  // Text that is not valid JSON parses to a discarded value, which is no object either, so it is
  // ignored without a report.
  if (!frame.is_object()) return;
  if (frame.value("action", std::string()) == "hold") {
    holdOrder(frame);
    return;
  }
  if (frame.value("action", std::string()) != "call") return;  // broadcasts to every channel
  try {
    place(parseOrder(frame));
  } catch (const std::exception& e) {
    // The refusal carries the order's id, so the sender can match it to its request.
    report({{"event", "call"}, {"id", frame.value("id", 0)}, {"state", "REFUSED"}, {"reason", e.what()}});
  }
}

// Starts the call of an order. Refusals are reported here, and the progress of the call by
// onCallerCall(), which finds the order through _orders or, while call() is still running, through
// _placing.
void MediaPeer::place(const Order& order) {
  Side* side = order.from.isEmpty() || order.from == _o.callerUser ? &_caller
               : order.from == _o.clientUser                         ? &_client
                                                                     : nullptr;
  if (!side) {
    report({{"event", "call"}, {"id", order.id}, {"state", "REFUSED"}, {"reason", "no such caller"}});
    return;
  }
  if (!side->ua || !side->ua->isRegistered()) {
    report({{"event", "call"}, {"id", order.id}, {"state", "REFUSED"}, {"reason", "not registered"}});
    return;
  }
  say(QStringLiteral("order %1: call %2 with %3").arg(order.id).arg(order.to, order.headerLines.join(QStringLiteral("; "))));
  _placing = order.id;  // the agent reports CALL_INITIATION from inside call()
  auto call = side->ua->call(order.to, order.headerLines);
  _placing = 0;
  if (!call) {
    report({{"event", "call"}, {"id", order.id}, {"state", "REFUSED"}, {"reason", "no transport"}});
    return;
  }
  const QString id = call->id();
  // The call ended inside call(), so its last event has passed. Entries added now would never be
  // removed by onCallerCall().
  if (call->isOver()) return;  // reported already
  _orders.insert(id, order.id);
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setProperty("toneMs", order.toneMs);
  // The weak pointer keeps the timer from holding a finished call alive.
  std::weak_ptr<sip::Call> weak = call;
  connect(timer, &QTimer::timeout, this, [weak] {
    if (auto c = weak.lock(); c && !c->isOver()) c->hangup();
  });
  // The timer has two uses: it first limits the ringing, and once the call is confirmed
  // onCallerCall() restarts it with toneMs to limit the talk time. Either way its timeout hangs
  // up.
  timer->start(_o.ringTimeoutMs);
  _timers.insert(id, timer);
}

// A call placed for a transfer: the referring call goes once it talks.
bool MediaPeer::onReferredCall(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause) {
  // An unknown id returns false and leaves the event to the role's handler; for a known one the
  // true at the end keeps that handler from seeing it.
  if (!_referrers.contains(call->id())) return false;
  report({{"event", "referred"}, {"to", call->remoteUser().toStdString()}, {"state", sip::toString(state).toStdString()},
          {"status", cause.statusCode}});
  // The referring call is hung up only after the new one is confirmed. If the new call fails, the
  // old one is left as it is.
  if (state == sip::CallState::Confirmed) {
    if (auto old = _referrers.value(call->id()).lock(); old && !old->isOver()) old->hangup();
  }
  if (call->isOver()) _referrers.remove(call->id());
  return true;
}

void MediaPeer::onCallerCall(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause) {
  if (call->direction() == sip::CallDirection::Incoming) {
    if (state == sip::CallState::CallInitiation) call->terminate(486);  // this user only calls out
    return;
  }
  const QString id = call->id();
  // Events raised inside call() come before place() can store the id, so the lookup falls back to
  // _placing: order 7 is reported as 7 from its first state on.
  report({{"event", "call"}, {"id", _orders.value(id, _placing)}, {"to", call->remoteUser().toStdString()},
          {"state", sip::toString(state).toStdString()}, {"status", cause.statusCode},
          {"reason", cause.reasonPhrase.toStdString()}});
  QPointer<QTimer> timer = _timers.value(id);
  if (state == sip::CallState::Confirmed && timer) {
    timer->start(timer->property("toneMs").toInt());  // the tone plays until the hang-up
  } else if (call->isOver()) {
    // The hang-up may come from this timer's own timeout, so it must not be deleted while its
    // signal is still being delivered.
    if (timer) timer->deleteLater();
    _timers.remove(id);
    _orders.remove(id);
  }
}

// Answers on Progress and reports only the answer and the end. The echo itself comes from the test
// audio, whose echo flag makeSide() sets for this role.
void MediaPeer::onEchoCall(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause) {
  if (call->direction() != sip::CallDirection::Incoming) return;
  if (state == sip::CallState::Progress) call->answer({});
  if (state == sip::CallState::Confirmed || call->isOver())
    report({{"event", "echo"}, {"from", call->remoteUser().toStdString()}, {"state", sip::toString(state).toStdString()},
            {"status", cause.statusCode}});
}

// A transfer asked by the far end: the peer calls the target (with Replaces
// for an attended transfer) and ends the referring call once the new one talks.
void MediaPeer::onRefer(const std::shared_ptr<sip::Call>& call, const sip::IncomingRefer& refer) {
  report({{"event", "refer"}, {"target", refer.target.toString().toStdString()}, {"replaces", refer.replaces.has_value()},
          {"referredBy", refer.referredBy.toStdString()}});
  std::shared_ptr<sip::Call> next;
  try {
    next = call->followRefer({});
  } catch (const std::exception& e) {
    report({{"event", "refer"}, {"state", "REFUSED"}, {"reason", e.what()}});
    return;
  }
  if (!next) {
    report({{"event", "refer"}, {"state", "REFUSED"}, {"reason", "no transport"}});
    return;
  }
  if (next->isOver()) return;  // failed at once; the referrer was told
  _referrers.insert(next->id(), call);
  // The new call is not the test's to end: it goes after the usual ring time at the latest.
  std::weak_ptr<sip::Call> weak = next;
  // Unlike the timer in place(), this one is not restarted on Confirmed, so ringTimeoutMs limits
  // the whole call, talk time included.
  QTimer::singleShot(_o.ringTimeoutMs, this, [weak] {
    if (auto c = weak.lock(); c && !c->isOver()) c->hangup();
  });
}

// A re-INVITE from the far end: the direction its offer asks for (hold is
// sendonly or inactive), so that a test sees the hold from this side.
void MediaPeer::onReinvite(const QString& login, const sip::Message& request) {
  const QString sdp = QString::fromUtf8(request.body());
  // SDP without a direction attribute means sendrecv, so that is the value when none of the three
  // is found. An offer with "a=sendonly" is reported as "sendonly".
  QString direction = QStringLiteral("sendrecv");
  for (const char* d : {"sendonly", "recvonly", "inactive"})
    if (sdp.contains(QStringLiteral("a=") + QLatin1String(d))) direction = QLatin1String(d);
  report({{"event", "reinvite"}, {"login", login.toStdString()}, {"direction", direction.toStdString()}});
}

namespace {
// The digit whose low and high tone stand out in the 40 ms that ended
// endMsAgo ago, or none (a tone lasts 100 ms by default).
QChar dtmfDigit(const vxrtc::AudioMeter& m, int endMsAgo) {
  // A DTMF key is one low tone, which selects the row, plus one high tone, which selects the
  // column: 770 Hz with 1336 Hz is row 1, column 1, the digit 5.
  static const double low[] = {697, 770, 852, 941};
  static const double high[] = {1209, 1336, 1477, 1633};
  static const char* digits[] = {"123A", "456B", "789C", "*0#D"};
  // Finds the strongest of four frequencies and demands a clear lead. Amplitudes of 0.10 and 0.04
  // pass, as 0.10 exceeds 0.08; 0.10 and 0.06 do not. In silence nothing exceeds 0.03, so the
  // index left at 0 is not used.
  const auto strongest = [&m, endMsAgo](const double* f, int* at) {
    double best = 0, second = 0;
    for (int i = 0; i < 4; ++i) {
      const double a = m.amplitudeAt(f[i], 40, endMsAgo);
      if (a > best) {
        second = best;
        best = a;
        *at = i;
      } else if (a > second) {
        second = a;
      }
    }
    return best > 0.03 && best > 2 * second;  // the tail of the last tone may still be in the window
  };
  int l = 0, h = 0;
  if (!strongest(low, &l) || !strongest(high, &h)) return {};
  return QLatin1Char(digits[l][h]);
}
}  // namespace

// Looks for digits and for sound in what each side with a call receives. The state between polls
// is kept in _heard under the login, and changes are reported only after they have lasted, so one
// odd reading causes no event.
void MediaPeer::listen() {
  for (const Side* side : {&_echo, &_caller, &_spy, &_client}) {
    if (!side->ua || !side->audio || side->ua->calls().empty()) continue;
    const QString login = side->ua->settings().authorizationUser;
    Heard& h = _heard[login];
    const auto& meter = side->audio->meter;
    // Every 20 ms of audio since the last look is read, so a late poll misses no tone.
    const quint64 fed = meter.framesFed();
    // At 48000 frames per second this is 960. The lower bound of 1 prevents a division by zero
    // below.
    const quint64 step = std::max(meter.rate() / 50, 1);  // 20 ms of frames
    // Covers a counter that went backwards and a backlog over 40 steps, or 800 ms; both continue
    // at most 800 ms back. With a step of 960, fed at 100000 and h.fed at 0, reading resumes at
    // 61600. The min keeps the unsigned subtraction from wrapping when little audio has arrived.
    if (fed < h.fed || fed - h.fed > 40 * step) h.fed = fed - std::min<quint64>(fed, 40 * step);  // the meter keeps 1 s
    const int steps = static_cast<int>((fed - h.fed) / step);
    // Only whole steps are consumed. Of 2000 new frames at 960 per step, two steps are read and 80
    // frames wait for the next poll.
    h.fed += steps * step;
    // Goes from oldest to newest, so digits are reported in the order they were sent: three steps
    // are read at 40, 20 and 0 ms ago.
    for (int ago = (steps - 1) * 20; ago >= 0; ago -= 20) {
      const QChar d = dtmfDigit(meter, ago);
      if (d == h.candidate) {
        ++h.digitPolls;
      } else {
        h.candidate = d;
        h.digitPolls = 1;
      }
      // Comparing with exactly 2 acts once per steady run, and the check against h.digit ignores a
      // tone that returns after a single odd reading. Silence has to become the digit in between
      // before the same key counts again, so 5, pause, 5 gives two events.
      if (h.digitPolls == 2 && h.candidate != h.digit) {  // 40 ms steady: a tone began or ended
        h.digit = h.candidate;
        if (!h.digit.isNull())
          report({{"event", "dtmf"}, {"login", login.toStdString()}, {"digit", QString(h.digit).toStdString()}});
      }
    }
    const bool hearing = side->audio->meter.rms(200) > 0.01;
    // Counts polls in a row that contradict the reported state. One poll that agrees sets it back
    // to 0, so short pauses in speech do not toggle the state.
    h.hearingPolls = hearing == h.hearing ? 0 : h.hearingPolls + 1;
    if (h.hearingPolls >= 15) {  // 300 ms of the other state
      h.hearing = hearing;
      h.hearingPolls = 0;
      report({{"event", "audio"}, {"login", login.toStdString()}, {"hearing", hearing}});
    }
  }
}

// Holds or resumes the answered call of an order (re-INVITE from the peer's side).
void MediaPeer::holdOrder(const json& frame) {
  // Without a "hold" field the order means hold; false resumes. Each path ends in one report.
  const int order = frame.value("id", 0);
  const bool hold = frame.value("hold", true);
  for (const auto& call : _caller.ua ? _caller.ua->calls() : std::vector<std::shared_ptr<sip::Call>>{}) {
    if (_orders.value(call->id()) != order || call->isOver() || !call->isEstablished()) continue;
    try {
      if (hold)
        call->hold();
      else
        call->unhold();
      report({{"event", "hold"}, {"id", order}, {"hold", hold}});
    } catch (const std::exception& e) {
      // Success and failure use the same event, and only the "reason" field marks a failure.
      report({{"event", "hold"}, {"id", order}, {"hold", hold}, {"reason", e.what()}});
    }
    return;
  }
  report({{"event", "hold"}, {"id", order}, {"hold", hold}, {"reason", "no answered call of that order"}});
}

// The listen-in target: answers with a tone when the INVITE names a listen-in
// id of the form the service issues, and refuses with 404 otherwise.
void MediaPeer::onSpyCall(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause) {
  if (call->direction() != sip::CallDirection::Incoming) return;
  // Allows 1 to 128 characters of this set, and the condition below also demands a digit: "a1"
  // passes, while "abc" and a missing header are refused.
  static const QRegularExpression spyId(QStringLiteral("^[0-9A-Za-z._-]{1,128}$"));
  const QString id = call->initialHeader(u"X-spy-unique").trimmed();
  // Decided at the first state, before the answer on Progress, so a call with a bad id is refused
  // and not picked up.
  if (state == sip::CallState::CallInitiation && (!spyId.match(id).hasMatch() || !id.contains(QRegularExpression(QStringLiteral("[0-9]"))))) {
    report({{"event", "spy"}, {"spyId", id.toStdString()}, {"state", "REFUSED"}});
    call->terminate(404);
    return;
  }
  if (state == sip::CallState::Progress) call->answer({});
  if (state == sip::CallState::Confirmed || call->isOver())
    report({{"event", "spy"}, {"spyId", id.toStdString()}, {"from", call->remoteUser().toStdString()},
            {"state", sip::toString(state).toStdString()}, {"status", cause.statusCode}});
}

// Prints every event but sends it only while the control channel is open. Nothing is queued: apart
// from registrations, which are repeated on connecting, events from a closed period appear only in
// the output.
void MediaPeer::report(json event) {
  const QString line = QString::fromStdString(event.dump());
  say(line);
  if (_control.state() == QAbstractSocket::ConnectedState) _control.sendTextMessage(line);
}

void MediaPeer::say(const QString& line) const {
  std::printf("voxline-media-peer: %s\n", qPrintable(line));
  // Flushed per line so that a program reading the output through a pipe sees each event when it
  // happens.
  std::fflush(stdout);
}

}  // namespace media_peer
