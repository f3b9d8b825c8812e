// Call records, the telephony state's copy rules and queries, the telephony
// data store's keys and merge rule, and the SIP account settings built from
// the stored user and settings.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "app/app_config.h"
#include "bloc/voip/voip_state.h"
#include "data_providers/preferences_local_storage.h"
#include "env/env.h"
#include "services/transformer_helper.h"
#include "models/settings/settings.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "repositories/sipua_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "repositories/user_repository.h"
#include "test_support.h"

namespace {

// Returns a shared record, so a test keeps a handle to the very object that lies in the state's
// map and sees edits made through the state.
ExtendedCallPtr record(const QString& id, const QString& number, ExtendedCallTypes type = ExtendedCallTypes::outgoing) {
  auto r = std::make_shared<ExtendedCall>();
  r->id = id;
  r->number = number;
  r->extendedType = type;
  return r;
}

// Starts from the initial state of an empty user and puts each record under its own id, in the
// order given.
VoIPState withCalls(std::initializer_list<ExtendedCallPtr> calls) {
  VoIPState s = VoIPState::initState(User());
  for (const auto& c : calls) s.calls->put(c->id, c);
  return s;
}

}  // namespace

TEST(VoIPStateCopy, RecordEditsRemovalsAndTheActiveCallFollowTheirOrder) {
  VoIPState s = withCalls({record("a", "101"), record("b", "102")});
  // The same record lies in both maps, so that ending the call can be seen to clear both.
  s.callingCalls->put("a", s.calls->get("a"));
  VoIPState::Changes c;
  c.activeCallId = "a";
  s = s.copyWith(c);
  ASSERT_EQ(s.activeCallId(), "a");

  // The same key ended and made active: no active call, gone from both maps.
  VoIPState::Changes end;
  // The two fields contradict each other on purpose: ending must win, or the state would point to
  // a call that its maps no longer hold.
  end.endedCallId = "a";
  end.activeCallId = "a";
  const VoIPState ended = s.copyWith(end);
  EXPECT_EQ(ended.activeCall, nullptr);
  EXPECT_FALSE(ended.calls->contains("a"));
  EXPECT_FALSE(ended.callingCalls->contains("a"));
  EXPECT_EQ(ended.endedCallId.value_or(QString()), "a");
  EXPECT_EQ(ended.calls, s.calls);  // one shared map for every state

  // A type without a record changes only the state's type; an unknown id changes no record.
  VoIPState::Changes type;
  // No id is given and no call is active any more, so there is no record the type could go to.
  type.extendedType = ExtendedCallTypes::powerDialer;
  EXPECT_EQ(ended.copyWith(type).extendedType, ExtendedCallTypes::powerDialer);
  EXPECT_EQ(ended.calls->get("b")->extendedType, ExtendedCallTypes::outgoing);
  VoIPState::Changes unknown;
  // The id matches no record, so the number must be dropped, while the flag of the state itself is
  // still taken over.
  unknown.id = "zzz";
  unknown.number = "999";
  unknown.isCloseCallView = true;
  const VoIPState u = ended.copyWith(unknown);
  EXPECT_TRUE(u.isCloseCallView);
  EXPECT_EQ(u.calls->get("b")->number, "102");

  // A listen-in record keeps the client id of its link.
  auto spy = record("s", "0441234567", ExtendedCallTypes::deepLinkSpy);
  spy->clientId = "GA1.link";
  VoIPState sp = withCalls({spy});
  VoIPState::Changes cid;
  cid.id = "s";
  cid.clientId = "GA1.other";
  // The returned state is not needed: a copy edits the shared record in place, so a wrong
  // overwrite would show in spy.
  sp.copyWith(cid);
  EXPECT_EQ(spy->clientId.value_or(QString()), "GA1.link");

  // The one-shot error is cleared by any copy that does not pass it on.
  VoIPState::Changes err;
  err.voIPError = VoIPError::spyCallExistError;
  const VoIPState e = u.copyWith(err);
  EXPECT_EQ(e.voIPError, VoIPError::spyCallExistError);
  // An empty set of changes is enough to drop the error, whereas other fields carry over from
  // state to state.
  EXPECT_FALSE(e.copyWith({}).voIPError.has_value());
}

TEST(VoIPStateQueries, WaitingSpyAndNumberLookups) {
  // One record for each case: a call in progress, an incoming one still connecting, and a
  // listen-in that has only begun.
  auto talking = record("t", "+380441234567");
  talking->extendedStatus = ExtendedCallStatuses::progress;
  auto ringing = record("r", "102", ExtendedCallTypes::incoming);
  ringing->extendedStatus = ExtendedCallStatuses::connecting;
  auto spy = record("s", "103", ExtendedCallTypes::deepLinkSpy);
  spy->extendedStatus = ExtendedCallStatuses::init;
  const VoIPState s = withCalls({talking, ringing, spy});
  const auto waiting = s.getWaitingCalls();
  // The ringing call and the listen-in count as waiting; the one in progress does not.
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0], ringing);
  EXPECT_EQ(s.getSpyCall(), spy);
  EXPECT_EQ(s.getCallByNumber("+380441234567"), talking);
  EXPECT_EQ(s.getCallByNumber("0441234567"), nullptr);  // the exact text only
  EXPECT_FALSE(s.disableOutgoingCall());
  // The three calls above still allow an outgoing one and five do not. Where the limit lies
  // between them is left open here.
  VoIPState five = withCalls({record("1", "1"), record("2", "2"), record("3", "3"), record("4", "4"), record("5", "5")});
  EXPECT_TRUE(five.disableOutgoingCall());
}

