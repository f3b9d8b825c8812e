// The settings record, its sections, and the account and user records: JSON
// forms, key order and the read rules.
#include <gtest/gtest.h>

#include <functional>

#include "models/app_info.h"
#include "models/settings/settings.h"
#include "models/user.h"
#include "store_test_util.h"

namespace {

// Parses a new object on every call, so a test can erase or overwrite keys in its own copy without
// touching another test. The nulls are deliberate inputs: userSocialNetworkId must read as no
// value. There is no "settings" key, so an account read from this has the default settings until a
// test adds one.
Json accountJson() {
  return Json::parse(R"({
    "id": 42, "kongAuthKey": "kong-1", "employeeFio": "Olena Petrenko", "lumoId": "lumo-7",
    "extensionNumber": "101", "staffId": 5, "userId": 9, "server": "s1", "registrationServer": "sip.voxline.local",
    "host": "demo.voxline.local", "departments": [{"id": 1, "name": "Sales"}], "sipForZvx": ["101", "102"],
    "apiToken": "tok", "userSocialNetworkId": null, "crmIntegrationExists": true, "crmIntegrationEnabled": false,
    "disableRequestContactsDataToCRM": false, "hasAccessToPowerDialer": true,
    "campaignsHasNumbersForPowerDialer": false, "pushTokens": {"desktop": "p1", "phone": null}})");
}

// Joins the account above with the values that belong to a sign-in. The time carries 250
// milliseconds, so a write that kept whole seconds only would break the round trip of dndUntil.
// The status is dnd1h and not online, which lets a test tell a stored status from the default one.
User sampleUser() {
  return User::fromAccount(Account::fromJson(accountJson()), AppStatus::dnd1h, QStringLiteral("olena@voxline.local"),
                           QStringLiteral("S3cret-Pa55"), QStringLiteral("sip-pass"), QStringLiteral("101"),
                           QDateTime::fromString(QStringLiteral("2026-03-01T10:15:30.250Z"), Qt::ISODateWithMs),
                           MiniCrmAccess{QStringLiteral("crm-token"), QStringLiteral("2026-04-01")}, LoginType::credentials);
}

// A record with every section away from its defaults.
Settings changedSettings() {
  // The read tests rely on these values differing from the defaults: after a section is erased, a
  // default can only have come from the reader. Fields left alone here, such as audioOutput, stay
  // at their defaults and cannot show that difference.
  Settings s;
  s.accountsSettings.accounts.append(Account::fromJson(accountJson()));
  // The braces fill the fields by position, so a field added or moved in the struct shifts the
  // values here. The width 512.5 has a fraction, so it would not survive being stored as an
  // integer.
  s.applicationSettings = {false, QStringLiteral("uk"), 512.5, 640};
  s.notificationsAndSoundsSettings.ringtoneVolumeLevel = 40;
  s.notificationsAndSoundsSettings.ringtoneFileName = QStringLiteral("bell.wav");
  s.notificationsAndSoundsSettings.isMessengerPushNotificationEnabled = false;
  s.notificationsAndSoundsSettings.audioInput = AudioDevice{QStringLiteral("mic-1"), QStringLiteral("USB mic"), AudioDeviceType::input};
  s.vantixSettings = {QStringLiteral("14"), QStringLiteral("25"), false, true, false};
  s.callHistorySettings = {QStringLiteral("60"), QStringLiteral("100")};
  s.voIPSettings = {false, QStringLiteral("stun.example.org:3478")};
  s.powerDialerSettings = {QStringLiteral("10"), QStringLiteral("45"), true};
  s.debugSettings = {QStringLiteral("10.0.0.5")};
  s.mediaSettings = {false};
  return s;
}

// Walks the object in its own order and does not sort. The expected lists below are not
// alphabetical (vantixSettings comes before callHistorySettings), so they hold only while Json
// keeps keys in the order they were inserted. The argument must be an object, because list
// elements have no key.
std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

}  // namespace

