#pragma once
// A D-Bus daemon of the test's own (no service activation, so nothing on the
// machine answers in place of the test's stand-ins), stopped by its PID.
#include <QDBusConnection>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

// Starts a private bus for the whole test program and names it in the
// environment variable (DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS),
// before anything in the program opens that bus.
class PrivateBusEnvironment : public ::testing::Environment {
 public:
  explicit PrivateBusEnvironment(const char* addressVariable) : _variable(addressVariable) {}
  void SetUp() override;
  void TearDown() override;
  static PrivateBus& bus() { return *_bus; }

 private:
  const char* _variable;
  static inline PrivateBus* _bus = nullptr;
};

}  // namespace testing_support
