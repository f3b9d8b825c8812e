// The agent against a real Kamailio over WSS: registration, its failures,
// transport recovery, and two agents of ours calling each other.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "sip_test_helpers.h"

using namespace siptest;
using sip::CallState;
using testing_support::KamailioFixture;
using testing_support::waitUntil;

namespace {

// Runs sip::UserAgent wrappers against a Kamailio that is started anew for each test, so no
// registration or nonce carries over. Each Agent pairs a user agent with a recorder of its
// reports. A test triggers an action, waits on the recorder for the resulting report, then checks
// causes, counts and the raw requests sent. Recorder counts run over the whole test, so a wait for
// a repeated state names its running number: the second REGISTERED is asked for with 2. Handlers
// set on a recorder play the remote user, answering, declining or following a transfer from inside
// the report.
class SipAgent : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once and GoogleTest then skips the test body, so no agent
    // runs without a server. TearDown still runs and prints the server's log.
    ASSERT_TRUE(kamailio.start()) << kamailio.lastError().toStdString();
    kamailio.trustCa();
  }
  void TearDown() override {
    // Only the last 4000 characters are printed, and only after a failure, to keep passing runs
    // quiet.
    if (HasFailure()) std::cerr << kamailio.log().right(4000).toStdString();
  }
  KamailioFixture kamailio{usersFile()};
};

}  // namespace

TEST_F(SipAgent, RegistersWithDigestRefreshesAndUnregistersOnStop) {
  Agent a;
  auto s = settingsFor(kamailio, "101");
  s.registerExpires = 4;  // a short binding so that the refresh shows
  ASSERT_TRUE(a.startAndRegister(s));
  EXPECT_TRUE(a.ua->isRegistered());
  EXPECT_EQ(a.recorder.last(Report::Registration, "REGISTERED")->cause.statusCode, 200);
  // First REGISTER challenged (401), the second carries the digest answer.
  const QStringList registers = a.sentRequests("REGISTER");
  // Fatal on purpose: the indexes 0 and 1 below need both requests to exist.
  ASSERT_EQ(registers.size(), 2);
  EXPECT_FALSE(registers[0].contains("Authorization:"));
  EXPECT_TRUE(registers[1].contains("Authorization: Digest username=\"101\""));
  // The count nc belongs to one nonce and starts at 1 with its first use, written as eight hex
  // digits.
  EXPECT_TRUE(registers[1].contains("qop=auth, nc=00000001"));
  EXPECT_TRUE(registers[1].contains("Contact: <sip:101@" + kamailio.address() + ":5071;transport=ws;port=5071>;expires=4"));
  EXPECT_EQ(a.recorder.count(Report::Transport, "CONNECTING"), 1);
  EXPECT_EQ(a.recorder.count(Report::Transport, "CONNECTED"), 1);

  // Refreshed before the binding ends, reusing the nonce with the next count.
  ASSERT_TRUE(a.recorder.waitFor(Report::Registration, "REGISTERED", 2, 6000));
  // Index 2 is the third REGISTER: two went out at the start, and this is the refresh. A fresh
  // challenge would have brought a new nonce and put the count back to 1.
  EXPECT_TRUE(a.sentRequests("REGISTER").at(2).contains("nc=00000002"));

  a.ua->stop();
  // Waiting for the transport's end is enough for the checks below: the unregistration needs the
  // connection, so its 200 must have been reported before the link closed.
  ASSERT_TRUE(a.recorder.waitFor(Report::Transport, "DISCONNECTED"));
  const Report* un = a.recorder.last(Report::Registration, "UNREGISTERED");
  ASSERT_NE(un, nullptr);
  EXPECT_EQ(un->cause.statusCode, 200);
  EXPECT_TRUE(a.sentRequests("REGISTER").last().contains("Expires: 0"));
  // This phrase marks a closing that the agent asked for. The reconnect test checks that a lost
  // server does not give it.
  EXPECT_EQ(a.recorder.last(Report::Transport, "DISCONNECTED")->cause.reasonPhrase, "close by local");
}

