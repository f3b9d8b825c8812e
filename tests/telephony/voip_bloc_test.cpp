// The telephony state machine over real calls: the client's SIP agent and
// media engine, the local Kamailio, the media peer (echo at 900, ordered calls
// from 800) and a second agent of ours where a call needs a far end that
// rings, is busy or never answers.
#include "app/app_deep_linking.h"
#include "repositories/call_statistic_repository.h"
#include "telephony_suite.h"

using testing_support::spin;
using testing_support::waitUntil;
using json = testing_support::LocalService::json;

namespace {
// Adds only the name the tests are grouped under. Kamailio, the local service and the media peer
// are started once for the whole group, while googletest builds a new fixture object for each
// test, so settings, power dialer, sounds and errors start fresh. The peer's event log is not
// cleared by the fixture between tests, which is why many checks below filter by call id or
// compare counts.
class Telephony : public TelephonySuite {};

// Demo user 102 as an agent of ours that answers a ring as it is told.
struct FarEnd {
  // NeverAnswer matches neither branch of the handler, so the call simply goes on ringing until
  // the caller or a time-out ends it.
  enum Mode { Answer, Busy, NeverAnswer };
  // The handler is set before the agent registers, so no call can reach 102 while nothing is there
  // to answer it. The mode is captured by value and stays fixed for the life of the agent.
  explicit FarEnd(Mode m, const testing_support::KamailioFixture& k) : agent(880) {
    agent.recorder.onCall = [m](const std::shared_ptr<sip::Call>& call, sip::CallState s) {
      // Only an incoming call that has just started to ring is acted on. The direction counts: the
      // missed-call test places a call from an Answer far end, and the progress of that outgoing
      // call must not be taken for a ring to answer.
      if (s != sip::CallState::Progress || call->direction() != sip::CallDirection::Incoming) return;
      if (m == Answer) call->answer({});
      // 486 is SIP's Busy Here, the status the client has to turn into its busy state and busy
      // sound.
      if (m == Busy) call->terminate(486);
    };
    registered = agent.startAndRegister(k, QStringLiteral("102"));
  }
  MediaAgent agent;
  // A constructor cannot use the ASSERT macros, which return from a void function, so the result
  // is stored here. Assert it right after building a FarEnd; otherwise a failed registration shows
  // up later as a puzzling call failure.
  bool registered = false;
};
}  // namespace

// Follows one outgoing call through its whole life. The steps build on each other: sound has to
// flow before mute and hold can prove anything by silence, and the close of the call screen is
// only due once the last record is gone.
TEST_F(Telephony, AnEchoCallFromDialToHangUpWithMuteHoldAndTheCloseTimer) {
  openBloc();
  EXPECT_EQ(state().kamailioTransportStatus, KamailioTransportStatus::connected);
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  // Kept so that the same record can still be read after the hang-up, when it has left the state's
  // calls.
  const auto call = state().activeCall;
  EXPECT_EQ(call->number, "900");
  EXPECT_EQ(call->extendedType, ExtendedCallTypes::outgoing);
  EXPECT_TRUE(state().isAutoRouteToCallView);
  EXPECT_TRUE(bloc->isTickerRunning());
  // The call has been answered, so it must not be counted among the ringing ones.
  EXPECT_EQ(state().callingCalls->size(), 0);
  // An answered SIP call does not mean that media flows yet, so the test waits for the session to
  // connect before it listens. The cast relies on the suite running the real media engine.
  ASSERT_TRUE(waitUntil([&] { return static_cast<vxrtc::Session*>(call->call->media())->isConnected(); }, 10000));
  // 440 is the tone the client's own test device sends. Hearing it back from the echo proves both
  // directions of the media at once.
  EXPECT_TRUE(hears(*clientAudio, 440));

  // Mute: the echo falls silent; unmute brings it back.
  bloc->add<MuteCallControlVoipEvent>(call->id, false);
  // Events are handled asynchronously, so the agent's call is polled for the new state before the
  // test listens for its effect.
  ASSERT_TRUE(waitUntil([&] { return call->call->isMuted(); }));
  EXPECT_TRUE(silent(*clientAudio));
  bloc->add<UnmuteCallControlVoipEvent>(call->id, false);
  ASSERT_TRUE(waitUntil([&] { return !call->call->isMuted(); }));
  EXPECT_TRUE(hears(*clientAudio, 440));

  // Hold is read from the agent's call; the far side goes quiet while held.
  bloc->add<HoldCallControlVoipEvent>(call->id);
  ASSERT_TRUE(waitUntil([&] { return call->isHold(); }));
  // A held call counts as waiting even though it is the only call and still the active one.
  EXPECT_EQ(state().getWaitingCalls().size(), 1u);
  EXPECT_TRUE(silent(*clientAudio));
  bloc->add<UnholdCallControlVoipEvent>(call->id);
  ASSERT_TRUE(waitUntil([&] { return !call->isHold(); }));
  EXPECT_TRUE(hears(*clientAudio, 440));

  // The ticker moves the session time while the call lasts.
  const qint64 t0 = state().activeCallsSessionTime;
  // With the fast timings' tick of 200 ms, the 3000 ms limit leaves room for about 15 ticks, and
  // one that moves the time is enough.
  ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.activeCallsSessionTime > t0; }, 3000));

  bloc->add<EndCallControlVoIPEvent>(call->id, false);
  ASSERT_TRUE(waitNoCalls());
  EXPECT_EQ(state().endedCallId.value_or(QString()), call->id);
  // The record keeps its final status after it was removed, which the pointer taken earlier makes
  // visible.
  EXPECT_EQ(call->extendedStatus, ExtendedCallStatuses::ended);
  EXPECT_FALSE(bloc->isTickerRunning());
  // With no call left the call screen is told to close after the delay.
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.isCloseCallView; }, 3000));
  EXPECT_TRUE(waitUntil([&] {
    for (const json& e : events())
      if (e.value("event", std::string()) == "echo" && e.value("state", std::string()) == "ENDED") return true;
    return false;
  }));
}

