// The main window's call events over a real call: the server's CRM, transfer,
// outbound-call and mini-CRM frames reach the telephony state machine's call
// records; the computer's wake-up renews the registration and the channels;
// a confirmed close does not wait for ever on a call that does not end.
#include <gtest/gtest.h>

#include <QFile>

#include "../telephony/telephony_suite.h"
#include "bloc/core/core_bloc.h"
#include "drop_machine.h"
#include "bloc/core/core_voip_contacts.h"
#include "desktop/system_notices.h"
#include "models/account.h"
#include "repositories/call_history_repository.h"
#include "repositories/inside_info_repository.h"

using testing_support::spin;
using testing_support::waitUntil;
using json = testing_support::LocalService::json;

namespace {

class MainWindowCalls : public TelephonySuite {
 protected:
  // The telephony machine with the main window's caller lookups, registered.
  void openBlocWithContacts() {
    auto& r = RepositoryList::instance();
    contacts = std::make_unique<CoreVoIPContacts>(r.insideInfoRepository(), r.callHistoryRepository());
    VoIPBloc::Repositories repos = repositories();
    repos.contacts = contacts.get();
    bloc = std::make_unique<VoIPBloc>(repos, std::make_unique<RecordingPlayer>(&sounds), fastTimings());
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }, 15000));
  }
  void SetUp() override {
    TelephonySuite::SetUp();
    // The demo account of the sign-in fixture, whose mini-CRM knows the callers
    // of the fixtures, on this suite's SIP account.
    const User sip = *RepositoryList::instance().userRepository().getUser();
    QFile f(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sign_in.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const json fixture = json::parse(f.readAll().toStdString());
    for (const json& a : fixture["accounts"])
      if (a["id"] == 1001) {
        User u = User::fromAccount(Account::fromJson(a), AppStatus::online, "olena.demo", "olena-demo-pw", sip.zvxPassword,
                                   sip.zvxSip, std::nullopt, std::nullopt, LoginType::credentials);
        u.registrationServer = sip.registrationServer;
        RepositoryList::instance().userRepository().setUser(u);
        break;  // olena's account comes first; the project's other accounts are other users'
      }
    ASSERT_EQ(RepositoryList::instance().userRepository().getUser()->id, 1001);
  }
  static CoreBloc::Timings coreTimings() {
    CoreBloc::Timings t;
    t.versionDelayMs = 50;
    return t;
  }
  void openCore(CoreBloc::Timings t = coreTimings()) {
    core = std::make_unique<CoreBloc>(CoreBloc::fromRepositoryList(bloc.get(), nullptr, nullptr), nullptr, t);
    core->internetListener()->onOnline();
    ASSERT_TRUE(waitUntil([&] { return core->state()->isInternetAvailable; }));
    ASSERT_TRUE(waitUntil([] {
      for (const json& c : service->control("GET", "ws"))
        if (c.value("channel", std::string()) == "notify") return true;
      return false;
    }));
  }
  void TearDown() override {
    dropMachine(core);
    TelephonySuite::TearDown();
    contacts.reset();
  }
  static void frame(const json& f) {
    ASSERT_EQ(service->control("POST", "ws/send", {{"channel", "notify"}, {"text", f.dump()}})["sent"], 1) << f.dump();
  }
  // A talking call to the echo; its id.
  QString talkToEcho() {
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
    if (!waitActive(ExtendedCallStatuses::progress, 15000)) return {};
    return state().activeCall->id;
  }
  static TelephonyData telephonyData(const QString& number) {
    return RepositoryList::instance().telephonyDataStoreRepository().getTelephonyData(number);
  }
  std::unique_ptr<CoreVoIPContacts> contacts;
  std::unique_ptr<CoreBloc> core;
};

// A number the demo CRM knows (its record names the caller).
const QString kCrmCaller = QStringLiteral("380973759477");
const QString kCrmName = QStringLiteral("\u041e\u043b\u0435\u043d\u0430 \u041a\u043e\u0432\u0430\u043b\u0435\u043d\u043a\u043e");

