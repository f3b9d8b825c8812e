/*
 * Keeps named text entries in memory and saves them as one JSON file through a background thread.
 * A change updates the entries, serialises all of them on the calling thread and submits the bytes
 * under a rising generation number; the writer replaces the file and queues a report back to the
 * owner's thread. Generations tie the parts together: waitForWrites() blocks until one is done,
 * while flush() awaits the report. Live files are registered so that their writes finish before
 * the process ends.
 */
#include "data_providers/preferences_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "base/async.h"
#include "base/bounded_json.h"

using OJson = nlohmann::ordered_json;

// One background thread per file. Only the newest content matters, so a
// change that arrives while another is being written replaces the waiting one.
class PreferencesFileWriter {
 public:
  using Report = std::function<void(quint64 generation, QString op, QString error)>;

  // The thread starts in the body, when all members it uses are already constructed.
  PreferencesFileWriter(QString path, Report report) : _path(std::move(path)), _report(std::move(report)) {
    _thread = std::thread([this] { loop(); });
  }
  // Blocks until the thread has ended, including the write of any content still waiting.
  ~PreferencesFileWriter() {
    {
      std::lock_guard lock(_m);
      _stop = true;
    }
    _wake.notify_all();
    _thread.join();
  }

  // Generations start at 1. If 2 and 3 arrive while 1 is being written, 3 replaces 2 and the
  // written mark goes from 1 to 3. Waiting for 2 still ends, because waiters compare with >=, and
  // the content of 3 is the newer state of the whole file.
  quint64 submit(QByteArray content, QString op) {
    std::lock_guard lock(_m);
    _pending = Pending{std::move(content), std::move(op), ++_submitted};
    _wake.notify_all();
    return _submitted;
  }
  quint64 submitted() const {
    std::lock_guard lock(_m);
    return _submitted;
  }
  void waitFor(quint64 generation) {
    std::unique_lock lock(_m);
    _doneChanged.wait(lock, [&] { return _written >= generation; });
  }

 private:
  struct Pending {
    QByteArray content;
    QString op;
    quint64 generation = 0;
  };

  void loop() {
    for (;;) {
      Pending p;
      {
        std::unique_lock lock(_m);
        _wake.wait(lock, [&] { return _pending.has_value() || _stop; });
        // Pending content is looked at before the stop flag, so a stop request does not discard
        // the last change.
        if (!_pending) return;  // stopped with nothing left
        p = std::move(*_pending);
        _pending.reset();
      }
      // Runs without the lock, so submit() does not have to wait for the disk.
      const QString error = writeFile(p.content);
      {
        std::lock_guard lock(_m);
        // Set after a failed write too; otherwise waitFor() would hang on a disk error. "Written"
        // therefore means attempted, and the outcome travels only in the report.
        _written = p.generation;
      }
      _doneChanged.notify_all();
      _report(p.generation, p.op, error);
    }
  }

  // Returns an empty string on success, else the error text. QSaveFile writes to a temporary file
  // and replaces the target only on commit, so an early return leaves the previous file as it was.
  QString writeFile(const QByteArray& content) {
    const QString dir = QFileInfo(_path).absolutePath();
    if (!QDir().mkpath(dir)) return QStringLiteral("cannot create ") + dir;
    QSaveFile f(_path);
    if (!f.open(QIODevice::WriteOnly)) return f.errorString();
    // Access is narrowed to the owner before any content is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(content) != content.size()) return f.errorString();
    if (!f.commit()) return f.errorString();
    return {};
  }

  QString _path;
  Report _report;
  mutable std::mutex _m;
  std::condition_variable _wake;
  std::condition_variable _doneChanged;
  std::optional<Pending> _pending;
  quint64 _submitted = 0;
  quint64 _written = 0;
  bool _stop = false;
  std::thread _thread;
};

namespace {
// Holds the flush() calls that still wait. It has no lock, so flush() must be called on the thread
// that runs the queued reports. With waiters for 2 and 5, advance(3) resumes the first and keeps
// the second.
struct FlushWaiters {
  quint64 written = 0;
  std::vector<std::pair<quint64, vx::Promise<bool>>> waiting;
  void advance(quint64 generation) {
    if (generation > written) written = generation;
    for (auto it = waiting.begin(); it != waiting.end();) {
      if (it->first <= written) {
        it->second.resolve(true);
        it = waiting.erase(it);
      } else {
        ++it;
      }
    }
  }
};
}  // namespace

