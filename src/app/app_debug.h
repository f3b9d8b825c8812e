#pragma once
// The debug configuration from the "debug.env" file shipped with the client.
#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

#include "app/app.h"

class AppDebug : public App {
 public:
  static AppDebug& instance();

  bool debugMode() const { return _debugMode; }
  bool storageEncryption() const { return _storageEncryption; }
  bool objectIdentity() const { return _objectIdentity; }
  bool sipLogs() const { return _sipLogs; }
  std::optional<QString> debugProxy() const { return _debugProxy; }

  nlohmann::ordered_json toJson() const;
  QCoro::Task<> dispose() override;

  // dotenv rules: comments, optional "export", quotes, the first occurrence of a key wins.
  static QHash<QString, QString> parseDotenv(const QString& text);
  // Where the file is looked for: $VOXLINE_DEBUG_ENV, beside the executable, then the built-in asset.
  static QStringList candidatePaths();
  // Applies the rules to loaded pairs (exposed for tests).
  void apply(const QHash<QString, QString>& values);
  void reset();

 protected:
  QCoro::Task<bool> initialization() override;

 private:
  AppDebug() = default;
  bool _debugMode = false;
  bool _storageEncryption = true;
  bool _objectIdentity = true;
  bool _sipLogs = false;
  std::optional<QString> _debugProxy;
};

inline AppDebug& appDebug() { return AppDebug::instance(); }
