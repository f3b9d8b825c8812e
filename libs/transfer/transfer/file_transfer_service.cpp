/*
 * Runs HTTP downloads and form uploads on a thread of their own and reports back through callbacks
 * or coroutines. The service keeps the callbacks by task id, while the worker keeps the running
 * jobs under the same id; neither map has a lock, since each is touched on one side only and the
 * two sides talk through queued calls. A job goes from start() through check() and attempt() to
 * onFinished(), which ends it in finish() or sets a timer for another attempt. Downloads collect
 * in a hidden partial file and get their real name once complete, so a broken transfer can go on
 * from the bytes already there.
 */
#include "transfer/file_transfer_service.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include "base/async.h"

namespace transfer {

using Json = nlohmann::ordered_json;

namespace {
// Also limits what onReadyRead() collects. A longer body is cut there, and if the cut leaves
// incomplete JSON, serverError() returns null.
constexpr qint64 kMaxErrorBody = 64 * 1024;
const char* kCanceled = "Bad state: Canceled";

// The server's error answer, read from a small capped body. Outside input:
// the size is capped before parsing and a malformed body is only a description.
Json serverError(const QByteArray& body) {
  if (body.isEmpty() || body.size() > kMaxErrorBody) return nullptr;
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
  // next line tests.
  Json j = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return nullptr;
  // The nested error.description wins over a top-level description, and that over message.
  // Whichever matches is returned in the same shape, an object with the one key "description".
  if (auto it = j.find("error"); it != j.end() && it->is_object()) {
    auto d = it->find("description");
    if (d != it->end() && d->is_string()) return Json{{"description", *d}};
  }
  if (auto d = j.find("description"); d != j.end() && d->is_string()) return Json{{"description", *d}};
  if (auto d = j.find("message"); d != j.end() && d->is_string()) return Json{{"description", *d}};
  return nullptr;
}
}  // namespace

QString transferStatusName(TransferStatus s) {
  switch (s) {
    case TransferStatus::enqueued: return QStringLiteral("enqueued");
    case TransferStatus::running: return QStringLiteral("running");
    case TransferStatus::complete: return QStringLiteral("complete");
    case TransferStatus::notFound: return QStringLiteral("notFound");
    case TransferStatus::failed: return QStringLiteral("failed");
    case TransferStatus::canceled: return QStringLiteral("canceled");
    case TransferStatus::waitingToRetry: return QStringLiteral("waitingToRetry");
    case TransferStatus::paused: return QStringLiteral("paused");
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers can warn
  // when a new status lacks a name.
  return QStringLiteral("failed");
}

// Searches with transferStatusName() so that both directions agree. A new status must be added to
// this list too, or its name will not be read back. The match is exact, including case.
std::optional<TransferStatus> transferStatusFromName(const QString& name) {
  for (TransferStatus s : {TransferStatus::enqueued, TransferStatus::running, TransferStatus::complete,
                           TransferStatus::notFound, TransferStatus::failed, TransferStatus::canceled,
                           TransferStatus::waitingToRetry, TransferStatus::paused})
    if (transferStatusName(s) == name) return s;
  return std::nullopt;
}

// An httpStatus of 0 means no HTTP answer was recorded, so the key is left out, as is a null
// server error.
Json TaskFailure::toJson() const {
  Json j = Json::object();
  j["description"] = description.toStdString();
  if (httpStatus) j["httpStatus"] = httpStatus;
  if (!error.is_null()) j["error"] = error;
  return j;
}

TransferTask::TransferTask() : taskId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

// Hashing turns any key into 24 hex digits, so separators or odd characters in it cannot affect
// the path. Without a resumeKey the name depends on the task id, and only retries of the same task
// find the file again. With one, a later task with the same key and directory continues it.
QString TransferTask::partialPath() const {
  const QString key = resumeKey.isEmpty() ? taskId : resumeKey;
  const QByteArray h = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return directory + QStringLiteral("/.") + QString::fromLatin1(h) + QStringLiteral(".part");
}

bool isSafeFileName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  // Counts UTF-8 bytes, not characters: 128 times "é" is 256 bytes and is refused.
  if (name.toUtf8().size() > 255) return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  return true;
}

// Lives on the service's thread; every member runs there.
class TransferWorker : public QObject {
 public:
  explicit TransferWorker(FileTransferService* service) : _service(service) {}

