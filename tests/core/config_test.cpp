// The debug configuration's dotenv rules and switches, the stage file, and
// the error-reporting filter.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/app_config.h"
#include "app/app_debug.h"
#include "app/error_filter.h"
#include "env/env.h"
#include "test_support.h"

namespace {
// Returns the path so that a call can sit directly inside the code that reads the file. The text
// is on disk by then, because QFile closes itself when f goes out of scope. Writing the same name
// again replaces the old content, which the debug file test relies on.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
  const QString path = dir.path() + u'/' + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return path;
}
}  // namespace

TEST(Dotenv, ParsesTheCommonForms) {
  const auto v = AppDebug::parseDotenv(QStringLiteral(
      "# a comment\n"
      "ZVX_DEBUG=true\n"
      "export SIP_LOGS=TRUE\n"
      "  DEBUG_PROXY = \"Proxy.Local:8888\"  \n"
      "QUOTED='single # not a comment'\n"
      "INLINE=value # trailing comment\n"
      "ESCAPED=\"a\\\"b\"\n"
      "ZVX_DEBUG=false\n"
      "garbage line without equals\n"
      "=novalue\n"
      "EMPTY=\n"));
  EXPECT_EQ(v.value("ZVX_DEBUG"), "true");  // the first occurrence wins
  EXPECT_EQ(v.value("SIP_LOGS"), "TRUE");
  // The blanks around the key, the equals sign and the quotes are gone, but the letter case stays.
  // Lowercasing the proxy happens after parsing, as the last DebugRules case shows.
  EXPECT_EQ(v.value("DEBUG_PROXY"), "Proxy.Local:8888");
  EXPECT_EQ(v.value("QUOTED"), "single # not a comment");
  EXPECT_EQ(v.value("INLINE"), "value");
  EXPECT_EQ(v.value("ESCAPED"), "a\"b");
  // Checked with contains because an empty value would look the same as a key that was never
  // stored.
  EXPECT_TRUE(v.contains("EMPTY"));
  // The repeated ZVX_DEBUG counts once; the comment, the line without an equals sign and the line
  // without a key add nothing.
  EXPECT_EQ(v.size(), 7);
}

// One dotenv text, not a file path, with the state expected after applying it.
struct DebugCase {
  const char* file;
  bool debug, encryption, identity, sipLogs;
  const char* proxy;  // nullptr: none
};

class DebugRules : public ::testing::TestWithParam<DebugCase> {};

TEST_P(DebugRules, Apply) {
  const auto& c = GetParam();
  AppDebug::instance().apply(AppDebug::parseDotenv(QString::fromUtf8(c.file)));
  EXPECT_EQ(appDebug().debugMode(), c.debug);
  EXPECT_EQ(appDebug().storageEncryption(), c.encryption);
  EXPECT_EQ(appDebug().objectIdentity(), c.identity);
  EXPECT_EQ(appDebug().sipLogs(), c.sipLogs);
  if (c.proxy)
    EXPECT_EQ(appDebug().debugProxy().value_or("<none>"), QString::fromUtf8(c.proxy));
  else
    EXPECT_FALSE(appDebug().debugProxy().has_value());
  // The instance is shared by the whole process, so the switches must not leak into later tests.
  // The checks above are EXPECTs, which continue after a failure, so this line is still reached.
  AppDebug::instance().reset();
}

// In debug mode the two defaults pull in opposite directions. Encryption stays on unless the value
// is "false" in any letter case, so "no" leaves it on, while object identity goes off unless its
// line says true.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugRules,
    ::testing::Values(
        DebugCase{"", false, true, true, false, nullptr},
        DebugCase{"ZVX_DEBUG=TRUE", true, true, false, false, nullptr},  // letter case ignored; no identity line: off
        DebugCase{"ZVX_DEBUG=yes", false, true, true, false, nullptr},
        // Without debug mode the other switches are not read.
        DebugCase{"LOCAL_STORAGE_ENCRYPTION=false\nOBJECT_IDENTITY=false\nSIP_LOGS=true", false, true, true, false, nullptr},
        DebugCase{"ZVX_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=FALSE", true, false, false, false, nullptr},
        DebugCase{"ZVX_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=no", true, true, false, false, nullptr},
        DebugCase{"ZVX_DEBUG=true\nOBJECT_IDENTITY=True\nSIP_LOGS=true", true, true, true, true, nullptr},
        DebugCase{"ZVX_DEBUG=true\nDEBUG_PROXY=Proxy.LAN:3128", true, true, false, false, "proxy.lan:3128"}));

