/*
 * Starts the services a signed-in client needs, lays out a home and environment for that client,
 * and measures the running process from outside. runBenchmarks() owns the services and lends them
 * out through the caller's pointer, which is set only while the benchmarks run. prepareHome()
 * writes files at paths that clientEnvironment() hands to the client, so the two must agree on the
 * layout. The /proc readers return running totals; measureIdle() takes them twice and turns the
 * differences into rates.
 */
#include "signed_in_client.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "models/account.h"
#include "models/user.h"
#include "test_support.h"

namespace bench_support {

namespace {
QString demoUsersFile() { return testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sip_users.json"); }
}  // namespace

SignedInWorld::SignedInWorld(const char* sourceDir, const char* binaryDir) {
  // A value already in the environment wins over the argument; an empty one counts as unset.
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", sourceDir);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR")) qputenv("VOXLINE_BINARY_DIR", binaryDir);
}

// The peer first: it is registered with the registrar and the service it names.
SignedInWorld::~SignedInWorld() {
  _peer.reset();
  _service.reset();
  _kamailio.reset();
  _pulse.reset();
}

// A failed step returns at once and leaves what has started to the destructor. The later pointers
// then stay null, so kamailio() and service() may be used only after this returned true.
bool SignedInWorld::start(bool withMediaPeer) {
  // A sound server, as on a desktop (without one the start waits for its connection attempts).
  _pulse = std::make_unique<testing_support::HeadlessPulse>(
      QStringList{QStringLiteral("module-null-sink sink_name=speakers rate=48000"),
                  QStringLiteral("module-remap-source source_name=mic master=speakers.monitor")});
  if (!_pulse->isRunning()) {
    std::fprintf(stderr, "no PulseAudio\n");
    return false;
  }
  _kamailio = std::make_unique<testing_support::KamailioFixture>(demoUsersFile());
  if (!_kamailio->start()) {
    std::fprintf(stderr, "kamailio: %s\n", qPrintable(_kamailio->lastError()));
    return false;
  }
  testing_support::LocalService::Options o;
  o.runtimeDir = _kamailio->runtimeDir();  // one CA for the service, the registrar and the media peer
  _service = std::make_unique<testing_support::LocalService>(o);
  if (!withMediaPeer) return true;
  _peer = std::make_unique<testing_support::MediaPeerProcess>(*_kamailio, *_service, demoUsersFile());
  // The peer's registration is read from the service's events, asked for again at each poll until
  // login 900 appears or the limit passes.
  const bool registered = testing_support::waitUntil([&] {
    for (const auto& e : _service->control("GET", "media/events"))
      if (e.value("event", std::string()) == "registered" && e.value("login", std::string()) == "900") return true;
    return false;
  }, testing_support::MediaPeerProcess::kRegistrationLimitMs);
  if (!registered) std::fprintf(stderr, "the media peer did not register: %s\n", qPrintable(_peer->output()));
  return registered;
}

int runBenchmarks(int argc, char** argv, const char* sourceDir, const char* binaryDir, bool withMediaPeer,
                  SignedInWorld*& world) {
  QCoreApplication app(argc, argv);
  // Declared after the application, so the services end before it does, on the early return too.
  SignedInWorld w(sourceDir, binaryDir);
  if (!w.start(withMediaPeer)) return 1;
  world = &w;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  world = nullptr;
  return 0;
}

QString loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  // Keeps the three averages: "0.52 0.58 0.59 1/389 1234" gives "0.52 0.58 0.59".
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QString();
}

void idle(int ms) {
  // A nested event loop rather than a sleep, so that handlers such as a QProcess's readyRead still
  // run during the wait.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool prepareHome(const QString& home, const QString& registrar) {
  if (!QDir().mkpath(home + QStringLiteral("/run"))) return false;
  // This becomes the client's XDG_RUNTIME_DIR, which has to be accessible to its owner alone.
  QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile f(home + QStringLiteral("/debug.env"));
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("ZVX_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=false\n");
  f.close();
  // The registrar's address is spliced into the JSON text as it stands, so it must need no
  // escaping.
  const std::string account = R"({"id": 1001, "kongAuthKey": "local-kong-1001", "employeeFio": "Olena Demo",
    "lumoId": null, "extensionNumber": "101", "staffId": 7001, "userId": 501, "server": "local",
    "registrationServer": ")" + registrar.toStdString() + R"(", "host": "alpha.voxline.local",
    "departments": [], "sipForZvx": ["101"], "apiToken": null, "userSocialNetworkId": null})";
  auto store = std::make_shared<PreferencesLocalStorage>(home + QStringLiteral("/.local/share/Zavotel/Voxline/preferences.json"));
  testing_support::run(store->init());
  UserDataProvider(store).setUser(User::fromAccount(Account::fromJson(nlohmann::ordered_json::parse(account)),
                                                    AppStatus::online, "olena.demo", "olena-demo-pw", "demo-101-pw",
                                                    "101", std::nullopt, std::nullopt, LoginType::credentials));
  SettingsDataProvider(store).setDefaultSettings();
  // Another process reads this home next, so the writes have to be finished before returning.
  store->waitForWrites();
  return true;
}

