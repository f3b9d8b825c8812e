// The power dialer's state machine driving the real telephony machine: rows
// from the local service's campaign, dialled through Kamailio to the media
// peer's echo (answers), to logins nobody registered (the registrar refuses:
// a failed call) and to an agent of ours that rings and never answers; the
// acknowledgements as the service recorded them.
#include "../telephony/telephony_suite.h"
#include "bloc/power_dialer/power_dialer_bloc.h"
#include "repositories/events_repository.h"
#include "repositories/power_dialer_repository.h"

using testing_support::spin;
using testing_support::waitUntil;

namespace {

// Demo user 102, ringing and never answering.
struct SilentFarEnd {
  explicit SilentFarEnd(const testing_support::KamailioFixture& k) : agent(880) { registered = agent.startAndRegister(k, QStringLiteral("102")); }
  MediaAgent agent;
  bool registered = false;
};

// Demo user 102, answering every ring.
struct AnsweringFarEnd {
  explicit AnsweringFarEnd(const testing_support::KamailioFixture& k) : agent(880) {
    agent.recorder.onCall = [](const std::shared_ptr<sip::Call>& call, sip::CallState s) {
      if (s == sip::CallState::Progress && call->direction() == sip::CallDirection::Incoming) call->answer({});
    };
    registered = agent.startAndRegister(k, QStringLiteral("102"));
  }
  MediaAgent agent;
  bool registered = false;
};

class PowerDialerRun : public TelephonySuite {
 protected:
  void SetUp() override {
    TelephonySuite::SetUp();
    service->reset();
    User u = *RepositoryList::instance().userRepository().getUser();
    u.id = 1001;
    u.kongAuthKey = QStringLiteral("local-kong-1001");
    u.staffId = 7001;
    u.hasAccessToPowerDialer = true;
    u.campaignsHasNumbersForPowerDialer = true;
    RepositoryList::instance().userRepository().setUser(u);
    settings.powerDialerSettings.timeoutBetweenCalls = QStringLiteral("1");
    settings.powerDialerSettings.dialingDuration = QStringLiteral("3");
    applySettings();
  }
  void TearDown() override {
    if (bloc) {
      bloc->add<EndAllCallsVoIPEvent>();
      waitNoCalls(5000);
    }
    closeBloc();
    if (dialer) {
      dialer->close();
      spin(100);
      dialer.reset();
    }
    TelephonySuite::TearDown();
  }

  void start(VoIPBloc::Timings t = fastTimings(), PowerDialerTimings pt = fastDialer(), bool registered = true) {
    auto& r = RepositoryList::instance();
    dialer = std::make_unique<PowerDialerBloc>(r.powerDialerRepository(), r.userRepository(), r.telephonyDataStoreRepository(),
                                               r.settingsRepository(), r.eventsRepository(), pt);
    VoIPBloc::Repositories repos{r.sipuaRepository(), r.userRepository(), r.settingsRepository(),
                                 r.authenticationRepository(), r.telephonyDataStoreRepository(), nullptr, dialer.get()};
    bloc = std::make_unique<VoIPBloc>(repos, std::make_unique<RecordingPlayer>(&sounds), t);
    QObject::connect(bloc.get(), &bloc::BlocBase::stateChanged, bloc.get(), [this] {
      if (bloc->state()->voIPError) errors << *bloc->state()->voIPError;
    });
    if (registered)
      ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }, 15000));
    dialer->add<PowerDialerLoadEvent>();
    ASSERT_TRUE(waitDialer([](const PowerDialerLoadedState& s) { return s.hasAccessToPowerDialer && s.campaignsHasNumbersForPowerDialer; }));
  }
  static PowerDialerTimings fastDialer() {
    PowerDialerTimings t;
    t.tickMs = 200;
    t.ackRetryMs = 200;
    return t;
  }
  static void campaign(const json& rows) { service->control("POST", "powerdialer/campaign", {{"staffId", 7001}, {"rows", rows}}); }
  static json acks() { return service->control("GET", "powerdialer/acks"); }
  // The recorded acknowledgements as "row:status".
  static QStringList ackList(const char* key = "acks") {
    QStringList out;
    const json all = acks();
    for (const json& a : all.value(key, json::array()))
      out << QString::number(a.value("rowId", 0)) + ":" + QString::fromStdString(a.value("status", std::string()));
    return out;
  }
  const PowerDialerLoadedState* loaded() const { return dynamic_cast<const PowerDialerLoadedState*>(dialer->state().get()); }
  bool waitDialer(const std::function<bool(const PowerDialerLoadedState&)>& pred, int timeoutMs = 10000) {
    return waitUntil([&] { const auto* l = loaded(); return l && pred(*l); }, timeoutMs);
  }
  qint64 rowId() const { return loaded() && loaded()->powerDialerData ? loaded()->powerDialerData->id : 0; }
  bool waitRow(qint64 id, int timeoutMs = 10000) { return waitUntil([&] { return rowId() == id; }, timeoutMs); }
  bool waitTalking(const QString& number, int timeoutMs = 10000) {
    return waitFor([&](const VoIPState& s) { return s.activeCall && s.activeCall->number == number && s.activeCall->extendedStatus == ExtendedCallStatuses::progress; }, timeoutMs);
  }
  bool waitAcks(int n, int timeoutMs = 10000) { return waitUntil([&] { return ackList().size() >= n; }, timeoutMs); }

  std::unique_ptr<PowerDialerBloc> dialer;
};

