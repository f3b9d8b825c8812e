// The main window's call events over a real call: the server's CRM, transfer
// and mini-CRM frames reach the telephony state machine's call records.
#include <gtest/gtest.h>

#include "../telephony/telephony_suite.h"
#include "bloc/core/core_bloc.h"
#include "bloc/core/core_voip_contacts.h"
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
  void openCore() {
    CoreBloc::Timings t;
    t.versionDelayMs = 50;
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
    if (core) core->close();
    spin(100);
    core.reset();
    TelephonySuite::TearDown();
    contacts.reset();
  }
  static void frame(const json& f) {
    ASSERT_EQ(service->control("POST", "ws/send", {{"channel", "notify"}, {"text", f.dump()}})["sent"], 1) << f.dump();
  }
  std::unique_ptr<CoreVoIPContacts> contacts;
  std::unique_ptr<CoreBloc> core;
};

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
