/*
 * Gives a test real SIP peers: a Kamailio registrar started through a shell script, and sipp
 * processes run against it. start() first claims a loopback address, then lets the launcher bring
 * the server up there; stop() calls the same launcher with the same folder and address. The
 * address and its lock stay with the fixture between stop() and a new start(), so URLs handed out
 * earlier remain valid. SippRun is independent of the fixture and goes through start(), wait() and
 * output().
 */
#include "kamailio_fixture.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUdpSocket>

#include "test_support.h"

#include <cstdio>

namespace testing_support {

KamailioFixture::KamailioFixture(const QString& usersFile) : _usersFile(usersFile) {
  // VOXLINE_KEEP_SIP keeps the runtime folder (logs, message dumps) for a look after the test.
  if (qEnvironmentVariableIsSet("VOXLINE_KEEP_SIP")) {
    _dir.setAutoRemove(false);
    std::fprintf(stderr, "SIP runtime folder: %s\n", qPrintable(_dir.path()));
  }
}

KamailioFixture::~KamailioFixture() { stop(); }

QString KamailioFixture::launcher() const { return sourceDir() + QStringLiteral("/service/sip/kamailio-launch.sh"); }

// An address is taken only when its lock is held and its three ports can be bound. On any other
// outcome the local lock object goes out of scope, which releases the file, and the next address
// is tried.
bool KamailioFixture::claimAddress() {
  // Addresses 127.0.0.100-249 belong to the SIP tests; a lock file per address keeps parallel tests apart.
  const int first = 100 + int(QRandomGenerator::global()->bounded(150));
  for (int i = 0; i < 150; ++i) {
    // The search starts at a random address and wraps, so each of the 150 is tried at most once.
    // With first = 240 and i = 15 the sum is 155, the remainder 5 and the address 127.0.0.105.
    const QString address = QStringLiteral("127.0.0.%1").arg(100 + (first - 100 + i) % 150);
    auto lock = std::make_unique<QLockFile>(QDir::tempPath() + QStringLiteral("/voxline-sip-") + address + ".lock");
    // With 0 the age of a lock does not make it stale; under the default of 30 seconds a longer
    // test could lose its address to another.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) continue;
    QTcpServer tcp;
    QUdpSocket udp, stun;
    const bool free = tcp.listen(QHostAddress(address), 5071) && udp.bind(QHostAddress(address), 5060) &&
                      stun.bind(QHostAddress(address), 3478);
    // The probe sockets must be closed before the launcher runs, or the server could not bind the
    // same ports.
    tcp.close();
    udp.close();
    stun.close();
    if (!free) continue;
    _address = address;
    // The lock moves into the fixture and is held until the fixture is destroyed, not just until
    // stop().
    _lock = std::move(lock);
    return true;
  }
  return false;
}

bool KamailioFixture::start() {
  if (_running) return true;
  if (_address.isEmpty() && !claimAddress()) {
    _error = QStringLiteral("no free 127.0.0.N address");
    return false;
  }
  QProcess p;
  p.start(QStringLiteral("bash"), {launcher(), QStringLiteral("start"), QStringLiteral("--runtime"), _dir.path(),
                                   QStringLiteral("--address"), _address, QStringLiteral("--users"), _usersFile,
                                   QStringLiteral("--dump"), QStringLiteral("--owner"),
                                   QString::number(QCoreApplication::applicationPid())});
  // The launcher is expected to exit with 0 within 30 seconds while the server goes on running.
  // The server is therefore not a QProcess of this object, and stop() needs the launcher again.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    _error = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    return false;
  }
  _running = true;
  return true;
}

void KamailioFixture::stop() {
  if (!_running) return;
  QProcess p;
  p.start(QStringLiteral("bash"), {launcher(), QStringLiteral("stop"), QStringLiteral("--runtime"), _dir.path(),
                                   QStringLiteral("--address"), _address});
  p.waitForFinished(15000);
  _running = false;
}

// Gives an empty string when the log cannot be opened, for example before the first start.
QString KamailioFixture::log() const {
  QFile f(_dir.path() + QStringLiteral("/kamailio-") + _address + QStringLiteral("/kamailio.log"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Changes the default of the whole process and affects only connections that take their
// configuration afterwards. The CA file lies in the runtime folder, so the registrar has to be
// started first.
void KamailioFixture::trustCa() const {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  auto cas = config.caCertificates();
  cas += QSslCertificate::fromPath(caFile());
  config.setCaCertificates(cas);
  QSslConfiguration::setDefaultConfiguration(config);
}

int KamailioFixture::freeUdpPort() const {
  QUdpSocket s;
  // Port 0 lets the system choose. The socket closes on return, so the number is not reserved and
  // should be used soon; the address must already be claimed.
  s.bind(QHostAddress(_address), 0);
  return s.localPort();
}

SippRun::~SippRun() {
  if (_process && _process->state() != QProcess::NotRunning) {
    _process->kill();
    _process->waitForFinished(3000);
  }
}

bool SippRun::start(const QStringList& args, const QString& workDir) {
  _workDir = workDir;
  // Replacing the pointer destroys the QProcess of an earlier run, which kills it if it is still
  // running.
  _process = std::make_unique<QProcess>();
  _process->setWorkingDirectory(workDir);
  _process->setProcessChannelMode(QProcess::MergedChannels);
  endWithThisProcess(*_process);
  _process->start(QStringLiteral("sipp"), args + QStringList{QStringLiteral("-nostdin"), QStringLiteral("-trace_err"),
                                                             QStringLiteral("-trace_msg")});
  return _process->waitForStarted(5000);
}

// -1 stands for no process, a time-out and a crash alike. After a time-out sipp keeps running
// until the destructor or a new start() ends it.
int SippRun::wait(int timeoutMs) {
  if (!_process) return -1;
  if (!waitUntil([this] { return _process->state() == QProcess::NotRunning; }, timeoutMs)) return -1;
  return _process->exitStatus() == QProcess::NormalExit ? _process->exitCode() : -1;
}

QString SippRun::output() const {
  // readAll() empties the process buffer, so a second call repeats the log files but not the
  // earlier console text. Of each file only the last 6000 bytes are added.
  QString out = _process ? QString::fromUtf8(_process->readAll()) : QString();
  // SIPp writes what went wrong and every message into files of its work folder.
  for (const QString& name : QDir(_workDir).entryList({QStringLiteral("*_errors.log"), QStringLiteral("*_messages.log")})) {
    QFile f(_workDir + u'/' + name);
    if (f.open(QIODevice::ReadOnly)) out += QStringLiteral("\n--- ") + name + u'\n' + QString::fromUtf8(f.readAll().right(6000));
  }
  return out;
}

}  // namespace testing_support
