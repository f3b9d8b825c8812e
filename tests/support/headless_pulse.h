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
  explicit HeadlessPulse(const QStringList& modules);
  ~HeadlessPulse();
  HeadlessPulse(const HeadlessPulse&) = delete;
  HeadlessPulse& operator=(const HeadlessPulse&) = delete;

  bool isRunning() const;
  QString server() const { return _server; }
  // pactl against this server; answers its output, or throws when it fails.
  QString pactl(const QStringList& args) const;
  int loadModule(const QString& name, const QString& arguments);
  void unloadModule(int index);

 private:
  QTemporaryDir _dir;
  QString _server;
  QProcess _process;
  QByteArray _oldServer;
  bool _hadServer = false;
};

}  // namespace testing_support
