// The real client started twice by one user: the first start takes its own
// link, a second start with a link hands it to the first and ends at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "test_support.h"

using testing_support::waitUntil;

namespace {

class ClientStarts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(runtime()));
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile f(home.path() + "/debug.env");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ZVX_DEBUG=true\n");
  }
  void TearDown() override {
    if (first.state() != QProcess::NotRunning) {
      first.terminate();
      if (!first.waitForFinished(10000)) first.kill();
      first.waitForFinished();
    }
  }
  QString runtime() const { return home.path() + "/run"; }
  QString logFile() const { return home.path() + "/Documents/appLogs.txt"; }
  QString log() const {
    QFile f(logFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  void prepare(QProcess& p) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DOCUMENTS_DIR", home.path() + "/Documents");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_RUNTIME_DIR", runtime());  // the user's channel lives here
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VOXLINE_DEBUG_ENV", home.path() + "/debug.env");
    env.remove("VOXLINE_EXIT_AFTER_FIRST_FRAME");
    p.setProcessEnvironment(env);
    p.setProgram(testing_support::binaryDir() + "/bin/voxline-client");
  }

  QTemporaryDir home;
  QProcess first;
};

TEST_F(ClientStarts, ASecondStartForwardsItsLinkToTheFirst) {
  prepare(first);
  first.setArguments({"tel:+4951234"});
  first.start();
  ASSERT_TRUE(first.waitForStarted());
  // The first start delivers its own link once the service listens.
  ASSERT_TRUE(waitUntil([&] { return log().contains("_voipHandlerRunProcess: uri: tel:+4951234"); }, 60000))
      << log().toStdString();
  EXPECT_TRUE(QFileInfo::exists(runtime() + "/voxline-links"));

  QProcess second;
  prepare(second);
  second.setArguments({"zavotel-oauth://signin?code=X"});
  second.start();
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

  // The first took it; nobody asked for a Google sign-in, so the gate lets it go.
  ASSERT_TRUE(waitUntil([&] { return log().contains("_oauthHandlerRunProcess: uri: zavotel-oauth://signin?code="); },
                        10000))
      << log().toStdString();
  ASSERT_TRUE(waitUntil([&] { return log().contains("no Google sign-in is pending"); }, 5000));
  EXPECT_FALSE(log().contains("code=X")) << "the sign-in code stays out of the log";
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(log().count("bootstrap:init"), 1) << "the second start started nothing";
}

}  // namespace
