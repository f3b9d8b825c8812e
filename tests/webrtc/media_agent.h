#pragma once
// An agent of ours with the real media engine and a test device behind it,
// registered as a demo SIP user of the local Kamailio.
#include <QFile>

#include <nlohmann/json.hpp>

#include "../sip/sip_test_helpers.h"
#include "call_pair.h"

inline QString demoUsersFile() { return testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sip_users.json"); }

inline QString demoPassword(const QString& login) {
  QFile f(demoUsersFile());
  if (!f.open(QIODevice::ReadOnly)) return {};
  for (const auto& u : nlohmann::json::parse(f.readAll().toStdString()))
    if (u.value("login", std::string()) == login.toStdString()) return QString::fromStdString(u.value("password", std::string()));
  return {};
}

// One agent with the real engine behind it.
struct MediaAgent {
  explicit MediaAgent(double hz, bool processing = true)
      : audio(std::make_shared<vxrtc::TestAudio>(hz)), engine(CallPair::options(audio, processing)) {
    ua = std::make_unique<sip::UserAgent>(&engine);
    ua->addListener(&recorder);
  }
  ~MediaAgent() {
    ua->removeListener(&recorder);
    ua.reset();
  }
  bool startAndRegister(const testing_support::KamailioFixture& k, const QString& login) {
    auto s = siptest::settingsFor(k, login, demoPassword(login));
    s.iceServers.clear();  // loopback host candidates are all a call here needs
    ua->start(s);
    return recorder.waitFor(siptest::Report::Registration, QStringLiteral("REGISTERED"));
  }
  vxrtc::Session* session(const std::shared_ptr<sip::Call>& call) const {
    return static_cast<vxrtc::Session*>(call->media());
  }
  vxrtc::CallStats stats(const std::shared_ptr<sip::Call>& call) const { return testing_support::run(session(call)->stats()); }

  std::shared_ptr<vxrtc::TestAudio> audio;
  vxrtc::Engine engine;
  siptest::Recorder recorder;
  std::unique_ptr<sip::UserAgent> ua;
};