TEST_F(PowerDialerRun, ACampaignOfAnsweredBusyAndUnansweredRowsWithPauseAndResume) {
  SilentFarEnd farEnd(*kamailio);
  ASSERT_TRUE(farEnd.registered);
  campaign(json::array({{{"id", 5101}, {"phone_number", "900"}, {"fio", "Ivan Petrenko"}},
                        {{"id", 5102}, {"phone_number", "198"}, {"fio", nullptr}},
                        {{"id", 5103}, {"phone_number", "102"}, {"fio", "Taras Demo"}},
                        {{"id", 5104}, {"phone_number", "900"}, {"fio", nullptr}},
                        {{"id", 5105}, {"phone_number", "+38 (900)"}, {"fio", "Last One"}}}));
  start();
  EXPECT_FALSE(dialer->isPowerDialerStarted());
  dialer->add<PowerDialerStartEvent>(bloc.get());
  // Answered: the echo talks; the row's name is known to the call screen.
  ASSERT_TRUE(waitTalking("900"));
  EXPECT_EQ(rowId(), 5101);
  EXPECT_TRUE(dialer->isPowerDialerStarted());
  EXPECT_EQ(state().activeCall->extendedType, ExtendedCallTypes::powerDialer);
  EXPECT_EQ(RepositoryList::instance().telephonyDataStoreRepository().getTelephonyData(QStringLiteral("900")).name, "Ivan Petrenko");
  bloc->add<EndCallControlVoIPEvent>(state().activeCall->id, false);
  // The countdown of one second, then the next row by itself.
  ASSERT_TRUE(waitDialer([](const PowerDialerLoadedState& s) { return s.isTimer && s.timeToCall == 1; }, 5000));
  // A second end notice does not start a second countdown.
  dialer->callEnded(*bloc);
  // Refused by the registrar: a failed call, restarted by the telephony machine.
  ASSERT_TRUE(waitRow(5102));
  // Rings and is never answered: the dialling limit hangs up.
  ASSERT_TRUE(waitRow(5103, 15000));
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.activeCall && s.activeCall->number == "102"; }));
  ASSERT_TRUE(waitRow(5104, 20000));
  ASSERT_TRUE(waitTalking("900"));
  // Pause while talking: the call goes on, nothing follows it.
  dialer->add<PowerDialerSetPauseEvent>(true);
  ASSERT_TRUE(waitDialer([](const PowerDialerLoadedState& s) { return s.isPaused; }));
  EXPECT_FALSE(dialer->isPowerDialerStarted());
  bloc->add<EndCallControlVoIPEvent>(state().activeCall->id, false);
  ASSERT_TRUE(waitNoCalls());
  spin(1500);
  EXPECT_EQ(rowId(), 5104);
  EXPECT_FALSE(dialer->hasCountdown());
  EXPECT_TRUE(loaded()->isPaused);
  // Resume: the next row (the paused one is not dialled again); the last one ends the list.
  dialer->add<PowerDialerStartEvent>(bloc.get());
  ASSERT_TRUE(waitRow(5105));
  EXPECT_TRUE(loaded()->powerDialerData->isLastNumber);
  EXPECT_EQ(loaded()->powerDialerData->phoneNumber, "38900");  // the digits of the row's number
  ASSERT_TRUE(waitNoCalls(15000));  // "38900" is nobody's
  ASSERT_TRUE(waitDialer([](const PowerDialerLoadedState& s) { return !s.campaignsHasNumbersForPowerDialer && !s.isStarted; }, 10000));
  EXPECT_FALSE(RepositoryList::instance().userRepository().getUser()->campaignsHasNumbersForPowerDialer);

  // Every row acknowledged exactly once, with how its call ended.
  ASSERT_TRUE(waitAcks(5));
  spin(500);
  const QStringList recorded = ackList();
  EXPECT_EQ(recorded.size(), 5) << recorded.join(", ").toStdString();
  EXPECT_TRUE(recorded.contains("5101:ok")) << recorded.join(", ").toStdString();
  EXPECT_TRUE(recorded.contains("5102:fail")) << recorded.join(", ").toStdString();
  EXPECT_TRUE(recorded.contains("5104:ok")) << recorded.join(", ").toStdString();
  EXPECT_TRUE(recorded.contains("5105:fail")) << recorded.join(", ").toStdString();
  EXPECT_EQ(recorded.filter("5103:").size(), 1) << recorded.join(", ").toStdString();
  EXPECT_EQ(ackList("attempts").size(), 5) << ackList("attempts").join(", ").toStdString();
}