// Fixes the written form of the record as well as its content: a renamed, moved or newly added
// section fails here even if reading still works.
TEST(SettingsRecord, DefaultsAndChangedRecordsRoundTripInTheirKeyOrder) {
  const std::vector<std::string> order = {"accountsSettings", "applicationSettings", "notificationsAndSoundsSettings",
                                          "vantixSettings", "callHistorySettings", "voIPSettings",
                                          "powerDialerSettings", "debugSettings", "mediaSettings"};
  // Both records are needed: the defaults alone would pass even if the reader ignored its input
  // and returned defaults, and the changed record alone would not cover empty lists and null
  // devices.
  for (const Settings& s : {Settings::defaultState(), changedSettings()}) {
    const Json j = s.toJson();
    EXPECT_EQ(keysOf(j), order);
    // Goes through text and back and does not hand over j itself, so number formats and string
    // escaping are part of the round trip. The next line does the same through the base64 form.
    EXPECT_EQ(Settings::fromJson(Json::parse(j.dump())), s);
    EXPECT_EQ(Settings::fromBase64(s.toBase64()), s);
  }
  // Guards the loop above: if the two records ever became equal, its second pass would prove
  // nothing new.
  EXPECT_NE(changedSettings(), Settings::defaultState());

  // This object is const, so the lookups below cannot add a missing key; each must name a section
  // that the writer really puts out.
  const Json d = Settings::defaultState().toJson();
  EXPECT_EQ(keysOf(d["applicationSettings"]), (std::vector<std::string>{"alwaysOnTop", "lang", "appWidth", "appHeight"}));
  EXPECT_EQ(keysOf(d["notificationsAndSoundsSettings"]),
            (std::vector<std::string>{"ringtoneVolumeLevel", "ringtoneFileName", "isMessengerPushNotificationEnabled",
                                      "isMessengerSoundNotificationOnDialogueEnabled",
                                      "isMessengerSoundNotificationOnMessageEnabled", "audioInput", "audioOutput"}));
  EXPECT_EQ(keysOf(d["vantixSettings"]), (std::vector<std::string>{"periodInDays", "sessionsLimit", "enabledGeneralInfo",
                                                                   "enabledTopPagesForPeriod", "enabledAllSessionsForPeriod"}));
  // The defaults as the sections' owners give them.
  EXPECT_EQ(d["applicationSettings"].dump(), R"({"alwaysOnTop":true,"lang":"en","appWidth":400.0,"appHeight":710.0})");
  // Comparing the dumped text also fixes the types: the volume is a real (100.0, not 100), and a
  // missing device is written as null, not left out.
  EXPECT_EQ(d["notificationsAndSoundsSettings"].dump(),
            R"({"ringtoneVolumeLevel":100.0,"ringtoneFileName":"ringtone.mp3","isMessengerPushNotificationEnabled":true,)"
            R"("isMessengerSoundNotificationOnDialogueEnabled":true,"isMessengerSoundNotificationOnMessageEnabled":true,)"
            R"("audioInput":null,"audioOutput":null})");
  // The period and the limit are texts that hold digits, "7" and "10", not numbers. The
  // call-history and power-dialer sections below do the same, so changing a field to a number
  // changes the stored form.
  EXPECT_EQ(d["vantixSettings"].dump(), R"({"periodInDays":"7","sessionsLimit":"10","enabledGeneralInfo":true,"enabledTopPagesForPeriod":true,"enabledAllSessionsForPeriod":true})");
  EXPECT_EQ(d["callHistorySettings"].dump(), R"({"periodInDays":"7","callsLimit":"25"})");
  EXPECT_EQ(d["voIPSettings"].dump(), R"({"declineInbound":true,"userSTUNServer":""})");
  EXPECT_EQ(d["powerDialerSettings"].dump(), R"({"timeoutBetweenCalls":"60","dialingDuration":"30","isPriority":false})");
  EXPECT_EQ(d["debugSettings"].dump(), R"({"registrationServer":""})");
  EXPECT_EQ(d["mediaSettings"].dump(), R"({"allowCellular":true})");
  EXPECT_EQ(d["accountsSettings"].dump(), R"({"accounts":[]})");
}