TEST(ExtendedCallRecord, NamesOrganisationsAndDuration) {
  auto r = record("a", "0441234567");
  // The names are filled in from the weakest to the strongest: the fallback shows while nothing is
  // set, crmClientName replaces it, and clientName beats both.
  EXPECT_EQ(r->getName("fallback"), "fallback");
  r->crmClientName = "Iryna Koval";
  EXPECT_EQ(r->getName("fallback"), "Iryna Koval");
  r->clientName = "Olena";
  EXPECT_EQ(r->getName("fallback"), "Olena");
  EXPECT_EQ(r->getOrganizations("-"), "-");
  r->crmOrganizationsNames = "Acme, Globex";
  EXPECT_EQ(r->getOrganizations("-"), "Acme, Globex");
  // A start of 0 means that the call has not begun; taken as a time it would give a duration
  // counted from 1970.
  r->callStart = 0;
  EXPECT_EQ(r->duration(), TransformerHelper::prettyDurationTransformer(0));
  // 61,400 ms ago must show as 61 seconds. The odd 400 ms keep the value away from the edge of a
  // second, so a short delay before the check does not change it.
  r->callStart = QDateTime::currentMSecsSinceEpoch() - 61'400;
  EXPECT_EQ(r->duration(), TransformerHelper::prettyDurationTransformer(61));
  EXPECT_TRUE(record("x", "1", ExtendedCallTypes::incoming)->isIncomingType());
  // A double negative: false here means that the record is a listen-in.
  EXPECT_FALSE(record("x", "1", ExtendedCallTypes::deepLinkSpy)->isNotSpyType());
}

TEST(TelephonyDataStore, KeysAndTheMergeRule) {
  TelephonyDataStoreRepository store;
  // Long numbers are cut to their last nine digits: "+38 (044) 123-45-67" has the digits
  // 380441234567 and gives 441234567, the same as "*0441234567#". National and international forms
  // thus meet in one entry. The short "10234" and a name with letters stay whole.
  struct Key {
    const char* number;
    const char* key;
  } keys[] = {{"10234", "10234"}, {"+38 (044) 123-45-67", "441234567"}, {"olena.sip", "olena.sip"}, {"*0441234567#", "441234567"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.number);
    EXPECT_EQ(TelephonyDataStoreRepository::numberKey(QString::fromUtf8(k.number)), QString::fromUtf8(k.key));
  }
  // Not stored: the cleaned number names the party.
  EXPECT_EQ(store.getTelephonyData(QStringLiteral("+38 (044) 123-45-67")).name, "380441234567");
  // No number at all gives the fixed dummy record, not one with an empty name.
  EXPECT_EQ(store.getTelephonyData(std::nullopt), TelephonyData::dummy());
  // 6 to 8 characters form no key: nothing is stored, and the number still shows.
  store.setTelephonyData(QStringLiteral("1234567"), TelephonyData{"GA1", "", "", "Olena", std::nullopt, 5});
  EXPECT_EQ(store.size(), 0);
  EXPECT_EQ(store.getTelephonyData(QStringLiteral("1234567")).name, "1234567");

  // A name with letters replaces; a later write with a number only keeps name, id and organisations.
  store.setTelephonyData(QStringLiteral("0441234567"), TelephonyData{"GA1.old", "", "", "Iryna Koval", QStringLiteral("Acme"), 42});
  // Both spellings lead to the key 441234567, so this write meets the entry above. Its name has
  // digits only and its id and organisations are empty, so those three stay; the client id and
  // both ends of the call are taken from here.
  store.setTelephonyData(QStringLiteral("+380441234567"), TelephonyData{"GA1.new", "0500", "0441", "380441234567", std::nullopt, std::nullopt});
  const TelephonyData d = store.getTelephonyData(QStringLiteral("0441234567"));
  EXPECT_EQ(d.name, "Iryna Koval");
  EXPECT_EQ(d.id, 42);
  EXPECT_EQ(d.organizations.value_or(QString()), "Acme");
  EXPECT_EQ(d.clientId, "GA1.new");
  EXPECT_EQ(d.from, "0500");
  EXPECT_EQ(d.to, "0441");
  // A first write without a name takes the cleaned number as name.
  store.setTelephonyData(QStringLiteral("+38 050 111 22 33"), TelephonyData{"GA2", "", "", "", std::nullopt, std::nullopt});
  // Read back by the national form, yet the name is the full cleaned number of the write,
  // 380501112233.
  EXPECT_EQ(store.getTelephonyData(QStringLiteral("0501112233")).name, "380501112233");
  store.clear();
  EXPECT_EQ(store.size(), 0);
}