// Runs both answers to a ringing call on one registered machine. The X-Uniqueid header becomes the
// key of the record, so the test can address each call by an id it chose itself.
TEST_F(Telephony, IncomingCallsAreKeyedByTheirHeadersAndAnsweredOrDeclined) {
  struct Case {
    const char* name;
    bool accept;
  } cases[] = {{"accepted", true}, {"declined", false}};
  openBloc();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Ringtone and stop entries of the accepted call would otherwise satisfy the checks of the
    // declined one.
    sounds.clear();
    // Gives 1717171717.1 for the accepted call and 1717171717.2 for the declined one, so the check
    // of the ended id cannot be met by the call before.
    const QString unique = QStringLiteral("1717171717.%1").arg(++n);
    const int id = order({{"X-Uniqueid", unique.toStdString()},
                          {"X-G-Clientid", "GA1.2.345.678"},
                          {"Diversion", "<sip:0441234567@voxline.local>;reason=unconditional"}},
                         1500);
    // Both conditions are awaited together: the checks below read the record as ringing and as
    // active, so neither part may still be on its way.
    ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.callingCalls->contains(unique) && s.activeCallId() == unique; }));
    auto rec = state().calls->get(unique);
    EXPECT_EQ(rec->number, "800");
    EXPECT_EQ(rec->extendedType, ExtendedCallTypes::incoming);
    EXPECT_EQ(rec->clientId.value_or(QString()), "GA1.2.345.678");
    EXPECT_TRUE(state().callingCalls->contains(unique));
    EXPECT_EQ(state().activeCallId(), unique);  // nothing else was active
    const auto data = RepositoryList::instance().telephonyDataStoreRepository().getTelephonyData(QStringLiteral("800"));
    EXPECT_EQ(data.to, "0441234567");
    EXPECT_TRUE(sounds.contains(QStringLiteral("play ringtone.mp3 loop"))) << sounds.join(", ").toStdString();

    if (c.accept) {
      bloc->add<AcceptCallControlVoIPEvent>(unique, false);
      ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
      // Accepting moves the call out of the ringing set while its record stays in the calls under
      // the same key.
      EXPECT_FALSE(state().callingCalls->contains(unique));
      EXPECT_TRUE(hears(*clientAudio, 440));  // the peer's tone
      // The peer hangs up after its tone: the record goes.
      ASSERT_TRUE(waitNoCalls(8000));
      // The states are filtered by the id the order returned, so events of other ordered calls do
      // not count.
      EXPECT_TRUE(waitUntil([&] { return orderStates(id).contains("ENDED"); }));
    } else {
      bloc->add<DeclineCallControlVoIPEvent>(unique);
      ASSERT_TRUE(waitNoCalls());
      // A call that was never answered is reported by the peer as FAILED, while the answered one
      // above was ENDED.
      EXPECT_TRUE(waitUntil([&] { return orderStates(id).contains("FAILED"); }));
      // A decline reaches the caller as 486 Busy Here. When no matching event exists the helper
      // returns -1, so a missing report cannot pass for a match.
      EXPECT_EQ(orderCause(id, "FAILED"), 486);
    }
    EXPECT_EQ(state().endedCallId.value_or(QString()), unique);
    EXPECT_TRUE(waitUntil([&] { return sounds.contains(QStringLiteral("stop")); }, 2000));  // 500 ms after a decline
  }
}

// Five calls fill the machine, a sixth is turned away without ringing, and one event then clears
// all of them. The order matters: each of the first five must have its record before the next call
// is placed.
TEST_F(Telephony, FiveCallsRingTheSixthIsDeclinedAndEndAllRemovesEveryRecord) {
  // With inbound calls declined, a call arriving beside a talking one is refused. Here only the
  // limit of five may be the reason for a refusal, so the setting is switched off.
  settings.voIPSettings.declineInbound = false;
  applySettings();
  openBloc();
  std::vector<int> ids;
  for (int i = 0; i < 6; ++i) {
    ids.push_back(order({{"X-Uniqueid", QStringLiteral("limit.%1").arg(i).toStdString()}}, 20000));
    if (i < 5) {
      // For i = 4 this waits for five records and then for five ringing calls, so the sixth order
      // meets a full machine. No wait follows the sixth, because its record is not meant to stay.
      ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.calls->size() == i + 1; })) << i;
      ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.callingCalls->size() == i + 1; })) << i;
    }
  }
  // The limit works in both directions: with five calls present an outgoing one is disabled as
  // well.
  EXPECT_TRUE(state().disableOutgoingCall());
  ASSERT_TRUE(waitUntil([&] { return orderStates(ids[5]).contains("FAILED"); }));
  EXPECT_EQ(orderCause(ids[5], "FAILED"), 486);
  // The refused sixth call must neither leave a record of its own nor push out one of the first
  // five.
  EXPECT_TRUE(waitFor([](const VoIPState& s) { return s.calls->size() == 5; }));
  // One ringtone start for each accepted call and none for the sixth. A total of six would mean
  // that the refused call rang before it was declined.
  const int ringtones = static_cast<int>(sounds.count(QStringLiteral("play ringtone.mp3 loop")));
  EXPECT_EQ(ringtones, 5);

  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  // Only the first five are awaited here, since the sixth was seen as FAILED above. None of them
  // was answered, so the peer reports FAILED and not ENDED.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(waitUntil([&] { return orderStates(ids[i]).contains("FAILED"); })) << i;
}

