// Calls through Kamailio with SIPp as the far end (signalling only): every
// SIPp scenario checks what reaches it and fails on anything unexpected.
#include <gtest/gtest.h>

#include <QDir>

#include "sip_test_helpers.h"

using namespace siptest;
using sip::CallState;
using testing_support::KamailioFixture;
using testing_support::SippRun;

namespace {

// Every test gets a registrar of its own, an empty work directory and our agent registered as 101.
// The far end is a SIPp process, either registered as 200 to be called or calling in as 201, and
// its exit code tells whether the scenario ran as written.
class SipWithSipp : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body but still run TearDown, so the
    // registrar's log is printed for a failed start as well.
    ASSERT_TRUE(kamailio.start()) << kamailio.lastError().toStdString();
    // Has to come before the agent registers, because it connects to the registrar over wss.
    kamailio.trustCa();
    ASSERT_TRUE(agent.startAndRegister(settingsFor(kamailio, "101")));
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << kamailio.log().right(3000).toStdString();
  }
  QString newWorkDir() {
    // The counter is raised first, giving run1, run2 and so on, so that SIPp processes of one test
    // do not share a directory.
    const QString dir = work.path() + QStringLiteral("/run%1").arg(++_runs);
    QDir().mkpath(dir);
    return dir;
  }
  QStringList common() const {
    // One call and then exit; with -timeout_error a run that reaches its timeout exits with an
    // error instead of passing quietly.
    return {"-i", kamailio.address(), "-p", QString::number(kamailio.freeUdpPort()), "-m", "1",
            "-timeout", "30s", "-timeout_error"};
  }
  // A SIPp answering as user 200: it listens on its own port and registers that port.
  void startAnswering(SippRun& uas, const QString& file, const QString& timeout = QStringLiteral("30s")) {
    // Picked once and used twice: the scenario listens on it and the registration names it as the
    // contact. That is why common(), which picks a fresh port at each call, serves only the
    // registering process.
    const int port = kamailio.freeUdpPort();
    ASSERT_TRUE(uas.start({"-sf", scenario(file), "-i", kamailio.address(), "-p", QString::number(port), "-m", "1",
                           "-timeout", timeout, "-timeout_error"},
                          newWorkDir()));
    SippRun reg;
    ASSERT_TRUE(reg.start(QStringList{kamailio.address() + ":5060", "-sf", scenario("register.xml"), "-s", "200",
                                      "-au", "200", "-ap", passwordOf("200"), "-key", "contact_port",
                                      QString::number(port)} + common(),
                          newWorkDir()));
    // The registration must be complete before the test calls 200, or the proxy would have no
    // contact to send the INVITE to.
    ASSERT_EQ(reg.wait(), 0) << reg.output().toStdString();
  }
  // A SIPp calling user 101 (our agent) as user 201.
  void startCalling(SippRun& uac, const QString& file) {
    // -s names the user being called, while the caller key and the credentials belong to 201.
    ASSERT_TRUE(uac.start(QStringList{kamailio.address() + ":5060", "-sf", scenario(file), "-s", "101", "-key",
                                      "caller", "201", "-au", "201", "-ap", passwordOf("201")} + common(),
                          newWorkDir()));
  }

  KamailioFixture kamailio{usersFile()};
  QTemporaryDir work;
  // Declared after the registrar, so it is destroyed first and shuts down while the registrar
  // still exists.
  Agent agent;
  int _runs = 0;
};

}  // namespace

