#pragma once
// The preferences file: a JSON object of named texts in the application-data
// folder, read once into memory. Changes reach the cache at once and the file
// in the background, always as a whole new file renamed over the old one, so a
// crash mid-write leaves the old or the new content, never a mix.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

// The file does not parse as a JSON object (the start-up probe repairs this).
class LocalStorageFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PreferencesFileWriter;

class PreferencesFile {
 public:
  // Bounds what one write serialises on the caller's thread; every entry the
  // client keeps is far smaller.
  static constexpr std::size_t kMaxEntryBytes = 4u << 20;

  explicit PreferencesFile(QString path);
  ~PreferencesFile();  // finishes pending writes

  // "<application data>/preferences.json".
  static QString defaultPath();
  QString path() const { return _path; }

  // Reads the file into the cache (a missing file is an empty store), after
  // removing stale temporary files of killed writes. Throws
  // LocalStorageFormatError when it is not a JSON object or over the limits.
  void load();

  std::optional<QString> text(const QString& name) const;
  bool contains(const QString& name) const;
  QStringList names() const;

  // Throws std::length_error for a value over kMaxEntryBytes.
  void setText(const QString& name, const QString& value);
  void remove(const QString& name);
  void clear();
  // Several changes that reach the file as one.
  void batch(const std::function<void()>& changes);

  // Stops writing: later changes stay in memory for this run only.
  void detach() { _detached = true; }
  bool isDetached() const { return _detached; }
  // Renames the file out of the way (kept, with a time stamp) and starts empty. Answers the new name.
  QString setAside();

  // Waits until every change so far has reached the file (or failed).
  QCoro::Task<> flush();
  // The same, blocking (at exit).
  void waitForWrites();

  // Called on the owner's thread when a background write fails: the operation's name and the error.
  std::function<void(const QString& op, const QString& error)> onWriteError;

 private:
  void changed(const char* op);
  void removeStaleSaves() const;

  QString _path;
  nlohmann::ordered_json _entries = nlohmann::ordered_json::object();
  std::unique_ptr<QObject> _context;  // receives the writer's reports on the owner's thread
  std::shared_ptr<PreferencesFileWriter> _writer;
  int _batchDepth = 0;
  bool _batchChanged = false;
  bool _detached = false;
};