TEST_F(MainWindowCalls, OutboundAndTransferFramesGiveTheNumberItsDataAndTheActiveCallItsNewNumber) {
  openBlocWithContacts();
  openCore();
  // "outboundCall": the dialled number's telephony data holds where the call came from.
  frame({{"eventid", "outboundCall"}, {"text", {{"to", "380441112233"}, {"from", "0800300500"}}}});
  ASSERT_TRUE(waitUntil([] { return telephonyData(QStringLiteral("380441112233")).from == "0800300500"; }));
  EXPECT_TRUE(telephonyData(QStringLiteral("380441112233")).clientId.isEmpty());

  const QString id = talkToEcho();
  ASSERT_FALSE(id.isEmpty());
  // A transfer of another caller leaves the talking call as it is.
  frame({{"eventid", "transferCall"}, {"text", {{"originClid", "380501234567"}, {"caller", "555"}, {"to", "+380440000000"}}}});
  spin(400);
  EXPECT_EQ(state().activeCall->number, "900");

  // Without "clientId": the call takes the transferring number; its data holds the frame's "to" and no client.
  frame({{"eventid", "transferCall"}, {"text", {{"originClid", kCrmCaller.toStdString()}, {"caller", "900"}, {"to", "+380442223344"}}}});
  ASSERT_TRUE(waitUntil([&] { return state().activeCall && state().activeCall->number == kCrmCaller; }));
  EXPECT_EQ(state().activeCall->id, id) << "the same call, renumbered";
  EXPECT_EQ(telephonyData(kCrmCaller).from, "+380442223344");
  EXPECT_TRUE(telephonyData(kCrmCaller).clientId.isEmpty());
  // With one, the client goes with it.
  frame({{"eventid", "transferCall"},
         {"text", {{"originClid", "380507654321"}, {"caller", kCrmCaller.toStdString()}, {"to", "+380445556677"}, {"clientId", "GA1.2.3"}}}});
  ASSERT_TRUE(waitUntil([&] { return state().activeCall && state().activeCall->number == "380507654321"; }));
  EXPECT_EQ(telephonyData(QStringLiteral("380507654321")).clientId, "GA1.2.3");
  EXPECT_EQ(state().calls->size(), 1);
  EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::progress) << "the call goes on";
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

TEST_F(MainWindowCalls, AMiniCrmAnswerGoesToTheCallItWasAskedForWhenAnotherCallTookOverMeanwhile) {
  settings.voIPSettings.declineInbound = false;
  applySettings();
  openBlocWithContacts();
  openCore();
  const QString first = talkToEcho();
  ASSERT_FALSE(first.isEmpty());
  frame({{"eventid", "transferCall"}, {"text", {{"originClid", kCrmCaller.toStdString()}, {"caller", "900"}, {"to", "+380442223344"}}}});
  ASSERT_TRUE(waitUntil([&] { return state().activeCall && state().activeCall->number == kCrmCaller; }));
  spin(1000);  // the telephony machine's own lookups are over

  // The mini-CRM lookup of the talking call answers late; a second call is answered meanwhile.
  service->addRule({{"path", "/minicrm/contacts*"}, {"httpMethod", "GET"}, {"delayMs", 5000}, {"times", 1}});
  auto searches = [] {
    size_t n = 0;
    for (const json& r : service->requests())
      n += QString::fromStdString(r.value("path", std::string())).startsWith(QStringLiteral("/minicrm/contacts"));
    return n;
  };
  const size_t asked = searches();
  frame({{"eventid", "contactsSyncedMiniCrm"}});
  ASSERT_TRUE(waitUntil([&] { return searches() > asked; }));
  const QString second = QStringLiteral("crm.second");
  order({{"X-Uniqueid", second.toStdString()}}, 20000);
  ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.callingCalls->contains(second); }));
  bloc->add<AcceptCallControlVoIPEvent>(second, false);
  ASSERT_TRUE(waitFor([&](const VoIPState& s) {
    return s.activeCallId() == second && s.activeCall->extendedStatus == ExtendedCallStatuses::progress;
  }));
  EXPECT_FALSE(state().calls->get(first)->clientName) << "the answer has not come yet";

  // The answer names the first call, not the one that is active now.
  ASSERT_TRUE(waitUntil([&] { return state().calls->get(first) && state().calls->get(first)->clientName; }, 10000));
  EXPECT_EQ(*state().calls->get(first)->clientName, kCrmName);
  EXPECT_TRUE(state().calls->get(first)->crmCallData);
  EXPECT_EQ(state().activeCallId(), second);
  EXPECT_FALSE(state().calls->get(second)->clientName);
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

