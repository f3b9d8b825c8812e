#pragma once
// The process-wide file-transfer service. Bytes move on a worker thread of
// its own; status and progress reports and the final result arrive on the
// thread that started the task (the UI thread), one at a time.
//
// A download first writes a hidden partial file beside its target, named by
// the task's resume key, and renames it to the target when complete; a later
// task with the same key resumes it with a byte range. A cancel removes only
// that partial file. File names must be one path component.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace transfer {

enum class TransferStatus { enqueued, running, complete, notFound, failed, canceled, waitingToRetry, paused };
QString transferStatusName(TransferStatus status);
std::optional<TransferStatus> transferStatusFromName(const QString& name);

// Why a task failed. Its JSON form: {"description": …} and, when the media
// server answered with an error, {"error": {"description": …}} beside it.
struct TaskFailure {
  QString description;
  int httpStatus = 0;
  nlohmann::ordered_json error;  // the server's error object, or null
  nlohmann::ordered_json toJson() const;
};

struct TransferTask {
  enum class Kind { download, upload };
  Kind kind = Kind::download;
  QString taskId;  // made when the task is built: known before it runs
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  QString directory;  // absolute
  QString filename;   // one path component
  int retries = 0;
  bool allowPause = false;
  // Downloads: a stable key (the item's id) that names the partial file.
  QString resumeKey;
  // Uploads: the form field and the content type of the file part.
  QString fileField = QStringLiteral("file");
  QString mimeType = QStringLiteral("application/octet-stream");

  TransferTask();
  QString filePath() const { return directory + u'/' + filename; }
  // The hidden partial file of a download.
  QString partialPath() const;
};

struct TaskResult {
  TransferStatus status = TransferStatus::failed;
  std::optional<TaskFailure> failure;
  qint64 bytes = 0;  // bytes moved in this run
  // A finished download's file name: the task's, or a free one next to it when a
  // file of that name appeared meanwhile (a finished transfer never replaces a file).
  QString savedName;
};

// True when `name` is one usable path component (no separators, NUL or
// control characters, not "." or "..", at most 255 UTF-8 bytes).
bool isSafeFileName(const QString& name);

class TransferWorker;

class FileTransferService : public QObject {
  Q_OBJECT
 public:
  using ProgressFn = std::function<void(double)>;
  using StatusFn = std::function<void(TransferStatus)>;
  using DoneFn = std::function<void(const TaskResult&)>;

  static FileTransferService& instance();
  FileTransferService();
  ~FileTransferService() override;

  // Starts the task; `done` is called once with its final result.
  void start(const TransferTask& task, ProgressFn progress, StatusFn status, DoneFn done);
  // The same, awaited.
  // The arguments are copied before the first suspension, so references suffice.
  QCoro::Task<TaskResult> run(const TransferTask& task, const ProgressFn& progress, const StatusFn& status);
  // Answers whether a running task of that id was cancelled.
  QCoro::Task<bool> cancel(QString taskId);
  bool isRunning(const QString& taskId) const { return _tasks.contains(taskId); }
  int runningCount() const { return _tasks.size(); }

  // Pause between retries (milliseconds per attempt); tests shorten it.
  void setRetryDelayMs(int ms) { _retryDelayMs = ms; }
  int retryDelayMs() const { return _retryDelayMs; }

 private:
  friend class TransferWorker;
  struct Callbacks {
    ProgressFn progress;
    StatusFn status;
    DoneFn done;
  };
  void onProgress(const QString& id, double p);
  void onStatus(const QString& id, TransferStatus s);
  void onDone(const QString& id, const TaskResult& r);

  QThread _thread;
  TransferWorker* _worker = nullptr;
  QHash<QString, Callbacks> _tasks;
  int _retryDelayMs = 1000;
};

}  // namespace transfer
