// The settings record's JSON and Base64 forms, and reads and writes of the
// encrypted store (the write measures the cache update and the hand-over to
// the background writer; the file itself is written off this thread).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/app_logs.h"
#include "data_providers/encrypted_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "models/settings/settings.h"

namespace {

Settings sample() {
  Settings s;
  const Json account = Json::parse(R"({"id": 42, "kongAuthKey": "k", "employeeFio": "F", "lumoId": null,
    "extensionNumber": "101", "staffId": 5, "userId": 9, "server": "s", "registrationServer": "r", "host": "h",
    "departments": [{"id": 1, "name": "Sales"}], "sipForZvx": ["101", "102"], "apiToken": null, "userSocialNetworkId": null})");
  for (int i = 0; i < 3; ++i) s.accountsSettings.accounts.append(Account::fromJson(account));
  return s;
}

std::unique_ptr<EncryptedLocalStorage> openStore(const QString& dir) {
  EncryptedLocalStorage::Options o;
  o.filePath = dir + "/preferences.json";
  o.keys = std::make_shared<keystore::KeyStore>(nullptr, "k", dir + "/store.key");
  o.deviceId = [] { return QStringLiteral("bench"); };
  auto store = std::make_unique<EncryptedLocalStorage>(std::move(o));
  auto task = store->init();  // completes at once: no secret service to wait for
  return store;
}

void SettingsToJsonText(benchmark::State& state) {
  const Settings s = sample();
  for (auto _ : state) benchmark::DoNotOptimize(s.toJson().dump());
}
BENCHMARK(SettingsToJsonText);

void SettingsFromJsonText(benchmark::State& state) {
  const std::string text = sample().toJson().dump();
  for (auto _ : state) benchmark::DoNotOptimize(Settings::fromJson(Json::parse(text)));
}
BENCHMARK(SettingsFromJsonText);

void SettingsBase64RoundTrip(benchmark::State& state) {
  const Settings s = sample();
  for (auto _ : state) benchmark::DoNotOptimize(Settings::fromBase64(s.toBase64()));
}
BENCHMARK(SettingsBase64RoundTrip);

void EncryptedGetSettings(benchmark::State& state) {
  QTemporaryDir dir;
  auto store = openStore(dir.path());
  std::shared_ptr<LocalStorage> shared(store.release());
  SettingsDataProvider provider(shared);
  provider.setSettings(sample());
  for (auto _ : state) benchmark::DoNotOptimize(provider.getSettings());
  shared->waitForWrites();
}
BENCHMARK(EncryptedGetSettings);

void EncryptedSetSettings(benchmark::State& state) {
  QTemporaryDir dir;
  std::shared_ptr<LocalStorage> shared(openStore(dir.path()).release());
  SettingsDataProvider provider(shared);
  const Settings s = sample();
  for (auto _ : state) provider.setSettings(s);
  shared->waitForWrites();
}
BENCHMARK(EncryptedSetSettings);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The logger outside debug mode, as in a shipped build: it writes nothing.
  auto logs = appLogs().ensureInitialized();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
