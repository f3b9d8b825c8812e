// A hostile local user and a broken disk: the link socket's folder, a start
// that fails, an empty debug proxy, a refusing event server, a lost or damaged
// key file, a deleted check entry, stale save files and oversized entries.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <memory>

#include "../store/store_test_util.h"
#include "api/api_client.h"
#include "app/app_debug.h"
#include "data_providers/encrypted_local_storage.h"
#include "data_providers/events/events_web_socket_channel.h"
#include "data_providers/preferences_file.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "desktop/link_channel.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using store_test::FakeSecretService;
using store_test::StderrCapture;
using testing_support::run;
using testing_support::waitUntil;

namespace {

// Sets up bad surroundings in temporary folders and on loopback ports, drives the client's real
// classes through them, and judges the outcome by return values, captured stderr and the files
// left behind. The failed start is the exception: it runs the built client as a process of its
// own. A StderrCapture has to exist before the call whose message is checked. Listeners and
// channels live in the test's thread, so waits go through waitUntil or an event loop, which lets
// them work meanwhile. Steps that need a second user run only as root and are skipped otherwise.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Port 0 lets the system pick a free number, and the probe stops listening when it is destroyed on
// return. The caller thus gets a port that refuses connections until it listens there itself.
quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress(u"127.0.0.1"_s), 0);
  return probe.serverPort();
}

TEST(LinkSocketFolder, AFolderOfAnotherUserOrOpenToOthersIsRefused) {
  QTemporaryDir dir;
  const QString open = dir.path() + u"/open"_s;
  const QString foreign = dir.path() + u"/foreign"_s;
  QDir().mkpath(open);
  QDir().mkpath(foreign);
  ::chmod(QFile::encodeName(open).constData(), 0755);
  ::chmod(QFile::encodeName(foreign).constData(), 0700);
  // The chown is tried only as root, and a failed one also leaves this false, so the foreign
  // folder is tested only when it really belongs to another user. Its mode is 0700, which leaves
  // the owner as the one reason to refuse it.
  const bool asRoot = ::getuid() == 0 && ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;

  QString why;
  EXPECT_TRUE(desktop::LinkChannel::privateFolder(dir.path(), &why)) << why.toStdString();
  EXPECT_FALSE(desktop::LinkChannel::privateFolder(open, &why));
  EXPECT_TRUE(why.contains(u"open to others"_s)) << why.toStdString();
  for (const QString& folder : asRoot ? QStringList{open, foreign} : QStringList{open}) {
    SCOPED_TRACE(folder.toStdString());
    StderrCapture err;
    desktop::LinkChannel channel(folder + u"/voxline-links"_s);
    EXPECT_FALSE(channel.listen());
    // No file under this name means that the refusal left no socket behind.
    EXPECT_FALSE(QFileInfo::exists(folder + u"/voxline-links"_s));
    // A later start does not hand a sign-in code into it either.
    EXPECT_FALSE(desktop::LinkChannel::forward(folder + u"/voxline-links"_s, u"zavotel-oauth://signin?code=X"_s, 500));
    const QString log = err.text();
    EXPECT_TRUE(log.contains(u"the link socket's folder is refused"_s)) << log.toStdString();
  }
  // The skip stands after the loop, so the checks that need no second user have run by then.
  if (!asRoot) GTEST_SKIP() << "another user's folder needs root to make";
  // A link in place of the folder is refused too.
  const QString link = dir.path() + u"/link"_s;
  QFile::link(foreign, link);
  EXPECT_FALSE(desktop::LinkChannel::privateFolder(link, &why));
}

// A process of another user at the other end of the link socket, as root makes
// one: user 65534 with the right to pass folder permissions, so that only the
// peer check stands between it and the socket.
QProcess* foreignPeer(const QString& script) {
  // The caller owns the returned process; both callers put it in a unique_ptr. The start is not
  // waited for, so a missing tool shows up only in the caller's own waits.
  auto* p = new QProcess;
  p->setProgram(u"setpriv"_s);
  // A capability can be ambient only if it is inheritable too, and the ambient set is what a
  // process without root keeps when it executes python3. That is why both options are given.
  p->setArguments({u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"--inh-caps=+dac_override"_s,
                   u"--ambient-caps=+dac_override"_s, u"python3"_s, u"-c"_s, script});
  p->start();
  return p;
}