// Each case damages one part of a good record and reads it. Broadly, a section that is missing or
// null falls back to its defaults, while one of the wrong type fails the whole read. What happens
// to a single bad key depends on its section.
TEST(SettingsRecord, ReadRulesOfEverySection) {
  struct Case {
    const char* name;
    // Edits the JSON in place before it is read.
    std::function<void(Json&)> change;
    // Empty: the read must fail. Otherwise a check of the record read.
    std::function<void(const Settings&)> check;
  };
  // A default-constructed std::function converts to false, and the loop at the end uses that to
  // choose between expecting an exception and running the check.
  const auto fails = std::function<void(const Settings&)>{};
  // Sections differ in how strict they are inside. A power dialer object with only isPriority is
  // filled up to "60" and "30", but a debugSettings object without its key throws, although
  // leaving out the whole debugSettings section is fine. Keep such pairs together when changing a
  // reader.
  const std::vector<Case> cases = {
      {"no mediaSettings: its defaults, the rest as stored", [](Json& j) { j.erase("mediaSettings"); },
       [](const Settings& s) {
         // The stored section has allowCellular false and the default is true, so this sees the
         // fallback. The next two lines check neighbours with non-default values ("uk" instead of
         // "en", "45" instead of "30"), which a reader that gave up and returned a default record
         // would fail.
         EXPECT_EQ(s.mediaSettings, MediaSettings::defaultState());
         EXPECT_EQ(s.applicationSettings.lang, "uk");
         EXPECT_EQ(s.powerDialerSettings.dialingDuration, "45");
       }},
      {"null mediaSettings", [](Json& j) { j["mediaSettings"] = nullptr; },
       [](const Settings& s) { EXPECT_TRUE(s.mediaSettings.allowCellular); }},
      {"null allowCellular is true", [](Json& j) { j["mediaSettings"]["allowCellular"] = nullptr; },
       [](const Settings& s) { EXPECT_TRUE(s.mediaSettings.allowCellular); }},
      {"text allowCellular", [](Json& j) { j["mediaSettings"]["allowCellular"] = "yes"; }, fails},
      // A missing section takes its defaults and costs no other section.
      {"no voIPSettings: its defaults, the rest as stored", [](Json& j) { j.erase("voIPSettings"); },
       [](const Settings& s) {
         EXPECT_EQ(s.voIPSettings, VoIPSettings::defaultState());
         EXPECT_EQ(s.applicationSettings.lang, "uk");
         EXPECT_EQ(s.powerDialerSettings.dialingDuration, "45");
       }},
      {"no accountsSettings", [](Json& j) { j.erase("accountsSettings"); },
       [](const Settings& s) {
         // The stored list holds one account, so an empty list here is the default and not the
         // stored value.
         EXPECT_TRUE(s.accountsSettings.accounts.isEmpty());
         EXPECT_EQ(s.applicationSettings.lang, "uk");
       }},
      {"no applicationSettings", [](Json& j) { j.erase("applicationSettings"); },
       [](const Settings& s) {
         EXPECT_EQ(s.applicationSettings, ApplicationSettings::defaultState());
         EXPECT_EQ(s.powerDialerSettings.dialingDuration, "45");
       }},
      {"no notificationsAndSoundsSettings", [](Json& j) { j.erase("notificationsAndSoundsSettings"); },
       [](const Settings& s) {
         EXPECT_EQ(s.notificationsAndSoundsSettings, NotificationsAndSoundsSettings::defaultState());
         EXPECT_EQ(s.applicationSettings.lang, "uk");
       }},
      {"no vantixSettings", [](Json& j) { j.erase("vantixSettings"); },
       [](const Settings& s) { EXPECT_EQ(s.vantixSettings, VantixSettings::defaultState()); }},
      {"no callHistorySettings", [](Json& j) { j.erase("callHistorySettings"); },
       [](const Settings& s) { EXPECT_EQ(s.callHistorySettings, CallHistorySettings::defaultState()); }},
      {"a section that is null", [](Json& j) { j["voIPSettings"] = nullptr; },
       [](const Settings& s) {
         // Null counts as missing for a whole section. A list in place of a section, in the next
         // case, does not: it throws.
         EXPECT_EQ(s.voIPSettings, VoIPSettings::defaultState());
         EXPECT_EQ(s.applicationSettings.lang, "uk");
       }},
      {"a section that is a list", [](Json& j) { j["applicationSettings"] = Json::array(); }, fails},
      {"no powerDialerSettings: its defaults", [](Json& j) { j.erase("powerDialerSettings"); },
       [](const Settings& s) { EXPECT_EQ(s.powerDialerSettings, PowerDialerSettings::defaultState()); }},
      {"powerDialerSettings with one key", [](Json& j) { j["powerDialerSettings"] = {{"isPriority", true}}; },
       [](const Settings& s) { EXPECT_EQ(s.powerDialerSettings, (PowerDialerSettings{"60", "30", true})); }},
      {"powerDialerSettings timeout as a number", [](Json& j) { j["powerDialerSettings"]["timeoutBetweenCalls"] = 60; }, fails},
      {"powerDialerSettings as a text", [](Json& j) { j["powerDialerSettings"] = "60"; }, fails},
      {"no debugSettings: the empty server", [](Json& j) { j.erase("debugSettings"); },
       [](const Settings& s) { EXPECT_EQ(s.debugSettings.registrationServer, ""); }},
      {"debugSettings without its key", [](Json& j) { j["debugSettings"] = Json::object(); }, fails},
      {"no window size: 400 by 710",
       [](Json& j) {
         // One key is erased and the other set to null, so a single case covers both ways of
         // having no value. The stored 512.5 and 640 must then turn into 400 and 710.
         j["applicationSettings"].erase("appWidth");
         j["applicationSettings"]["appHeight"] = nullptr;
       },
       [](const Settings& s) {
         EXPECT_EQ(s.applicationSettings.appWidth, 400.0);
         EXPECT_EQ(s.applicationSettings.appHeight, 710.0);
       }},
      {"integer window size reads as a real", [](Json& j) { j["applicationSettings"]["appWidth"] = 500; },
       [](const Settings& s) { EXPECT_EQ(s.applicationSettings.appWidth, 500.0); }},
      {"window size as a text", [](Json& j) { j["applicationSettings"]["appHeight"] = "700"; }, fails},
      {"no lang", [](Json& j) { j["applicationSettings"].erase("lang"); }, fails},
      {"alwaysOnTop as a number", [](Json& j) { j["applicationSettings"]["alwaysOnTop"] = 1; }, fails},
      {"integer ringtone volume", [](Json& j) { j["notificationsAndSoundsSettings"]["ringtoneVolumeLevel"] = 50; },
       [](const Settings& s) { EXPECT_EQ(s.notificationsAndSoundsSettings.ringtoneVolumeLevel, 50.0); }},
      {"no ringtone file", [](Json& j) { j["notificationsAndSoundsSettings"].erase("ringtoneFileName"); }, fails},
      {"no audio devices",
       [](Json& j) {
         // The changed record has a microphone stored here, so erasing the key must really lead to
         // no device. The output device covers the null form.
         j["notificationsAndSoundsSettings"].erase("audioInput");
         j["notificationsAndSoundsSettings"]["audioOutput"] = nullptr;
       },
       [](const Settings& s) {
         EXPECT_FALSE(s.notificationsAndSoundsSettings.audioInput);
         EXPECT_FALSE(s.notificationsAndSoundsSettings.audioOutput);
       }},
      {"a device without type is unknown",
       [](Json& j) { j["notificationsAndSoundsSettings"]["audioOutput"] = {{"id", "o"}, {"label", "Speakers"}}; },
       [](const Settings& s) { EXPECT_EQ(s.notificationsAndSoundsSettings.audioOutput->type, AudioDeviceType::unknown); }},
      {"a device of type 1 is an output",
       [](Json& j) { j["notificationsAndSoundsSettings"]["audioOutput"] = {{"id", "o"}, {"label", "Speakers"}, {"type", 1}}; },
       [](const Settings& s) {
         // Compares the optional itself with a device, so a device that was not read fails the
         // check without being dereferenced. Type 1 is an output, a missing type is unknown, and
         // type 3 in the next case is refused, not mapped to unknown.
         EXPECT_EQ(s.notificationsAndSoundsSettings.audioOutput,
                   (AudioDevice{QStringLiteral("o"), QStringLiteral("Speakers"), AudioDeviceType::output}));
       }},
      {"a device type out of range",
       [](Json& j) { j["notificationsAndSoundsSettings"]["audioOutput"] = {{"id", "o"}, {"label", "S"}, {"type", 3}}; }, fails},
      {"a device without label", [](Json& j) { j["notificationsAndSoundsSettings"]["audioInput"] = {{"id", "i"}}; }, fails},
      // The visitor-insight and call-history sections take the default of a key that does not read, and only of it.
      {"vantix without a switch takes its default", [](Json& j) { j["vantixSettings"].erase("enabledGeneralInfo"); },
       [](const Settings& s) { EXPECT_TRUE(s.vantixSettings.enabledGeneralInfo); }},
      {"vantix limit as a number takes its default", [](Json& j) { j["vantixSettings"]["sessionsLimit"] = 10; },
       [](const Settings& s) { EXPECT_EQ(s.vantixSettings.sessionsLimit, QStringLiteral("10")); }},
      {"call history limit as a number takes its default", [](Json& j) { j["callHistorySettings"]["callsLimit"] = 25; },
       [](const Settings& s) { EXPECT_EQ(s.callHistorySettings.callsLimit, QStringLiteral("25")); }},
      {"voIP without its STUN server", [](Json& j) { j["voIPSettings"].erase("userSTUNServer"); }, fails},
      {"accounts that are not a list", [](Json& j) { j["accountsSettings"]["accounts"] = Json::object(); }, fails},
      {"an account that is not an object", [](Json& j) { j["accountsSettings"]["accounts"] = Json::array({1}); }, fails},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for every case, so one case's damage never reaches the next and the order of the
    // cases does not matter.
    Json j = changedSettings().toJson();
    c.change(j);
    if (!c.check) {
      // The type matters: an exception of the JSON library that escaped from a section reader
      // unconverted would fail here, unless it were itself a JsonReadError.
      EXPECT_THROW(Settings::fromJson(j), JsonReadError);
    } else {
      // If this read throws, the exception leaves the test body and the remaining cases do not
      // run; the trace above names the case that was active.
      c.check(Settings::fromJson(j));
    }
  }
}

