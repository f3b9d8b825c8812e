#pragma once
// A PulseAudio server of one test alone: its own runtime folder and socket,
// started with the modules given, stopped by its PID. While it lives,
// PULSE_SERVER points this process (and the tools it starts) at it.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

class HeadlessPulse {
 public:
  // Each entry is one "-L" module line, e.g. "module-null-sink sink_name=out".
  // `folder`: where its socket goes (a server started later, or again, at an
  // address known before); a folder of its own when empty.
  explicit HeadlessPulse(const QStringList& modules, const QString& folder = QString());
  // The server address of a socket in `folder`, as PULSE_SERVER names it.
  static QString serverIn(const QString& folder) { return QStringLiteral("unix:") + folder + QStringLiteral("/native"); }
  ~HeadlessPulse();
  HeadlessPulse(const HeadlessPulse&) = delete;
  HeadlessPulse& operator=(const HeadlessPulse&) = delete;

  bool isRunning() const;
  QString server() const { return _server; }
  // pactl against this server; answers its output, or throws when it fails.
  QString pactl(const QStringList& args) const;
  int loadModule(const QString& name, const QString& arguments);
  void unloadModule(int index);
  // Arguments of "module-null-sink" for a 48 kHz sink shown as `label`, and of
  // "module-remap-source" for a microphone made from the monitor of sink `master`.
  static QString sinkArguments(const QString& name, const QString& label) {
    return QStringLiteral("sink_name=%1 rate=48000 sink_properties='device.description=\"%2\"'").arg(name, label);
  }
  static QString micArguments(const QString& name, const QString& master, const QString& label) {
    return QStringLiteral("source_name=%1 master=%2.monitor source_properties='device.description=\"%3\"'")
        .arg(name, master, label);
  }

 private:
  QTemporaryDir _dir;
  QString _folder;
  QString _server;
  QProcess _process;
  QByteArray _oldServer;
  bool _hadServer = false;
};

}  // namespace testing_support