// Runs the same scene twice, once for each value of the decline setting. Each round opens and
// closes its own machine, so the second does not inherit calls or state from the first.
TEST_F(Telephony, ACallWhileTalkingIsDeclinedOrWaitsAndTheUserSwitchesBetweenThem) {
  for (bool declineInbound : {true, false}) {
    SCOPED_TRACE(declineInbound ? "decline inbound" : "waiting call");
    settings.voIPSettings.declineInbound = declineInbound;
    applySettings();
    openBloc();
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
    ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
    const auto echo = state().activeCall;
    const int id = order({{"X-Uniqueid", declineInbound ? "second.declined" : "second.waiting"}}, 20000);
    if (declineInbound) {
      EXPECT_TRUE(waitUntil([&] { return orderStates(id).contains("FAILED"); }));
      EXPECT_EQ(orderCause(id, "FAILED"), 486);
      // Compares the record pointers, so replacing the active record with a similar one would be
      // noticed too.
      EXPECT_EQ(state().activeCall, echo);
    } else {
      ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.callingCalls->contains(QStringLiteral("second.waiting")); }));
      EXPECT_EQ(state().activeCall, echo);  // a ringing call does not take over
      // The echo is noted as the previous active call although it is still the active one, so the
      // ringing call does change the state here.
      EXPECT_EQ(state().previousActiveCallId, echo->id);
      bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("second.waiting"), false);
      ASSERT_TRUE(waitFor([](const VoIPState& s) {
        return s.activeCallId() == "second.waiting" && s.activeCall->extendedStatus == ExtendedCallStatuses::progress;
      }));
      // No hold event was sent by the test: accepting the second call is what puts the talking one
      // on hold.
      ASSERT_TRUE(waitUntil([&] { return echo->isHold(); }));
      // Of the two calls only the echo is on hold and not active, so exactly one is left waiting
      // beside the accepted call.
      EXPECT_EQ(state().getWaitingCallsWithoutActive().size(), 1u);
      // Back to the echo: the ordered call is held, the echo talks again.
      bloc->add<ChangeActiveControlVoipEvent>(echo->id, true);
      ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.activeCall == echo; }));
      // Resuming one call and holding the other are separate negotiations that may finish in
      // either order, so both results are awaited as one condition.
      ASSERT_TRUE(waitUntil([&] { return !echo->isHold() && state().calls->get("second.waiting")->isHold(); }));
    }
    bloc->add<EndAllCallsVoIPEvent>();
    ASSERT_TRUE(waitNoCalls());
    // Without this the next round would build its machine while the old one still exists, because
    // the new object is made before the pointer lets go of the old, and two machines would work on
    // the same repositories.
    closeBloc();
  }
}

TEST_F(Telephony, ARingingCallKeepsItsRingtoneWhenAnotherCallEnds) {
  // Whatever ends beside it (a second ringing call declined, a talking call hung up), the call that still
  // rings goes on ringing: the last thing the player was told is the ringtone, not a stop.
  settings.voIPSettings.declineInbound = false;
  applySettings();
  openBloc();
  const QString ringtone = QStringLiteral("play ringtone.mp3 loop");
  // Calling last() on an empty list is not allowed, so an empty string stands for a player that
  // was told nothing yet.
  auto lastSound = [&] { return sounds.isEmpty() ? QString() : sounds.last(); };

  // Two incoming calls ring; the first is declined.
  order({{"X-Uniqueid", "ring.first"}}, 20000);
  // The first call has to ring before the second is ordered, otherwise it is not certain which of
  // them came beside the other.
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.callingCalls->contains(QStringLiteral("ring.first")); }));
  order({{"X-Uniqueid", "ring.second"}}, 20000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.callingCalls->contains(QStringLiteral("ring.second")); }));
  bloc->add<DeclineCallControlVoIPEvent>(QStringLiteral("ring.first"));
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return !s.calls->contains(QStringLiteral("ring.first")); }));
  spin(1200);  // past the delayed stop of the declined call's ringtone
  EXPECT_TRUE(state().callingCalls->contains(QStringLiteral("ring.second")));
  // Only the last entry is compared. A stop followed by a new start of the ringtone is fine; a
  // stop with nothing after it would leave the second call ringing in silence.
  EXPECT_EQ(lastSound(), ringtone) << sounds.join(", ").toStdString();
  bloc->add<DeclineCallControlVoIPEvent>(QStringLiteral("ring.second"));
  ASSERT_TRUE(waitNoCalls());
  // Nothing rings any more, so now the stop has to come last. It is due 500 ms after the decline,
  // well within the 2000 ms allowed.
  EXPECT_TRUE(waitUntil([&] { return lastSound() == "stop"; }, 2000)) << sounds.join(", ").toStdString();

  // A call to the echo talks while an incoming call rings; the echo is hung up.
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  const auto echo = state().activeCall;
  order({{"X-Uniqueid", "ring.beside"}}, 20000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.callingCalls->contains(QStringLiteral("ring.beside")); }));
  bloc->add<EndCallControlVoIPEvent>(echo->id, false);
  ASSERT_TRUE(waitFor([&](const VoIPState& s) { return !s.calls->contains(echo->id); }));
  // Outlasts both the 500 ms ringtone stop and the 600 ms close delay of the fast timings, so
  // anything the hang-up set off has happened by now.
  spin(1200);
  EXPECT_TRUE(state().callingCalls->contains(QStringLiteral("ring.beside")));
  EXPECT_EQ(lastSound(), ringtone) << sounds.join(", ").toStdString();
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

// Four ways for an outgoing call to fail, told apart by status, sound and notice. Each far end
// lives in its own block, so the agent for 102 is gone before the next one registers under that
// login.
TEST_F(Telephony, OutgoingBusyAndFailedCallsEndTheirRecords) {
  openBloc();
  {
    SCOPED_TRACE("busy");
    FarEnd busy(FarEnd::Busy, *kamailio);
    ASSERT_TRUE(busy.registered);
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("102"), QString(), ExtendedCallTypes::outgoing);
    // The record has to be seen first. Right after the event is added the calls are still empty,
    // and the wait for no calls would succeed before anything was dialled.
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return !s.calls->isEmpty(); }));
    ASSERT_TRUE(waitNoCalls());
    EXPECT_TRUE(sounds.contains(QStringLiteral("play busy.wav"))) << sounds.join(", ").toStdString();
    // The active call keeps pointing at the last record after the calls are empty, which lets the
    // test read how it ended. For the same reason waitActive also checks that the record is still
    // among the calls.
    EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::busy);
  }
  {
    SCOPED_TRACE("cancelled while it rings");
    FarEnd ringing(FarEnd::NeverAnswer, *kamailio);
    ASSERT_TRUE(ringing.registered);
    // The busy sound of the block before would otherwise break the check that a cancelled call
    // plays none.
    sounds.clear();
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("102"), QString(), ExtendedCallTypes::outgoing);
    // Hanging up only after 102 has begun to ring makes this a cancelled ringing call, not one
    // that was dropped before it reached the far end.
    ASSERT_TRUE(ringing.agent.recorder.waitFor(siptest::Report::Call, "PROGRESS"));
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.activeCall && !s.calls->isEmpty(); }));
    bloc->add<EndCallControlVoIPEvent>(state().activeCall->id, false);
    ASSERT_TRUE(waitNoCalls());
    // The far end's ringing call went with a CANCEL.
    EXPECT_TRUE(ringing.agent.recorder.waitFor(siptest::Report::Call, "FAILED"));
    EXPECT_TRUE(ringing.agent.ua->calls().empty());
    // The user ended this call, so it must not sound as if the other side had been busy.
    EXPECT_FALSE(sounds.contains(QStringLiteral("play busy.wav")));
  }
  {
    SCOPED_TRACE("nobody registered");
    sounds.clear();
    // 103 is a known user without a registered agent. The call ends as ended, not busy, and raises
    // no notice about an unknown number.
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("103"), QString(), ExtendedCallTypes::outgoing);
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return !s.calls->isEmpty(); }));
    ASSERT_TRUE(waitNoCalls());
    EXPECT_FALSE(sounds.contains(QStringLiteral("play busy.wav")));
    EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::ended);
    EXPECT_FALSE(errors.contains(VoIPError::numberNotFoundError));  // it exists, it is only away
  }
  {
    SCOPED_TRACE("a number that does not exist");
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("5559"), QString(), ExtendedCallTypes::outgoing);
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return !s.calls->isEmpty(); }));
    ASSERT_TRUE(waitNoCalls());
    // The error list was not cleared, but the block before checked that this notice was absent, so
    // a match here belongs to this call.
    EXPECT_TRUE(sawError(VoIPError::numberNotFoundError, 3000));
    EXPECT_EQ(voIPErrorText(VoIPError::numberNotFoundError), "The number does not exist");
  }
}