TEST(SettingsRecord, RealsAreWrittenAsRealsAndCopyWithKeepsTheRest) {
  Settings s;
  // Assigned as an integer on purpose. The field is a real, so the text must be 400.0; a writer
  // that shortened whole numbers to 400 would change the stored form.
  s.applicationSettings.appWidth = 400;
  EXPECT_NE(s.toJson().dump().find(R"("appWidth":400.0)"), std::string::npos);

  const Settings base = changedSettings();
  // Only the fields named in the braces replace those of base. Designated initializers must follow
  // the order of declaration, so applicationSettings has to stand before mediaSettings. In base
  // allowCellular is false, so the true checked below comes from the copy.
  const Settings copy = base.copyWith({.applicationSettings = ApplicationSettings::defaultState(),
                                       .mediaSettings = MediaSettings{true}});
  EXPECT_EQ(copy.applicationSettings, ApplicationSettings::defaultState());
  EXPECT_TRUE(copy.mediaSettings.allowCellular);
  EXPECT_EQ(copy.vantixSettings, base.vantixSettings);
  EXPECT_EQ(copy.notificationsAndSoundsSettings, base.notificationsAndSoundsSettings);
  // Sections have their own copyWith with the same rule. The width must be base's 512.5, not the
  // default 400, and the period on the next line must be 14, not 7.
  EXPECT_EQ(base.applicationSettings.copyWith({.lang = QStringLiteral("pl")}).appWidth, 512.5);
  EXPECT_EQ(base.vantixSettings.copyWith({.sessionsLimit = QStringLiteral("5")}).periodInDays, "14");
}

