#pragma once
// The plain store (debug configuration only): each entry under its own name,
// its value the JSON text of the object.
#include <memory>

#include "data_providers/local_storage.h"

class PreferencesLocalStorage : public LocalStorage {
 public:
  // The application's own entries carry this prefix in the preferences file.
  static const QString kPrefix;

  explicit PreferencesLocalStorage(QString filePath = PreferencesFile::defaultPath());

  QCoro::Task<> init() override;
  std::optional<Json> get(const QString& key) override;
  void set(const QString& key, const Json& object) override;
  void remove(const QString& key) override;
  QCoro::Task<> reload() override;
  QCoro::Task<> flush() override;
  void waitForWrites() override;

 private:
  std::unique_ptr<PreferencesFile> _storage;
};
