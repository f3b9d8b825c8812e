/*
 * Runs a private pulseaudio process for a test and drives it through the pactl tool. The
 * constructor points PULSE_SERVER at the new socket, starts the daemon and polls until it answers;
 * the destructor stops it and puts the variable back. A failed start does not throw, so a test
 * asks isRunning() before it relies on the server. Module calls go through pactl(), which names
 * the server explicitly and throws on failure.
 */
#include "headless_pulse.h"

#include <QProcessEnvironment>
#include <QThread>

#include <stdexcept>

#include "test_support.h"

namespace testing_support {

// _folder may take its value from _dir because _dir is declared before it. With the default folder
// the socket path has 27 characters: 20 for the folder and 7 for "/native".
HeadlessPulse::HeadlessPulse(const QStringList& modules, const QString& folder)
    : _dir(QStringLiteral("/tmp/vx-pulse-XXXXXX")), _folder(folder.isEmpty() ? _dir.path() : folder) {
  // A short folder: the socket path must fit a sockaddr_un.
  const QString socket = _folder + QStringLiteral("/native");
  _server = serverIn(_folder);
  // Kept apart from the value, since qgetenv() gives an empty result both for an unset variable
  // and for an empty one, and the destructor must restore the right case.
  _hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
  _oldServer = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", _server.toUtf8());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), _folder);
  env.insert(QStringLiteral("PULSE_STATE_PATH"), _folder);
  env.insert(QStringLiteral("HOME"), _folder);
  // Without the session bus address the daemon does not find the desktop's bus through its
  // environment.
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  _process.setProcessEnvironment(env);
  _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  _process.setStandardOutputFile(QProcess::nullDevice());
  // "-n" skips the default startup script, so the modules loaded are those named here by "-L". The
  // idle time of -1 keeps the daemon up while no client is connected.
  QStringList args = {QStringLiteral("-n"),
                      QStringLiteral("--daemonize=no"),
                      QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("--system=false"),
                      QStringLiteral("--use-pid-file=no"),
                      QStringLiteral("--log-level=error"),
                      QStringLiteral("-L"),
                      QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket)};
  for (const auto& m : modules) args << QStringLiteral("-L") << m;
  endWithThisProcess(_process);
  _process.start(QStringLiteral("pulseaudio"), args);
  if (!_process.waitForStarted(5000)) return;
  // Started does not yet mean listening, so pactl is asked until it succeeds. The pauses alone
  // allow 5 seconds; a daemon that has ended stops the wait early.
  for (int i = 0; i < 100; ++i) {
    QProcess probe;
    probe.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (probe.waitForFinished(2000) && probe.exitCode() == 0) return;
    if (_process.state() != QProcess::Running) return;
    QThread::msleep(50);
  }
}

// Each object restores the PULSE_SERVER it found, so objects with overlapping lives must be
// destroyed in reverse order of creation.
HeadlessPulse::~HeadlessPulse() {
  if (_process.state() != QProcess::NotRunning) {
    _process.terminate();  // SIGTERM to our own PID only
    if (!_process.waitForFinished(3000)) {
      _process.kill();
      _process.waitForFinished(2000);
    }
  }
  if (_hadServer)
    qputenv("PULSE_SERVER", _oldServer);
  else
    qunsetenv("PULSE_SERVER");
}

bool HeadlessPulse::isRunning() const { return _process.state() == QProcess::Running; }

QString HeadlessPulse::pactl(const QStringList& args) const {
  QProcess p;
  // This server, also while another one is the process's PULSE_SERVER.
  p.start(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=") + _server} + args);
  if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error(("pactl " + args.join(' ') + " failed: " + p.readAllStandardError()).toStdString());
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

int HeadlessPulse::loadModule(const QString& name, const QString& arguments) {
  QStringList args = {QStringLiteral("load-module"), name};
  // The text is cut at every space, also inside quotes, and runs of spaces collapse:
  // "sink_name=out rate=48000" becomes two arguments.
  args << arguments.split(u' ', Qt::SkipEmptyParts);
  bool ok = false;
  // pactl prints the index of the new module, which is what unloadModule() takes. Output that is
  // not a number is an error, not index 0.
  const int index = pactl(args).toInt(&ok);
  if (!ok) throw std::runtime_error("pactl load-module gave no index");
  return index;
}

void HeadlessPulse::unloadModule(int index) { pactl({QStringLiteral("unload-module"), QString::number(index)}); }

}  // namespace testing_support