// Unlike fromJson, which throws, this entry point turns every input tried here into the default
// record.
TEST(SettingsRecord, FromBase64NeverFails) {
  EXPECT_EQ(Settings::fromBase64(std::nullopt), Settings::defaultState());
  // Valid base64 around valid JSON, but a list where an object is needed, so it gets through
  // decoding and parsing and fails only when the record is read.
  const QString listJson = QString::fromLatin1(QByteArray("[1,2]").toBase64());
  // Forty base64 characters are ten whole groups of four, or 30 bytes. The text therefore still
  // decodes, but the JSON inside breaks off early and fails in the parser.
  const QString truncated = changedSettings().toBase64().left(40);
  for (const QString& bad : {QStringLiteral("not base64 at all!"), listJson, truncated, QString()}) {
    SCOPED_TRACE(bad.toStdString());
    // Starts before the read and is new for each input, so the count below belongs to this input
    // alone.
    store_test::StderrCapture err;
    EXPECT_EQ(Settings::fromBase64(bad), Settings::defaultState());
    // Exactly one report: falling back silently fails, and so does reporting the same problem
    // twice. The searched text is part of the message, so rewording that message means changing
    // this line.
    EXPECT_EQ(err.text().count(QStringLiteral("Settings:fromBase64")), 1);
  }
}