// The registrar (401) and the proxy (407) challenge with nonces of their own: a call and a re-registration
// in either order both authenticate at the first try, and the SIP log shows no credentials.
TEST_F(SipAgent, ChallengedCallAndReRegistrationBothAuthenticate) {
  QStringList logLines;
  vx::setLogSink([&logLines](vx::LogLevel, const QString&, const QString& m, const QString&) { logLines.append(m); });
  Agent caller, callee;
  auto s = settingsFor(kamailio, "101");
  s.logging = true;
  ASSERT_TRUE(caller.startAndRegister(s));
  ASSERT_TRUE(callee.startAndRegister(settingsFor(kamailio, "102")));
  // The handler runs for every state of the call. Answering at Progress, not at CallInitiation,
  // lets the callee ring first.
  callee.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, CallState state) {
    if (state == CallState::Progress) call->answer({});
  };
  auto call = caller.ua->call("102");
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "CONFIRMED"));
  const QStringList invites = caller.sentRequests("INVITE");
  // As with REGISTER, the first INVITE goes out without credentials and is challenged; the second
  // answers the challenge.
  ASSERT_EQ(invites.size(), 2);
  EXPECT_TRUE(invites[1].contains("Proxy-Authorization: Digest username=\"101\""));
  // The count is 1 although this agent has already used a count of 1 towards the registrar: the
  // proxy's nonce is counted separately.
  EXPECT_TRUE(invites[1].contains("nc=00000001"));

  caller.ua->registerNow();
  ASSERT_TRUE(caller.recorder.waitFor(Report::Registration, "REGISTERED", 2));
  EXPECT_EQ(caller.recorder.last(Report::Registration, "REGISTERED")->cause.statusCode, 200);
  const QStringList registers = caller.sentRequests("REGISTER");
  // Two from the start plus one from registerNow() make 3. A fourth would mean that the proxy's
  // challenge had displaced the registrar's nonce, so that the re-registration was challenged
  // again.
  ASSERT_EQ(registers.size(), 3);  // challenged once at the start, never again
  EXPECT_TRUE(registers[2].contains("nc=00000002"));

  // And a second call after the re-registration: its own nonce again, counted on.
  call->hangup();
  // The callee must be done with the first call before the second one is placed, or the two would
  // overlap.
  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "ENDED"));
  caller.ua->call("102");
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "CONFIRMED", 2));
  EXPECT_EQ(caller.sentRequests("REGISTER").size(), 3);
  vx::setLogSink({});

  const QString log = logLines.join(u'\n');
  EXPECT_TRUE(log.contains("Proxy-Authorization: [hidden]"));
  EXPECT_TRUE(log.contains("Authorization: [hidden]"));
  // The digest answer and the user name in quotes appear only inside credentials, so finding
  // either means a header was logged unmasked.
  EXPECT_FALSE(log.contains("response=\"")) << log.right(3000).toStdString();
  EXPECT_FALSE(log.contains("username=\""));
}

TEST_F(SipAgent, RegistrationFailuresCarryTheirStatus) {
  struct Case {
    const char* login;
    QString password;
    int status;
  };
  // Login 109 comes with its own password, so its 409 is not about a wrong one. A wrong password
  // and an unknown login end in the same 401, so the status does not tell which it was.
  for (const Case& c : {Case{"109", passwordOf("109"), 409}, Case{"101", "wrong", 401}, Case{"999", "x", 401}}) {
    SCOPED_TRACE(c.login);
    Agent a;
    a.ua->start(settingsFor(kamailio, c.login, c.password));
    ASSERT_TRUE(a.recorder.waitFor(Report::Registration, "REGISTRATION_FAILED"));
    EXPECT_EQ(a.recorder.last(Report::Registration, "REGISTRATION_FAILED")->cause.statusCode, c.status);
    EXPECT_FALSE(a.ua->isRegistered());
    // A refused password is not retried in a loop.
    testing_support::spin(300);
    EXPECT_EQ(a.recorder.count(Report::Registration, "REGISTRATION_FAILED"), 1);
    // Two at most: the bare REGISTER and one answer to the challenge. Fewer are allowed because a
    // server may refuse the first request outright.
    EXPECT_LE(a.sentRequests("REGISTER").size(), 2);
  }
}