// Replacing the SIP agent would cut the call that runs on it. The request is therefore only
// remembered while a call exists and carried out when the last one is gone.
TEST_F(Telephony, AReconnectWhileTalkingWaitsForTheLastCallToEnd) {
  openBloc();
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  const auto call = state().activeCall;
  // Used only for comparison and never dereferenced, since the old agent may no longer exist once
  // the reconnect has been done.
  sip::UserAgent* before = RepositoryList::instance().sipuaRepository().agent();
  bloc->add<ReconnectVoIPEvent>();
  // Gives a reconnect that wrongly starts at once enough time to show itself before the agent is
  // compared.
  spin(500);
  EXPECT_TRUE(bloc->isReconnectPending());
  EXPECT_EQ(RepositoryList::instance().sipuaRepository().agent(), before);
  EXPECT_FALSE(call->call->isOver());
  EXPECT_TRUE(hears(*clientAudio, 440));

  bloc->add<EndCallControlVoIPEvent>(call->id, false);
  ASSERT_TRUE(waitNoCalls());
  // A changed pointer shows that a new agent was built. It still has to register, which is awaited
  // separately below.
  ASSERT_TRUE(waitUntil([&] { return RepositoryList::instance().sipuaRepository().agent() != before; }));
  EXPECT_FALSE(bloc->isReconnectPending());
  ASSERT_TRUE(waitUntil([&] { return RepositoryList::instance().sipuaRepository().isRegistered(); }, 10000));
}

TEST_F(Telephony, ACallPlacedWithoutATransportFailsVisiblyAndLeavesNothing) {
  // Works on a copy of the stored user. The change does not reach the next test, because SetUp
  // stores a fresh user with the working server.
  User u = *RepositoryList::instance().userRepository().getUser();
  // The top-level domain invalid is reserved and never resolves, so no connection can come about
  // whatever network the test runs in.
  u.registrationServer = QStringLiteral("registrar.invalid");
  RepositoryList::instance().userRepository().setUser(u);
  // openBloc would fail here, as it asserts that the registration succeeds.
  makeBloc();
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(sawError(VoIPError::callNotPlacedError));
  EXPECT_TRUE(state().calls->isEmpty());
  EXPECT_NE(state().kamailioRegistrationStatus, KamailioRegistrationStatus::registered);
}

TEST_F(Telephony, ListenInLinksAreCheckedBeforeAnythingReachesAHeader) {
  openBloc();
  struct Case {
    const char* name;
    // The NUL value is joined from pieces because a QString made from a C string ends at the first
    // NUL, and the case would lose the very character it is about.
    QString spyId;
  } refused[] = {{"letters only", "abcdef"},
                 {"line break", "123\r\nX-Evil: 1"},
                 {"NUL", QStringLiteral("12") + QChar(u'\0') + "3"},
                 {"semicolon", "12;3"},
                 {"blank", "12 3"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // All five cases raise the same notice, so the list is emptied each time; otherwise the first
    // refusal would satisfy the rest.
    errors.clear();
    bloc->add<SetVoIPErrorEvent>();  // the notice view's reset: the next notice is a new state
    // The event is added directly and not through a link, so the check under test is the machine's
    // own and does not depend on how links are parsed.
    bloc->add<_SpyCallTheNumberVoipEvent>(QStringLiteral("0441234567"), c.spyId, ExtendedCallTypes::deepLinkSpy, QStringLiteral("GA1.1"));
    ASSERT_TRUE(sawError(VoIPError::connectToSpyError));
    // The notice alone does not prove that no call was placed. The short wait lets a late record
    // appear before the calls are checked.
    spin(200);
    EXPECT_TRUE(state().calls->isEmpty());
  }
  // A number with a line break is no number to call.
  errors.clear();
  bloc->add<SetVoIPErrorEvent>();
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900\r\nX-Evil: 1"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(sawError(VoIPError::callNotPlacedError));
  spin(200);
  EXPECT_TRUE(state().calls->isEmpty());
}

// The limit applies to the power dialer's own calls only. The first half lets one run into it, the
// second places a call by hand to the same silent number and expects it to go on ringing.
TEST_F(Telephony, ThePowerDialersUnansweredCallIsCutAtTheDiallingLimitAndTheNextNumberStarts) {
  // The setting is text and counts ticks of the machine. With ticks of 200 ms a value of 3 cuts
  // the call after about 600 ms.
  settings.powerDialerSettings.dialingDuration = QStringLiteral("3");
  applySettings();
  powerDialer.started = true;
  // The last flag is false here; the held-call test below sets it for the last number of the list.
  powerDialer.loaded = VoIPPowerDialer::Loaded{true, true, true, false, false};
  FarEnd silentFarEnd(FarEnd::NeverAnswer, *kamailio);
  ASSERT_TRUE(silentFarEnd.registered);
  openBloc();
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("102"), QString(), ExtendedCallTypes::powerDialer);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.activeCall != nullptr; }));
  EXPECT_EQ(state().activeCall->extendedType, ExtendedCallTypes::powerDialer);
  // Three ticks of 200 ms, then the cut; the agent reports the cancelled call as failed.
  ASSERT_TRUE(waitNoCalls(5000));
  // The next number starts only after the restart delay, 300 ms with the fast timings, so it is
  // awaited and not checked at once.
  EXPECT_TRUE(waitUntil([&] { return powerDialer.log.contains("startNext"); }, 3000)) << powerDialer.log.join(", ").toStdString();
  // A cut call is reported as a failed status. callEnded must stay out of the log, so the cut does
  // not take the path of an ordinary hang-up.
  EXPECT_TRUE(powerDialer.log.contains("status fail"));
  EXPECT_FALSE(powerDialer.log.contains("callEnded"));

  // A call the user places by hand while the power dialer runs is never cut.
  powerDialer.log.clear();
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("102"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return !s.calls->isEmpty(); }));
  // More than twice the 600 ms after which the power dialer's call was cut, so a limit wrongly
  // applied to this call would have ended it.
  spin(1500);
  EXPECT_EQ(state().calls->size(), 1);
  // Placing a call by hand pauses the power dialer, so that it does not dial beside the user.
  EXPECT_TRUE(powerDialer.log.contains("pause"));
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

