// The messenger's hot paths: converting a 1,000-message history into chat
// messages, one transfer progress report with 20 transfers running in a
// 1,000-message dialog (whole list re-converted, and with unchanged messages
// reused), and the throughput of one download over loopback HTTPS.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/app_config.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "local_service.h"
#include "services/chat_list_service.h"
#include "services/digest_helper.h"
#include "test_support.h"

using json = nlohmann::ordered_json;

namespace {
// Points at the LocalService on main's stack, set just before the benchmarks run and cleared after
// them. downloadThroughput dereferences it without a null check, so it may run only between those
// two assignments.
testing_support::LocalService* service = nullptr;

// Member order is construction order and must stay: dir supplies the paths for store and provider,
// users is built on store, and media and api take users. Destruction runs in reverse, so the
// temporary directory goes last of these members.
struct Dialog {
  QTemporaryDir dir;
  std::shared_ptr<PreferencesLocalStorage> store = std::make_shared<PreferencesLocalStorage>(dir.path() + QStringLiteral("/p.json"));
  std::shared_ptr<UserDataProvider> users = std::make_shared<UserDataProvider>(store);
  std::shared_ptr<DesktopMediaDataProvider> provider = std::make_shared<DesktopMediaDataProvider>(
      transfer::FileTransferService::instance(), std::make_shared<MediaDatabase>(dir.path() + QStringLiteral("/m.sqlite")));
  MediaRepository media{users, provider};
  MessengerAPIRepository api{users, std::make_shared<MessengerAPIDataProvider>()};
  ChatUserPtr manager = std::make_shared<const ChatUser>(ChatUser{QStringLiteral("lumo-1"), {}, {}, QStringLiteral("Me"), {}});
  ChatUserPtr client = std::make_shared<const ChatUser>(ChatUser{QStringLiteral("d"), {}, {}, QStringLiteral("Client"), {}});
  QList<MessengerDialogChatMessage> messages;
  MediaStreamValues states;

  // 1,000 messages; every fifth carries a picture or a file, 20 of them transferring.
  Dialog() {
    for (int i = 0; i < 1000; ++i) {
      json m = {{"message_id", i},
                {"text", i % 7 == 0 ? "https://media.example.com/x.gif" : "A line of text in the dialog"},
                {"system", false},
                {"timestamp", {{"date", "2026-12-15 10:00:00.000000"}, {"timezone_type", 3}, {"timezone", "Europe/Kyiv"}}},
                {"direction", i % 2 ? "1" : "0"}};
      // i is a multiple of 5 here, so i % 10 is 0 or 5: message 10 gets the picture b.png, message
      // 15 the file a.pdf. The ids, m0 to m995, must match the keys used for the states below.
      if (i % 5 == 0)
        m["media"] = json::array({{{"id", "m" + std::to_string(i)}, {"file_name", i % 10 ? "a.pdf" : "b.png"},
                                   {"file_type", i % 10 ? "file" : "image"}, {"mime_type", "image/png"}, {"size", 1000}, {"status", 1}}});
      messages << MessengerDialogChatMessage::fromJson(m);
    }
    for (int i = 0; i < 1000; i += 5) {
      MediaStreamValue v;
      v.media.media.mediaId = QStringLiteral("m%1").arg(i);
      v.media.media.type = i % 10 ? QStringLiteral("file") : QStringLiteral("image");
      // Steps of 5 below 100 give the 20 running transfers, m0 to m95; the other 180 are complete.
      // progressReport relies on that range when it picks an id.
      v.taskStatus = i < 100 ? TransferStatus::running : TransferStatus::complete;
      v.progress = 0.0;
      states.insert(v.media.media.mediaId, v);
    }
  }
};

void convertHistory(benchmark::State& state) {
  Dialog d;
  ChatListService chat(d.client, QStringLiteral("d"), d.manager, d.media, d.api);
  // With reuse on, later iterations could take over the first one's results; with it off, each
  // pays for the full list, which is what the 1000 items per iteration below count.
  chat.setReuseConverted(false);
  chat._dataHandler(d.states);
  for (auto _ : state) {
    chat.requestChat(d.messages);
    benchmark::DoNotOptimize(chat.chatMessages().size());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(convertHistory)->Name("ConvertHistory1000")->Unit(benchmark::kMillisecond);

void progressReport(benchmark::State& state) {
  Dialog d;
  ChatListService chat(d.client, QStringLiteral("d"), d.manager, d.media, d.api);
  chat.setReuseConverted(state.range(0) != 0);
  chat.requestChat(d.messages);
  chat._dataHandler(d.states);
  int n = 0;
  for (auto _ : state) {
    // One report: one of the 20 running transfers moves on; the list is republished.
    const QString id = QStringLiteral("m%1").arg((n % 20) * 5);
    // The result of find is dereferenced unchecked, which holds because the constructor inserted
    // m0 to m95. At n = 37 the id is m85 and the progress 0.37; at n = 57 the same id gets 0.57,
    // so a return to a transfer brings a new figure.
    d.states.insert(id, d.states.find(id)->copyWith(std::nullopt, (n % 100) / 100.0, std::nullopt));
    chat._dataHandler(d.states);
    benchmark::DoNotOptimize(chat.chatMessages().size());
    ++n;
  }
}
BENCHMARK(progressReport)->Name("ProgressReport20Of1000/reuse")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void downloadThroughput(benchmark::State& state) {
  QTemporaryDir target;
  qint64 bytes = 0;
  for (auto _ : state) {
    transfer::TransferTask task;
    task.url = QUrl(service->url(QStringLiteral("/storage/file/m-vid-1")));
    task.headers = {{"zv-media-hash", getMediaFileHash(QStringLiteral("m-vid-1"), QStringLiteral("90004")).toUtf8()},
                    {"zv-timestamp", getTimestamp().toUtf8()}};
    task.directory = target.path();
    // The byte total so far names the file: the first is v0.mp4, and the name changes once data
    // has arrived.
    task.filename = QStringLiteral("v%1.mp4").arg(bytes);
    const transfer::TaskResult r =
        testing_support::run(transfer::FileTransferService::instance().run(task, {}, {}), 120000);
    // SkipWithError does not leave the loop body: the lines below still add r.bytes and remove the
    // target file, and the loop ends after that.
    if (r.status != TransferStatus::complete) state.SkipWithError("download failed");
    bytes += r.bytes;
    QFile::remove(task.filePath());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(downloadThroughput)->Name("Download40MiBLoopback")->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Needs the QCoreApplication above, because applicationDirPath depends on it, and comes before
  // LocalService is built. A value already in the environment wins; an empty one counts as unset.
  if (qEnvironmentVariableIsEmpty("VOXLINE_BINARY_DIR"))
    qputenv("VOXLINE_BINARY_DIR", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath().toUtf8());
  if (qEnvironmentVariableIsEmpty("VOXLINE_SOURCE_DIR")) qputenv("VOXLINE_SOURCE_DIR", VOXLINE_SOURCE_DIR_DEFAULT);
  testing_support::TempHome home;
  testing_support::LocalService s;
  s.useAsConfig();
  s.trustCa();
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  service = &s;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  service = nullptr;
  return 0;
}
