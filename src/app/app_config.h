#pragma once
// The build-time configuration, read by key name through the stage in force.
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <nlohmann/json.hpp>

class AppStage {
 public:
  virtual ~AppStage() = default;
  virtual QString name() const = 0;
  // A text value by key; empty (and an error line) when the stage has none.
  virtual QString value(const QString& key) const = 0;
  virtual QStringList list(const QString& key) const = 0;
  virtual bool has(const QString& key) const = 0;
  QMap<QString, QString> googleOauthWebAppCredentials() const;
};

// The stage built into this executable (config/<stage>.json embedded at build
// time). For the local service and tests, $VOXLINE_CONFIG may name a JSON file
// whose keys replace the built-in ones.
class ProdStage : public AppStage {
 public:
  ProdStage();
  explicit ProdStage(nlohmann::ordered_json values) : _values(std::move(values)) {}
  QString name() const override;
  QString value(const QString& key) const override;
  QStringList list(const QString& key) const override;
  bool has(const QString& key) const override { return _values.contains(key.toStdString()); }

  // Reads a stage file: an object, or an error text.
  static nlohmann::ordered_json read(const QString& path, QString* error);

 private:
  nlohmann::ordered_json _values;
};

class AppConfig {
 public:
  static AppConfig& instance();
  void ensureInitialized(std::unique_ptr<AppStage> stage);
  bool hasStage() const { return _stage != nullptr; }
  // Reading before the stage is set is a programming error: it throws.
  const AppStage& stage() const;

 private:
  std::unique_ptr<AppStage> _stage;
};

inline AppConfig& appConfig() { return AppConfig::instance(); }