// The dialling limit cuts the power dialer's unanswered call; a held call
// left beside it still counts its time, and the call screen stays for it.
TEST_F(Telephony, TheDiallingLimitBesideAHeldCallKeepsTheTickerAndTheCallScreen) {
  settings.powerDialerSettings.dialingDuration = QStringLiteral("3");
  applySettings();
  powerDialer.started = true;
  // The last number: a restart after the cut would ask the screen to close.
  powerDialer.loaded = VoIPPowerDialer::Loaded{true, true, true, false, true};
  FarEnd silentFarEnd(FarEnd::NeverAnswer, *kamailio);
  ASSERT_TRUE(silentFarEnd.registered);
  openBloc();
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  const auto held = state().activeCall;
  bloc->add<HoldCallControlVoipEvent>(held->id);
  ASSERT_TRUE(waitUntil([&] { return held->isHold(); }));
  // Shared: the connection lives as long as the machine, past this body.
  auto closeAsked = std::make_shared<bool>(false);
  // The handler below holds on to the machine itself and to the shared flag, so it uses nothing
  // that belongs to this test body.
  VoIPBloc* machine = bloc.get();
  // The flag is collected from every published state, because a request to close could come and go
  // between two polls. Once set it stays set.
  QObject::connect(machine, &bloc::BlocBase::stateChanged, machine, [machine, closeAsked] { *closeAsked |= machine->state()->isCloseCallView; });
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("102"), QString(), ExtendedCallTypes::powerDialer);
  // Two records have to be seen before one is awaited: with the held call alone the second wait
  // would succeed before 102 was even dialled.
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->size() == 2; }));
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->size() == 1; }, 5000));
  // After the cut the active call falls back to the held one, although it is still on hold.
  EXPECT_EQ(state().activeCall, held);
  EXPECT_TRUE(waitUntil([&] { return powerDialer.log.contains("startNext"); }, 3000)) << powerDialer.log.join(", ").toStdString();
  // The cut and the agent's later report of the cancelled call concern the same call, so together
  // they may produce only one status.
  EXPECT_EQ(powerDialer.log.filter("status").size(), 1) << powerDialer.log.join(", ").toStdString();

  // Longer than the close delay and the restart delay together.
  const qint64 t0 = state().activeCallsSessionTime;
  // The close takes 600 ms and the restart 300 ms, together 900, so either would have happened
  // within these 1500 ms.
  spin(1500);
  EXPECT_TRUE(bloc->isTickerRunning());
  EXPECT_GT(state().activeCallsSessionTime, t0);
  EXPECT_FALSE(*closeAsked);
  EXPECT_EQ(state().calls->size(), 1);

  // The held call's end is the last: now the screen closes.
  bloc->add<EndCallControlVoIPEvent>(held->id, false);
  ASSERT_TRUE(waitNoCalls());
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.isCloseCallView; }, 3000));
}

// Talks to the repository directly and needs no machine: the stored user supplies the parameters,
// and the local service records the request and plays the backend.
TEST_F(Telephony, TheCallStatisticsFlagGoesToTheMainBackend) {
  auto& repo = RepositoryList::instance().callStatisticRepository();
  // Empties the recorded requests, so the last one read below is the one this test sends.
  service->control("DELETE", "requests");
  EXPECT_TRUE(testing_support::run(repo.setZVXCallStatisticRedis()));
  const json sent = service->requests("/rpc/backend", "setVoxlineCallStatisticsRedis").back()["params"];
  // The project id goes as text although the stored user holds a number.
  EXPECT_EQ(sent, (json{{"sip", "101"}, {"projectId", "7001"}, {"isZVXApp", true}}));

  struct Case {
    const char* name;
    json rule;
    // Not looked at when the case throws. A result of true gives false here, because the
    // repository does not take a bare boolean for the backend's OK.
    bool expected;
    bool throws;
  } cases[] = {
      {"a boolean true is no OK", {{"result", true}}, false, false},
      {"false", {{"result", false}}, false, false},
      {"a JSON-RPC error", {{"error", {{"code", -32000}, {"message", "denied"}}}}, false, true},
  };
  // Taken by value because the rule is completed with path, method and count before it is sent;
  // the table itself stays as written.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    c.rule["path"] = "/rpc/backend";
    c.rule["rpcMethod"] = "setVoxlineCallStatisticsRedis";
    // Each case makes a single call, so its rule is needed once and must not answer for the next
    // case.
    c.rule["times"] = 1;
    service->control("POST", "rules", c.rule);
    // The two kinds of failure stay apart: an unwanted result comes back as false, while a
    // JSON-RPC error leaves the coroutine as an exception.
    if (c.throws) {
      EXPECT_ANY_THROW(testing_support::run(repo.setZVXCallStatisticRedis()));
    } else {
      EXPECT_EQ(testing_support::run(repo.setZVXCallStatisticRedis()), c.expected);
    }
  }
}

