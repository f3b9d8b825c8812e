#pragma once
// A real voxline-media-peer process on a test's Kamailio and local service
// (one runtime folder, one local CA), stopped by its PID.
#include <QProcess>
#include <QString>

#include <csignal>

#include "kamailio_fixture.h"
#include "local_service.h"
#include "test_support.h"

namespace testing_support {

class MediaPeerProcess {
 public:
  // How long a suite's set-up waits for the peer's lines to register: they
  // come in seconds, but a cold run on two loaded cores has taken over 15 s.
  static constexpr int kRegistrationLimitMs = 90000;

  MediaPeerProcess(const KamailioFixture& k, const LocalService& s, const QString& usersFile) {
    _p.setProcessChannelMode(QProcess::MergedChannels);
    endWithThisProcess(_p);
    _p.start(binaryDir() + QStringLiteral("/bin/voxline-media-peer"),
             {QStringLiteral("--runtime-dir"), k.runtimeDir(), QStringLiteral("--service-file"),
              QStringLiteral("%1/service-%2-%3.json").arg(s.runtimeDir(), s.address()).arg(s.port()),
              QStringLiteral("--sip-address"), k.address(), QStringLiteral("--users"), usersFile});
    _p.waitForStarted(10000);
  }
  ~MediaPeerProcess() {
    if (_p.state() == QProcess::NotRunning) return;
    _p.kill();
    _p.waitForFinished(5000);
  }
  qint64 pid() const { return _p.processId(); }
  // SIGTERM; answers the exit code (-1 when it did not end in time).
  int terminate() {
    ::kill(pid_t(_p.processId()), SIGTERM);
    if (!waitUntil([&] { return _p.state() == QProcess::NotRunning; }, 8000)) return -1;
    return _p.exitStatus() == QProcess::NormalExit ? _p.exitCode() : -1;
  }
  QString output() { return QString::fromUtf8(_out += _p.readAll()); }

 private:
  QProcess _p;
  QByteArray _out;
};

}  // namespace testing_support