TEST_F(PowerDialerRun, PauseWithinTheRestartDelayAfterAFailedCallReallyPauses) {
  campaign(json::array({{{"id", 5201}, {"phone_number", "198"}, {"fio", nullptr}},
                        {{"id", 5202}, {"phone_number", "900"}, {"fio", nullptr}}}));
  VoIPBloc::Timings t = fastTimings();
  t.powerDialerRestartMs = 1500;
  start(t);
  dialer->add<PowerDialerStartEvent>(bloc.get());
  ASSERT_TRUE(waitRow(5201));
  ASSERT_TRUE(waitUntil([&] { return ackList().contains("5201:fail"); }, 10000));
  dialer->add<PowerDialerSetPauseEvent>(true);
  spin(2500);
  EXPECT_EQ(rowId(), 5201);
  EXPECT_TRUE(loaded()->isPaused);
  EXPECT_EQ(state().callsCount(), 0);
}

TEST_F(PowerDialerRun, ARowTakenWithFiveCallsOpenIsAcknowledgedNotDialledAndAFailedAckIsRetried) {
  campaign(json::array({{{"id", 5301}, {"phone_number", "900"}, {"fio", nullptr}},
                        {{"id", 5302}, {"phone_number", "900"}, {"fio", nullptr}}}));
  start();
  for (int i = 1; i <= 5; ++i) {
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
    ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.callsCount() == i && s.activeCall && s.activeCall->extendedStatus == ExtendedCallStatuses::progress; }, 15000)) << i;
  }
  ASSERT_TRUE(state().disableOutgoingCall());
  // The service fails the first two acknowledgements: the third attempt is taken.
  service->control("POST", "powerdialer/fail-acks", {{"times", 2}});
  dialer->add<PowerDialerStartEvent>(bloc.get());
  ASSERT_TRUE(waitRow(5301));
  EXPECT_TRUE(loaded()->isStarted);
  spin(500);
  EXPECT_EQ(state().callsCount(), 5);  // nothing was dialled
  ASSERT_TRUE(waitUntil([&] { return ackList().contains("5301:fail"); }, 10000));
  EXPECT_EQ(ackList().size(), 1);
  EXPECT_EQ(ackList("attempts").size(), 3);
}

