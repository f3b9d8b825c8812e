/*
 * Tries out a store and, when its content cannot be read, moves the file out of the way so that a
 * new one can be made. ensureInitialized() awaits the probe and sorts its failure: a format error
 * is logged and leads to moveAside(), while another failure is rethrown with the file left in
 * place.
 */
#include "app/storage_checker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "app/app_logs.h"
#include "base/async.h"

namespace {
const char* kStorageCheckerTag = "StorageChecker";

// An exception_ptr cannot be inspected directly, so it is thrown again and the matching handler
// gives the answer.
bool isStoreFormatError(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const StoreFormatError&) {
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

QString StorageChecker::moveAside(const QString& path) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = path + QStringLiteral(".broken-") + stamp;
  // Two moves of the same file within one second share a stamp; the second then gets "-1", the
  // next "-2".
  for (int n = 1; QFile::exists(target); ++n) target = path + QStringLiteral(".broken-") + stamp + u'-' + QString::number(n);
  if (!QFile::rename(path, target))
    throw std::runtime_error(("StorageChecker: could not move " + path + " aside").toStdString());
  return target;
}

QCoro::Task<bool> StorageChecker::ensureInitialized(Probe probe) {
  AppLogs::d(kStorageCheckerTag, QStringLiteral("ensureInitialized"));
  std::exception_ptr failure;
  try {
    co_await probe.open();
    co_return true;
  } catch (...) {
    // Kept past the handler, because it is classified, perhaps rethrown, and turned into text
    // further down.
    failure = std::current_exception();
  }
  const bool formatError = probe.isFormatError ? probe.isFormatError(failure) : isStoreFormatError(failure);
  if (!formatError) std::rethrow_exception(failure);
  {
    QString why;
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      why = vx::currentExceptionText();
    }
    AppLogs::e(kStorageCheckerTag, QStringLiteral("ensureInitialized"), why);
  }
  const std::optional<QString> folder = probe.folder ? probe.folder() : std::nullopt;
  if (!folder) co_return false;
  // If no file exists at this path there is nothing to move, and the answer is still true.
  const QString path = QDir(*folder).filePath(probe.fileName);
  // Kept beside the store instead of deleted: the start goes on as a first
  // run, and the old content can still be recovered by hand.
  if (QFile::exists(path)) {
    const QString movedTo = moveAside(path);
    AppLogs::w(kStorageCheckerTag, QStringLiteral("ensureInitialized: unreadable store moved to ") + movedTo);
  }
  co_return true;
}
