#pragma once
// A D-Bus daemon of the test's own (no service activation, so nothing on the
// machine answers in place of the test's stand-ins), stopped by its PID.
#include <QDBusConnection>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  bool isRunning() const { return _pid > 0; }
  QString address() const { return _address; }
  QString error() const { return _error; }
  // A new connection to this bus under the given connection name.
  QDBusConnection connect(const QString& name) const;
  void stop();

 private:
  QTemporaryDir _dir;
  QString _address;
  QString _error;
  qint64 _pid = 0;
};

}  // namespace testing_support