TEST_F(Telephony, HostileHeadersOfAnIncomingCallNeverBecomeKeysOrClientIds) {
  settings.voIPSettings.declineInbound = false;
  applySettings();
  openBloc();
  // 1000 characters are far above the 128 that the checks below allow for a record id and a client
  // id.
  const std::string huge(1000, 'x');
  struct Case {
    const char* name;
    json headers;
  } cases[] = {
      {"huge X-Uniqueid and client id", {{"X-Uniqueid", huge}, {"X-G-Clientid", huge}}},
      {"client id with markup", {{"X-Uniqueid", "hostile.1"}, {"X-G-Clientid", "<script>x</script>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = order(c.headers, 1000);
    // Waits for the number of records and not for a key, because the machine may file the call
    // under another id than the header's.
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->size() == 1; }));
    const auto rec = state().calls->values().front();
    // Leaves open how the limit is kept: a shortened header and an id made by the client itself
    // both pass, the 1000 characters do not.
    EXPECT_LE(rec->id.size(), 128);
    // A client id that was dropped altogether reads as an empty string here and passes as well.
    EXPECT_FALSE(rec->clientId.value_or(QString()).contains(u'<'));
    EXPECT_LE(rec->clientId.value_or(QString()).size(), 128);
    bloc->add<DeclineCallControlVoIPEvent>(rec->id);
    ASSERT_TRUE(waitNoCalls());
    EXPECT_TRUE(waitUntil([&] { return orderStates(id).contains("FAILED"); }));
  }

  // A reused X-Uniqueid never takes over the record of the live call.
  const int first = order({{"X-Uniqueid", "reused.1"}}, 20000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("reused.1")); }));
  const auto live = state().calls->get(QStringLiteral("reused.1"));
  const int second = order({{"X-Uniqueid", "reused.1"}}, 20000);
  // The second call must get a record under a key of its own. If it were filed under reused.1
  // there would still be only one record, and the first call could no longer be reached by its id.
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->size() == 2; }));
  EXPECT_EQ(state().calls->get(QStringLiteral("reused.1")), live);
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  EXPECT_TRUE(waitUntil([&] { return orderStates(first).contains("FAILED") && orderStates(second).contains("FAILED"); }));
}

// Drives the machine through links, as the system would hand them over. The order matters: the
// second link needs the first listen-in call still open, and the call link has to find it there to
// end it.
TEST_F(Telephony, AListenInLinkCallsTheListenInTargetAndAPlacedCallEndsIt) {
  openBloc();
  appDeepLinking().receiveLink(QStringLiteral("zvspy://listen?number=0441234567&spyId=1717.42&clientId=GA1.2.3"));
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  const auto spy = state().activeCall;
  EXPECT_EQ(spy->extendedType, ExtendedCallTypes::deepLinkSpy);
  EXPECT_EQ(spy->number, "0441234567");  // the link's number, not the SIP target
  EXPECT_EQ(spy->clientId.value_or(QString()), "GA1.2.3");
  // What is dialled differs from what is shown: the call goes to the user spychannel, and the id
  // from the link travels in the X-spy-unique header.
  EXPECT_EQ(spy->call->remoteUser(), "spychannel");
  EXPECT_EQ(spy->call->initialHeader(u"X-spy-unique"), "1717.42");
  EXPECT_TRUE(state().isAutoRouteToCallView);
  EXPECT_TRUE(hears(*clientAudio, 440));

  // A second listen-in while one is open: the notice, and no call.
  appDeepLinking().receiveLink(QStringLiteral("zvspy://listen?number=0441234568&spyId=1717.43"));
  // This link carries another number and another id than the first, so it is refused because a
  // listen-in is open and not because it repeats one.
  ASSERT_TRUE(sawError(VoIPError::spyCallExistError));
  EXPECT_EQ(state().calls->size(), 1);

  // A call link ends the listen-in call first.
  appDeepLinking().receiveLink(QStringLiteral("zvtel:900"));
  // Both halves are needed: the listen-in record has to be gone and the call to 900 active, so a
  // new call placed beside the old one would not pass.
  ASSERT_TRUE(waitFor([&](const VoIPState& s) { return !s.calls->contains(spy->id) && s.activeCall && s.activeCall->number == "900"; }));
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  // A link dialled while the window was open is not dialled again at the next sign-in.
  EXPECT_FALSE(appDeepLinking().getInitialNumber().has_value());
}

TEST_F(Telephony, ATransferTargetThatCannotGoIntoAHeaderIsRefusedAndTheCallStays) {
  openBloc();
  order({{"X-Uniqueid", "refused.transfer"}}, 20000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.callingCalls->contains(QStringLiteral("refused.transfer")); }));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("refused.transfer"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  // Targets that cannot go into a header are refused before anything is sent.
  bloc->add<BlindTransferVoipEvent>(QStringLiteral("102\r\nX-Evil: 1"));
  // The user gets the same notice as for a transfer the other side refused, so the checks below
  // have to show that the call itself was left alone.
  ASSERT_TRUE(sawError(VoIPError::transferFailedError));
  EXPECT_TRUE(state().calls->contains(QStringLiteral("refused.transfer")));
  EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::progress);
  EXPECT_FALSE(state().activeCall->call->isOver());
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