namespace {
// Every live file, so that pending writes finish before the process ends,
// also when the owner is never destroyed (the one store of the run).
std::vector<PreferencesFile*>& liveFiles() {
  // Never destroyed: the exit hook may run after static destructors.
  static auto* files = new std::vector<PreferencesFile*>();
  return *files;
}

// May run twice, when the application quits and again at exit; with nothing pending it returns at
// once. It blocks on the writers and needs no event loop.
void finishAllWrites() {
  for (PreferencesFile* f : liveFiles()) f->waitForWrites();
}

void registerFile(PreferencesFile* file) {
  // The static initialiser installs the hooks once, with the first file. If no application object
  // exists by then, only the exit hook is in place.
  static const bool hooked = [] {
    std::atexit(finishAllWrites);
    if (auto* app = QCoreApplication::instance()) QObject::connect(app, &QCoreApplication::aboutToQuit, app, finishAllWrites);
    return true;
  }();
  (void)hooked;
  liveFiles().push_back(file);
}

void unregisterFile(PreferencesFile* file) {
  auto& files = liveFiles();
  files.erase(std::remove(files.begin(), files.end(), file), files.end());
}
}  // namespace

class PreferencesFileContext : public QObject {
 public:
  FlushWaiters flush;
};

PreferencesFile::PreferencesFile(QString path) : _path(std::move(path)), _context(std::make_unique<PreferencesFileContext>()) {
  // The context belongs to the thread that constructs the file, which is why the queued call runs
  // there. The pointer becomes null when the context is destroyed.
  QPointer<QObject> ctx = _context.get();
  _writer = std::make_shared<PreferencesFileWriter>(_path, [this, ctx](quint64 generation, QString op, QString error) {
    // Back to the owner's thread; dropped when the file object is gone.
    QMetaObject::invokeMethod(
        ctx.data(),
        [this, ctx, generation, op, error] {
          if (!ctx) return;
          // The error is reported before the waiters resume, and a failed write advances them as
          // well. A finished flush() thus does not prove that the file was saved; only
          // onWriteError tells.
          if (!error.isEmpty() && onWriteError) onWriteError(op, error);
          static_cast<PreferencesFileContext*>(ctx.data())->flush.advance(generation);
        },
        Qt::QueuedConnection);
  });
  registerFile(this);
}

PreferencesFile::~PreferencesFile() {
  // Must come before the writer is dropped, since the exit hook calls waitForWrites() on each
  // registered file and that needs a writer.
  unregisterFile(this);
  _writer.reset();  // the writer drains what is pending, then stops
}

// The Qt location depends on the organisation and application names, so these have to be set
// before the call.
QString PreferencesFile::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

