#pragma once
// Shared by the store tests: stderr capture (the logger writes there before it
// is started) and a secret service whose answers the test chooses.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QTemporaryFile>
#include <QCoroTimer>

#include <chrono>

#include <unistd.h>

#include <cstdio>

#include "keystore/key_store.h"

namespace store_test {

// Collects what is written to stderr while it lives.
class StderrCapture {
 public:
  StderrCapture() {
    _file.open();
    std::fflush(stderr);
    _saved = dup(2);
    dup2(_file.handle(), 2);
  }
  ~StderrCapture() { restore(); }
  QString text() {
    restore();
    QFile f(_file.fileName());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
  }

 private:
  void restore() {
    if (_saved < 0) return;
    std::fflush(stderr);
    dup2(_saved, 2);
    close(_saved);
    _saved = -1;
  }
  QTemporaryFile _file;
  int _saved = -1;
};

class FakeSecretService : public keystore::SecretService {
 public:
  bool available = true;
  QMap<QString, QByteArray> secrets;
  int writes = 0;
  int readDelayMs = 0;  // a keyring that asks for its password first

  QCoro::Task<keystore::SecretRead> read(const QString& name) override {
    if (readDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(readDelayMs));
    if (!available) co_return keystore::SecretRead{keystore::SecretStatus::Unavailable, {}, QStringLiteral("no answer")};
    if (!secrets.contains(name)) co_return keystore::SecretRead{keystore::SecretStatus::NotFound, {}, {}};
    co_return keystore::SecretRead{keystore::SecretStatus::Found, secrets.value(name), {}};
  }
  QCoro::Task<bool> write(const QString& name, const QByteArray& data) override {
    ++writes;
    if (!available) co_return false;
    secrets.insert(name, data);
    co_return true;
  }
};

}  // namespace store_test