TEST(LinkSocketPeer, NoLinkPassesBetweenTwoUsersEitherWay) {
  if (::getuid() != 0 || QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
    GTEST_SKIP() << "a process of another user needs root and setpriv";
  QTemporaryDir dir;
  ::chmod(QFile::encodeName(dir.path()).constData(), 0700);

  // Our listener: another user's connection is refused before it can write a link.
  const QString name = dir.path() + u"/voxline-links"_s;
  desktop::LinkChannel channel(name);
  ASSERT_TRUE(channel.listen());
  QStringList links;
  channel.subscribe([&links](const QString& l) { links << l; });
  {
    StderrCapture err;
    // The connect stands outside the try block: if it fails, the script ends without its "uid"
    // line and the check below fails. So a connection that never came about cannot pass for one
    // refused by the peer check. An error while sending or reading does count as a refusal.
    std::unique_ptr<QProcess> peer(foreignPeer(uR"(
import os, socket
s = socket.socket(socket.AF_UNIX)
s.settimeout(5)
s.connect(%1)
try:
    s.sendall(b"zavotel-oauth://signin?code=STOLEN\n")
    got = s.recv(16)
except OSError as e:
    got = b"error"
print("uid", os.getuid(), "answer", repr(got), flush=True)
)"_s.arg(u"'"_s + name + u"'"_s)));
    // The channel has to handle the connection in this thread, so the end of the process is polled
    // for; a blocking wait would hold the listener up.
    ASSERT_TRUE(waitUntil([&] { return peer->state() == QProcess::NotRunning; }, 15000));
    const QString out = QString::fromUtf8(peer->readAllStandardOutput());
    EXPECT_TRUE(out.contains(u"uid 65534"_s)) << out.toStdString() << peer->readAllStandardError().toStdString();
    EXPECT_FALSE(out.contains(u"ok"_s)) << "the link was taken: " << out.toStdString();
    // Gives a link that was wrongly accepted time to reach the subscriber before the list is
    // checked.
    testing_support::spin(100);
    EXPECT_TRUE(links.isEmpty());
    EXPECT_TRUE(err.text().contains(u"a connection of user 65534 is refused"_s)) << err.text().toStdString();
  }
  // Our own user's link still passes.
  auto own = std::async(std::launch::async, [name] { return desktop::LinkChannel::forward(name, u"tel:101"_s); });
  // The forward runs in a second thread because the listener needs this one to answer it. Waiting
  // zero seconds only asks whether the result is there, so the event loop keeps turning between
  // the questions.
  ASSERT_TRUE(waitUntil([&] { return own.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
  EXPECT_TRUE(own.get());
  // The comparison is with the whole list, so it also fails if the other user's link arrived late.
  ASSERT_TRUE(waitUntil([&] { return links == QStringList{u"tel:101"_s}; }));

  // Another user's listener on the name in our own folder: a later start hands it nothing.
  const QString taken = dir.path() + u"/taken-links"_s;
  // "ready" is printed only after listen, so the forward below cannot come too early. The
  // "received" line needs an accepted connection: if none comes, accept times out and the script
  // ends without it. An empty b'' therefore means that the client connected and closed again
  // without sending a byte.
  std::unique_ptr<QProcess> listener(foreignPeer(uR"(
import os, socket
s = socket.socket(socket.AF_UNIX)
s.bind(%1)
s.listen(1)
print("ready", flush=True)
s.settimeout(10)
c, _ = s.accept()
c.settimeout(2)
got = b""
try:
    while True:
        b = c.recv(4096)
        if not b:
            break
        got += b
except OSError:
    pass
print("received", repr(got), flush=True)
)"_s.arg(u"'"_s + taken + u"'"_s)));
  ASSERT_TRUE(waitUntil([&] { return listener->readAllStandardOutput().contains("ready"); }, 10000))
      << listener->readAllStandardError().toStdString();
  StderrCapture err;
  // This can block the test's thread, unlike the forward above, because the listener is another
  // process.
  EXPECT_FALSE(desktop::LinkChannel::forward(taken, u"zavotel-oauth://signin?code=SECRET"_s, 1000));
  ASSERT_TRUE(waitUntil([&] { return listener->state() == QProcess::NotRunning; }, 15000));
  const QString out = QString::fromUtf8(listener->readAllStandardOutput());
  EXPECT_TRUE(out.contains(u"received b''"_s)) << out.toStdString();
  EXPECT_FALSE(out.contains(u"SECRET"_s));
  EXPECT_TRUE(err.text().contains(u"runs as user 65534; the link is not handed over"_s)) << err.text().toStdString();
}

TEST(FailedStart, ExitsNonZeroAtOnceWithAClearMessage) {
  QTemporaryDir home;
  // The documents folder cannot be made: a file holds its name.
  QFile blocker(home.path() + u"/Documents"_s);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QFile debug(home.path() + u"/debug.env"_s);
  ASSERT_TRUE(debug.open(QIODevice::WriteOnly));
  debug.write("ZVX_DEBUG=true\n");
  debug.close();
  // The rest of the environment is inherited, while the home and XDG folders are turned to the
  // temporary one, so the run neither reads nor changes the real user's data.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"HOME"_s, home.path());
  env.insert(u"XDG_DOCUMENTS_DIR"_s, home.path() + u"/Documents"_s);
  env.insert(u"XDG_DATA_HOME"_s, home.path() + u"/.local/share"_s);
  env.insert(u"XDG_CONFIG_HOME"_s, home.path() + u"/.config"_s);
  env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
  env.insert(u"VOXLINE_DEBUG_ENV"_s, debug.fileName());
  env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  QProcess p;
  p.setProcessEnvironment(env);
  QElapsedTimer clock;
  clock.start();
  p.start(testing_support::binaryDir() + u"/bin/voxline-client"_s, {});
  ASSERT_TRUE(p.waitForStarted(10000));
  const bool ended = p.waitForFinished(30000);
  const qint64 ms = clock.elapsed();
  // A client that is still running is killed before the assertion below can leave the test, so it
  // does not outlive it.
  if (!ended) {
    p.kill();
    p.waitForFinished();
  }
  std::printf("failed-start-ms %lld\n", static_cast<long long>(ms));
  ASSERT_TRUE(ended) << "the failed start kept running";
  // Checked along with the exit code because a crash is no orderly failure, and Qt's exit code
  // means something only after a normal exit.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(p.readAllStandardError().contains("Voxline could not start: cannot create the documents folder"));
}

TEST(DebugProxy, AnEmptyValueMeansNoProxy) {
  // Covers both the empty value and one of blanks only. Debug mode is on in each round, so the
  // missing proxy comes from the value and not from a disabled debug mode.
  for (const QString& value : {u""_s, u"  "_s}) {
    appDebug().apply({{u"ZVX_DEBUG"_s, u"true"_s}, {u"DEBUG_PROXY"_s, value}});
    EXPECT_FALSE(appDebug().debugProxy());
    EXPECT_FALSE(ApiClient().usesProxy());
  }
  appDebug().apply({{u"ZVX_DEBUG"_s, u"true"_s}, {u"DEBUG_PROXY"_s, u"Proxy.Local:3128"_s}});
  // The host was given as "Proxy.Local" and is expected back in lower case, with its port
  // unchanged.
  EXPECT_EQ(appDebug().debugProxy(), u"proxy.local:3128"_s);
  EXPECT_TRUE(ApiClient().usesProxy());
  // The debug settings are shared by the whole process, so they are reset lest later tests inherit
  // the proxy.
  appDebug().reset();
}

TEST(EventReconnect, TheBackOffStartsAtOnceDoublesWithJitterAndIsCapped) {
  // These replace the random source: low gives the smallest number and high the largest one below
  // the bound, which pins both ends of the jitter.
  const auto low = [](int) { return 0; };
  const auto high = [](int bound) { return bound - 1; };
  struct Case {
    int retry, min, max;
  };
  // The ceiling is 100 ms for the first retry after the immediate one and doubles up to 1000; the
  // jitter runs from half the ceiling to all of it. Retry 4 gives 800, so 400 to 800; retry 5
  // would give 1600, is cut to 1000 and gives 500 to 1000. Retry 40 checks that a long outage does
  // not overflow the doubling.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 50, 100}, Case{2, 100, 200}, Case{3, 200, 400}, Case{4, 400, 800},
                        Case{5, 500, 1000}, Case{40, 500, 1000}}) {
    SCOPED_TRACE(c.retry);
    EXPECT_EQ(EventsWebSocketChannel::backOffMs(c.retry, low), c.min);
    EXPECT_EQ(EventsWebSocketChannel::backOffMs(c.retry, high), c.max);
  }
}

TEST(EventReconnect, ARefusingServerCostsLittleAndTheChannelIsBackSoonAfterIt) {
  const quint16 port = freePort();
  EventsWebSocketChannel channel(u"ws://127.0.0.1:%1/ws/notify?project="_s.arg(port), {}, [](const QString&) {});
  int attempts = 0;
  QObject::connect(&channel, &EventsWebSocketChannel::opening, [&] { ++attempts; });
  channel.setup(u"1"_s);
  // The figure covers user and system time of the whole process, so the test's own work is counted
  // in with the channel's.
  const double cpuBefore = cpuSeconds();
  run(channel.connect());
  // The first retry is immediate.
  ASSERT_TRUE(waitUntil([&] { return attempts >= 2; }, 1000));
  {
    // A real event loop, not a polling one, so that the figure is the channel's own.
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  const double cpu = cpuSeconds() - cpuBefore;
  const int refused = attempts;
  std::printf("refusing-port cpu %.3f s in 10 s, %d attempts\n", cpu, refused);
  EXPECT_LT(cpu, 0.5) << "under 5 % of a core";
  // Two attempts are made before the ten seconds start. With the longest pauses, 100, 200, 400 and
  // 800 ms bring four more and the 8.5 s left bring eight, 14 in all. With the shortest, four take
  // 750 ms and the rest brings 18 at 500 ms each, 24 in all. Both ends lie within the limits of 8
  // and 30.
  EXPECT_LE(refused, 30);
  EXPECT_GE(refused, 8);

  // A wake or internet-up notice retries at once, in the middle of a pause
  // (not during an attempt that is still opening: that one is the retry).
  ASSERT_TRUE(waitUntil([&] { return !channel.isConnected(); }, 3000));
  const int beforeWake = attempts;
  run(channel.connect());
  EXPECT_EQ(attempts, beforeWake + 1);

  // The server comes back: connected within a second.
  QWebSocketServer server(u"events"_s, QWebSocketServer::NonSecureMode);
  ASSERT_TRUE(server.listen(QHostAddress(u"127.0.0.1"_s), port));
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }, 3000));
  std::printf("back within %lld ms of the server\n", static_cast<long long>(clock.elapsed()));
  // The longest pause is 1000 ms, which leaves half a second for the handshake.
  EXPECT_LT(clock.elapsed(), 1500);
  std::unique_ptr<QWebSocket> peer(server.nextPendingConnection());

  // Once a ping is answered the connection counts as working: its loss is retried at once.
  bool ponged = false;
  QObject::connect(&channel, &EventsWebSocketChannel::pongReceived, [&] { ponged = true; });
  // The server side needs no code for this, as QWebSocket answers pings by itself.
  ASSERT_TRUE(waitUntil([&] { return ponged; }, 6000));
  const int beforeDrop = attempts;
  peer->abort();
  clock.restart();
  ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }, 3000));
  // With the many refusals above still counted, the pause would be at least 500 ms, so 300 tells
  // an immediate retry from an ordinary one.
  EXPECT_LT(clock.elapsed(), 300);
  EXPECT_EQ(attempts, beforeDrop + 1);
  // The channel is declared before the counters its lambdas write to and would be destroyed after
  // them, so it is disposed of while they still exist.
  run(channel.dispose());
}