TEST_F(SipWithSipp, OutgoingCallOutcomes) {
  struct Case {
    const char* scenario;
    // What the caller does at a state of its call (nothing when null).
    std::function<void(const std::shared_ptr<sip::Call>&, CallState)> act;
    QString finalState;
    // Zero where no SIP status lies behind the end, as with a BYE or our own cancel; 486 where the
    // far end refused.
    int status;
    // True when the far end ended the call, false when our side did.
    bool remote;
  };
  const std::vector<Case> cases = {
      {"uas_answer_wait_bye.xml",
       [](auto& c, CallState s) {
         if (s == CallState::Confirmed) c->hangup();
       },
       "ENDED", 0, false},
      {"uas_answer_send_bye.xml", nullptr, "ENDED", 0, true},
      {"uas_busy.xml", nullptr, "FAILED", 486, true},
      {"uas_ring_cancel.xml",
       [](auto& c, CallState s) {
         // Hanging up while the far end still rings, so the call ends as FAILED rather than ENDED,
         // with no status and not by the remote side.
         if (s == CallState::Progress) c->terminate();
       },
       "FAILED", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // The first two cases both finish with ENDED; without the clear, the second would be satisfied
    // by the first one's report.
    agent.recorder.reports.clear();
    // A null action leaves the function empty, which the recorder checks before calling it.
    agent.recorder.onCall = c.act;
    SippRun uas;
    startAnswering(uas, c.scenario);
    auto call = agent.ua->call("200");
    ASSERT_NE(call, nullptr);
    ASSERT_EQ(uas.wait(), 0) << uas.output().toStdString();
    // SIPp may exit before our agent has reported the end of the call, so the report is waited for
    // separately. It also guarantees that last() finds one below.
    ASSERT_TRUE(agent.recorder.waitFor(Report::Call, c.finalState));
    const Report* end = agent.recorder.last(Report::Call, c.finalState);
    EXPECT_EQ(end->cause.statusCode, c.status);
    EXPECT_EQ(end->cause.remote, c.remote);
    EXPECT_EQ(agent.recorder.callStates().first(), "CALL_INITIATION");
    // The busy case may be refused without ringing; the other three must show the 180 as PROGRESS.
    if (c.status != 486) {
      ASSERT_TRUE(agent.recorder.callStates().contains("PROGRESS"));
      EXPECT_EQ(agent.recorder.last(Report::Call, "PROGRESS")->cause.statusCode, 180);
    }
    // The agent must let go of a finished call even though the test and its reports still hold it.
    EXPECT_TRUE(agent.ua->calls().empty());
  }
}

TEST_F(SipWithSipp, AnUnansweredCallRingsUntilItsCallerCancelsIt) {
  // 180 and then nothing: the INVITE transaction left Calling, so no timeout of ours may end the call
  // (Timer B is 32 s); it rings until the caller hangs up, which sends CANCEL.
  SippRun uas;
  // The default 30 s would end the scenario before the 34 s wait below is over.
  startAnswering(uas, "uas_ring_cancel.xml", QStringLiteral("60s"));
  auto call = agent.ua->call("200");
  ASSERT_NE(call, nullptr);
  ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "PROGRESS"));
  // Runs the full 34 s on success, two seconds past Timer B, so a timeout wrongly left running
  // would show as a call that is over.
  EXPECT_FALSE(testing_support::waitUntil([&] { return call->isOver(); }, 34000))
      << agent.recorder.callStates().join(u' ').toStdString();
  // Checked before hanging up, so the single CANCEL counted afterwards must come from hangup().
  EXPECT_TRUE(agent.sentRequests("CANCEL").isEmpty());
  call->hangup();
  ASSERT_EQ(uas.wait(), 0) << uas.output().toStdString();
  EXPECT_EQ(agent.sentRequests("CANCEL").size(), 1);
  const Report* end = agent.recorder.last(Report::Call, "FAILED");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->cause.reasonPhrase, "Canceled");
  // The final answer to the cancelled INVITE arrives after the CANCEL and must not produce a
  // second FAILED.
  EXPECT_EQ(agent.recorder.count(Report::Call, "FAILED"), 1);
}

TEST_F(SipWithSipp, AnAnswerAfterTheCallerGaveUpIsAcknowledgedAndEndedWithBye) {
  // The far end answers although the CANCEL reached it, and sends that 2xx again after the BYE: each
  // 2xx gets its ACK, the unwanted dialog one BYE, and the caller's call stays cancelled.
  SippRun uas;
  startAnswering(uas, "uas_answer_after_cancel.xml");
  {
    // Held here only as long as the caller's screen would: the agent must not need the call to answer.
    auto call = agent.ua->call("200");
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "PROGRESS"));
    call->hangup();
  }
  // Drops the recorder's shared pointers to the call, the test's own having gone with the block,
  // and empties the history so that any report made by the late answer shows up below.
  agent.recorder.reports.clear();
  const int acksBefore = agent.sentRequests("ACK").size();  // a challenge's ACK, if the proxy asked
  ASSERT_EQ(uas.wait(), 0) << uas.output().toStdString();
  // The far end may be done before the last ACK is recorded here, hence the short wait. With one
  // earlier ACK the target is 1 + 2 = 3; the exact comparison that follows catches a surplus one.
  EXPECT_TRUE(testing_support::waitUntil([&] { return agent.sentRequests("ACK").size() >= acksBefore + 2; }, 3000));
  EXPECT_EQ(agent.sentRequests("ACK").size(), acksBefore + 2);
  EXPECT_EQ(agent.sentRequests("BYE").size(), 1);
  EXPECT_TRUE(agent.recorder.reports.empty()) << agent.recorder.callStates().join(u' ').toStdString();
  EXPECT_TRUE(agent.ua->calls().empty());
}

