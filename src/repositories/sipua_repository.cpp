/*
 * Owns the SIP user agent and turns the stored user and settings into its configuration. connect()
 * builds that configuration, then creates and starts the agent; callTo() and callToSpy() throw
 * without an agent, while prepareCall() quietly returns. dispose() stops the agent and lets go of
 * it, after which connect() can make a new one. The ICE servers found by connect() are kept for
 * later calls, so a changed STUN setting takes effect only with the next agent.
 */
#include "repositories/sipua_repository.h"

#include <stdexcept>

#include "app/app_debug.h"
#include "app/app_logs.h"
#include "app/app_version.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "env/env.h"
#include "services/app_media_engine.h"

namespace {
const char* kSipuaRepositoryTag = "SIPUARepository";
const char* kNotRunning = "SIPUARepository:getCallOptions: SIPUA must be initialized and connected first";
constexpr int kSipPort = 5071;
// The telephony machine's limit of calls (VoIPBloc::kCallsLimit): the agent answers an INVITE
// beyond it with 486 before the call reaches the machine, so a flood of calls costs the UI nothing.
constexpr int kMaxCalls = 5;
}  // namespace

SIPUARepository::SIPUARepository(std::shared_ptr<SettingsDataProvider> settings, std::shared_ptr<UserDataProvider> user,
                                 sip::MediaEngine* media)
    : _settings(std::move(settings)), _user(std::move(user)), _media(media) {}

// The listener is removed before the agent is destroyed, so it is not called during the teardown.
// Unlike dispose(), this path does not call stop() itself.
SIPUARepository::~SIPUARepository() {
  if (_ua) {
    if (_listener) _ua->removeListener(_listener);
    _ua.reset();
  }
}

// `host:3478` becomes `stun:host:3478`; a server that already has the prefix is returned
// unchanged, so it is never doubled.
QString SIPUARepository::normalizeStunServer(const QString& server) {
  if (server.startsWith(QLatin1String("stun:"))) return server;
  return QStringLiteral("stun:") + server;
}

sip::UserAgentSettings SIPUARepository::buildSetting() const {
  const auto user = _user->getUser();
  if (!user) throw std::runtime_error("SIPUARepository:_buildSetting: no stored user");
  const auto stored = _settings->getSettings();

  QStringList ice;
  if (stored && !stored->voIPSettings.userSTUNServer.isEmpty())
    ice << normalizeStunServer(stored->voIPSettings.userSTUNServer);
  for (const QString& s : Env::stunServers()) ice << normalizeStunServer(s);
  // Works on normalised names, so `host` from the user and `stun:host` from the environment count
  // as one, at the user's place in front.
  ice.removeDuplicates();  // keeps the first occurrence
  AppLogs::d(kSipuaRepositoryTag, QStringLiteral("_buildSetting: STUN-Servers: ") + ice.join(QStringLiteral(", ")));

  QString server = user->registrationServer;
  // The override needs both debug mode and a non-empty stored value. It then replaces the host in
  // the URL and in the SIP URIs built below.
  if (appDebug().debugMode() && stored && !stored->debugSettings.registrationServer.isEmpty()) {
    server = stored->debugSettings.registrationServer;
    AppLogs::w(kSipuaRepositoryTag, QStringLiteral("_buildSetting: use debug registration server: ") + server);
  }

  sip::UserAgentSettings s;
  s.webSocketUrl = QUrl(QStringLiteral("wss://%1:%2").arg(server).arg(kSipPort));
  s.uri.user = user->zvxSip;
  s.uri.host = server;
  s.uri.port = kSipPort;
  // Copied once s.uri is complete, so a blank contact host leaves the registration server in the
  // contact.
  s.contactUri = s.uri;
  if (const QString contactHost = Env::sipContactHost().trimmed(); !contactHost.isEmpty()) s.contactUri.host = contactHost;
  s.contactUri.params.set(QStringLiteral("transport"), QStringLiteral("ws"));
  s.registerContactParams.set(QStringLiteral("transport"), QStringLiteral("ws"));
  s.registerContactParams.set(QStringLiteral("port"), QString::number(kSipPort));
  s.registerAtStart = true;
  s.registerExpires = 600;
  s.authorizationUser = user->zvxSip;
  s.displayName = user->zvxSip;
  s.password = user->zvxPassword;
  s.userAgent = appVersion().sipUserAgent();
  s.recoveryIntervalMs = 5000;
  s.maxCalls = kMaxCalls;
  // Zero or less keeps the timeout that UserAgentSettings starts with.
  if (_transferTimeoutSeconds > 0) s.referTimeoutSeconds = _transferTimeoutSeconds;
  s.iceServers = ice;
  s.logging = appDebug().sipLogs();
  return s;
}

