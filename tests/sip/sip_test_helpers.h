/*
 * Runs a user agent on a fixed-SDP media double, copies what its listener hears into in-memory
 * lists, and lets a test wait on those lists. settingsFor turns the fixture's address and a login
 * into agent settings, Agent::startAndRegister starts the agent with them and blocks until
 * REGISTERED is reported, and the checks then read the Recorder's history and the raw messages
 * kept by Agent. The history grows until a test clears it, so a test that places several calls
 * must clear it between them, or a wait is met by an older report.
 */
#pragma once
// What the SIP tests share: agent settings for a user of the test registrar
// and a listener that records every report in order.
#include <QDir>
#include <QString>

#include <cstdio>
#include <memory>
#include <vector>

#include "base/log.h"
#include "kamailio_fixture.h"
#include "sip/fixed_sdp_media.h"
#include "sip/user_agent.h"
#include "test_support.h"

namespace siptest {

inline QString usersFile() { return testing_support::sourceDir() + QStringLiteral("/tests/sip/sip_users.json"); }
inline QString scenario(const QString& name) {
  return testing_support::sourceDir() + QStringLiteral("/tests/sip/scenarios/") + name;
}

// Login 200 gives pw-200; the SIPp runs authenticate through this function too, so both ends
// follow one rule.
inline QString passwordOf(const QString& login) { return QStringLiteral("pw-") + login; }

// The settings the client builds for a login, pointed at the fixture's registrar.
inline sip::UserAgentSettings settingsFor(const testing_support::KamailioFixture& k, const QString& login,
                                          const QString& password = QString()) {
  sip::UserAgentSettings s;
  s.webSocketUrl = QUrl(k.wssUrl());
  s.uri = sip::Uri::parse(QStringLiteral("sip:%1@%2:5071").arg(login, k.address()));
  s.contactUri = s.uri;
  s.contactUri.params.set(QStringLiteral("transport"), QStringLiteral("ws"));
  s.registerContactParams.set(QStringLiteral("transport"), QStringLiteral("ws"));
  s.registerContactParams.set(QStringLiteral("port"), QStringLiteral("5071"));
  s.authorizationUser = login;
  s.displayName = login;
  // Null picks the default, but an empty non-null string is passed on as it is, so a test can try
  // an empty password.
  s.password = password.isNull() ? passwordOf(login) : password;
  s.userAgent = QStringLiteral("Voxline test agent");
  s.iceServers = {QStringLiteral("stun:%1:3478").arg(k.address())};  // the registrar's own STUN server
  // The variable only has to be set; even an empty value turns logging on.
  s.logging = qEnvironmentVariableIsSet("VOXLINE_SIP_LOGS");
  if (s.logging) {
    // The sink captures nothing, so it stays valid after this function returns.
    vx::setLogSink([](vx::LogLevel, const QString& tag, const QString& m, const QString& e) {
      std::fprintf(stderr, "%s: %s %s\n", qPrintable(tag), qPrintable(m), qPrintable(e));
    });
  }
  return s;
}

// The call is null for registration and transport reports. A call report shares ownership, so the
// call object lives at least until the reports are cleared.
struct Report {
  enum Kind { Call, Registration, Transport } kind;
  QString state;
  sip::Cause cause;
  std::shared_ptr<sip::Call> call;
};

class Recorder : public sip::UserAgentListener {
 public:
  std::vector<Report> reports;
  std::vector<sip::Message> messages;
  int reinvites = 0;
  // Runs inside the report, as a real listener would.
  std::function<void(const std::shared_ptr<sip::Call>&, sip::CallState)> onCall;

  void callStateChanged(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause) override {
    // Stored before onCall runs, so a state that the callback itself brings about lands after this
    // one and the order stays true.
    reports.push_back({Report::Call, sip::toString(state), cause, call});
    if (onCall) onCall(call, state);
  }
  void registrationStateChanged(sip::RegistrationState state, const sip::Cause& cause) override {
    reports.push_back({Report::Registration, sip::toString(state), cause, nullptr});
  }
  void transportStateChanged(sip::TransportState state, const sip::Cause& cause) override {
    reports.push_back({Report::Transport, sip::toString(state), cause, nullptr});
  }
  // REFERs received, and the steps of the REFERs sent ("ACCEPTED 202", "SUCCEEDED 200", ...).
  std::vector<sip::IncomingRefer> refers;
  QStringList transfers;
  std::function<void(const std::shared_ptr<sip::Call>&, const sip::IncomingRefer&)> onRefer;

  void referReceived(const std::shared_ptr<sip::Call>& call, const sip::IncomingRefer& refer) override {
    refers.push_back(refer);
    if (onRefer) onRefer(call, refer);
  }
  void transferStateChanged(const std::shared_ptr<sip::Call>&, sip::TransferState state,
                            const sip::Cause& cause) override {
    transfers.append(sip::toString(state) + u' ' + QString::number(cause.statusCode));
  }
  void newMessage(const sip::Message& m) override { messages.push_back(m); }
  void newReinvite(const std::shared_ptr<sip::Call>&, const sip::Message&) override { ++reinvites; }

  int count(Report::Kind kind, const QString& state) const {
    int n = 0;
    for (const auto& r : reports) n += (r.kind == kind && r.state == state);
    return n;
  }
  // Searches from the newest report and gives null when none matches. The pointer goes into the
  // vector, so the next report or a clear may invalidate it.
  const Report* last(Report::Kind kind, const QString& state) const {
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
      if (it->kind == kind && it->state == state) return &*it;
    return nullptr;
  }
  QStringList callStates() const {
    QStringList out;
    for (const auto& r : reports)
      if (r.kind == Report::Call) out.append(r.state);
    return out;
  }
  std::shared_ptr<sip::Call> lastCall() const {
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
      if (it->call) return it->call;
    return nullptr;
  }
  // Counts over the whole history: a report that has already arrived counts, and times = 2 means
  // two in all, not two more.
  bool waitFor(Report::Kind kind, const QString& state, int times = 1, int timeoutMs = 20000) const {
    return testing_support::waitUntil([&] { return count(kind, state) >= times; }, timeoutMs);
  }
};

// One agent of ours with its media double and recorder.
struct Agent {
  sip::FixedSdpMediaEngine media;
  Recorder recorder;
  std::unique_ptr<sip::UserAgent> ua;
  QStringList sent;

  Agent() : ua(std::make_unique<sip::UserAgent>(&media)) {
    ua->addListener(&recorder);
    QObject::connect(ua.get(), &sip::UserAgent::messageSent, [this](const QByteArray& d) { sent.append(QString::fromUtf8(d)); });
  }
  ~Agent() {
    // Removed first, so the recorder hears nothing of the agent's shutdown.
    ua->removeListener(&recorder);
    // Reset by hand because sent is declared after ua and would otherwise be destroyed before it,
    // while the messageSent handler still appends to it.
    ua.reset();
  }
  bool startAndRegister(const sip::UserAgentSettings& s) {
    ua->start(s);
    return recorder.waitFor(Report::Registration, QStringLiteral("REGISTERED"));
  }
  // Matches the start of the request line, so responses, which begin with SIP/2.0, are left out. A
  // request sent again with credentials counts twice.
  QStringList sentRequests(const QString& method) const {
    QStringList out;
    for (const QString& m : sent)
      if (m.startsWith(method + u' ')) out.append(m);
    return out;
  }
};

}  // namespace siptest