TEST_F(SipWithSipp, HoldAndUnholdByReinvite) {
  SippRun uas;
  startAnswering(uas, "uas_hold.xml");
  // Each step starts from the report of the one before: CONFIRMED brings hold, HOLD brings unhold,
  // UNHOLD brings hangup. If one report is missing the chain stops and the far end's scenario
  // fails.
  agent.recorder.onCall = [](const std::shared_ptr<sip::Call>& c, CallState s) {
    if (s == CallState::Confirmed) c->hold();
    if (s == CallState::Hold) c->unhold();
    if (s == CallState::Unhold) c->hangup();
  };
  agent.ua->call("200");
  ASSERT_EQ(uas.wait(), 0) << uas.output().toStdString();
  ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "ENDED"));
  // The whole list is compared, so a repeated or additional state fails as well as a missing one.
  EXPECT_EQ(agent.recorder.callStates(), (QStringList{"CALL_INITIATION", "CONNECTING", "PROGRESS", "ACCEPTED",
                                                      "CONFIRMED", "HOLD", "UNHOLD", "ENDED"}));
}

TEST_F(SipWithSipp, AnUnholdPressedWhileTheHoldIsUnansweredGoesOnceTheHoldIsAnswered) {
  // Hold and unhold pressed together: the unhold waits for the hold's answer instead of being lost.
  SippRun uas;
  startAnswering(uas, "uas_hold.xml");
  agent.recorder.onCall = [](const std::shared_ptr<sip::Call>& c, CallState s) {
    // Both calls are made within one report, before an answer to the hold can be handled. The
    // callback does nothing on HOLD, so the later UNHOLD can only come from the request made here.
    if (s == CallState::Confirmed) {
      c->hold();
      c->unhold();
    }
    if (s == CallState::Unhold) c->hangup();
  };
  agent.ua->call("200");
  ASSERT_EQ(uas.wait(), 0) << uas.output().toStdString();
  ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "ENDED"));
  EXPECT_EQ(agent.recorder.callStates(), (QStringList{"CALL_INITIATION", "CONNECTING", "PROGRESS", "ACCEPTED",
                                                      "CONFIRMED", "HOLD", "UNHOLD", "ENDED"}));
}

// ... and the refused offer is withdrawn: the far end's own re-INVITE after it is answered.
TEST_F(SipWithSipp, AHoldTheFarEndRefusesIsReportedAndTheCallStaysTalking) {
  SippRun uas;
  startAnswering(uas, "uas_hold_488.xml");
  QStringList failures;
  // A second listener, because Recorder does not override holdFailed. It reads isOnHold() inside
  // the callback, so "hold 488 0" means that a hold was refused with 488 and the call was already
  // not on hold when the owner was told.
  struct : sip::UserAgentListener {
    QStringList* failures;
    void holdFailed(const std::shared_ptr<sip::Call>& c, bool hold, const sip::Cause& cause) override {
      *failures << QStringLiteral("%1 %2 %3").arg(hold ? "hold" : "unhold").arg(cause.statusCode).arg(c->isOnHold());
    }
  } watcher;
  watcher.failures = &failures;
  agent.ua->addListener(&watcher);
  std::shared_ptr<sip::Call> call;
  agent.recorder.onCall = [&](const std::shared_ptr<sip::Call>& c, CallState s) {
    if (s == CallState::Confirmed) {
      call = c;
      c->hold();
    }
  };
  agent.ua->call("200");
  // The failure follows hold(), which runs after call has been assigned, so once this wait
  // succeeds call can be used below.
  ASSERT_TRUE(testing_support::waitUntil([&] { return !failures.isEmpty(); }, 10000));
  EXPECT_EQ(failures, QStringList{"hold 488 0"});
  EXPECT_FALSE(call->isOnHold());
  EXPECT_EQ(call->state(), CallState::Confirmed);
  EXPECT_EQ(call->media()->direction(), sip::MediaDirection::SendRecv);
  auto* media = qobject_cast<sip::FixedSdpSession*>(call->media());
  ASSERT_NE(media, nullptr);
  // The INVITE's answer, then the far end's offer.
  EXPECT_TRUE(testing_support::waitUntil([&] { return media->remoteDescriptions.size() == 2; }, 10000))
      << media->remoteDescriptions.join(u'|').toStdString();
  // One withdrawal for the one refused hold; with the offer still pending, the media could not
  // take the far end's offer as a new exchange.
  EXPECT_EQ(media->withdrawnOffers, 1);
  call->hangup();
  ASSERT_EQ(uas.wait(), 0) << uas.output().toStdString();
  // The watcher is a local of this test while the agent belongs to the fixture and outlives it, so
  // it is taken off the list before the body ends.
  agent.ua->removeListener(&watcher);
  EXPECT_FALSE(agent.recorder.callStates().contains("HOLD"));
}

