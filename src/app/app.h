#pragma once
// Base of the process-wide application services: a guarded, once-only start
// and a platform check.
#include <QCoroTask>
#include <QString>

class App {
 public:
  virtual ~App() = default;

  // Starts the service once. A second call while the start still runs returns at once.
  QCoro::Task<> ensureInitialized();
  bool isInitialized() const { return _initialized; }

  virtual bool isPlatformCompliant() { return true; }
  virtual QCoro::Task<> dispose();

  // The name of the platform the client runs on ("linux", "windows", ...).
  static QString currentPlatform();

 protected:
  virtual QCoro::Task<bool> initialization() = 0;

 private:
  bool _initialized = false;
  bool _initializing = false;
};