TEST_F(MainWindowCalls, AWakeUpRenewsTheRegistrationAfterTheCallAndTheChannelsStillDeliver) {
  openBlocWithContacts();
  openCore();
  // The agent's transport through a wake-up: down or connecting, then connected and registered again.
  QList<KamailioTransportStatus> seen;
  QObject::connect(bloc.get(), &bloc::BlocBase::stateChanged, bloc.get(),
                   [&] { seen << bloc->state()->kamailioTransportStatus; });
  auto renewed = [&] {
    qsizetype down = -1;
    for (qsizetype i = 0; i < seen.size(); ++i)
      if (seen[i] != KamailioTransportStatus::connected && down < 0) down = i;
    return down >= 0 && seen.lastIndexOf(KamailioTransportStatus::connected) > down &&
           bloc->state()->kamailioTransportStatus == KamailioTransportStatus::connected &&
           bloc->state()->kamailioRegistrationStatus == KamailioRegistrationStatus::registered;
  };

  // Woken during a call: the call goes on; the agent restarts once it has ended.
  const QString id = talkToEcho();
  ASSERT_FALSE(id.isEmpty());
  seen.clear();
  desktop::SystemNotices::instance().deliver(QStringLiteral("woke_up"));
  spin(1500);
  EXPECT_TRUE(state().calls->contains(id));
  EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::progress);
  EXPECT_FALSE(renewed());
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  EXPECT_TRUE(waitUntil(renewed, 15000));

  // Woken with no call: registered anew at once, and the server's frames still arrive.
  seen.clear();
  desktop::SystemNotices::instance().deliver(QStringLiteral("woke_up"));
  ASSERT_TRUE(waitUntil(renewed, 15000));
  ASSERT_TRUE(waitUntil([] {
    for (const json& c : service->control("GET", "ws"))
      if (c.value("channel", std::string()) == "notify") return true;
    return false;
  }));
  frame({{"eventid", "outboundCall"}, {"text", {{"to", "380449998877"}, {"from", "after-wake"}}}});
  EXPECT_TRUE(waitUntil([] { return telephonyData(QStringLiteral("380449998877")).from == "after-wake"; }));
}

TEST_F(MainWindowCalls, AConfirmedCloseStopsWaitingForACallThatDoesNotEnd) {
  openBlocWithContacts();
  CoreBloc::Timings t = coreTimings();
  t.closeWaitMs = 800;
  openCore(t);
  const QString id = talkToEcho();
  ASSERT_FALSE(id.isEmpty());
  core->onWindowClose();
  ASSERT_TRUE(waitUntil([&] { return core->state()->closeWindows; }));
  // "Yes" whose call does not end (its end never comes back): the window waits, then closes anyway.
  core->add<ConfirmCloseAppEvent>();
  ASSERT_TRUE(waitUntil([&] { return core->state()->confirmedCloseWindows; }));
  EXPECT_FALSE(core->state()->closeWaitOver);
  spin(300);
  EXPECT_FALSE(core->state()->closeWaitOver) << "not before its time";
  ASSERT_TRUE(waitUntil([&] { return core->state()->closeWaitOver; }, 4000));
  EXPECT_TRUE(state().calls->contains(id)) << "the call was still there";
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

TEST_F(MainWindowCalls, CrmFramesNameTheCallerOnlyWithANameAndShortNumbersAreNotLookedUp) {
  openBlocWithContacts();
  openCore();
  const QString unique = QStringLiteral("1717171800.1");
  order({{"X-Uniqueid", unique.toStdString()}}, 6000);
  ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.calls->contains(unique); }));

  // Data without any name part: nothing reaches the call.
  frame({{"eventid", "crmData"}, {"text", {{"caller", "800"}, {"id", 5}}}});
  spin(400);
  EXPECT_FALSE(state().calls->get(unique)->clientName);
  // With a name: the call of that caller gets the name and the data.
  frame({{"eventid", "crmData"}, {"text", {{"caller", "800"}, {"firstName", "Ivan"}, {"lastName", "Petrenko"}}}});
  ASSERT_TRUE(waitUntil([&] { return state().calls->get(unique) && state().calls->get(unique)->clientName; }));
  EXPECT_EQ(*state().calls->get(unique)->clientName, QStringLiteral("Ivan Petrenko"));
  EXPECT_TRUE(waitUntil([&] { return state().calls->get(unique) && state().calls->get(unique)->crmCallData; }));

  // The mini-CRM sync during a call from a five-digit-or-shorter number asks nobody.
  spin(1000);  // the telephony machine's own lookup of the caller is over
  const size_t lookups = service->requests().size();
  frame({{"eventid", "contactsSyncedMiniCrm"}});
  spin(500);
  QStringList asks;
  const json all = service->requests();
  for (size_t i = lookups; i < all.size(); ++i)
    // The number as a value of its own (time stamps in other requests may hold the digits).
    if (QString::fromStdString(all[i].dump()).contains(QStringLiteral("\"800\""))) asks << QString::fromStdString(all[i].dump());
  EXPECT_TRUE(asks.isEmpty()) << asks.join(u'\n').toStdString();
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

}  // namespace
