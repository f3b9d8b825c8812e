/*
 * Starts a detached pulseaudio with its home, runtime and state folders inside a temporary folder,
 * and waits for its Unix socket to appear. The constructor does all of it and leaves either a
 * positive _pid or a text in _error. hasStream() asks that server over the same socket through
 * pactl, and stop(), also run by the destructor, ends it.
 */
#include "pulse_server.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/wait.h>

namespace testing_support {

PulseServer::PulseServer() {
  if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
    _error = QStringLiteral("no pulseaudio on this machine");
    return;
  }
  _socket = _dir.path() + QStringLiteral("/native");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), _dir.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), _dir.path());
  env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), _dir.path() + QStringLiteral("/runtime"));
  env.insert(QStringLiteral("PULSE_STATE_PATH"), _dir.path() + QStringLiteral("/state"));
  // Keeps the server from being pointed at the caller's session bus by the inherited environment.
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProgram(QStringLiteral("pulseaudio"));
  p.setArguments({QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                  QStringLiteral("--log-target=file:") + _dir.path() + QStringLiteral("/log"),
                  QStringLiteral("--load=module-null-sink sink_name=voxline_test_sink"),
                  QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + _socket});
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  if (!p.startDetached(&_pid)) {
    _error = QStringLiteral("pulseaudio did not start");
    _pid = 0;
    return;
  }
  // The socket file marks readiness: up to 100 checks 50 ms apart, so about 5 seconds before the
  // start counts as failed.
  for (int i = 0; i < 100 && !QFileInfo::exists(_socket); ++i) QThread::msleep(50);
  if (!QFileInfo::exists(_socket)) {
    _error = QStringLiteral("pulseaudio opened no socket");
    stop();
  }
}

PulseServer::~PulseServer() { stop(); }

bool PulseServer::hasStream() const {
  QProcess p;
  p.start(QStringLiteral("pactl"), {QStringLiteral("--server=") + serverAddress(), QStringLiteral("list"),
                                    QStringLiteral("short"), QStringLiteral("sink-inputs")});
  // A failed or slow pactl gives the same false as an idle sink, so a caller cannot tell the two
  // apart.
  if (!p.waitForFinished(5000) || p.exitCode() != 0) return false;
  return !p.readAllStandardOutput().trimmed().isEmpty();
}

void PulseServer::stop() {
  if (_pid > 0) {
    ::kill(static_cast<pid_t>(_pid), SIGTERM);
    // startDetached leaves no child of ours to reap; give it a moment to leave.
    for (int i = 0; i < 40 && ::kill(static_cast<pid_t>(_pid), 0) == 0; ++i) QThread::msleep(25);
  }
  // With the PID cleared, a second call, such as the destructor's after an explicit stop(),
  // signals nothing.
  _pid = 0;
}

}  // namespace testing_support
