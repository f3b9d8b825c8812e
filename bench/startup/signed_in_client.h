// What the benchmarks of the signed-in client as a process share: the sound
// server, the registrar and the local service they start once (and the media
// peer, for those that call), a home with the stored demo user 101, the
// client's environment, its threads' use from /proc and its test-automation
// socket.
#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QString>

#include <map>
#include <memory>
#include <utility>

#include "headless_pulse.h"
#include "kamailio_fixture.h"
#include "local_service.h"
#include "media_peer_process.h"

namespace bench_support {

// The services a benchmark's clients sign in against, started by start() and
// ended with this object.
class SignedInWorld {
 public:
  // Also sets VOXLINE_SOURCE_DIR and VOXLINE_BINARY_DIR where they are unset.
  SignedInWorld(const char* sourceDir, const char* binaryDir);
  ~SignedInWorld();
  // False (with the reason on stderr) when any of them does not come up.
  bool start(bool withMediaPeer);

  testing_support::KamailioFixture& kamailio() { return *_kamailio; }
  testing_support::LocalService& service() { return *_service; }

 private:
  std::unique_ptr<testing_support::HeadlessPulse> _pulse;
  std::unique_ptr<testing_support::KamailioFixture> _kamailio;
  std::unique_ptr<testing_support::LocalService> _service;
  std::unique_ptr<testing_support::MediaPeerProcess> _peer;
};

// The program's main: a Qt application, the services (with the media peer when
// asked), the benchmarks run against them with `world` set, then the end of it all.
int runBenchmarks(int argc, char** argv, const char* sourceDir, const char* binaryDir, bool withMediaPeer,
                  SignedInWorld*& world);

QString loadAverage();
// Runs the event loop for that long.
void idle(int ms);

// A home with debug mode (console log, plain store) and the signed-in demo user 101.
bool prepareHome(const QString& home, const QString& registrar);
// The client's environment for that home: its own folders, debug mode and the
// local service's configuration; offscreen when asked or when there is no display.
QProcessEnvironment clientEnvironment(const QString& home, const QString& configFile, bool offscreen);
// With the test-automation socket at that path and every frame on the console
// with the process's own clock.
void addAutomationAndFrameLog(QProcessEnvironment& env, const QString& socketPath);

struct ThreadUse {
  long ticks = 0, switches = 0;
};
// A numeric field of a /proc status-like text ("Name:   value ...").
long statusField(const QByteArray& status, const QByteArray& name);
// CPU ticks and context switches of every thread of the process, by thread id (with its name).
std::map<QString, std::pair<QString, ThreadUse>> threadsOf(qint64 pid);
long processTicks(qint64 pid);

// The process's use while the event loop runs for `ms`: wake-ups a second
// (context switches of every thread), % of one core, its threads at the end,
// and the wake-ups and CPU by thread name.
struct IdleUse {
  double seconds = 0, wakeupsPerSecond = -1, cpuPercent = -1;
  int threads = 0;
  std::map<QString, double> wakeupsByName, cpuByName;
};
IdleUse measureIdle(qint64 pid, int ms);

// One request through the client's automation socket; empty when it does not answer.
QJsonObject ask(QLocalSocket& socket, const QString& path, const QJsonObject& request);

}  // namespace bench_support
