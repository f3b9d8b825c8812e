// Registration (RFC 3261 §10): REGISTER with digest answers, refreshes, the un-REGISTER of a stop.
#include "sip/user_agent.h"

#include <QRandomGenerator>

#include <algorithm>

#include "base/async.h"
#include "base/log.h"
#include "sip/agent_internal.h"
#include "sip/ws_transport.h"

namespace sip {

using namespace agent_detail;

// Keeps the account's contact bound at its registrar. registerNow() and unregister() both go
// through sendRegister() and differ in the expiry, where 0 removes the binding; final answers,
// including locally made timeouts, reach onRegisterResponse(), which schedules the refresh, sends
// again or reports failure. All requests share _registerCallId, _registerFromTag and a rising
// _registerSeq, so the registrar sees one ordered series. Both entry points zero
// _registerAuthAttempts first, because it limits how often a challenge is answered.
void UserAgent::registerNow() {
  _registerAuthAttempts = 0;
  sendRegister(_settings.registerExpires);
}

// The refresh timer stops first, as a refresh sent after the removal would bind the contact again.
void UserAgent::unregister() {
  _refresh.stop();
  _registerAuthAttempts = 0;
  sendRegister(0);
}

void UserAgent::sendRegister(int expires) {
  // Leaves the registration state untouched and notifies nobody; the log line is the sole trace.
  if (!_transport || !_transport->isConnected()) {
    log(QStringLiteral("register: transport is not connected"));
    return;
  }
  // The Request-URI of a REGISTER names the domain without a user; the user goes into To and From.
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
  // onRegisterResponse() adds the same parameters to recognise our binding, so the two places must
  // stay in step.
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
      // The request then goes out without credentials, and the registrar can challenge it afresh.
      _lastChallenge.reset();
    }
  }
  _registerPending = true;
  // The requested expiry travels with the callback, since 0 tells the handler that this was an
  // un-REGISTER.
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
    // The most specific value wins: asked for 600, with an Expires header of 300 and expires=120
    // on our own contact, the result is 120 and the refresh comes after 90 seconds. Contacts are
    // compared by URI because a registrar lists the bindings of other devices too.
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
    // toInt() gives 0 for text that is no number; without this fallback the refresh would run
    // every second.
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
        // Counted before sending, so a second challenge that is not stale finds 1 and falls
        // through to the failure below.
        ++_registerAuthAttempts;
        _lastChallenge = ch;
        _lastChallengeHeader = status == 401 ? QStringLiteral("Authorization") : QStringLiteral("Proxy-Authorization");
        sendRegister(expires);
        // The repeated un-REGISTER gets a full waiting time of its own.
        if (_stopping) _stopTimer.start(kStopWaitMs);
        return;
      }
    } catch (const ParseError& e) {
      log(QStringLiteral("register: unusable challenge: ") + QString::fromUtf8(e.what()));
    }
  }
  if (status == 423 && !_stopping) {
    const int minExpires = resp.header(u"Min-Expires").toInt();
    // Asked for 300 and told 600, we store 600 and send again. The minimum must exceed what was
    // asked, so the same answer cannot loop; a missing header reads as 0 and ends in failure.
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
  // Stored before the signal, so that a listener reading the state sees the new one.
  _registration = state;
  log(QStringLiteral("registration: ") + toString(state) + u' ' + QString::number(cause.statusCode));
  VX_SIP_NOTIFY(registrationStateChanged(state, cause));
}

// A binding of 3600 seconds is renewed after 3570, one of 60 after 45. For 1 second the integer
// division gives 0, which the lower bound raises to 1.
void UserAgent::scheduleRefresh(int seconds) {
  // Renewed well before the binding ends; short test expiries renew at three quarters.
  const int delay = seconds > 60 ? seconds - 30 : std::max(1, seconds * 3 / 4);
  _refresh.start(delay * 1000);
}

}  // namespace sip
