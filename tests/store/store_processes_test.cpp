// The store across processes, with the real key keeping of this machine and no
// secret service at all: data survives a second run, a write still pending at
// exit reaches the file, and a process killed between (or during) writes
// leaves a file that opens with the old or the new value.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "data_providers/encrypted_local_storage.h"
#include "data_providers/preferences_file.h"
#include "test_support.h"

using testing_support::run;

namespace {

// Runs this executable's child test with a mode.
class Child {
 public:
  explicit Child(const QString& mode, const QString& value = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VOXLINE_STORE_CHILD"), mode);
    env.insert(QStringLiteral("VOXLINE_STORE_VALUE"), value);
    _p.setProcessEnvironment(env);
    _p.setProcessChannelMode(QProcess::SeparateChannels);
    _p.start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=StoreChild.DISABLED_Run")});
  }
  QProcess& process() { return _p; }
  // Everything printed on lines that begin with "@".
  QStringList lines() {
    _out += _p.readAllStandardOutput();
    QStringList r;
    for (const QByteArray& l : _out.split('\n'))
      if (l.startsWith('@')) r << QString::fromUtf8(l.mid(1));
    return r;
  }
  bool finish() { return _p.waitForFinished(20000) && _p.exitStatus() == QProcess::NormalExit && _p.exitCode() == 0; }

 private:
  QProcess _p;
  QByteArray _out;
};

std::shared_ptr<EncryptedLocalStorage> openDefault() {
  auto store = std::make_shared<EncryptedLocalStorage>();
  run(store->init());
  return store;
}

class ProcessTest : public ::testing::Test {
 protected:
  testing_support::TempHome home;
  QByteArray oldBus;
  void SetUp() override {
    // No secret service anywhere: no session bus to find one on.
    oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/voxline-no-bus");
  }
  void TearDown() override { qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus); }
};

}  // namespace

TEST(StoreChild, DISABLED_Run) {
  const QString mode = qEnvironmentVariable("VOXLINE_STORE_CHILD");
  auto* store = new EncryptedLocalStorage();  // kept to the end, like the client's one store
  run(store->init());
  if (mode == QLatin1String("put")) {
    store->set(QStringLiteral("settings"), Json::parse(qEnvironmentVariable("VOXLINE_STORE_VALUE").toStdString()));
    std::printf("@put\n");
    std::fflush(stdout);
    std::exit(0);  // no flush, no destructor: the pending write must still land
  }
  if (mode == QLatin1String("get")) {
    const auto v = store->get(QStringLiteral("settings"));
    std::printf("@%s\n@persists %d\n", v ? v->dump().c_str() : "none", store->persists() ? 1 : 0);
    std::fflush(stdout);
    std::exit(0);
  }
  if (mode == QLatin1String("churn")) {
    const std::string pad(200 * 1024, 'x');
    for (int n = 1;; ++n) {
      store->set(QStringLiteral("counter"), Json{{"n", n}, {"pad", pad}});
      if (n % 5 == 0) {
        run(store->flush());
        std::printf("@acked %d\n", n);
        std::fflush(stdout);
      }
    }
  }
  FAIL() << "unknown child mode";
}

TEST_F(ProcessTest, DataSurvivesASecondRunWithoutASecretService) {
  const std::string value = R"({"applicationSettings":{"lang":"pl"}})";
  Child put(QStringLiteral("put"), QString::fromStdString(value));
  ASSERT_TRUE(put.finish()) << put.process().readAllStandardError().toStdString();
  EXPECT_EQ(put.lines(), QStringList{"put"});

  const QString dataDir = QFileInfo(PreferencesFile::defaultPath()).absolutePath();
  EXPECT_TRUE(QFile::exists(dataDir + "/store.key"));
  EXPECT_FALSE(QFile(PreferencesFile::defaultPath()).readAll().contains("pl"));

  Child get(QStringLiteral("get"));
  ASSERT_TRUE(get.finish()) << get.process().readAllStandardError().toStdString();
  EXPECT_EQ(get.lines(), (QStringList{QString::fromStdString(value), QStringLiteral("persists 1")}));
}

TEST_F(ProcessTest, AKilledWriterLeavesTheOldOrTheNewValue) {
  int lastAcked = 0;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    Child churn(QStringLiteral("churn"));
    ASSERT_TRUE(churn.process().waitForStarted());
    int acked = 0;
    // Let it write for a while; the kill then lands between or in the middle of writes.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
          churn.process().waitForReadyRead(20);
          const QStringList l = churn.lines();
          if (!l.isEmpty()) acked = l.last().section(' ', 1).toInt();
          return acked >= 10 * round;
        },
        20000))
        << churn.process().readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(churn.process().processId()), SIGKILL);
    churn.process().waitForFinished(5000);
    acked = qMax(acked, churn.lines().isEmpty() ? 0 : churn.lines().last().section(' ', 1).toInt());

    auto store = openDefault();
    ASSERT_TRUE(store->persists());
    const auto counter = store->get(QStringLiteral("counter"));
    ASSERT_TRUE(counter) << "the file must open with a value";
    const int n = counter->at("n").get<int>();
    EXPECT_GE(n, acked) << "an acknowledged write is never lost";
    EXPECT_GT(n, lastAcked);
    lastAcked = n;
  }
}
