// The real client started as a process: debug configuration, the log file
// and the first frame of the splash.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "test_support.h"

namespace {

// Runs the built client as a child process in an arranged environment and judges it from outside,
// by exit code, console output and the files it leaves. startClient() writes the input files,
// waits for the client to end and returns a ClientRun for the test to check. The home folder
// belongs to the test, so files can be put there beforehand, inspected afterwards or met again by
// a second start. The debug file, the configuration override and the runtime folder are gone once
// startClient() returns.
struct ClientRun {
  // Stays -1 when the client cannot be started or does not end in time, so a check for 0 fails
  // then too.
  int exitCode = -1;
  QString out;
  QString err;
};

ClientRun startClient(const QString& home, const QByteArray& debugEnv, const QByteArray& configOverride = {},
                      const QString& loggingRules = {}) {
  QTemporaryDir tmp;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  // A runtime folder of its own: the single-instance channel lives there, and a
  // client the developer runs beside the tests would take this start's hand-over.
  env.insert("XDG_RUNTIME_DIR", tmp.path());
  env.insert("XDG_DOCUMENTS_DIR", home + "/Documents");
  // Inherited values of these two would take precedence over HOME and lead the client to the
  // developer's own files.
  env.insert("XDG_DATA_HOME", home + "/.local/share");
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.insert("VOXLINE_EXIT_AFTER_FIRST_FRAME", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // Rules inherited from the developer's shell could switch the debug log on and break the tests
  // that expect silence.
  if (loggingRules.isEmpty()) {
    env.remove("QT_LOGGING_RULES");
  } else {
    env.insert("QT_LOGGING_RULES", loggingRules);
  }
  const QString debugPath = tmp.path() + "/debug.env";
  QFile f(debugPath);
  f.open(QIODevice::WriteOnly);
  f.write(debugEnv);
  // Closing flushes the buffered bytes, so the client finds the whole file when it starts.
  f.close();
  env.insert("VOXLINE_DEBUG_ENV", debugPath);
  // Null means no override; an empty but non-null array would still write an empty config.json and
  // point the client at it.
  if (!configOverride.isNull()) {
    QFile c(tmp.path() + "/config.json");
    c.open(QIODevice::WriteOnly);
    c.write(configOverride);
    c.close();
    env.insert("VOXLINE_CONFIG", c.fileName());
  }
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(testing_support::binaryDir() + "/bin/voxline-client", {});
  ClientRun r;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  // QProcess gives no valid exit code after a crash, so -2 marks that case.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Counts newline characters, so a last line without one is left out. -1 means the file could not
// be opened, while an empty file gives 0.
int countLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return f.readAll().count('\n');
}

}  // namespace

TEST(Startup, DebugModeWritesTheLogFileAndAppends) {
  QTemporaryDir home;
  const ClientRun first = startClient(home.path(), "# local debugging\nZVX_DEBUG=true\n");
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_TRUE(first.out.contains("first-frame-ms")) << first.out.toStdString();
  const QString log = home.path() + "/Documents/appLogs.txt";
  ASSERT_TRUE(QFileInfo::exists(log));
  EXPECT_EQ(QFileInfo(log).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0) << "readable by the user only";
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // The multiline option lets ^ and $ match at each line's ends, so the entry may stand anywhere
  // in the log.
  const QRegularExpression line(R"(^\[D\] TIME: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6} bootstrap:init$)",
                                QRegularExpression::MultilineOption);
  EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
  const int before = countLines(log);
  // The same home leads the second start to the same log file, which must then hold more lines
  // than before.
  const ClientRun second = startClient(home.path(), "ZVX_DEBUG=true\n");
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_GT(countLines(log), before);  // appended, never truncated
}

TEST(Startup, OutsideDebugModeNothingIsWritten) {
  QTemporaryDir home;
  const ClientRun r = startClient(home.path(), "ZVX_DEBUG=false\n");
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/Documents/appLogs.txt"));
  EXPECT_FALSE(r.out.contains("TIME: "));
  // Not even the lines logged before the logger exists reach the console.
  for (const char* line : {"AppConfig:", "AppDebug", "bootstrap:", "LinkChannel", "AppLogs"})
    EXPECT_FALSE(r.err.contains(line) || r.out.contains(line)) << line << "\n" << r.err.toStdString();
}

TEST(Startup, EarlyLinesGoToThePlatformDebugLogWhenItIsSwitchedOn) {
  QTemporaryDir home;
  const ClientRun r = startClient(home.path(), "", {}, "voxline.log=true");
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("AppConfig:ensureInitialized: stage:")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("initialization: no debug config")) << r.err.toStdString();
  // Once the logger exists (outside debug mode) nothing more is written.
  EXPECT_FALSE(r.err.contains("bootstrap:init")) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/Documents/appLogs.txt"));
}

// The explicit length keeps the leading zero byte, at which a plain C string would end. The
// override is valid JSON, but an array. The logging rule is needed because the check below looks
// for the complaint on stderr.
TEST(Startup, BadInputStillStarts) {
  QTemporaryDir home;
  // Binary garbage as the debug file, and a configuration override that is no JSON object.
  const ClientRun r = startClient(home.path(), QByteArray("\x00\xff=\x01\nZVX_DEBUG", 12), "[\"not\", \"an object\"]",
                                  "voxline.log=true");
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("first-frame-ms"));
  // Logged before the logger exists: in the platform's debug log.
  EXPECT_TRUE(r.err.contains("VOXLINE_CONFIG ignored")) << r.err.toStdString();
}

TEST(Startup, UnreadableStoreFileIsMovedAsideAndTheStartGoesOn) {
  QTemporaryDir home;
  const QString folder = home.path() + "/.local/share/Zavotel/Voxline";
  // QFile creates no missing folders, so this has to come before the open.
  QDir().mkpath(folder);
  QFile f(folder + "/preferences.json");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\"app.settings\": \"cut off");
  f.close();
  const ClientRun r = startClient(home.path(), "");
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("first-frame-ms"));
  // The suffix after "broken-" is left open; one start must leave exactly one such copy.
  const QStringList kept = QDir(folder).entryList({"preferences.json.broken-*"}, QDir::Files);
  ASSERT_EQ(kept.size(), 1) << QDir(folder).entryList().join(' ').toStdString();
  QFile old(folder + "/" + kept.first());
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("{\"app.settings\": \"cut off"));  // nothing lost
}