  void start(TransferTask task) {
    auto job = std::make_shared<Job>();
    job->task = std::move(task);
    _jobs.insert(job->task.taskId, job);
    status(*job, TransferStatus::enqueued);
    if (QString why; !check(job->task, &why)) {
      finish(job, TransferStatus::failed, TaskFailure{why});
      return;
    }
    attempt(job);
  }

  // Returns whether the job was still known. The local pointer keeps the job alive even though
  // finish() removes it from _jobs.
  bool cancel(const QString& id) {
    auto job = _jobs.value(id);
    if (!job) return false;
    // Must be set before abort(): onFinished() reads it to tell a cancel from a network error,
    // which would be retried.
    job->cancelled = true;
    if (job->reply) {
      job->reply->abort();  // finished() follows and ends the job as canceled
    } else {
      finish(job, TransferStatus::canceled, TaskFailure{QString::fromLatin1(kCanceled)});  // between retries
    }
    return true;
  }

 private:
  struct Job {
    TransferTask task;
    // Retries begun so far; 0 during the first try.
    int attempt = 0;
    // Null while the job waits for a retry, which is how cancel() knows that no finished() signal
    // will come.
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QFile> file;
    std::unique_ptr<QHttpMultiPart> multipart;
    qint64 offset = 0;
    // Counts what this job received over its attempts, not what was already in the partial file:
    // resuming at 600 of 1000 bytes gives 400. Stays 0 for uploads.
    qint64 bytes = 0;
    int httpStatus = 0;
    bool headerSeen = false;
    QByteArray errorBody;
    double lastProgress = -1;
    bool cancelled = false;
    QString savedName;
  };
  using JobPtr = std::shared_ptr<Job>;

  // Created on first use because the worker's constructor still runs on another thread, and a
  // network manager must be used on the thread it belongs to.
  QNetworkAccessManager* nam() {
    if (!_nam) _nam = new QNetworkAccessManager(this);
    return _nam;
  }

  static bool check(const TransferTask& t, QString* why) {
    if (!isSafeFileName(t.filename)) {
      *why = QStringLiteral("Invalid file name");
      return false;
    }
    if (!QDir::isAbsolutePath(t.directory)) {
      *why = QStringLiteral("The target folder is not an absolute path");
      return false;
    }
    if (t.kind == TransferTask::Kind::download && !QDir().mkpath(t.directory)) {
      *why = QStringLiteral("Cannot create the target folder");
      return false;
    }
    // The file must stay inside its folder once links are resolved.
    const QString folder = QFileInfo(t.directory).canonicalFilePath();
    const QFileInfo target(t.filePath());
    const QString parent = target.absoluteDir().canonicalPath();
    // canonicalFilePath() is empty for a folder that does not exist, so an upload from a missing
    // folder also stops here.
    if (folder.isEmpty() || parent != folder) {
      *why = QStringLiteral("The file path leaves its folder");
      return false;
    }
    return true;
  }

  void status(const Job& job, TransferStatus s) {
    // Queued calls to one receiver arrive in the order posted, so the service sees statuses,
    // progress and the final result in sequence.
    QMetaObject::invokeMethod(_service, [svc = _service, id = job.task.taskId, s] { svc->onStatus(id, s); }, Qt::QueuedConnection);
  }
  void progress(Job& job, double p) {
    // Reports at every percent and at the end, not per network chunk.
    if (p < 1.0 && job.lastProgress >= 0 && p - job.lastProgress < 0.01) return;
    // Progress does not go backwards: after a restart from zero, reports stay silent until they
    // pass the old maximum. It also drops a second 1.0. With 0.42 reported last, 0.425 is skipped
    // by the line above and 0.431 is sent.
    if (p <= job.lastProgress) return;
    job.lastProgress = p;
    QMetaObject::invokeMethod(_service, [svc = _service, id = job.task.taskId, p] { svc->onProgress(id, p); }, Qt::QueuedConnection);
  }

