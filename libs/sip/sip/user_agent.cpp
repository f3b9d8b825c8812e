// The agent's facade: settings, start and stop, listeners, and the names of its states.
#include "sip/user_agent.h"

#include <algorithm>

#include "base/log.h"
#include "sip/agent_internal.h"
#include "sip/ws_transport.h"

namespace sip {

using namespace agent_detail;

// Turns the agent's states into fixed names and carries its lifecycle from construction to
// shutdown. start() takes the settings, makes a new registration identity and opens a transport
// whose signals drive the rest of the agent. stop() ends the calls and, when a registration is
// live, waits a limited time for its removal before finishStop() clears the transactions and
// closes the transport. The flags _started and _stopping are shared by these steps and by the
// timer handlers, which check them before acting.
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
  // Reached only by a value outside the enumerators; the result is then a null string.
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

UserAgent::UserAgent(MediaEngine* media, QObject* parent) : QObject(parent), _mediaEngine(media) {
  _reconnect.setSingleShot(true);
  connect(&_reconnect, &QTimer::timeout, this, [this] {
    // The flags are checked when the timer fires, not when it was armed, so a late retry cannot
    // reopen the transport during or after a stop.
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
  // Listeners go first, so nothing torn down below can still report to them.
  _listeners.clear();
  for (auto& c : _calls) {
    // A holder may keep a Call longer than the agent, so these timers are deleted here and not
    // left to the call.
    c->_retransmit.reset();
    c->_reinviteRetry.reset();
  }
  // Pending response callbacks are destroyed without being run.
  _clientTx.clear();
  _serverTx.clear();
}

void UserAgent::log(const QString& message) const {
  if (_settings.logging) vx::log(vx::LogLevel::Debug, QStringLiteral("SIPUA"), message);
}

void UserAgent::addListener(UserAgentListener* listener) {
  // A listener added twice is kept once. The pointer is not owned, so it must be removed before
  // its object dies.
  if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) _listeners.push_back(listener);
}

void UserAgent::removeListener(UserAgentListener* listener) {
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

// Calls every listener that is still registered when its turn comes.
void UserAgent::start(const UserAgentSettings& settings) {
  // _started stays true until finishStop(), so a start() during a pending stop is also ignored,
  // along with its settings.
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
  // Counting from zero again is valid only because the Call-ID above is new: CSeq must rise within
  // one Call-ID.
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
  // Opened last, once every signal is connected, so no early event is missed.
  _transport->open(_settings.webSocketUrl);
}

void UserAgent::stop() {
  if (!_started || _stopping) return;
  // Set before the calls end, so a second stop() returns at once.
  _stopping = true;
  _reconnect.stop();
  _refresh.stop();
  // Loops over a copy, because ending a call may change _calls; the copy also keeps each call
  // alive meanwhile.
  for (const auto& c : std::vector(_calls)) {
    if (c->isOver()) continue;
    try {
      c->terminate(486);
    } catch (const std::exception& e) {
      // A call that throws is only logged, so the remaining ones still get ended.
      log(QStringLiteral("stop: ") + QString::fromUtf8(e.what()));
    }
  }
  if (isRegistered() && _transportState == TransportState::Connected) {
    _registerAuthAttempts = 0;
    // An expiry of 0 asks the registrar to remove the binding. If nothing finishes the stop
    // sooner, _stopTimer does after kStopWaitMs.
    sendRegister(0);
    _stopTimer.start(kStopWaitMs);
  } else {
    finishStop();
  }
}

void UserAgent::finishStop() {
  _stopTimer.stop();
  if (!_started) return;
  // Cleared before the report and the close below, so code they trigger already sees the agent as
  // stopped; a repeated call returns above.
  _started = false;
  _clientTx.clear();
  _serverTx.clear();
  // Still Registered here means the removal was never confirmed, or could not be sent; listeners
  // hear of the end anyway.
  if (_registration == RegistrationState::Registered) setRegistration(RegistrationState::Unregistered, {});
  if (_transport) _transport->close();
}

// Returns a copy of the list, so callers can iterate while the agent adds or drops calls.
std::vector<std::shared_ptr<Call>> UserAgent::calls() const { return _calls; }

}  // namespace sip

#include "moc_user_agent.cpp"
