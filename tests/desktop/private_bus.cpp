/*
 * Writes a bus configuration into a temporary folder, launches dbus-daemon on it and keeps the
 * address and PID it prints. All of this happens in the constructor, which reports failure through
 * _error and leaves _pid at 0, so isRunning() must hold before connect() is of use.
 * PrivateBusEnvironment wraps one such bus for the whole test program and exports its address.
 */
#include "private_bus.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

namespace testing_support {

PrivateBus::PrivateBus() {
  const QString config = _dir.path() + QStringLiteral("/bus.conf");
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) {
    _error = QStringLiteral("cannot write ") + config;
    return;
  }
  f.write(QStringLiteral(
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n"
              "  <type>session</type>\n"
              "  <listen>unix:dir=%1</listen>\n"
              "  <auth>EXTERNAL</auth>\n"
              "  <policy context=\"default\">\n"
              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
              "    <allow eavesdrop=\"true\"/>\n"
              "    <allow own=\"*\"/>\n"
              "  </policy>\n"
              "</busconfig>\n")
              .arg(_dir.path())
              .toUtf8());
  f.close();
  QProcess p;
  // With --fork the launched process exits once the daemon is up in the background, so waiting for
  // its end is enough. The daemon's PID has to come from the output, since p's own is gone by
  // then.
  p.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--fork"),
                                          QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
  if (!p.waitForFinished(10000) || p.exitCode() != 0) {
    _error = QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return;
  }
  const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  if (lines.size() < 2) {
    _error = QStringLiteral("dbus-daemon printed no address and PID");
    return;
  }
  _address = lines.at(0).trimmed();
  _pid = lines.at(1).trimmed().toLongLong();
}

PrivateBus::~PrivateBus() { stop(); }

QDBusConnection PrivateBus::connect(const QString& name) const { return QDBusConnection::connectToBus(_address, name); }

void PrivateBus::stop() {
  // The guard keeps PID 0 out of kill(), which would signal the whole process group, this test
  // program included.
  if (_pid > 0) ::kill(static_cast<pid_t>(_pid), SIGTERM);
  _pid = 0;
}

void PrivateBusEnvironment::SetUp() {
  _bus = new PrivateBus();
  ASSERT_TRUE(_bus->isRunning()) << _bus->error().toStdString();
  qputenv(_variable, _bus->address().toUtf8());
}

void PrivateBusEnvironment::TearDown() {
  delete _bus;
  _bus = nullptr;
}

}  // namespace testing_support