// Checks a good account first and then the exceptions to it. Keys fall into three groups: required
// ones, which throw when missing; optional ones, which take a default but still throw on a wrong
// type; and push tokens and settings, where an unreadable value never fails the account.
TEST(AccountRecord, ReadRules) {
  const Account a = Account::fromJson(accountJson());
  EXPECT_EQ(a.id, 42);
  EXPECT_EQ(a.sipForZvx, (QStringList{"101", "102"}));
  EXPECT_EQ(a.departments, (QList<AccountDepartment>{{1, QStringLiteral("Sales")}}));
  EXPECT_EQ(a.lumoId, QStringLiteral("lumo-7"));
  EXPECT_FALSE(a.userSocialNetworkId);
  // ASSERT and not EXPECT, because the next line dereferences the value.
  ASSERT_TRUE(a.pushTokens);
  EXPECT_EQ(a.pushTokens->value(QStringLiteral("desktop")), QStringLiteral("p1"));
  // The sample has no cloud copy, and that reads as the defaults, not as an error.
  EXPECT_EQ(a.settings(), Settings::defaultState());

  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    std::function<void(const Account&)> check;  // empty: fails
  };
  // Conversion is allowed in one place only among these cases: sipForZvx turns the number 101 into
  // "101". A lumoId of 7 or an id of "42" is refused. One bad push token drops the whole set, so
  // {"desktop": 5} gives no tokens at all.
  const std::vector<Case> cases = {
      {"no crmIntegrationExists", [](Json& j) { j.erase("crmIntegrationExists"); },
       [](const Account& a) { EXPECT_FALSE(a.crmIntegrationExists); }},
      {"null crmIntegrationExists", [](Json& j) { j["crmIntegrationExists"] = nullptr; },
       [](const Account& a) { EXPECT_FALSE(a.crmIntegrationExists); }},
      {"text crmIntegrationExists", [](Json& j) { j["crmIntegrationExists"] = "yes"; }, {}},
      {"numbers in sipForZvx", [](Json& j) { j["sipForZvx"] = Json::array({101, "102"}); },
       [](const Account& a) { EXPECT_EQ(a.sipForZvx, (QStringList{"101", "102"})); }},
      {"null lumoId", [](Json& j) { j["lumoId"] = nullptr; }, [](const Account& a) { EXPECT_FALSE(a.lumoId); }},
      {"lumoId as a number", [](Json& j) { j["lumoId"] = 7; }, {}},
      {"id as a text", [](Json& j) { j["id"] = "42"; }, {}},
      {"departments as an object", [](Json& j) { j["departments"] = Json::object(); }, {}},
      {"a department without name", [](Json& j) { j["departments"] = Json::array({{{"id", 1}}}); }, {}},
      {"unreadable push tokens are none", [](Json& j) { j["pushTokens"] = {{"desktop", 5}}; },
       [](const Account& a) { EXPECT_FALSE(a.pushTokens); }},
      {"push tokens as a text are none", [](Json& j) { j["pushTokens"] = "x"; },
       [](const Account& a) { EXPECT_FALSE(a.pushTokens); }},
      {"a cloud copy of the settings",
       [](Json& j) { j["settings"] = JsonFields::s(changedSettings().toBase64()); },
       [](const Account& a) { EXPECT_EQ(a.settings(), changedSettings()); }},
      {"a bad cloud copy gives the defaults", [](Json& j) { j["settings"] = "@@@"; },
       [](const Account& a) { EXPECT_EQ(a.settings(), Settings::defaultState()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json j = accountJson();
    c.change(j);
    if (!c.check)
      EXPECT_THROW(Account::fromJson(j), JsonReadError);
    else
      c.check(Account::fromJson(j));
  }
  // Keys with a fallback do not belong in this list; crmIntegrationExists, for one, reads as false
  // when it is missing.
  for (const char* key : {"id", "kongAuthKey", "employeeFio", "extensionNumber", "staffId", "userId", "server",
                          "registrationServer", "host", "departments", "sipForZvx"}) {
    SCOPED_TRACE(key);
    // A fresh object each time, so exactly one key is missing per pass and the exception can only
    // be due to that key.
    Json j = accountJson();
    j.erase(key);
    EXPECT_THROW(Account::fromJson(j), JsonReadError);
  }
}

TEST(AccountRecord, WrittenWithoutItsSettingsAndReadBackEqual) {
  Json j = accountJson();
  // Without this the check that the written form has no "settings" would pass trivially, as the
  // sample has none.
  j["settings"] = JsonFields::s(changedSettings().toBase64());
  const Account a = Account::fromJson(j);
  const Json out = a.toJson();
  EXPECT_FALSE(out.contains("settings"));
  EXPECT_EQ(keysOf(out).front(), "id");
  EXPECT_EQ(keysOf(out).back(), "pushTokens");
  const Account back = Account::fromJson(out);
  // The two accounts hold different settings, the changed ones in a and the defaults in back, and
  // still compare equal. Equality of accounts therefore leaves the settings out, and code that
  // must notice changed settings has to compare settings() itself.
  EXPECT_EQ(back, a);
  EXPECT_EQ(back.settings(), Settings::defaultState());
}

TEST(UserRecord, TheStatusBeforeTheDevicePolicysDoNotDisturbIsStoredOnlyWhileSet) {
  User u = sampleUser();
  // While unset, the key is left out and not written as null, which differs from pushTokens in the
  // same record.
  EXPECT_FALSE(u.toJson().contains("statusBeforeDeviceDnd"));
  u.statusBeforeDeviceDnd = AppStatus::dnd1d;
  const Json j = u.toJson();
  // Statuses are stored as numbers: dnd1h is 1, dnd1d is 2 and dnd is 3. Reordering the enum would
  // change the meaning of records already on disk.
  EXPECT_EQ(j.at("statusBeforeDeviceDnd"), 2);
  EXPECT_EQ(User::fromJson(j), u);
  Json bad = j;
  // The key may be missing, but once present it must hold a known status; 9 fails the read and is
  // not treated as unset.
  bad["statusBeforeDeviceDnd"] = 9;
  EXPECT_THROW(User::fromJson(bad), JsonReadError);
}

TEST(UserRecord, JsonFormAndRoundTrip) {
  const User u = sampleUser();
  const Json j = u.toJson();
  const auto keys = keysOf(j);
  const std::vector<std::string> first = {"appStatus", "username", "password", "zvxPassword", "zvxSip", "apiToken",
                                          "crmIntegrationExists", "loginType", "dndUntil", "miniCrmAccess",
                                          "hasAccessToPowerDialer", "campaignsHasNumbersForPowerDialer", "id"};
  // Compares the first 13 keys only, up to and including "id", so keys may be added after that
  // point without changing this test, but not before it.
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + first.size()), first);
  EXPECT_FALSE(j.contains("settings"));
  // The account this user was built from has a desktop token, yet the user's JSON carries only the
  // key with a null, and the user read back has no tokens.
  EXPECT_TRUE(j.at("pushTokens").is_null());
  EXPECT_EQ(j.at("apiToken"), "tok");
  EXPECT_EQ(j.at("appStatus"), 1);
  // The sign-in method is stored by name, while the status above is stored as a number, so
  // renaming a method changes the stored form.
  EXPECT_EQ(j.at("loginType"), "credentials");
  EXPECT_EQ(j.at("miniCrmAccess").dump(), R"({"expired":"2026-04-01","token":"crm-token"})");

  const User back = User::fromJson(Json::parse(j.dump()));
  EXPECT_EQ(back, u);
  EXPECT_EQ(back.dndUntil, u.dndUntil);
  EXPECT_FALSE(back.pushTokens);

  const User copy = u.copyWith({.appStatus = AppStatus::online});
  EXPECT_EQ(copy.appStatus, AppStatus::online);
  // Going online through copyWith does not clear the end time of do-not-disturb. A caller that
  // wants it gone has to handle it separately.
  EXPECT_EQ(copy.dndUntil, u.dndUntil);
  EXPECT_EQ(copy.miniCrmAccess, u.miniCrmAccess);
  EXPECT_NE(copy, u);
}