  // Makes one request, for the first try and for each retry. The per-answer fields are reset
  // first, otherwise readHeader() would keep the previous status.
  void attempt(const JobPtr& job) {
    job->headerSeen = false;
    job->httpStatus = 0;
    job->errorBody.clear();
    QNetworkRequest req(job->task.url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [k, v] : job->task.headers) req.setRawHeader(k, v);
    if (job->task.kind == TransferTask::Kind::download) {
      job->file = std::make_unique<QFile>(job->task.partialPath());
      // ReadWrite creates a missing file but does not truncate an existing one; WriteOnly alone
      // would lose the data to resume from.
      if (!job->file->open(QIODevice::ReadWrite)) {
        finish(job, TransferStatus::failed, TaskFailure{QStringLiteral("Cannot write ") + job->task.filename});
        return;
      }
      job->offset = job->file->size();
      job->file->seek(job->offset);
      // With 600 bytes on disk this asks for "bytes=600-". Writing starts at the same offset, so a
      // partial answer is appended in place.
      if (job->offset > 0) req.setRawHeader("Range", "bytes=" + QByteArray::number(job->offset) + "-");
      job->reply = nam()->get(req);
    } else {
      auto file = std::make_unique<QFile>(job->task.filePath());
      if (!file->open(QIODevice::ReadOnly)) {
        finish(job, TransferStatus::failed, TaskFailure{QStringLiteral("Cannot read ") + job->task.filename});
        return;
      }
      job->multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
      QHttpPart part;
      part.setHeader(QNetworkRequest::ContentTypeHeader, job->task.mimeType);
      QString quoted = job->task.filename;
      // A quote in the name would end the quoted filename value early: a"b.txt is sent as a_b.txt.
      quoted.replace(u'"', u'_');
      part.setHeader(QNetworkRequest::ContentDispositionHeader,
                     QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(job->task.fileField, quoted));
      QFile* device = file.release();
      device->setParent(job->multipart.get());  // the file goes with the message
      part.setBodyDevice(device);
      job->multipart->append(part);
      job->reply = nam()->post(req, job->multipart.get());
    }
    status(*job, TransferStatus::running);
    QNetworkReply* reply = job->reply;
    const QString id = job->task.taskId;
    // The handlers capture the id, not the job, and look it up again. A signal that comes after
    // finish() finds nothing and is ignored.
    connect(reply, &QNetworkReply::readyRead, this, [this, id] { onReadyRead(id); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, id](qint64 got, qint64 total) {
      auto job = _jobs.value(id);
      if (!job || job->task.kind != TransferTask::Kind::download || job->httpStatus >= 300 || total <= 0) return;
      // For a resumed download, got and total cover only the rest: offset 600, got 100 and total
      // 400 give 700/1000 = 0.7. An unknown size is reported as a negative total and skipped
      // above.
      progress(*job, double(job->offset + got) / double(job->offset + total));
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, id](qint64 sent, qint64 total) {
      auto job = _jobs.value(id);
      if (!job || job->task.kind != TransferTask::Kind::upload || total <= 0) return;
      progress(*job, double(sent) / double(total));
    });
    connect(reply, &QNetworkReply::finished, this, [this, id] { onFinished(id); });
  }

  // Acts once per attempt and must run before the first write, because it may empty the file.
  // Without that, a full body would be appended to the old partial data.
  void readHeader(Job& job) {
    if (job.headerSeen || !job.reply) return;
    job.headerSeen = true;
    job.httpStatus = job.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (job.task.kind != TransferTask::Kind::download) return;
    if (job.httpStatus == 200 && job.offset > 0) {
      // The server sent the whole file again: start over.
      job.file->resize(0);
      job.file->seek(0);
      job.offset = 0;
    }
  }

