#pragma once
// Real SIP peers for tests: one Kamailio of the local service on a loopback
// address of its own (127.0.0.N, held by a lock file so that parallel tests
// never share one), and SIPp runs against it. Both are stopped by PID.
#include <QLockFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

class KamailioFixture {
 public:
  // `usersFile`: the SIP users JSON (login, password, registerError).
  explicit KamailioFixture(const QString& usersFile);
  ~KamailioFixture();
  KamailioFixture(const KamailioFixture&) = delete;
  KamailioFixture& operator=(const KamailioFixture&) = delete;

  // Starts (or starts again) the registrar; false with the reason in lastError().
  bool start();
  void stop();
  bool isRunning() const { return _running; }

  QString address() const { return _address; }
  QString wssUrl() const { return QStringLiteral("wss://%1:5071").arg(_address); }
  int udpPort() const { return 5060; }
  QString runtimeDir() const { return _dir.path(); }
  QString caFile() const { return _dir.path() + QStringLiteral("/ca.pem"); }
  QString lastError() const { return _error; }
  QString log() const;
  // Adds the local CA to the process's default TLS configuration.
  void trustCa() const;
  // A free UDP port on the fixture's address (for SIPp).
  int freeUdpPort() const;

 private:
  bool claimAddress();
  QString launcher() const;
  QTemporaryDir _dir;
  QString _usersFile;
  QString _address;
  std::unique_ptr<QLockFile> _lock;
  bool _running = false;
  QString _error;
};

// One SIPp run of a scenario file; the process is killed by PID if it outlives the object.
class SippRun {
 public:
  SippRun() = default;
  ~SippRun();
  // Starts sipp with the arguments (the fixture adds -nostdin and its trace files).
  bool start(const QStringList& args, const QString& workDir);
  // Processes events until SIPp ends; answers its exit code (-1 on time-out).
  int wait(int timeoutMs = 30000);
  bool isRunning() const { return _process && _process->state() != QProcess::NotRunning; }
  QString output() const;

 private:
  std::unique_ptr<QProcess> _process;
  QString _workDir;
};

}  // namespace testing_support
