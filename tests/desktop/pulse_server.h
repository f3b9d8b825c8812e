#pragma once
// A headless PulseAudio of the test's own with one null sink, in its own
// runtime folder, stopped by its PID. Point clients at it with PULSE_SERVER.
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class PulseServer {
 public:
  PulseServer();
  ~PulseServer();
  bool isRunning() const { return _pid > 0; }
  QString serverAddress() const { return QStringLiteral("unix:") + _socket; }
  QString error() const { return _error; }
  void stop();
  // Whether some client plays into the null sink now.
  bool hasStream() const;

 private:
  QTemporaryDir _dir;
  QString _socket;
  QString _error;
  qint64 _pid = 0;
};

}  // namespace testing_support