  void onReadyRead(const QString& id) {
    auto job = _jobs.value(id);
    if (!job || !job->reply) return;
    readHeader(*job);
    const QByteArray chunk = job->reply->readAll();
    // An error page must not reach the partial file, or a later resume would build on it. An
    // upload has no target file, so its answer is kept here as well.
    if (job->httpStatus >= 300 || job->task.kind == TransferTask::Kind::upload) {
      if (job->errorBody.size() < kMaxErrorBody) job->errorBody += chunk.left(kMaxErrorBody - job->errorBody.size());
      return;
    }
    if (job->file->write(chunk) != chunk.size()) job->reply->abort();
    job->bytes += chunk.size();
  }

  void onFinished(const QString& id) {
    auto job = _jobs.value(id);
    if (!job || !job->reply) return;
    QNetworkReply* reply = job->reply;
    // An answer without a body may never trigger readyRead, so the status is read here at the
    // latest. The remaining data must be drained before job->reply is cleared, since onReadyRead()
    // returns at once without a reply.
    readHeader(*job);
    onReadyRead(id);
    // The reply is the sender of the signal being handled, so it must not be deleted directly.
    reply->deleteLater();
    job->reply = nullptr;
    // Frees the uploaded file too, as its child; a retry opens both anew.
    job->multipart.reset();
    if (job->cancelled) {
      finish(job, TransferStatus::canceled, TaskFailure{QString::fromLatin1(kCanceled)});
      return;
    }
    const QNetworkReply::NetworkError err = reply->error();
    const int code = job->httpStatus;
    if (code == 404) {
      finish(job, TransferStatus::notFound, TaskFailure{QStringLiteral("Not found"), code, serverError(job->errorBody)});
      return;
    }
    // Client errors end the task without a retry. As with other failures, finish() leaves the
    // partial file in place.
    if (code >= 400 && code < 500) {
      finish(job, TransferStatus::failed, TaskFailure{QStringLiteral("HTTP %1").arg(code), code, serverError(job->errorBody)});
      return;
    }
    // A code of 0 means no HTTP status arrived, for example when the connection was refused.
    if (err != QNetworkReply::NoError || code >= 500 || code == 0) {
      const TaskFailure why{reply->errorString(), code, serverError(job->errorBody)};
      if (job->attempt < job->task.retries) {
        ++job->attempt;
        if (job->file) job->file->close();  // the partial data stays for the next attempt
        status(*job, TransferStatus::waitingToRetry);
        // The wait grows with each retry: if retryDelayMs() gave 1000, two retries would wait 1000
        // and 2000 ms. A cancel during the wait removes the job, so the lookup then finds nothing.
        QTimer::singleShot(_service->retryDelayMs() * job->attempt, this, [this, id] {
          auto j = _jobs.value(id);
          if (j && !j->cancelled) attempt(j);
        });
        return;
      }
      finish(job, TransferStatus::failed, why);
      return;
    }
    if (job->task.kind == TransferTask::Kind::download) {
      // Writes out buffered data before the rename.
      job->file->close();
      // Never onto a file this task did not write: a file of that name that
      // appeared meanwhile stays, and this one takes the next free name.
      QString name = job->task.filename;
      // Only the last dot splits the name, and a leading one does not: "a.tar.gz" becomes "a.tar
      // (1).gz", ".profile" becomes ".profile (1)".
      const qsizetype dot = name.lastIndexOf(u'.');
      const QString stem = dot > 0 ? name.left(dot) : name;
      const QString ext = dot > 0 ? name.mid(dot) : QString();
      bool stored = false;
      // The first round tries the plain name, the later ones " (1)" up to " (998)". The added
      // suffix can push a long name over the length limit, which ends the search.
      for (int n = 1; n < 1000 && !stored; ++n) {
        // rename refuses an existing target, so a file created between the check and the move is safe too.
        if (!QFileInfo::exists(job->task.directory + u'/' + name) &&
            QFile::rename(job->task.partialPath(), job->task.directory + u'/' + name)) {
          stored = true;
          continue;
        }
        name = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
        if (!isSafeFileName(name)) break;
      }
      if (!stored) {
        finish(job, TransferStatus::failed, TaskFailure{QStringLiteral("Cannot store ") + job->task.filename});
        return;
      }
      job->savedName = name;
    }
    // Gives a final 1.0 even when the total size was never known.
    progress(*job, 1.0);
    finish(job, TransferStatus::complete, std::nullopt);
  }