TEST_F(Telephony, ABlindTransferHandsTheCallerToASecondAgentAndARefusedOneKeepsTheCall) {
  openBloc();
  // Registered for both blocks, yet only the second transfer goes to 102; the first is aimed at
  // 103, where no agent is registered.
  FarEnd target(FarEnd::Answer, *kamailio);
  ASSERT_TRUE(target.registered);
  {
    SCOPED_TRACE("refused: nobody has 103");
    order({{"X-Uniqueid", "blind.refused"}}, 20000);
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("blind.refused")); }));
    bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("blind.refused"), false);
    ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
    bloc->add<BlindTransferVoipEvent>(QStringLiteral("103"));
    // The limit is longer than usual because the refusal has a long way: the peer first has to try
    // 103 and fail before the client learns the outcome.
    ASSERT_TRUE(sawError(VoIPError::transferFailedError, 15000));
    EXPECT_TRUE(state().calls->contains(QStringLiteral("blind.refused")));
    EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::progress);
    bloc->add<EndAllCallsVoIPEvent>();
    ASSERT_TRUE(waitNoCalls());
  }
  {
    SCOPED_TRACE("completed at 102");
    // The refused transfer in the block before left its notice in the list, and the check below
    // that none was raised would find it.
    errors.clear();
    order({{"X-Uniqueid", "blind.done"}}, 20000);
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("blind.done")); }));
    bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("blind.done"), false);
    ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
    bloc->add<BlindTransferVoipEvent>(QStringLiteral("102"));
    ASSERT_TRUE(target.agent.recorder.waitFor(siptest::Report::Call, "CONFIRMED"));
    // The new call comes from 800, the peer's own user, so the caller and 102 are joined directly
    // and the client is no longer between them.
    EXPECT_EQ(target.agent.recorder.lastCall()->remoteUser(), "800");
    // The peer ends its call with the client once the new one talks.
    ASSERT_TRUE(waitNoCalls(10000));
    EXPECT_TRUE(hears(*target.agent.audio, 440));  // the peer's tone, not the client's: it has no call left
    EXPECT_FALSE(errors.contains(VoIPError::transferFailedError));
    // The log also holds the earlier REFER to 103, so each match overwrites the value and the
    // latest blind one decides. An event that lacks the replaces field defaults to true and is
    // skipped.
    bool referred = false;
    for (const json& e : events())
      if (e.value("event", std::string()) == "refer" && !e.value("replaces", true))
        referred = e.value("target", std::string()).find("sip:102@") == 0;
    EXPECT_TRUE(referred);
  }
}

TEST_F(Telephony, ATransferTheFarEndAcceptsButNeverFinishesFailsInTimeAndKeepsTheCall) {
  // The agent takes the time-out at its start; the next test gets the default back.
  struct Restore {
    // Runs on every way out of the test, also when an ASSERT returns early, so the short time-out
    // cannot stay behind in the shared repository.
    ~Restore() { RepositoryList::instance().sipuaRepository().setTransferTimeoutSeconds(0); }
  } restore;
  RepositoryList::instance().sipuaRepository().setTransferTimeoutSeconds(3);
  openBloc();
  // The peer follows the REFER and calls 102, which rings and is never answered: it reports
  // progress by NOTIFY and no outcome.
  FarEnd target(FarEnd::NeverAnswer, *kamailio);
  ASSERT_TRUE(target.registered);
  // The tone of 30 s outlasts the waits below. If the peer hung up first, the check that the call
  // survived the failed transfer would fail for the wrong reason.
  order({{"X-Uniqueid", "blind.silent"}}, 30000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("blind.silent")); }));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("blind.silent"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  bloc->add<BlindTransferVoipEvent>(QStringLiteral("102"));
  ASSERT_TRUE(target.agent.recorder.waitFor(siptest::Report::Call, "PROGRESS"));
  // While 102 rings the transfer is still open, so no notice may be shown before the time-out of 3
  // s has run out.
  EXPECT_FALSE(errors.contains(VoIPError::transferFailedError));
  ASSERT_TRUE(sawError(VoIPError::transferFailedError, 15000));
  EXPECT_TRUE(state().calls->contains(QStringLiteral("blind.silent")));
  EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::progress);
  EXPECT_FALSE(state().activeCall->call->isOver());
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

// The client talks to two parties and then withdraws. At the end 800 and 102 have to be connected
// to each other while no record is left on the client's side.
TEST_F(Telephony, AnAttendedTransferJoinsTheTwoOtherPartiesAndEndsBothOfTheClientsCalls) {
  settings.voIPSettings.declineInbound = false;
  applySettings();
  openBloc();
  FarEnd target(FarEnd::Answer, *kamailio);
  ASSERT_TRUE(target.registered);
  order({{"X-Uniqueid", "attended.w"}}, 20000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("attended.w")); }));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("attended.w"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  // The consultation call: the first call is held while the client talks to 102.
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("102"), QString(), ExtendedCallTypes::outgoing);
  // The number is part of the condition because the first call is also active and in progress
  // until the consultation takes over.
  ASSERT_TRUE(waitFor([](const VoIPState& s) {
    return s.activeCall && s.activeCall->number == "102" && s.activeCall->extendedStatus == ExtendedCallStatuses::progress;
  }));
  ASSERT_TRUE(waitUntil([&] { return state().calls->get(QStringLiteral("attended.w"))->isHold(); }));
  // Kept for comparison: the replacing call is recognised by being another object than this one.
  const auto consultation = target.agent.recorder.lastCall();

  // The event names the held call; the other side of the transfer is the consultation call, which
  // is the active one.
  bloc->add<AttendedTransferTheNumberVoipEvent>(QStringLiteral("attended.w"));
  // 102's call with the client is replaced by one from the peer, which 102 hears.
  ASSERT_TRUE(waitUntil([&] {
    // Besides being new, the call has to come from 800 and be established, so one that is still
    // ringing does not end the wait.
    auto c = target.agent.recorder.lastCall();
    return c && c != consultation && c->remoteUser() == "800" && c->isEstablished();
  }, 15000));
  // A replaced call id is only there when the call was sent to take the place of another, which
  // tells it apart from an ordinary new call to 102.
  EXPECT_FALSE(target.agent.recorder.lastCall()->replacedCallId().isEmpty());
  EXPECT_TRUE(consultation->isOver());
  ASSERT_TRUE(waitNoCalls(10000));
  EXPECT_TRUE(hears(*target.agent.audio, 440));  // the client has no call left: this is the peer
  EXPECT_TRUE(target.agent.recorder.lastCall()->isEstablished());
  EXPECT_FALSE(errors.contains(VoIPError::transferFailedError));
  // One Referred-By went with the REFER, naming the referred party at the service's domain.
  bool referredBy = false;
  for (const json& e : events())
    if (e.value("event", std::string()) == "refer" && e.value("replaces", false))
      referredBy = e.value("referredBy", std::string()).find("@") != std::string::npos;
  EXPECT_TRUE(referredBy);
}