// The encrypted store over a real file, with a secret service that never answers (a headless machine).
class KeyFileLoss : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::shared_ptr<FakeSecretService> service = std::make_shared<FakeSecretService>();
  QString filePath() const { return dir.path() + u"/data/preferences.json"_s; }
  QString keyFilePath() const { return dir.path() + u"/data/store.key"_s; }
  // With the service unavailable, the key file is the place left to keep the key, which is what
  // these tests damage.
  void SetUp() override { service->available = false; }
  // Builds a new key store and a new storage over the same two paths, as a restart of the program
  // would. The device id is fixed, so a store that cannot be read is not due to a changed device.
  std::shared_ptr<EncryptedLocalStorage> open() {
    EncryptedLocalStorage::Options o;
    o.filePath = filePath();
    o.keys = std::make_shared<keystore::KeyStore>(service, u"localStorageKey"_s, keyFilePath());
    o.deviceId = [] { return u"device-A"_s; };
    auto store = std::make_shared<EncryptedLocalStorage>(std::move(o));
    run(store->init());
    return store;
  }
  QStringList aside() const { return QDir(QFileInfo(filePath()).absolutePath()).entryList({u"preferences.json.unreadable-*"_s}); }
};

TEST_F(KeyFileLoss, AKeyFileGoneEmptyOrDamagedIsNoKeyAndTheStoreStartsAfresh) {
  struct Case {
    const char* name;
    QByteArray content;  // empty name: the file is deleted
    bool remove;
  };
  const Case cases[] = {{"gone", {}, true}, {"empty", "", false}, {"not Base64", "*** not a key ***", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without files, so the count of stores kept aside below is that of this case
    // alone.
    QDir(dir.path() + u"/data"_s).removeRecursively();
    {
      auto store = open();
      ASSERT_TRUE(store->persists());
      SettingsDataProvider(store).setDefaultSettings();
      // The file has to be on disk, and this first store closed by the end of the block, before
      // its key is damaged; otherwise there would be nothing to lose.
      store->waitForWrites();
    }
    if (c.remove) {
      QFile::remove(keyFilePath());
    } else {
      QFile f(keyFilePath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.content);
    }
    StderrCapture err;
    auto store = open();
    EXPECT_TRUE(store->persists()) << "not memory-only";
    // The settings were encrypted with the lost key, so the new store must report none rather than
    // fail.
    EXPECT_FALSE(SettingsDataProvider(store).getSettings());
    EXPECT_EQ(aside().size(), 1) << "the old file is kept";
    EXPECT_TRUE(err.text().contains(u"the file is kept as"_s)) << err.text().toStdString();
    // The fresh store persists again.
    SettingsDataProvider(store).setDefaultSettings();
    store->waitForWrites();
    store.reset();
    // Opening once more shows that the new key was saved too: with a key held in memory only,
    // these settings could not be read back.
    EXPECT_TRUE(SettingsDataProvider(open()).getSettings());
  }
}

TEST(StoreHousekeeping, StaleSaveFilesGoAndOversizedEntriesAreRefused) {
  QTemporaryDir dir;
  const QString path = dir.path() + u"/preferences.json"_s;
  // The text is flushed before the time is set, because a write that reached the disk later would
  // renew the modification time and make the file look fresh.
  auto touch = [](const QString& name, int ageSeconds) {
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write("{\"half\": ");
    f.flush();
    f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
  };
  // The six characters after the dot follow the pattern of QSaveFile's temporary names. Ages of
  // 3600 and 120 seconds must count as stale and an age of 0 must not.
  touch(path + u".Ab3dE9"_s, 3600);
  touch(path + u".x1Y2z3"_s, 120);
  touch(path + u".fresh1"_s, 0);  // perhaps a write of this very moment
  touch(path + u".unreadable-20260101"_s, 3600);  // a store kept aside is no save file
  PreferencesFile file(path);
  file.load();
  const QStringList left = QDir(dir.path()).entryList(QDir::Files);
  // entryList sorts by name, so the order is fixed. The list also shows that loading made no
  // preferences.json.
  EXPECT_EQ(left, (QStringList{u"preferences.json.fresh1"_s, u"preferences.json.unreadable-20260101"_s}));

  file.setText(u"small"_s, u"{}"_s);
  // The letter x takes one byte in UTF-8, so this entry is exactly one byte over the limit.
  EXPECT_THROW(file.setText(u"huge"_s, QString(int(PreferencesFile::kMaxEntryBytes) + 1, u'x')), std::length_error);
  EXPECT_FALSE(file.contains(u"huge"_s));
  file.waitForWrites();
  // Only the small entry may reach the disk; a refused one that was written after all would make
  // the file far larger.
  EXPECT_LT(QFileInfo(path).size(), 100);
}

}  // namespace