void SIPUARepository::connect(sip::UserAgentListener* listener) {
  AppLogs::d(kSipuaRepositoryTag, QStringLiteral("connect"));
  if (_ua) {
    AppLogs::d(kSipuaRepositoryTag, QStringLiteral("connect: SIPUA helper already initialized"));
    return;
  }
  // Built before the agent exists: if this throws, _ua stays empty and connect() can be tried
  // again.
  const sip::UserAgentSettings settings = buildSetting();  // throws without a stored user
  _iceServers = settings.iceServers;
  sip::MediaEngine* media = _media ? _media : &AppMediaEngine::engine();
  _ua = std::make_unique<sip::UserAgent>(media);
  _listener = listener;
  if (listener) _ua->addListener(listener);
  _ua->start(settings);
  // No offer is gathered here: a kept peer connection costs wake-ups all
  // the time; the intent to call prepares one (prepareCall).
}

// Works only with the application's engine, not with one given to the constructor. The agent is
// checked first because getCallOptions() throws without it. A failure is logged and does not reach
// the caller.
void SIPUARepository::prepareCall() {
  if (!_ua || _media) return;
  try {
    AppMediaEngine::engine().prepareOffer(getCallOptions());
  } catch (...) {
    AppLogs::eCurrent(kSipuaRepositoryTag, QStringLiteral("prepareCall"));
  }
}

void SIPUARepository::dispose(sip::UserAgentListener* listener) {
  AppLogs::d(kSipuaRepositoryTag, QStringLiteral("dispose"));
  if (!_ua) return;
  try {
    if (listener) _ua->removeListener(listener);
    // The listener from connect() may differ from the one passed in. Both must go, and the same
    // one is not removed twice.
    if (_listener && _listener != listener) _ua->removeListener(_listener);
    _listener = nullptr;
    // stop() ends the calls and unregisters when registered before it closes the transport.
    _ua->stop();
  } catch (...) {
    AppLogs::eCurrent(kSipuaRepositoryTag, QStringLiteral("dispose"));
  }
  // The agent finishes its unregistration on its own; deleteLater keeps it
  // alive until the event loop has run what it started.
  _ua.release()->deleteLater();
  if (!_media && AppMediaEngine::exists()) AppMediaEngine::engine().dropPreparedOffer();
}

bool SIPUARepository::isRegistered() const { return _ua && _ua->isRegistered(); }

void SIPUARepository::requireAgent() const {
  if (!_ua) throw std::runtime_error(kNotRunning);
}

std::shared_ptr<sip::Call> SIPUARepository::callTo(const QString& number) {
  requireAgent();
  AppLogs::d(kSipuaRepositoryTag, QStringLiteral("callTo: number:") + number);
  return _ua->call(number, {}, getCallOptions());
}

// Calls the fixed target `spychannel`; the id travels in an extra header, not in the number.
std::shared_ptr<sip::Call> SIPUARepository::callToSpy(const QString& spyId) {
  requireAgent();
  AppLogs::d(kSipuaRepositoryTag, QStringLiteral("callToSpy: spyId:") + spyId);
  return _ua->call(QStringLiteral("spychannel"), {QStringLiteral("X-spy-unique: ") + spyId}, getCallOptions());
}

// callTo(), callToSpy() and prepareCall() all take their options here, so an offer is prepared
// with the same audio-only choice as the call itself.
sip::MediaOptions SIPUARepository::getCallOptions() const {
  requireAgent();
  sip::MediaOptions o;
  o.iceServers = _iceServers;
  o.audio = true;
  o.video = false;
  return o;
}