// A transfer the far end refuses leaves the row's call going: no
// acknowledgement and no countdown until the call itself ends; a transfer that
// succeeds acknowledges its row once.
TEST_F(PowerDialerRun, ARowIsAcknowledgedWithTheTransfersRealResultOnce) {
  AnsweringFarEnd target(*kamailio);
  ASSERT_TRUE(target.registered);
  campaign(json::array({{{"id", 5401}, {"phone_number", "900"}, {"fio", nullptr}},
                        {{"id", 5402}, {"phone_number", "900"}, {"fio", nullptr}}}));
  start();
  // The rows whose countdown started; shared, as the connection lives as long as the machine.
  auto counted = std::make_shared<QList<qint64>>();
  PowerDialerBloc* machine = dialer.get();
  QObject::connect(machine, &bloc::BlocBase::stateChanged, machine, [machine, counted] {
    const auto* l = dynamic_cast<const PowerDialerLoadedState*>(machine->state().get());
    if (l && l->isTimer && l->powerDialerData && !counted->contains(l->powerDialerData->id)) counted->append(l->powerDialerData->id);
  });
  const QList<qint64>& countdowns = *counted;
  dialer->add<PowerDialerStartEvent>(bloc.get());
  ASSERT_TRUE(waitTalking("900"));
  ASSERT_EQ(rowId(), 5401);
  {
    SCOPED_TRACE("refused: nobody has 103");
    const QString id = state().activeCall->id;
    bloc->add<BlindTransferVoipEvent>(QStringLiteral("103"));
    ASSERT_TRUE(sawError(VoIPError::transferFailedError, 15000));
    spin(1500);  // longer than the countdown between calls
    EXPECT_TRUE(state().calls->contains(id));
    EXPECT_EQ(rowId(), 5401);
    EXPECT_TRUE(countdowns.isEmpty());
    EXPECT_TRUE(ackList().isEmpty()) << ackList().join(", ").toStdString();
    bloc->add<EndCallControlVoIPEvent>(id, false);
    ASSERT_TRUE(waitUntil([&] { return ackList() == QStringList{"5401:ok"}; })) << ackList().join(", ").toStdString();
  }
  {
    SCOPED_TRACE("completed at 102");
    ASSERT_TRUE(waitRow(5402));
    ASSERT_TRUE(waitTalking("900"));
    bloc->add<BlindTransferVoipEvent>(QStringLiteral("102"));
    ASSERT_TRUE(target.agent.recorder.waitFor(siptest::Report::Call, "CONFIRMED"));
    ASSERT_TRUE(waitNoCalls(10000));
    ASSERT_TRUE(waitAcks(2));
    spin(1500);
    EXPECT_EQ(ackList(), (QStringList{"5401:ok", "5402:ok"}));
    EXPECT_EQ(ackList("attempts").size(), 2);
    // The last row ends the campaign instead of counting down.
    EXPECT_EQ(countdowns, (QList<qint64>{5401}));
    EXPECT_TRUE(waitDialer([](const PowerDialerLoadedState& s) { return !s.campaignsHasNumbersForPowerDialer; }));
  }
}

// With the SIP transport down no call can be placed: each row is
// acknowledged "fail" at once and the dialer goes on to the next, as after
// any failed number, up to the campaign's end.
TEST_F(PowerDialerRun, ARowWhoseCallCannotBePlacedIsAcknowledgedAndTheDialerGoesOn) {
  campaign(json::array({{{"id", 5601}, {"phone_number", "900"}, {"fio", "Ivan Petrenko"}},
                        {{"id", 5602}, {"phone_number", "900"}, {"fio", nullptr}}}));
  User u = *RepositoryList::instance().userRepository().getUser();
  u.registrationServer = QStringLiteral("registrar.invalid");
  RepositoryList::instance().userRepository().setUser(u);
  start(fastTimings(), fastDialer(), false);
  dialer->add<PowerDialerStartEvent>(bloc.get());
  ASSERT_TRUE(waitUntil([&] { return ackList().size() == 2; }, 10000)) << ackList().join(", ").toStdString();
  EXPECT_EQ(ackList(), (QStringList{"5601:fail", "5602:fail"}));
  ASSERT_TRUE(waitDialer([](const PowerDialerLoadedState& s) { return !s.campaignsHasNumbersForPowerDialer && !s.isStarted; }));
  EXPECT_TRUE(sawError(VoIPError::callNotPlacedError));
  EXPECT_EQ(state().callsCount(), 0);
}

}  // namespace
