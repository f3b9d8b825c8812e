#pragma once
// The store probe: opens a throw-away store before the real one and repairs a
// store file that cannot be parsed by moving it aside (nothing is lost).
#include <QString>
#include <QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

// What a store's init throws when its file holds no readable content.
class StoreFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StorageChecker {
 public:
  struct Probe {
    // Opens and drops a store of the kind the debug configuration selects.
    std::function<QCoro::Task<>()> open;
    // The store file: its folder (none when the application-support folder
    // cannot be found) and its name in it.
    std::function<std::optional<QString>()> folder;
    QString fileName;
    // Whether a failure of open() is a format error; default: StoreFormatError.
    std::function<bool(std::exception_ptr)> isFormatError;
  };

  // Yes when the store opens, or when its unreadable file was moved aside;
  // no when the folder cannot be found. Other failures reach the caller.
  static QCoro::Task<bool> ensureInitialized(Probe probe);

  // Renames the file to "<name>.broken-<yyyyMMdd-HHmmss>[-n]" beside it and
  // answers the new path; throws when the rename fails.
  static QString moveAside(const QString& path);
};