TEST_F(Telephony, TheFarEndSeesTheHoldHearsNothingWhileHeldAndHearsTheDtmfDigits) {
  openBloc();
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  const auto call = state().activeCall;
  ASSERT_TRUE(hears(*clientAudio, 440));
  // Reads only the peer's latest audio report, since older ones describe an earlier moment.
  // Without any report yet it counts as not hearing.
  const auto lastHearing = [] {
    const auto a = peerEvents("audio", "900");
    return a.empty() ? false : a.back().value("hearing", false);
  };
  ASSERT_TRUE(waitUntil(lastHearing));

  // Hold: the echo's offer says sendonly, and what reaches it is silence.
  const size_t reinvites = peerEvents("reinvite", "900").size();
  bloc->add<HoldCallControlVoipEvent>(call->id);
  ASSERT_TRUE(waitUntil([&] { return peerEvents("reinvite", "900").size() > reinvites; }));
  const std::string held = peerEvents("reinvite", "900").back().value("direction", std::string());
  // Either direction stops the client from receiving, so both count as a hold; sendrecv would mean
  // the offer did not change.
  EXPECT_TRUE(held == "sendonly" || held == "inactive") << held;
  EXPECT_TRUE(waitUntil([&] { return !lastHearing(); }));
  EXPECT_TRUE(silent(*clientAudio));

  bloc->add<UnholdCallControlVoipEvent>(call->id);
  // Hold and resume add one entry each. Starting from 4, the hold makes 5, and only a sixth entry
  // is more than 4 + 1, so the hold's own offer cannot be read as the resume.
  ASSERT_TRUE(waitUntil([&] { return peerEvents("reinvite", "900").size() > reinvites + 1; }));
  EXPECT_EQ(peerEvents("reinvite", "900").back().value("direction", std::string()), "sendrecv");
  EXPECT_TRUE(waitUntil(lastHearing));
  EXPECT_TRUE(hears(*clientAudio, 440));

  // DTMF: the peer hears each digit (RFC 4733 events its receiver renders as tone pairs). A
  // 100 ms tone can be lost to a loaded machine's audio clock, so a digit may be sent up to three times.
  for (const QString& digit : {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("#")}) {
    SCOPED_TRACE(digit.toStdString());
    bool heard = false;
    for (int attempt = 0; attempt < 3 && !heard; ++attempt) {
      // Counted anew before each attempt, so an entry that was already in the log is not taken for
      // the digit sent now.
      const size_t before = peerEvents("dtmf", "900").size();
      bloc->add<SendDTMFVoipEvent>(digit);
      heard = waitUntil([&] {
        const auto d = peerEvents("dtmf", "900");
        return d.size() > before && QString::fromStdString(d.back().value("digit", std::string())) == digit;
      }, 2000);
    }
    EXPECT_TRUE(heard);
  }

  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

// Three things the other side can do on its own: give up, hold, or ask for a transfer. Only the
// first may remove the record.
TEST_F(Telephony, AMissedCallGoesAndTheFarEndsHoldAndTransferRequestsLeaveTheCallStanding) {
  settings.voIPSettings.declineInbound = false;
  applySettings();
  openBloc();
  FarEnd far(FarEnd::Answer, *kamailio);
  ASSERT_TRUE(far.registered);
  {
    SCOPED_TRACE("missed: the caller gives up while it rings");
    sounds.clear();
    // Placed by the far end's agent without extra headers, so there is no X-Uniqueid to look for
    // and the ringing call is found by count.
    auto ringing = far.agent.ua->call(QStringLiteral("101"), {}, {});
    ASSERT_TRUE(ringing);
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.callingCalls->size() == 1; }));
    EXPECT_TRUE(sounds.contains(QStringLiteral("play ringtone.mp3 loop")));
    ringing->hangup();
    ASSERT_TRUE(waitNoCalls());
    EXPECT_TRUE(state().callingCalls->isEmpty());
    // A caller who gives up has to silence the ringtone just as a decline does, again after the
    // delayed stop.
    EXPECT_TRUE(waitUntil([&] { return sounds.contains(QStringLiteral("stop")); }, 2000));
  }
  {
    SCOPED_TRACE("the far end holds and resumes");
    const int id = order({{"X-Uniqueid", "held.by.peer"}}, 20000);
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("held.by.peer")); }));
    bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("held.by.peer"), false);
    ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
    ASSERT_TRUE(hears(*clientAudio, 440));
    service->control("POST", "media/hold", {{"id", id}, {"hold", true}});
    EXPECT_TRUE(silent(*clientAudio));
    // Being held by the other side does not change the record; only a hold of the client's own
    // shows there.
    EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::progress);  // our side still talks
    service->control("POST", "media/hold", {{"id", id}, {"hold", false}});
    EXPECT_TRUE(hears(*clientAudio, 440));
    bloc->add<EndAllCallsVoIPEvent>();
    ASSERT_TRUE(waitNoCalls());
  }
  {
    SCOPED_TRACE("the far end asks the client to transfer: declined, the call stays");
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("102"), QString(), ExtendedCallTypes::outgoing);
    ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
    // The far end's side is established once our ACK is in.
    ASSERT_TRUE(waitUntil([&] {
      // The last call of this agent may still be the outgoing one of the missed-call block, so the
      // direction is checked before the call is used.
      const auto c = far.agent.recorder.lastCall();
      return c && c->direction() == sip::CallDirection::Incoming && c->isEstablished();
    }));
    const auto farCall = far.agent.recorder.lastCall();
    struct Case {
      const char* name;
      std::optional<sip::ReplacesRef> replaces;
    } cases[] = {{"blind", std::nullopt}, {"Replaces naming a call the client does not have", sip::ReplacesRef{"no-such-call", "x1", "y2"}}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Both cases end in the same text, so the first refusal has to be removed before the second
      // is awaited.
      far.agent.recorder.transfers.clear();
      farCall->refer(QStringLiteral("900"), c.replaces);
      // 603 is SIP's Decline: the request gets a definite refusal, so the far end is not left
      // waiting for an outcome.
      ASSERT_TRUE(waitUntil([&] { return far.agent.recorder.transfers.contains("FAILED 603"); }))
          << far.agent.recorder.transfers.join(", ").toStdString();
      EXPECT_EQ(state().calls->size(), 1);
      EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::progress);
      EXPECT_FALSE(farCall->isOver());
    }
    bloc->add<EndAllCallsVoIPEvent>();
    ASSERT_TRUE(waitNoCalls());
  }
}