TEST(DebugFile, MissingEmptyOrBinaryFileKeepsDefaults) {
  QTemporaryDir dir;
  // The explicit length is needed because the bytes contain a zero, which would otherwise end the
  // array early.
  for (const QByteArray& content : {QByteArray(), QByteArray("\xff\xfe\x00\x01garbage", 10)}) {
    qputenv("VOXLINE_DEBUG_ENV", write(dir, "debug.env", content).toUtf8());
    // Disposing first makes the next call a fresh start that meets the file named just above.
    testing_support::run(AppDebug::instance().dispose());
    testing_support::run(AppDebug::instance().ensureInitialized());
    EXPECT_FALSE(appDebug().debugMode());
    EXPECT_TRUE(appDebug().storageEncryption());
  }
  qputenv("VOXLINE_DEBUG_ENV", (dir.path() + "/missing.env").toUtf8());
  testing_support::run(AppDebug::instance().dispose());
  testing_support::run(AppDebug::instance().ensureInitialized());
  EXPECT_FALSE(appDebug().debugMode());
  const auto j = appDebug().toJson();
  EXPECT_EQ(j.dump(), R"({"ZVX_DEBUG":false,"LOCAL_STORAGE_ENCRYPTION":true,"SIP_LOGS":false,"DEBUG_PROXY":null})");
  qunsetenv("VOXLINE_DEBUG_ENV");
}

TEST(Stage, ReadsKeysAndRejectsBadFiles) {
  QTemporaryDir dir;
  QString error;
  EXPECT_TRUE(ProdStage::read(write(dir, "list.json", "[1,2]"), &error).is_null());
  EXPECT_TRUE(error.contains("not a JSON object"));
  // Cleared so that the next check cannot pass on the message left by the previous read.
  error.clear();
  EXPECT_TRUE(ProdStage::read(write(dir, "bad.json", "{\"api\": "), &error).is_null());
  EXPECT_FALSE(error.isEmpty());
  error.clear();
  EXPECT_TRUE(ProdStage::read(dir.path() + "/none.json", &error).is_null());
  EXPECT_FALSE(error.isEmpty());

  // The outer list becomes an object because each element is a pair starting with a string; the
  // two stun addresses are plain strings, so they stay an array.
  ProdStage stage(nlohmann::ordered_json{{"api", "https://x/"}, {"stunServers", {"stun:a:1", "stun:b:2"}}, {"n", 3}});
  EXPECT_EQ(stage.value("api"), "https://x/");
  EXPECT_EQ(stage.value("missing"), "");  // logged, never a crash
  // A number is not converted to text: 3 reads as empty, just like a missing key.
  EXPECT_EQ(stage.value("n"), "");
  EXPECT_EQ(stage.list("stunServers"), QStringList({"stun:a:1", "stun:b:2"}));
  const auto oauth = stage.googleOauthWebAppCredentials();
  // The stage above holds no OAuth entries, so these two values do not come from its JSON.
  EXPECT_EQ(oauth.value("responseType"), "code");
  EXPECT_EQ(oauth.value("prompt"), "select_account consent");
}

TEST(Stage, BuiltInStageHasEveryKeyAndAnOverrideReplacesKeys) {
  ProdStage builtIn;
  // A missing key reads as empty, so a key added to Env::keys without a built-in value fails here
  // by name.
  for (const QString& key : Env::keys()) EXPECT_FALSE(builtIn.value(key).isEmpty()) << key.toStdString();

  QTemporaryDir dir;
  // Set only after builtIn was constructed, which keeps that object as the reference. The file
  // names just one key, so support must still come from the built-in stage.
  qputenv("VOXLINE_CONFIG", write(dir, "o.json", R"({"api": "https://127.0.0.9:1/api/"})").toUtf8());
  ProdStage overridden;
  EXPECT_EQ(overridden.value("api"), "https://127.0.0.9:1/api/");
  EXPECT_EQ(overridden.value("support"), builtIn.value("support"));
  qputenv("VOXLINE_CONFIG", write(dir, "bad.json", "{").toUtf8());
  ProdStage fallback;  // a malformed override is logged and ignored
  EXPECT_EQ(fallback.value("api"), builtIn.value("api"));
  qunsetenv("VOXLINE_CONFIG");
}

TEST(ErrorFilter, DropsNoiseAndConnectivityKinds) {
  struct Case {
    QString type;
    std::optional<QString> value;
    bool sent;
  };
  // StateError appears with both outcomes, so for that type the message decides and not the type
  // alone.
  const std::vector<Case> cases = {
      {"NoInternetConnection", QString("No internet"), false},
      {"NoInternetConnection", std::nullopt, true},  // without a message it is sent
      {"RequestTimeout", QString("t"), false},
      {"ConnectTimeout", QString("t"), false},
      {"ReceiveTimeout", QString("t"), false},
      {"UnexpectedError", QString("t"), false},
      {"BadRequest", QString("t"), true},
      {"StateError", QString("Invalid Reason_Phrase: \"x\""), false},
      {"StateError", QString("something else"), true},
  };
  for (const auto& c : cases) {
    reporting::Event e;
    e.exceptions.push_back({c.type, c.value, {}});
    // An empty result means the event is dropped; a returned event is sent.
    EXPECT_EQ(beforeSendErrorEvent(e).has_value(), c.sent) << c.type.toStdString();
  }
  EXPECT_TRUE(beforeSendErrorEvent(reporting::Event{}).has_value());  // no exceptions: sent
}
