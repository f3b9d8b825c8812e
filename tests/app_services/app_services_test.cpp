// App start semantics, the lifecycle dispatcher, the platform facades, the
// version texts and the store probe on a real file.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "qt_print.h"

#include "app/app.h"
#include "base/async.h"
#include "app/app_lifecycle.h"
#include "app/app_version.h"
#include "app/permissions_manager.h"
#include "app/push_manager.h"
#include "app/storage_checker.h"
#include "models/app_info.h"
#include "test_support.h"
#include "tools/tools.h"

using namespace Qt::StringLiterals;
using testing_support::run;
using testing_support::waitUntil;

namespace {

// The store probe's read, the way a store would: the file must be one JSON object.
QCoro::Task<> readStoreFile(QString file) {
  // Runs when the checker awaits the probe, so each outcome below is one the checker can tell
  // apart: a normal return, a runtime_error, or a StoreFormatError.
  QFile f(file);
  // A missing file counts as a first start, not as a fault. The checker test relies on this when
  // it probes again after the broken file has been moved aside.
  if (!f.exists()) co_return;
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read");
  // fromJson() gives a null document for text it cannot parse, so a cut-off text and a valid "[]"
  // both fail isObject() and raise the same error. This type is kept apart from runtime_error
  // because the tests below expect it to move the file aside, while the other type reaches the
  // caller and leaves the file alone.
  if (!QJsonDocument::fromJson(f.readAll()).isObject()) throw StoreFormatError("store file is not a JSON object");
}

// A service whose start waits until the test lets it finish.
class SlowService : public App {
 public:
  // Counts entries into initialization(), not successes, so a refused or failed start shows up
  // here too.
  int starts = 0;
  bool answer = true;
  bool fail = false;
  // Copies of the promise share one result: resolving this member wakes a start that awaits its
  // own copy. Once resolved it stays so, and later starts pass it without waiting.
  vx::Promise<bool> gate;

 protected:
  QCoro::Task<bool> initialization() override {
    ++starts;
    vx::Promise<bool> g = gate;
    const bool go = co_await g;
    // Checked before the answer, so with fail set the start throws whatever answer says.
    if (fail) throw std::runtime_error("start failed");
    co_return go && answer;
  }
};

// Claims the wrong platform, so ensureInitialized() has to return without entering
// initialization(). The counter would show it if it did.
class ForeignService : public App {
 public:
  int starts = 0;
  bool isPlatformCompliant() override { return false; }

 protected:
  QCoro::Task<bool> initialization() override {
    ++starts;
    co_return true;
  }
};

// Parameters, not lambda captures: the closure of a coroutine lambda dies
// before the coroutine ends.
QCoro::Task<> startAndMark(App& service, bool& done) {
  // If the start throws, the next line is skipped and done stays false. Both references must
  // outlive the coroutine, so the test keeps service and flag in its own scope.
  co_await service.ensureInitialized();
  done = true;
}

}  // namespace

TEST(App, SecondCallDuringAStartReturnsAtOnceAndTheStartRunsOnce) {
  SlowService s;
  bool firstDone = false;
  // A QCoro task runs at once up to its first real wait, so the counter is already 1 on the next
  // line although no event loop has turned. The start now hangs at the gate.
  auto first = startAndMark(s, firstDone);
  EXPECT_EQ(s.starts, 1);
  run(s.ensureInitialized());  // returns although the start still awaits
  EXPECT_FALSE(firstDone);
  EXPECT_FALSE(s.isInitialized());
  s.gate.resolve(true);
  ASSERT_TRUE(waitUntil([&] { return firstDone; }));
  EXPECT_TRUE(s.isInitialized());
  // After a successful start a further call has nothing to do; the counter staying at 1 proves
  // that it did not enter initialization() again.
  run(s.ensureInitialized());
  EXPECT_EQ(s.starts, 1);
  run(s.dispose());
  EXPECT_FALSE(s.isInitialized());
}

TEST(App, AStartAnsweringNoOrFailingIsTriedAgain) {
  SlowService s;
  s.answer = false;
  // The gate is opened in advance, so all three starts in this test run through and differ only by
  // the answer and fail flags.
  s.gate.resolve(true);
  run(s.ensureInitialized());
  EXPECT_FALSE(s.isInitialized());
  s.answer = true;
  // The answer is now yes, so only the exception can keep the service uninitialized.
  s.fail = true;
  EXPECT_THROW(run(s.ensureInitialized()), std::runtime_error);
  EXPECT_FALSE(s.isInitialized());
  s.fail = false;
  run(s.ensureInitialized());
  EXPECT_TRUE(s.isInitialized());
  // Three entries: one answered no, one threw, one succeeded. Neither of the first two was
  // remembered as a finished start.
  EXPECT_EQ(s.starts, 3);

  ForeignService f;
  run(f.ensureInitialized());
  EXPECT_EQ(f.starts, 0);
  EXPECT_FALSE(f.isInitialized());
}