TEST_F(SipAgent, ReconnectsAndRegistersAgainWhenTheRegistrarReturns) {
  Agent a;
  ASSERT_TRUE(a.startAndRegister(settingsFor(kamailio, "101")));
  kamailio.stop();
  ASSERT_TRUE(a.recorder.waitFor(Report::Transport, "DISCONNECTED"));
  EXPECT_NE(a.recorder.last(Report::Transport, "DISCONNECTED")->cause.reasonPhrase, "close by local");
  // Checked without a further wait, so the loss of the registration has to be reported no later
  // than the loss of the transport.
  EXPECT_EQ(a.recorder.count(Report::Registration, "UNREGISTERED"), 1);
  EXPECT_FALSE(a.ua->isRegistered());
  // Down for a while: a call is not placed, and the caller is not told.
  testing_support::spin(1500);
  // call() returns null when there is no connection, so callers have to test the result before
  // using it.
  EXPECT_EQ(a.ua->call("102"), nullptr);

  ASSERT_TRUE(kamailio.start()) << kamailio.lastError().toStdString();
  // The clock starts once the server is up again, so its own start-up time does not count against
  // the agent.
  QElapsedTimer back;
  back.start();
  // The wait of 8000 ms is longer than the 6500 ms checked below, so a slightly late return fails
  // with its measured time instead of a bare timeout.
  ASSERT_TRUE(a.recorder.waitFor(Report::Registration, "REGISTERED", 2, 8000));
  // Retried every 5 s, so back within one interval plus the handshake.
  EXPECT_LT(back.elapsed(), 5000 + 1500);
  // A lower bound only: the first connection and the successful retry are certain, while the
  // number of failed tries between them depends on timing.
  EXPECT_GE(a.recorder.count(Report::Transport, "CONNECTING"), 2);
}