void PreferencesFile::removeStaleSaves() const {
  // A write killed between creating its temporary file and renaming it leaves
  // "<name>.XXXXXX" behind; one older than a minute belongs to no live write.
  const QFileInfo info(_path);
  const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
  // Exactly six characters must follow the dot, so "preferences.json.aB12cD" matches, while the
  // longer ".unreadable-" names made by setAside() do not and are kept.
  const QStringList pattern{info.fileName() + QStringLiteral(".??????")};
  const QDir dir = info.absoluteDir();
  for (const QFileInfo& stale : dir.entryInfoList(pattern, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    if (stale.lastModified() < before) QFile::remove(stale.absoluteFilePath());
  }
}

// Waits first, so that it reads the latest content this object submitted. A missing file gives an
// empty store. The entries are replaced only at the very end, so a load that throws leaves them
// unchanged. Bad content throws LocalStorageFormatError, a file that cannot be opened a
// runtime_error, so callers can tell them apart.
void PreferencesFile::load() {
  waitForWrites();
  removeStaleSaves();
  QFile f(_path);
  if (!f.exists()) {
    _entries = OJson::object();
    return;
  }
  const vx::JsonLimits limits = vx::JsonLimits::storeFile();
  // Checked before reading, so an oversized file is not pulled into memory.
  if (std::size_t(f.size()) > limits.maxBytes)
    throw LocalStorageFormatError("the preferences file " + _path.toStdString() + " holds " + std::to_string(f.size()) +
                                  " bytes, more than " + std::to_string(limits.maxBytes));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot open " + _path.toStdString() + ": " + f.errorString().toStdString());
  const QByteArray content = f.readAll();
  OJson parsed;
  try {
    parsed = vx::parseJson(content, limits);
  } catch (const std::exception& e) {
    throw LocalStorageFormatError("the preferences file " + _path.toStdString() + " does not parse: " + e.what());
  }
  if (!parsed.is_object())
    throw LocalStorageFormatError("the preferences file " + _path.toStdString() + " is not a JSON object");
  _entries = std::move(parsed);
}

// An entry that is not a string gives none, although contains() and names() still report it.
std::optional<QString> PreferencesFile::text(const QString& name) const {
  auto it = _entries.find(name.toStdString());
  if (it == _entries.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

bool PreferencesFile::contains(const QString& name) const { return _entries.contains(name.toStdString()); }

QStringList PreferencesFile::names() const {
  QStringList out;
  for (auto it = _entries.begin(); it != _entries.end(); ++it) out << QString::fromStdString(it.key());
  return out;
}

void PreferencesFile::setText(const QString& name, const QString& value) {
  // The whole file is serialised for each write; an entry this large has no place in it.
  std::string text = value.toStdString();
  // The limit counts UTF-8 bytes, not characters, and a text of exactly the limit is accepted. The
  // throw comes before the entry is touched, so the old value stays.
  if (text.size() > kMaxEntryBytes)
    throw std::length_error("an entry of " + std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxEntryBytes));
  _entries[name.toStdString()] = std::move(text);
  changed("set");
}

void PreferencesFile::remove(const QString& name) {
  _entries.erase(name.toStdString());
  changed("remove");
}

void PreferencesFile::clear() {
  _entries = OJson::object();
  changed("clear");
}

// Batches can be nested, and only the end of the outermost one submits a write: three setText()
// calls inside it cause one write, reported as "set" whatever the changes were. Without changes
// nothing is written.
void PreferencesFile::batch(const std::function<void()>& changes) {
  ++_batchDepth;
  try {
    changes();
  } catch (...) {
    // The depth has to drop on this path too, or every later change would be held back as part of
    // a batch.
    --_batchDepth;
    throw;
  }
  if (--_batchDepth == 0 && _batchChanged) {
    _batchChanged = false;
    changed("set");
  }
}

void PreferencesFile::changed(const char* op) {
  // When detached, changes stay in memory and reach no file.
  if (_detached) return;
  if (_batchDepth > 0) {
    _batchChanged = true;
    return;
  }
  // Serialised here, so the writer thread gets its own bytes and never touches the entries.
  _writer->submit(QByteArray::fromStdString(_entries.dump()), QString::fromLatin1(op));
}

QString PreferencesFile::setAside() {
  // A write still under way could otherwise create the file again after the rename.
  waitForWrites();
  const QString aside =
      _path + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  if (QFile::exists(_path) && !QFile::rename(_path, aside))
    throw std::runtime_error("cannot move " + _path.toStdString() + " aside");
  // Only memory is emptied and no write is submitted; the file appears again with the next change.
  // A failed rename throws before this and keeps the entries.
  _entries = OJson::object();
  return aside;
}

// Waits for what was submitted up to this call, not for later changes. It resumes through a queued
// report, so the owner's event loop must be running; waitForWrites() is the blocking way that
// works without one.
QCoro::Task<> PreferencesFile::flush() {
  const quint64 target = _writer->submitted();
  auto& waiters = static_cast<PreferencesFileContext*>(_context.get())->flush;
  if (waiters.written >= target) co_return;
  vx::Promise<bool> done;
  waiters.waiting.emplace_back(target, done);
  co_await done;
}

void PreferencesFile::waitForWrites() { _writer->waitFor(_writer->submitted()); }