TEST_F(SipWithSipp, AHoldAnswered491IsRetriedAfterTheOwnersWait) {
  SippRun uas;
  startAnswering(uas, "uas_hold_491.xml");
  int failures = 0;
  struct : sip::UserAgentListener {
    int* failures;
    void holdFailed(const std::shared_ptr<sip::Call>&, bool, const sip::Cause&) override { ++*failures; }
  } watcher;
  watcher.failures = &failures;
  agent.ua->addListener(&watcher);
  agent.recorder.onCall = [](const std::shared_ptr<sip::Call>& c, CallState s) {
    // Hold is asked for once, so the second hold offer counted below is the agent's own retry.
    if (s == CallState::Confirmed) c->hold();
    if (s == CallState::Hold) c->hangup();
  };
  agent.ua->call("200");
  ASSERT_EQ(uas.wait(), 0) << uas.output().toStdString();
  ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "ENDED"));
  agent.ua->removeListener(&watcher);
  EXPECT_EQ(agent.recorder.callStates(), (QStringList{"CALL_INITIATION", "CONNECTING", "PROGRESS", "ACCEPTED",
                                                      "CONFIRMED", "HOLD", "ENDED"}));
  // A 491 that is retried with success is not a refusal, so the owner hears nothing of it.
  EXPECT_EQ(failures, 0);
  // Two hold offers: the refused one and its retry, both sendonly.
  QStringList offers;
  // Filtering on sendonly leaves out the INVITE that set up the call, along with any repeat of it
  // with credentials.
  for (const QString& m : agent.sentRequests("INVITE"))
    if (m.contains("a=sendonly")) offers.append(m);
  EXPECT_EQ(offers.size(), 2);
}

TEST_F(SipWithSipp, TransfersReachTheFarEndWithTheirHeaders) {
  struct Case {
    const char* scenario;
    // Without a value the REFER is a blind transfer; with one it names the dialog that the new
    // call is to replace.
    std::optional<sip::ReplacesRef> replaces;
    QStringList extra;
    QStringList transfer;     // the steps reported to the owner
    // What the far end's NOTIFYs carried. In the silent case this holds just the 100 while the
    // steps end with 408, so that 408 is the agent's own verdict and not something received.
    QStringList notifications;
  };
  const std::vector<Case> cases = {
      {"uas_refer_blind.xml", std::nullopt, {}, {"ACCEPTED 202", "SUCCEEDED 200"}, {"SIP/2.0 200 OK"}},
      // The caller's Referred-By stands alone; the Replaces value is escaped inside the Refer-To.
      {"uas_refer_replaces.xml", sip::ReplacesRef{"cid@host", "tt", "ff"}, {"Referred-By:<sip:200@voxline.local>"},
       {"ACCEPTED 202", "SUCCEEDED 200"}, {"SIP/2.0 200 OK"}},
      {"uas_refer_refused.xml", std::nullopt, {}, {"FAILED 603"}, {}},
      // Accepted, then no final NOTIFY: the transfer fails when the subscription the far end gave
      // expires, and the call stays until the far end hangs up.
      {"uas_refer_silent.xml", std::nullopt, {}, {"ACCEPTED 202", "PROGRESS 100", "FAILED 408"},
       {"SIP/2.0 100 Trying"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    agent.recorder.reports.clear();
    // Kept apart from reports, so clearing those does not empty it, and the comparison below is
    // against the full list.
    agent.recorder.transfers.clear();
    // c is captured by reference, which holds because the callback is replaced at the start of the
    // next round.
    agent.recorder.onCall = [&c](const std::shared_ptr<sip::Call>& call, CallState s) {
      if (s == CallState::Confirmed) call->refer("103", c.replaces, c.extra);
    };
    SippRun uas;
    startAnswering(uas, c.scenario);
    auto call = agent.ua->call("200");
    ASSERT_EQ(uas.wait(), 0) << uas.output().toStdString();
    // The far end reports the transfer by NOTIFY and then hangs up.
    ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "ENDED"));
    // Our side does not hang up in these cases, so whether the transfer succeeded or failed, the
    // end must come from the far end.
    EXPECT_TRUE(agent.recorder.last(Report::Call, "ENDED")->cause.remote);
    EXPECT_EQ(call->referNotifications(), c.notifications);
    EXPECT_EQ(agent.recorder.transfers, c.transfer);
  }
}