TEST_F(SipAgent, TwoAgentsCallHoldAndHangUp) {
  Agent caller, callee;
  ASSERT_TRUE(caller.startAndRegister(settingsFor(kamailio, "101")));
  ASSERT_TRUE(callee.startAndRegister(settingsFor(kamailio, "102")));
  callee.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, CallState state) {
    if (state == CallState::Progress) call->answer({});
  };

  auto call = caller.ua->call("102", {"X-Test-Line: one two"});
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->direction(), sip::CallDirection::Outgoing);
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "CONFIRMED"));
  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "CONFIRMED"));
  // The whole sequence is compared, which is why both sides were first waited for up to CONFIRMED.
  // CONNECTING belongs to the outgoing side; the callee's list below goes straight to PROGRESS.
  EXPECT_EQ(caller.recorder.callStates(),
            (QStringList{"CALL_INITIATION", "CONNECTING", "PROGRESS", "ACCEPTED", "CONFIRMED"}));
  EXPECT_EQ(caller.recorder.last(Report::Call, "PROGRESS")->cause.statusCode, 180);
  EXPECT_EQ(callee.recorder.callStates(), (QStringList{"CALL_INITIATION", "PROGRESS", "ACCEPTED", "CONFIRMED"}));

  auto incoming = callee.recorder.lastCall();
  EXPECT_EQ(incoming->direction(), sip::CallDirection::Incoming);
  EXPECT_EQ(incoming->remoteUser(), "101");
  EXPECT_EQ(incoming->remoteDisplayName(), "101");
  EXPECT_EQ(incoming->initialHeader(u"X-Test-Line"), "one two");
  // The proxy passes the dialog through unchanged, so both ends share one Call-ID and can be
  // matched by it.
  EXPECT_EQ(incoming->callId(), call->callId());
  // Each side's tags are the other's, swapped.
  EXPECT_EQ(incoming->localTag(), call->remoteTag());
  EXPECT_EQ(incoming->remoteTag(), call->localTag());
  // static_cast checks nothing at run time: this relies on the agents creating FixedSdpSession
  // objects for their media.
  auto* callerMedia = static_cast<sip::FixedSdpSession*>(call->media());
  auto* calleeMedia = static_cast<sip::FixedSdpSession*>(incoming->media());
  // One description each so far: the callee holds the offer and the caller the answer. Each
  // re-INVITE below adds another, so last() reads the newest.
  ASSERT_EQ(callerMedia->remoteDescriptions.size(), 1);
  ASSERT_EQ(calleeMedia->remoteDescriptions.size(), 1);

  // Hold is a re-INVITE with sendonly, answered recvonly; unhold goes back.
  call->hold();
  // Hold counts only when the other side has answered the re-INVITE, hence the wait. Mute further
  // down involves no signalling and is checked as soon as it returns.
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "HOLD"));
  EXPECT_EQ(call->state(), CallState::Hold);
  EXPECT_TRUE(call->isOnHold());
  EXPECT_EQ(callee.recorder.reinvites, 1);
  EXPECT_TRUE(calleeMedia->remoteDescriptions.last().contains("a=sendonly"));
  EXPECT_TRUE(callerMedia->remoteDescriptions.last().contains("a=recvonly"));
  call->unhold();
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "UNHOLD"));
  EXPECT_EQ(call->state(), CallState::Confirmed);
  EXPECT_TRUE(callerMedia->remoteDescriptions.last().contains("a=sendrecv"));

  call->mute();
  EXPECT_EQ(caller.recorder.callStates().last(), "MUTED");
  EXPECT_FALSE(callerMedia->isLocalAudioEnabled());
  call->unmute();
  EXPECT_EQ(caller.recorder.callStates().last(), "UNMUTED");
  EXPECT_TRUE(call->sendDtmf("12#"));
  // The digits reach the media session as one string in a single call, not as three separate
  // tones.
  EXPECT_EQ(callerMedia->dtmf, QStringList{"12#"});

  call->hangup();
  // The side that hangs up reports ENDED before hangup() returns, without waiting for the other
  // end. The callee learns of it over the network and has to be waited for.
  EXPECT_EQ(caller.recorder.callStates().last(), "ENDED");
  EXPECT_FALSE(caller.recorder.last(Report::Call, "ENDED")->cause.remote);
  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "ENDED"));
  EXPECT_TRUE(callee.recorder.last(Report::Call, "ENDED")->cause.remote);
  // The agent drops a finished call from its list, but the shared pointer held here keeps the
  // object alive, so it can still be asked to act below.
  EXPECT_TRUE(caller.ua->calls().empty());
  EXPECT_TRUE(callee.ua->calls().empty());
  // A call that is over refuses actions, and says so.
  EXPECT_THROW(call->terminate(486), std::logic_error);
}

TEST_F(SipAgent, RejectedAndCancelledCallsBetweenAgents) {
  Agent caller, callee;
  ASSERT_TRUE(caller.startAndRegister(settingsFor(kamailio, "101")));
  ASSERT_TRUE(callee.startAndRegister(settingsFor(kamailio, "102")));

  // Busy: the callee declines with 486 from inside its first report.
  callee.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, CallState state) {
    // The call ends inside its own first report, so the agent has to look at the call's state
    // again when the handler returns, before it goes on to ring.
    if (state == CallState::CallInitiation) call->terminate(486);
  };
  auto busy = caller.ua->call("102");
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "FAILED"));
  const Report* failed = caller.recorder.last(Report::Call, "FAILED");
  EXPECT_EQ(failed->cause.statusCode, 486);
  EXPECT_TRUE(failed->cause.remote);
  EXPECT_EQ(callee.recorder.last(Report::Call, "FAILED")->cause.statusCode, 486);
  EXPECT_FALSE(callee.recorder.last(Report::Call, "FAILED")->cause.remote);
  EXPECT_EQ(callee.recorder.count(Report::Call, "PROGRESS"), 0);  // no 180 after a decline

  // Cancelled while ringing.
  callee.recorder.onCall = nullptr;
  auto ringing = caller.ua->call("102");
  // The busy call sent no 180, so the first PROGRESS the caller sees belongs to this call.
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "PROGRESS"));
  // Before an answer, terminate() without a status cancels the call. The caller reports FAILED at
  // once, while the callee gets 487 with the remote side as the cause.
  ringing->terminate();
  EXPECT_EQ(caller.recorder.callStates().last(), "FAILED");
  // The second failure for the callee: the declined call was its first.
  ASSERT_TRUE(callee.recorder.waitFor(Report::Call, "FAILED", 2));
  EXPECT_EQ(callee.recorder.last(Report::Call, "FAILED")->cause.statusCode, 487);
  EXPECT_TRUE(callee.recorder.last(Report::Call, "FAILED")->cause.remote);
  EXPECT_TRUE(waitUntil([&] { return caller.ua->calls().empty() && callee.ua->calls().empty(); }));

  // Nobody registered as 103: the registrar answers for it.
  caller.ua->call("103");
  ASSERT_TRUE(caller.recorder.waitFor(Report::Call, "FAILED", 3));
  EXPECT_EQ(caller.recorder.last(Report::Call, "FAILED")->cause.statusCode, 480);
}