  // The caller must pass its own pointer, not a reference to the entry in _jobs, because that
  // entry is removed here.
  void finish(const JobPtr& job, TransferStatus s, std::optional<TaskFailure> failure) {
    // Set only for downloads, so cancelling an upload cannot delete its source. The file is closed
    // before removal, as some platforms refuse to delete an open file.
    if (job->file) {
      job->file->close();
      // A cancelled download removes what it wrote itself, nothing else.
      if (s == TransferStatus::canceled) QFile::remove(job->task.partialPath());
      job->file.reset();
    }
    // Posted before onDone(), which erases the callbacks; a status sent later would reach nobody.
    status(*job, s);
    TaskResult r{s, std::move(failure), job->bytes, job->savedName};
    _jobs.remove(job->task.taskId);
    QMetaObject::invokeMethod(_service, [svc = _service, id = job->task.taskId, r] { svc->onDone(id, r); }, Qt::QueuedConnection);
  }

  FileTransferService* _service;
  QNetworkAccessManager* _nam = nullptr;
  QHash<QString, JobPtr> _jobs;
};

FileTransferService& FileTransferService::instance() {
  static FileTransferService* service = new FileTransferService();  // lives until the process ends
  return *service;
}

// Callbacks arrive on the thread that constructs the service, so that thread needs a running event
// loop.
FileTransferService::FileTransferService() {
  _thread.setObjectName(QStringLiteral("file-transfers"));
  // The worker has no QObject parent, because moveToThread() refuses objects that have one. The
  // finished connection deletes it instead.
  _worker = new TransferWorker(this);
  _worker->moveToThread(&_thread);
  connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
  _thread.start();
}

FileTransferService::~FileTransferService() {
  _thread.quit();
  // A QThread must not be destroyed while it still runs.
  _thread.wait();
}

// Call this on the service's own thread, since _tasks has no lock. The callbacks are stored before
// the worker is told, so the first status finds them.
void FileTransferService::start(const TransferTask& task, ProgressFn progress, StatusFn status, DoneFn done) {
  _tasks.insert(task.taskId, Callbacks{std::move(progress), std::move(status), std::move(done)});
  QMetaObject::invokeMethod(_worker, [w = _worker, task] { w->start(task); }, Qt::QueuedConnection);
}

// The references are used only before the first co_await, where start() takes its copies. A failed
// transfer comes back as a result with its status, not as an exception.
QCoro::Task<TaskResult> FileTransferService::run(const TransferTask& task, const ProgressFn& progress, const StatusFn& status) {
  vx::Promise<TaskResult> done;
  start(task, progress, status, [done](const TaskResult& r) mutable { done.resolve(r); });
  TaskResult r = co_await done;
  co_return r;
}

// The answer travels back through the service's queue, so the waiting coroutine resumes on that
// thread. False means the worker has no such job, for instance because it has already ended; the
// canceled result itself still goes to the done callback.
QCoro::Task<bool> FileTransferService::cancel(QString taskId) {
  vx::Promise<bool> answered;
  QMetaObject::invokeMethod(
      _worker,
      [w = _worker, svc = this, taskId, answered]() mutable {
        const bool found = w->cancel(taskId);
        QMetaObject::invokeMethod(svc, [answered, found]() mutable { answered.resolve(found); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  bool found = co_await answered;
  co_return found;
}

void FileTransferService::onProgress(const QString& id, double p) {
  auto it = _tasks.find(id);
  if (it != _tasks.end() && it->progress) it->progress(p);
}

void FileTransferService::onStatus(const QString& id, TransferStatus s) {
  auto it = _tasks.find(id);
  if (it != _tasks.end() && it->status) it->status(s);
}

void FileTransferService::onDone(const QString& id, const TaskResult& r) {
  auto it = _tasks.find(id);
  if (it == _tasks.end()) return;
  // Moved out and erased before the call, so the callback may start another task, even under the
  // same id, without disturbing this entry.
  DoneFn done = std::move(it->done);
  _tasks.erase(it);
  if (done) done(r);
}

}  // namespace transfer

#include "moc_file_transfer_service.cpp"