QProcessEnvironment clientEnvironment(const QString& home, const QString& configFile, bool offscreen) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_DOCUMENTS_DIR", home + "/Documents");
  env.insert("XDG_DATA_HOME", home + "/.local/share");
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.insert("XDG_RUNTIME_DIR", home + "/run");
  // When neither condition holds, a QT_QPA_PLATFORM inherited from the caller stays in force.
  if (offscreen || qEnvironmentVariableIsEmpty("DISPLAY")) env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("VOXLINE_DEBUG_ENV", home + "/debug.env");
  env.insert("VOXLINE_CONFIG", configFile);
  env.remove("VOXLINE_EXIT_AFTER_FIRST_FRAME");
  return env;
}

void addAutomationAndFrameLog(QProcessEnvironment& env, const QString& socketPath) {
  env.insert("VOXLINE_TEST_AUTOMATION", socketPath);
  env.insert("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop=true");
  // The time comes first, in seconds, then the category: the frame log's reader matches that order
  // and turns 1.234 into 1234 ms.
  env.insert("QT_MESSAGE_PATTERN", "%{time process} %{category} %{message}");
}

long statusField(const QByteArray& status, const QByteArray& name) {
  // The colon is part of the match, so "Pss" does not take "Pss_Anon:". "Pss:   1234 kB" gives
  // 1234; a missing field gives 0, just like a real zero.
  for (const QByteArray& line : status.split('\n'))
    if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLong();
  return 0;
}

std::map<QString, std::pair<QString, ThreadUse>> threadsOf(qint64 pid) {
  std::map<QString, std::pair<QString, ThreadUse>> out;
  const QString base = QStringLiteral("/proc/%1/task").arg(pid);
  for (const QString& tid : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(base + u'/' + tid + QStringLiteral("/stat"));
    QFile status(base + u'/' + tid + QStringLiteral("/status"));
    // A thread can end between the listing and this open; it is then left out.
    if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // The name may itself hold spaces and parentheses, so it runs from the first '(' to the last
    // ')': "42 (a) b) S" gives "a) b".
    const int open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < 0) continue;
    // Splitting after ") " makes f[0] the state, the third field of stat, so f[11] and f[12] are
    // fields 14 and 15, user and system time in clock ticks.
    const QList<QByteArray> f = line.mid(close + 2).split(' ');
    if (f.size() < 13) continue;
    const QByteArray st = status.readAll();
    ThreadUse u;
    u.ticks = f[11].toLong() + f[12].toLong();
    u.switches = statusField(st, "voluntary_ctxt_switches") + statusField(st, "nonvoluntary_ctxt_switches");
    out[tid] = {QString::fromUtf8(line.mid(open + 1, close - open - 1)), u};
  }
  return out;
}

// The process's own stat also counts threads that have already ended, which a sum over threadsOf()
// would miss.
long processTicks(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return f.size() > 12 ? f[11].toLong() + f[12].toLong() : 0;
}

IdleUse measureIdle(qint64 pid, int ms) {
  IdleUse u;
  const auto before = threadsOf(pid);
  const long ticksBefore = processTicks(pid);
  QElapsedTimer wall;
  wall.start();
  idle(ms);
  const auto after = threadsOf(pid);
  const long ticksAfter = processTicks(pid);
  // The rates divide by the time really elapsed, which also covers the second readings, not by the
  // requested ms.
  u.seconds = wall.nsecsElapsed() / 1e9;
  const long hz = sysconf(_SC_CLK_TCK);
  long switches = 0;
  for (const auto& [tid, a] : after) {
    const auto b = before.find(tid);
    // A thread born during the wait counts from zero; one that ended is absent from the wake-ups.
    const ThreadUse bu = b == before.end() ? ThreadUse{} : b->second.second;
    switches += a.second.switches - bu.switches;
    // Threads sharing a name add up: 10 and 30 switches in 20 s make 0.5 + 1.5 = 2 a second.
    u.wakeupsByName[a.first] += (a.second.switches - bu.switches) / u.seconds;
    u.cpuByName[a.first] += 100.0 * (a.second.ticks - bu.ticks) / hz / u.seconds;
  }
  u.wakeupsPerSecond = switches / u.seconds;
  // With 100 ticks a second, 30 ticks over 20 s are 1.5 % of one core.
  u.cpuPercent = 100.0 * (ticksAfter - ticksBefore) / hz / u.seconds;
  u.threads = int(after.size());
  return u;
}

QJsonObject ask(QLocalSocket& socket, const QString& path, const QJsonObject& request) {
  if (socket.state() != QLocalSocket::ConnectedState) {
    socket.abort();
    socket.connectToServer(path);
    if (!socket.waitForConnected(200)) return {};
  }
  // Drops whatever has arrived from an earlier request that timed out, so it is not taken for this
  // answer.
  socket.readAll();
  // Compact JSON holds no line break, so the newline marks the end of the request; the answer is
  // one line too.
  socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
  socket.flush();
  QElapsedTimer t;
  t.start();
  while (!socket.canReadLine()) {
    if (t.elapsed() > 2000 || socket.state() != QLocalSocket::ConnectedState) return {};
    socket.waitForReadyRead(50);
  }
  return QJsonDocument::fromJson(socket.readLine()).object();
}

}  // namespace bench_support