// Transfers between three agents of ours: 101 transfers 102 to 103. 102 follows the REFER (a call of its
// own, with Replaces for an attended transfer), and 101 learns the outcome from 102's NOTIFYs.
TEST_F(SipAgent, TransfersAreFollowedAndTheirOutcomeReported) {
  Agent a, b, c;
  ASSERT_TRUE(a.startAndRegister(settingsFor(kamailio, "101")));
  ASSERT_TRUE(b.startAndRegister(settingsFor(kamailio, "102")));
  ASSERT_TRUE(c.startAndRegister(settingsFor(kamailio, "103")));
  auto answer = [](const std::shared_ptr<sip::Call>& call, CallState state) {
    // The direction matters for 102, which also sees Progress on the call it places to 103 itself,
    // and only an incoming call can be answered.
    if (state == CallState::Progress && call->direction() == sip::CallDirection::Incoming) call->answer({});
  };
  b.recorder.onCall = answer;
  c.recorder.onCall = answer;
  auto talk = [&](Agent& from, const QString& to) {
    auto call = from.ua->call(to);
    // EXPECT, because ASSERT needs a function that returns void. The wait is on this call's own
    // state, since recorder counts would mix the calls that overlap here.
    EXPECT_TRUE(waitUntil([&] { return call->state() == CallState::Confirmed; }));
    return call;
  };
  auto callsOf = [](Agent& x) { return x.ua->calls().size(); };

  {
    SCOPED_TRACE("blind");
    b.recorder.onRefer = [](const std::shared_ptr<sip::Call>& call, const sip::IncomingRefer&) { call->followRefer(); };
    auto ab = talk(a, "102");
    ab->refer("103");
    ASSERT_TRUE(waitUntil([&] { return a.recorder.transfers.contains("SUCCEEDED 200"); }));
    // The 202 only accepts the REFER. How the new call fares follows separately, from PROGRESS 100
    // to SUCCEEDED 200.
    EXPECT_EQ(a.recorder.transfers.first(), "ACCEPTED 202");
    EXPECT_TRUE(a.recorder.transfers.contains("PROGRESS 100"));
    ASSERT_EQ(b.recorder.refers.size(), 1u);
    EXPECT_EQ(b.recorder.refers[0].target.user, "103");
    EXPECT_FALSE(b.recorder.refers[0].replaces.has_value());
    EXPECT_TRUE(b.recorder.refers[0].referredBy.contains("sip:101@"));
    EXPECT_EQ(callsOf(c), 1u);
    ab->hangup();  // the transferor leaves once the transfer went through
    // 101 has no call left, while 102 keeps one: its own call to 103, which is hung up next.
    ASSERT_TRUE(waitUntil([&] { return callsOf(a) == 0 && callsOf(b) == 1; }));
    b.ua->calls().front()->hangup();
    ASSERT_TRUE(waitUntil([&] { return callsOf(b) == 0 && callsOf(c) == 0; }));
  }
  {
    SCOPED_TRACE("attended, with Replaces");
    // Without this the SUCCEEDED 200 of the blind transfer would satisfy the wait below at once.
    a.recorder.transfers.clear();
    auto ab = talk(a, "102");
    auto ac = talk(a, "103");
    // Taken before the REFER, because afterwards the first call in the list of 103 is the new one.
    auto cOld = c.ua->calls().front();
    // The tags are given as 103 sees them, its own first. That is the remote tag of 101's call, so
    // the two are swapped.
    ab->refer("103", sip::ReplacesRef{ac->callId(), ac->remoteTag(), ac->localTag()});
    ASSERT_TRUE(waitUntil([&] { return a.recorder.transfers.contains("SUCCEEDED 200"); }));
    ASSERT_TRUE(b.recorder.refers.back().replaces.has_value());
    EXPECT_EQ(b.recorder.refers.back().replaces->callId, ac->callId());
    // 103's old call went, replaced by the call from 102, answered without ringing.
    ASSERT_TRUE(waitUntil([&] { return ac->isOver(); }));
    // The call from 101 to 102 still stands, so the last ENDED is the consultation call, closed by
    // 103.
    EXPECT_TRUE(a.recorder.last(Report::Call, "ENDED")->cause.remote);
    EXPECT_TRUE(cOld->isOver());
    EXPECT_EQ(c.recorder.last(Report::Call, "ENDED")->cause.reasonPhrase, "Replaced");
    ASSERT_EQ(callsOf(c), 1u);
    auto cNew = c.ua->calls().front();
    // This links the new call to the old one by the agent's own id(), not by the SIP Call-ID that
    // Replaces carries.
    EXPECT_EQ(cNew->replacedCallId(), cOld->id());
    EXPECT_EQ(cNew->remoteUser(), "102");
    EXPECT_EQ(cNew->state(), CallState::Confirmed);
    ab->hangup();
    ASSERT_TRUE(waitUntil([&] { return callsOf(a) == 0 && callsOf(b) == 1; }));
    cNew->hangup();
    ASSERT_TRUE(waitUntil([&] { return callsOf(b) == 0 && callsOf(c) == 0; }));
  }
  // One way for a transfer to fail: what 102 does with the REFER, whether it names a call to
  // replace, and the outcome 101 must see.
  struct Refused {
    const char* name;
    std::function<void(const std::shared_ptr<sip::Call>&, const sip::IncomingRefer&)> onRefer;
    bool replaces;
    QString outcome;
  };
  // In the second case 102 does follow the REFER, but 103 finds no dialog for the made-up ids and
  // answers 481, which travels back to 101 in a NOTIFY.
  for (const Refused& r : {Refused{"declined by the transferee",
                                   [](auto& call, auto&) { call->declineRefer(603); }, false, "FAILED 603"},
                           Refused{"Replaces naming a call the target does not have",
                                   [](auto& call, auto&) { call->followRefer(); }, true, "FAILED 481"}}) {
    SCOPED_TRACE(r.name);
    a.recorder.transfers.clear();
    b.recorder.onRefer = r.onRefer;
    auto ab = talk(a, "102");
    // The recorder of 103 has counted calls since the start of the test, so only an unchanged
    // number shows that no new call was reported there.
    const qsizetype cCalls = c.recorder.count(Report::Call, "CALL_INITIATION");
    ab->refer("103", r.replaces ? std::optional(sip::ReplacesRef{"no-such-call", "x1", "y2"}) : std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return a.recorder.transfers.contains(r.outcome); })) << a.recorder.transfers.join(", ").toStdString();
    EXPECT_FALSE(a.recorder.transfers.contains("SUCCEEDED 200"));
    // Nothing is left behind, and the call being transferred stands.
    EXPECT_EQ(c.recorder.count(Report::Call, "CALL_INITIATION"), cCalls);
    EXPECT_EQ(ab->state(), CallState::Confirmed);
    // The one call left is the one with 101; the failed attempt towards 103 must be gone from the
    // list.
    EXPECT_EQ(callsOf(b), 1u);
    ab->hangup();
    ASSERT_TRUE(waitUntil([&] { return callsOf(a) == 0 && callsOf(b) == 0 && callsOf(c) == 0; }));
  }
}
