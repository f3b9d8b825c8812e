// The client's start with a stored user, as a process against the local
// service and the local Kamailio: from the process start to its REGISTER
// answered 200 (the telephony machine's report of the registration, read
// from the client's console in debug mode), with a headless sound server. Every start has a fresh home
// with the same stored user; the client is ended by SIGTERM after each.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "headless_pulse.h"
#include "kamailio_fixture.h"
#include "local_service.h"
#include "models/account.h"
#include "models/user.h"
#include "test_support.h"

namespace {

testing_support::KamailioFixture* kamailio = nullptr;
testing_support::LocalService* service = nullptr;

QString demoUsersFile() { return testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sip_users.json"); }

// A home with debug mode (console log, plain store) and the signed-in demo user 101.
bool prepareHome(const QString& home) {
  if (!QDir().mkpath(home + QStringLiteral("/run"))) return false;
  QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile f(home + QStringLiteral("/debug.env"));
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("ZVX_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=false\n");
  f.close();
  const std::string account = R"({"id": 1001, "kongAuthKey": "local-kong-1001", "employeeFio": "Olena Demo",
    "lumoId": null, "extensionNumber": "101", "staffId": 7001, "userId": 501, "server": "local",
    "registrationServer": ")" + kamailio->address().toStdString() + R"(", "host": "alpha.voxline.local",
    "departments": [], "sipForZvx": ["101"], "apiToken": null, "userSocialNetworkId": null})";
  auto store = std::make_shared<PreferencesLocalStorage>(home + QStringLiteral("/.local/share/Zavotel/Voxline/preferences.json"));
  testing_support::run(store->init());
  UserDataProvider(store).setUser(User::fromAccount(Account::fromJson(nlohmann::ordered_json::parse(account)),
                                                    AppStatus::online, "olena.demo", "olena-demo-pw", "demo-101-pw",
                                                    "101", std::nullopt, std::nullopt, LoginType::credentials));
  SettingsDataProvider(store).setDefaultSettings();
  store->waitForWrites();
  return true;
}

void BM_StartWithStoredUserToRegistered(benchmark::State& state) {
  // VOXLINE_BENCH_SHOW_LOG=1: every console line of the client with its milliseconds since the start.
  const bool showLog = qEnvironmentVariableIntValue("VOXLINE_BENCH_SHOW_LOG") != 0;
  double total = 0, best = 1e9;
  int n = 0;
  for (auto _ : state) {
    QTemporaryDir home;
    if (!prepareHome(home.path())) {
      state.SkipWithError("no home");
      break;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DOCUMENTS_DIR", home.path() + "/Documents");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VOXLINE_DEBUG_ENV", home.path() + "/debug.env");
    env.insert("VOXLINE_CONFIG", service->configFile());
    env.remove("VOXLINE_EXIT_AFTER_FIRST_FRAME");
    QProcess client;
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray out;
    double ms = -1;
    QElapsedTimer t;
    QObject::connect(&client, &QProcess::readyRead, [&] {
      const QByteArray chunk = client.readAll();
      if (showLog) {
        for (const QByteArray& line : chunk.split('\n'))
          if (!line.isEmpty()) std::fprintf(stderr, "%7.1f %s\n", t.nsecsElapsed() / 1e6, line.left(160).constData());
      }
      out += chunk;
      if (ms < 0 && out.contains("registrationStateChanged: state:REGISTERED")) ms = t.nsecsElapsed() / 1e6;
    });
    t.start();
    client.start(VOXLINE_CLIENT_BIN, {});
    const bool registered = testing_support::waitUntil([&] { return ms >= 0; }, 30000);
    ::kill(static_cast<pid_t>(client.processId()), SIGTERM);
    if (!client.waitForFinished(20000)) client.kill();
    client.waitForFinished();
    if (!registered) {
      std::fprintf(stderr, "%s\n", out.right(3000).constData());
      state.SkipWithError("the client did not register");
      break;
    }
    state.SetIterationTime(ms / 1e3);
    total += ms;
    best = std::min(best, ms);
    ++n;
  }
  if (n == 0) return;
  state.counters["start_to_register_200_ms"] = total / n;
  state.counters["best_ms"] = best;
}
BENCHMARK(BM_StartWithStoredUserToRegistered)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR")) qputenv("VOXLINE_BINARY_DIR", VOXLINE_BINARY_DIR_DEFAULT);
  // A sound server, as on a desktop (without one the start waits for its connection attempts).
  testing_support::HeadlessPulse pulse({QStringLiteral("module-null-sink sink_name=speakers rate=48000"),
                                        QStringLiteral("module-remap-source source_name=mic master=speakers.monitor")});
  if (!pulse.isRunning()) {
    std::fprintf(stderr, "no PulseAudio\n");
    return 1;
  }
  testing_support::KamailioFixture k(demoUsersFile());
  if (!k.start()) {
    std::fprintf(stderr, "kamailio: %s\n", qPrintable(k.lastError()));
    return 1;
  }
  testing_support::LocalService::Options o;
  o.runtimeDir = k.runtimeDir();  // one CA for the service and the registrar
  testing_support::LocalService s(o);
  kamailio = &k;
  service = &s;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  service = nullptr;
  kamailio = nullptr;
  return 0;
}
