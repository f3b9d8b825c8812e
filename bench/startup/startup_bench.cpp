// Process start to a first frame, offscreen: the client is started with
// VOXLINE_EXIT_AFTER_FIRST_FRAME and reports the milliseconds from main() to
// the first frame of the splash ("1") or of the sign-in screen ("/login"); the
// benchmark also times the whole process. Without a stored user the sign-in
// screen follows the splash after the root view's one-second pause, which is
// part of that figure.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

static void startToFirstFrame(benchmark::State& state, const char* until) {
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("VOXLINE_EXIT_AFTER_FIRST_FRAME", until);
  double inProcess = 0;
  int runs = 0;
  for (auto _ : state) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(VOXLINE_CLIENT_BIN, {});
    if (!p.waitForFinished(60000)) {
      state.SkipWithError("client did not exit");
      return;
    }
    const QByteArray out = p.readAllStandardOutput();
    const int at = out.indexOf("first-frame-ms ");
    if (at < 0) {
      state.SkipWithError("no first frame reported");
      return;
    }
    inProcess += out.mid(at + 15).trimmed().split('\n').first().toDouble();
    ++runs;
  }
  state.counters["main_to_first_frame_ms"] = runs ? inProcess / runs : 0;
}

static void BM_StartToFirstFrame(benchmark::State& state) { startToFirstFrame(state, "1"); }
static void BM_StartToSignInFirstFrame(benchmark::State& state) { startToFirstFrame(state, "/login"); }
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartToSignInFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