TEST_F(SipWithSipp, AnUpdateOfferIsAnsweredInTheDialog) {
  agent.recorder.onCall = [](const std::shared_ptr<sip::Call>& c, CallState s) {
    // An incoming call is answered at PROGRESS, once it is ringing.
    if (s == CallState::Progress) c->answer({});
  };
  SippRun uac;
  startCalling(uac, "uac_update.xml");
  ASSERT_EQ(uac.wait(), 0) << uac.output().toStdString();
  ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "ENDED"));
  // Nothing hands an incoming call to the test directly, so it is taken from the reports, which
  // also keep it alive after its end.
  auto call = agent.recorder.lastCall();
  auto* media = static_cast<sip::FixedSdpSession*>(call->media());
  ASSERT_NE(media, nullptr);
  // The first is the offer in the INVITE, the second the one in the UPDATE, which must be the
  // sendonly one.
  ASSERT_EQ(media->remoteDescriptions.size(), 2);
  EXPECT_TRUE(media->remoteDescriptions.last().contains("a=sendonly"));
  // The far end's sendonly offer changes the media but is not reported as HOLD, so the states are
  // those of a plain answered call.
  EXPECT_EQ(agent.recorder.callStates(),
            (QStringList{"CALL_INITIATION", "PROGRESS", "ACCEPTED", "CONFIRMED", "ENDED"}));
}

TEST_F(SipWithSipp, IncomingCallAnsweredShowsItsHeaders) {
  agent.recorder.onCall = [](const std::shared_ptr<sip::Call>& c, CallState s) {
    if (s == CallState::Progress) c->answer({});
  };
  SippRun uac;
  startCalling(uac, "uac_answered.xml");
  ASSERT_EQ(uac.wait(), 0) << uac.output().toStdString();
  ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "ENDED"));
  // Unlike an outgoing call, an incoming one has no CONNECTING step.
  EXPECT_EQ(agent.recorder.callStates(),
            (QStringList{"CALL_INITIATION", "PROGRESS", "ACCEPTED", "CONFIRMED", "ENDED"}));
  EXPECT_TRUE(agent.recorder.last(Report::Call, "ENDED")->cause.remote);
  auto call = agent.recorder.lastCall();
  EXPECT_EQ(call->direction(), sip::CallDirection::Incoming);
  EXPECT_EQ(sip::toString(call->direction()), "INCOMING");
  EXPECT_EQ(call->remoteUser(), "201");
  EXPECT_EQ(call->remoteDisplayName(), "Caller 201");
  // Just the prefix is compared; what follows the dot is left to the scenario.
  EXPECT_TRUE(call->initialHeader(u"X-Uniqueid").startsWith("1700000000."));
  EXPECT_EQ(call->initialHeader(u"X-G-Clientid"), "4242");
  EXPECT_EQ(call->initialHeader(u"Diversion"), "<sip:380441234567@voxline.local>;reason=unconditional");
  // The Call-ID and tags are generated, so the test can ask only that they are present.
  EXPECT_FALSE(call->callId().isEmpty());
  EXPECT_FALSE(call->localTag().isEmpty());
  EXPECT_FALSE(call->remoteTag().isEmpty());
}

TEST_F(SipWithSipp, IncomingCallRejectedWithBusy) {
  agent.recorder.onCall = [](const std::shared_ptr<sip::Call>& c, CallState s) {
    // Refused at the very first report, before ringing, which is why the expected states below go
    // straight from CALL_INITIATION to FAILED without PROGRESS.
    if (s == CallState::CallInitiation) c->terminate(486);
  };
  SippRun uac;
  startCalling(uac, "uac_rejected.xml");
  ASSERT_EQ(uac.wait(), 0) << uac.output().toStdString();
  ASSERT_TRUE(agent.recorder.waitFor(Report::Call, "FAILED"));
  // The cause carries the status our side chose for the refusal, so the owner sees the same 486
  // that terminate() was given.
  EXPECT_EQ(agent.recorder.last(Report::Call, "FAILED")->cause.statusCode, 486);
  EXPECT_EQ(agent.recorder.callStates(), (QStringList{"CALL_INITIATION", "FAILED"}));
}
