#pragma once
// A flood of calls from strangers at a real client: SIPp calls line 101
// through Kamailio from an outside domain at a given rate, each call ringing
// a while before its CANCEL (scenarios/uac_ring_cancel.xml). While it runs,
// the client's window is asked through its automation socket every 100 ms
// (how long its UI thread takes to answer) and its memory is read from /proc;
// afterwards, how soon its CPU use falls back to idle. Shared by the test
// (which checks the bounds) and the benchmark (which prints the figures).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "../callscreen/client_process.h"
#include "kamailio_fixture.h"
#include "test_support.h"

namespace hostile {

// The scenario with its ringing time put in, written into the run's folder.
inline QString ringCancelScenario(const QString& workDir, int ringMs) {
  QFile in(testing_support::sourceDir() + QStringLiteral("/tests/hostile/scenarios/uac_ring_cancel.xml"));
  QFile out(workDir + QStringLiteral("/uac_ring_cancel.xml"));
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return {};
  out.write(in.readAll().replace("RING_MS", QByteArray::number(ringMs)));
  return out.fileName();
}

// Starts SIPp calling line 101 as `caller` (a SIP user part, escaped as on the wire), each call ringing `ringMs`;
// `extra` holds at least the number of calls (-m), else SIPp calls on and on.
inline bool callLine101(testing_support::SippRun& sipp, testing_support::KamailioFixture& kamailio, const QString& workDir,
                        const QString& caller, int ringMs, const QStringList& extra = {}) {
  QDir().mkpath(workDir);
  return sipp.start(QStringList{kamailio.address() + QStringLiteral(":5060"), "-sf", ringCancelScenario(workDir, ringMs), "-s", "101",
                                "-key", "caller", caller, "-i", kamailio.address(), "-p",
                                QString::number(kamailio.freeUdpPort()), "-timeout", "120s", "-timeout_error"} +
                        extra,
                    workDir);
}

// The process's resident memory in MB, and its CPU time in clock ticks.
inline double rssMb(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return -1;
}
inline long long cpuTicks(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray stat = f.readAll();
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;  // utime + stime
}

// How long the window takes to answer a request (its UI thread); a huge value when it does not answer in 5 s.
inline qint64 answerMs(testing_support::ClientProcess& client) {
  QElapsedTimer t;
  t.start();
  const QJsonObject answer = client.ask({{"op", "route"}});
  return answer.isEmpty() ? 1000000 : t.elapsed();
}

struct FloodFigures {
  int calls = 0;
  int exitCode = -1;
  int refused = 0;  // answered 486
  qint64 floodMs = 0;
  std::vector<qint64> answers;  // every answer time while the flood ran, in order
  double idleMb = 0, largestMb = 0, afterMb = 0;
  bool idle = false;        // a second of at most 10 % CPU came within 5 s of the flood's end
  qint64 idleAfterMs = -1;  // when that second ended, from the flood's end
  double busiest = 0;       // CPU share of the busiest second after the flood (1.0: one core)
  QString sippOutput;

  qint64 slowest() const { return answers.empty() ? 0 : *std::max_element(answers.begin(), answers.end()); }
  qint64 percentile(double p) const {
    if (answers.empty()) return 0;
    std::vector<qint64> sorted = answers;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size())))];
  }
};

// `rate` calls a second for `seconds`, each ringing `ringMs`; the client is idle and on its main page before.
inline FloodFigures flood(testing_support::ClientProcess& client, testing_support::KamailioFixture& kamailio, const QString& workDir,
                          int rate, int seconds, int ringMs) {
  FloodFigures f;
  f.calls = rate * seconds;
  f.idleMb = rssMb(client.pid());
  f.largestMb = f.idleMb;
  testing_support::SippRun sipp;
  if (!callLine101(sipp, kamailio, workDir, QStringLiteral("380501112233"), ringMs,
                   {"-r", QString::number(rate), "-rp", "1000", "-m", QString::number(f.calls), "-l", "400", "-trace_logs"}))
    return f;
  QElapsedTimer clock;
  clock.start();
  while (sipp.isRunning() && clock.elapsed() < 180000) {
    f.answers.push_back(answerMs(client));
    f.largestMb = std::max(f.largestMb, rssMb(client.pid()));
    testing_support::spin(100);
  }
  f.floodMs = clock.elapsed();
  f.exitCode = sipp.wait(1000);
  if (f.exitCode != 0) {
    // What went wrong first: SIPp's error log, then the end of its output.
    for (const QString& name : QDir(workDir).entryList({QStringLiteral("*_errors.log")})) {
      QFile log(workDir + u'/' + name);
      if (log.open(QIODevice::ReadOnly)) f.sippOutput += QString::fromUtf8(log.read(3000)) + u'\n';
    }
    f.sippOutput += sipp.output().right(2000);
  }
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  QElapsedTimer after;
  after.start();
  while (!f.idle && after.elapsed() < 5000) {
    const long long t0 = cpuTicks(client.pid());
    testing_support::spin(1000);
    const double share = double(cpuTicks(client.pid()) - t0) / double(ticksPerSecond);
    f.busiest = std::max(f.busiest, share);
    f.idle = share <= 0.10;
    if (f.idle) f.idleAfterMs = after.elapsed();
  }
  f.afterMb = rssMb(client.pid());
  for (const QString& name : QDir(workDir).entryList({QStringLiteral("*_logs.log")})) {
    QFile log(workDir + u'/' + name);
    if (log.open(QIODevice::ReadOnly)) f.refused += int(log.readAll().count("busy "));
  }
  return f;
}

}  // namespace hostile