TEST(UserRecord, ReadRules) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    std::function<void(const User&)> check;  // empty: fails
  };
  // Missing and unreadable are separate situations. No dndUntil means no end time, but "tomorrow"
  // throws; no status means online, but 7 or -1 throws. loginType and password have no fallback,
  // and a broken account field such as a text staffId fails the user as well.
  const std::vector<Case> cases = {
      {"status 7", [](Json& j) { j["appStatus"] = 7; }, {}},
      {"status -1", [](Json& j) { j["appStatus"] = -1; }, {}},
      {"no status is online", [](Json& j) { j.erase("appStatus"); },
       [](const User& u) { EXPECT_EQ(u.appStatus, AppStatus::online); }},
      {"null status is online", [](Json& j) { j["appStatus"] = nullptr; },
       [](const User& u) { EXPECT_EQ(u.appStatus, AppStatus::online); }},
      {"status 3", [](Json& j) { j["appStatus"] = 3; }, [](const User& u) { EXPECT_EQ(u.appStatus, AppStatus::dnd); }},
      {"unknown sign-in method", [](Json& j) { j["loginType"] = "facebook"; }, {}},
      {"Google sign-in", [](Json& j) { j["loginType"] = "googleOauth"; },
       [](const User& u) { EXPECT_EQ(u.loginType, LoginType::googleOauth); }},
      {"no loginType", [](Json& j) { j.erase("loginType"); }, {}},
      {"no password", [](Json& j) { j.erase("password"); }, {}},
      {"no dndUntil", [](Json& j) { j.erase("dndUntil"); }, [](const User& u) { EXPECT_FALSE(u.dndUntil); }},
      {"a dndUntil that is no date", [](Json& j) { j["dndUntil"] = "tomorrow"; }, {}},
      {"a mini-CRM access without token", [](Json& j) { j["miniCrmAccess"] = {{"expired", "x"}}; }, {}},
      {"an account field broken", [](Json& j) { j["staffId"] = "5"; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sample's status is dnd1h, so the cases that expect online prove the fallback and not a
    // value that was already stored.
    Json j = sampleUser().toJson();
    c.change(j);
    if (!c.check)
      EXPECT_THROW(User::fromJson(j), JsonReadError);
    else
      c.check(User::fromJson(j));
  }
  EXPECT_EQ(appStatusText(AppStatus::dnd1d), "Do not disturb all day");
}

// No key here has a default, so a key added to the record should also be added to the list in the
// loop.
TEST(AppInfoRecord, EveryKeyIsRequired) {
  const AppInfo info{QStringLiteral("Voxline"), QStringLiteral("1.0.0"), QStringLiteral("main"), QStringLiteral("abc"),
                     QStringLiteral("linux")};
  EXPECT_EQ(AppInfo::fromJson(info.toJson()), info);
  for (const char* key : {"name", "version", "branch", "commit", "platform"}) {
    Json j = info.toJson();
    j.erase(key);
    // The key is printed with the failure, as this loop sets no trace.
    EXPECT_THROW(AppInfo::fromJson(j), JsonReadError) << key;
  }
}