TEST(AppLifecycle, EveryListenerInOrderAndAFailingOneIsSkipped) {
  // The dispatcher is shared by the whole process, and the callbacks below capture locals of this
  // test by reference. All three listeners must therefore be gone from it before the test returns.
  AppLifecycle& lc = appLifecycle();
  run(lc.ensureInitialized());
  std::vector<QString> calls;
  auto a = std::make_shared<AppLifecycleListener>();
  auto b = std::make_shared<AppLifecycleListener>();
  auto c = std::make_shared<AppLifecycleListener>();
  a->onResumed = [&] { calls.push_back(u"a"_s); };
  b->onResumed = [&] {
    calls.push_back(u"b"_s);
    throw std::runtime_error("listener b failed");
  };
  c->onResumed = [&] { calls.push_back(u"c"_s); };
  c->onHidden = [&] { calls.push_back(u"c-hidden"_s); };
  lc.addListener(a);
  lc.addListener(b);
  lc.addListener(c);
  lc.addListener(nullptr);  // ignored
  lc.didChangeAppLifecycleState(AppLifecycleState::resumed);
  // The entry "c" after "b" shows that the dispatcher caught b's exception and went on, and that
  // it did not pass it to the caller.
  EXPECT_EQ(calls, (std::vector<QString>{u"a"_s, u"b"_s, u"c"_s}));

  calls.clear();
  lc.didChangeAppLifecycleState(AppLifecycleState::hidden);
  lc.didChangeAppLifecycleState(AppLifecycleState::detached);  // nobody has that callback
  EXPECT_EQ(calls, std::vector<QString>{u"c-hidden"_s});

  // A listener that removes itself, and the one after it, during a delivery.
  calls.clear();
  // Changes the list while it is being walked: b is taken out before its turn and must not be
  // called, yet c behind it must still be reached although the list has become shorter.
  a->onPaused = [&] {
    calls.push_back(u"a"_s);
    lc.removeListener(a);
    lc.removeListener(b);
  };
  b->onPaused = [&] { calls.push_back(u"b"_s); };
  c->onPaused = [&] { calls.push_back(u"c"_s); };
  lc.didChangeAppLifecycleState(AppLifecycleState::paused);
  EXPECT_EQ(calls, (std::vector<QString>{u"a"_s, u"c"_s}));
  EXPECT_FALSE(lc.hasListener(a));
  // a and b left the list during the paused delivery, so removing c clears the last of this test's
  // listeners.
  lc.removeListener(c);
  lc.removeListener(c);  // already gone: nothing
}

TEST(AppLifecycle, QtApplicationStatesMapToTheFiveStates) {
  EXPECT_EQ(AppLifecycle::fromQt(Qt::ApplicationActive), AppLifecycleState::resumed);
  EXPECT_EQ(AppLifecycle::fromQt(Qt::ApplicationInactive), AppLifecycleState::inactive);
  EXPECT_EQ(AppLifecycle::fromQt(Qt::ApplicationHidden), AppLifecycleState::hidden);
  EXPECT_EQ(AppLifecycle::fromQt(Qt::ApplicationSuspended), AppLifecycleState::paused);
}

TEST(Facades, DesktopAnswers) {
  EXPECT_FALSE(appPushManager().isPlatformCompliant());
  EXPECT_EQ(appPushManager().getPushToken(), std::nullopt);
  // A service that does not fit the platform treats the start as nothing to do: no exception, but
  // also no initialized state.
  run(appPushManager().ensureInitialized());
  EXPECT_FALSE(appPushManager().isInitialized());
  EXPECT_EQ(appPermissionsManager().request(), std::nullopt);
  EXPECT_EQ(appPermissionsManager().requestForDebug(), std::nullopt);
  // Written as try and catch because the text of the error is checked too. FAIL() is reached only
  // when nothing was thrown.
  try {
    Tools::requestUseFullScreen();
    FAIL() << "no error";
  } catch (const UnimplementedError& e) {
    EXPECT_STREQ(e.what(), "requestUseFullScreen() has not been implemented.");
  }
  // Deriving from ToolsPlatform is not enough to be installed: this subclass hands a null pointer
  // to the base constructor, and setInstance() refuses it. The real instance is accepted right
  // after, so the test ends with that one in place.
  struct Impostor : ToolsPlatform {
    Impostor() : ToolsPlatform(nullptr) {}
  };
  EXPECT_THROW(ToolsPlatform::setInstance(std::make_unique<Impostor>()), std::invalid_argument);
  EXPECT_NO_THROW(ToolsPlatform::setInstance(MultiMethodChannelTools::instance()));
}