// Sets up the process-wide configuration and repositories once for the suite and stores the same
// user before each test, so the expected addresses can be read off the user's fields.
class SipAccountSettings : public ::testing::Test {
 protected:
  // The order counts: the configuration first, then a store whose init has finished, and only then
  // the repositories that are built on it.
  static void SetUpTestSuite() {
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    dir = new QTemporaryDir();
    auto store = std::make_shared<PreferencesLocalStorage>(dir->path() + "/preferences.json");
    testing_support::run(store->init());
    RepositoryList::build(store);
  }
  void SetUp() override {
    User u;
    u.zvxSip = "101";
    u.zvxPassword = "pw-101";
    u.registrationServer = "sip.example.test";
    RepositoryList::instance().userRepository().setUser(u);
  }
  // A pointer, so the directory is made when the suite starts and not while the program's static
  // objects are set up.
  static inline QTemporaryDir* dir = nullptr;
};

TEST_F(SipAccountSettings, TheAgentSettingsComeFromTheStoredUserAndTheUsersStunServer) {
  auto& repo = RepositoryList::instance().sipuaRepository();
  // Put through the same normalising as the repository's list, so the comparison does not depend
  // on how the environment spells its servers.
  const QStringList builtIn = [] {
    QStringList l;
    for (const QString& s : Env::stunServers()) l << SIPUARepository::normalizeStunServer(s);
    return l;
  }();
  // Needed by the last case, which takes the first built-in server; first() on an empty list is
  // not allowed.
  ASSERT_FALSE(builtIn.isEmpty());
  // The user's server goes ahead of the built-in ones and gets "stun:" if it lacks it. One that
  // equals a built-in server adds nothing, so no server is listed twice.
  struct Case {
    const char* name;
    QString user;
    QStringList expected;
  } cases[] = {
      {"none", "", builtIn},
      {"host and port", "stun.user.test:3478", QStringList{"stun:stun.user.test:3478"} + builtIn},
      {"with scheme", "stun:stun.user.test:3478", QStringList{"stun:stun.user.test:3478"} + builtIn},
      {"equal to a built-in one", builtIn.first(), builtIn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = Settings::defaultState();
    s.voIPSettings.userSTUNServer = c.user;
    RepositoryList::instance().settingsRepository().setSettings(s);
    // The same repository object is asked each time: settings are read when the agent's are built,
    // so a change needs no new repository.
    EXPECT_EQ(repo.buildSetting().iceServers, c.expected);
  }
  const sip::UserAgentSettings s = repo.buildSetting();
  // Host from the user's registration server, account from zvxSip. The port 5071 appears in each
  // address and in the register parameters.
  EXPECT_EQ(s.webSocketUrl.toString(), "wss://sip.example.test:5071");
  EXPECT_EQ(s.uri.toString(), "sip:101@sip.example.test:5071");
  EXPECT_EQ(s.contactUri.toString(), "sip:101@sip.example.test:5071;transport=ws");
  EXPECT_EQ(s.registerContactParams.toString(), ";transport=ws;port=5071");
  EXPECT_EQ(s.registerExpires, 600);
  EXPECT_EQ(s.authorizationUser, "101");
  // The user has no name here, so the account number is shown instead.
  EXPECT_EQ(s.displayName, "101");
  EXPECT_EQ(s.password, "pw-101");
  // Only the beginning is compared, which leaves the version behind it free to change.
  EXPECT_TRUE(s.userAgent.startsWith("JsSIP ")) << s.userAgent.toStdString();
  EXPECT_EQ(s.recoveryIntervalMs, 5000);

  // A debug registration server counts only in debug mode (off here).
  Settings d = Settings::defaultState();
  d.debugSettings.registrationServer = "debug.example.test";
  RepositoryList::instance().settingsRepository().setSettings(d);
  EXPECT_EQ(repo.buildSetting().uri.host, "sip.example.test");

  // No agent runs: calls and options are refused with the one message.
  for (auto fn : {+[](SIPUARepository& r) { r.callTo("900"); }, +[](SIPUARepository& r) { r.callToSpy("1"); },
                  +[](SIPUARepository& r) { r.getCallOptions(); }}) {
    try {
      fn(repo);
      // Reached only if the call returns normally. It records a failure without throwing, so the
      // loop goes on to the other calls.
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      // The text names getCallOptions for all three, so callTo and callToSpy must be refused with
      // that same message and not one of their own.
      EXPECT_STREQ(e.what(), "SIPUARepository:getCallOptions: SIPUA must be initialized and connected first");
    }
  }
}