TEST(AppVersion, TextsOfABuild) {
  // The digits run in order, so a cut is easy to see: the first seven characters are 0123456.
  const QString commit = u"0123456789abcdef0123456789abcdef01234567"_s;
  AppVersion v(AppInfo{u"N"_s, u"1.2.3"_s, u"main"_s, commit, u"windows"_s});
  EXPECT_EQ(v.fullName(), u"");  // nothing before the start
  run(v.ensureInitialized());
  EXPECT_EQ(v.fullName(), u"windows N 1.2.3 main "_s + commit);
  // The SIP form shortens two parts, the platform to one capital letter and the commit to seven
  // characters. The HTTP form further down keeps both in full.
  EXPECT_EQ(v.sipFullName(), u"W N 1.2.3 main 0123456"_s);
  EXPECT_EQ(v.sipUserAgent(), u"JsSIP W N 1.2.3 main 0123456"_s);
  EXPECT_EQ(v.httpUserAgent(), u"JsSIP windows N 1.2.3 main "_s + commit);
  // Compared as dumped text, so the order of the keys is fixed here along with their values.
  EXPECT_EQ(v.asJson().dump(), R"({"name":"N","version":"1.2.3","branch":"main","commit":")" + commit.toStdString() +
                                   R"(","platform":"windows"})");
  // A commit of three characters is shorter than the cut to seven and must come out whole.
  AppVersion shortCommit(AppInfo{u"N"_s, u"1"_s, u"b"_s, u"abc"_s, u"linux"_s});
  run(shortCommit.ensureInitialized());
  EXPECT_EQ(shortCommit.sipFullName(), u"L N 1 b abc");

  // The running build: git data from build time, the real platform.
  const AppInfo running = AppVersion::runningBuild();
  EXPECT_EQ(running.platform, App::currentPlatform());
  EXPECT_FALSE(running.version.isEmpty());
  // A full Git SHA-1 hash has 40 hexadecimal digits, so an empty or abbreviated commit from the
  // build fails here.
  EXPECT_EQ(running.commit.size(), 40) << qPrintable(running.commit);
  // Catches a line break or blank left at either end of the branch name.
  EXPECT_EQ(running.branch, running.branch.trimmed());
}

TEST(AppInfo, JsonNeedsAllFiveTexts) {
  const AppInfo info{u"N"_s, u"1"_s, u"main"_s, u"c"_s, u"linux"_s};
  EXPECT_EQ(AppInfo::fromJson(info.toJson()), info);
  auto noCommit = info.toJson();
  noCommit.erase("commit");
  EXPECT_ANY_THROW(AppInfo::fromJson(noCommit));
  // A number in place of a text has to be refused, not converted to "1".
  auto number = info.toJson();
  number["version"] = 1;
  EXPECT_ANY_THROW(AppInfo::fromJson(number));
}

TEST(StorageChecker, HealthyBrokenAndMissingFolder) {
  testing_support::TempHome home;
  const QString folder = home.path() + u"/support"_s;
  QDir().mkpath(folder);
  const QString file = folder + u"/store.json"_s;
  // ASSERT_TRUE returns from this lambda only, not from the test. The file object closes when the
  // lambda ends, so the content is on disk before a probe reads it.
  auto write = [&](const QByteArray& content) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
  };
  // The probe reads the file the way a store would: it must be one JSON object.
  auto probe = [&] {
    // Built anew for each run. The lambdas copy the paths, so a probe does not depend on the scope
    // that made it.
    StorageChecker::Probe p;
    p.fileName = u"store.json"_s;
    p.folder = [folder]() -> std::optional<QString> { return folder; };
    p.open = [file] { return readStoreFile(file); };
    return p;
  };

  write(R"({"settings": "x"})");
  EXPECT_TRUE(run(StorageChecker::ensureInitialized(probe())));
  EXPECT_TRUE(QFile::exists(file));  // untouched

  write(R"({"settings": "cut in the mid)");
  // The answer is yes even for a broken store, because moving the file aside leaves a folder in
  // which the app can start afresh.
  EXPECT_TRUE(run(StorageChecker::ensureInitialized(probe())));
  EXPECT_FALSE(QFile::exists(file));
  const QStringList aside = QDir(folder).entryList({u"store.json.broken-*"_s});
  ASSERT_EQ(aside.size(), 1);
  QFile kept(folder + u'/' + aside.first());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), R"({"settings": "cut in the mid)");  // nothing lost
  EXPECT_TRUE(run(StorageChecker::ensureInitialized(probe())));  // now a first start

  // Valid JSON of the wrong kind is treated like damaged text. The new name must differ from the
  // one made just before, or the first kept file would be overwritten.
  write("[]");
  EXPECT_TRUE(run(StorageChecker::ensureInitialized(probe())));
  EXPECT_EQ(QDir(folder).entryList({u"store.json.broken-*"_s}).size(), 2);  // a second one, beside the first

  auto noFolder = probe();
  // Without a folder the answer is no and nothing is moved, although the file's content would
  // count as broken.
  noFolder.folder = [] { return std::optional<QString>(); };
  write("not json");
  EXPECT_FALSE(run(StorageChecker::ensureInitialized(noFolder)));
  EXPECT_TRUE(QFile::exists(file));

  auto otherFailure = probe();
  // The co_return behind the throw makes this lambda a coroutine, so the error arises inside the
  // task like that of a real store. It captures nothing, so its closure may die early without
  // harm.
  otherFailure.open = []() -> QCoro::Task<> { throw std::runtime_error("key store locked"); co_return; };
  EXPECT_THROW(run(StorageChecker::ensureInitialized(otherFailure)), std::runtime_error);
  // The content is still "not json", so only the type of the error decides that the file stays: a
  // locked key store says nothing about the file.
  EXPECT_TRUE(QFile::exists(file));
}
