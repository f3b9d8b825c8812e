/*
 * Reads configuration values by key from JSON. ProdStage loads the stage built into the
 * executable, takes replacements from the file named by VOXLINE_CONFIG, and answers value and list
 * from the result. AppConfig holds the one stage in force; ensureInitialized has to set it before
 * stage() is called.
 */
#include "app/app_config.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#include "app/app_logs.h"

using json = nlohmann::ordered_json;

QMap<QString, QString> AppStage::googleOauthWebAppCredentials() const {
  return {
      {QStringLiteral("clientId"), value(QStringLiteral("googleOauthClientId"))},
      {QStringLiteral("redirectUri"), value(QStringLiteral("appZavotel"))},
      {QStringLiteral("scope"), QStringLiteral("https://www.googleapis.com/auth/userinfo.email "
                                               "https://www.googleapis.com/auth/userinfo.profile")},
      {QStringLiteral("responseType"), QStringLiteral("code")},
      {QStringLiteral("prompt"), QStringLiteral("select_account consent")},
  };
}

// A failure gives a null json and, if error is not null, a text that names the path.
json ProdStage::read(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot open ") + path + QStringLiteral(": ") + f.errorString();
    return json();
  }
  try {
    json j = json::parse(f.readAll().toStdString());
    // Valid JSON such as [1, 2] is refused too, since the stage is looked up by key.
    if (!j.is_object()) {
      if (error) *error = path + QStringLiteral(" is not a JSON object");
      return json();
    }
    return j;
  } catch (const std::exception& e) {
    if (error) *error = path + QStringLiteral(": ") + QString::fromUtf8(e.what());
    return json();
  }
}

ProdStage::ProdStage() {
  QString error;
  _values = read(QStringLiteral(VOXLINE_STAGE_RESOURCE), &error);
  if (!error.isEmpty()) {
    AppLogs::e("ProdStage", QStringLiteral("built-in stage unreadable"), error);
    // Lookups then start from an empty object, and name() falls back to VOXLINE_STAGE_NAME.
    _values = json::object();
  }
  const QString override = qEnvironmentVariable("VOXLINE_CONFIG");
  if (!override.isEmpty()) {
    json extra = read(override, &error);
    if (!error.isEmpty()) {
      AppLogs::e("ProdStage", QStringLiteral("VOXLINE_CONFIG ignored"), error);
    } else {
      // Only top-level keys are merged: an array or object in the file replaces the built-in one
      // whole.
      for (auto it = extra.begin(); it != extra.end(); ++it) _values[it.key()] = it.value();
    }
  }
}

QString ProdStage::name() const {
  if (_values.contains("stage") && _values["stage"].is_string())
    return QString::fromStdString(_values["stage"].get<std::string>());
  return QStringLiteral(VOXLINE_STAGE_NAME);
}

namespace {
QString expand(QString v) {
  // Replaces each occurrence, not just a leading one: with the home directory /home/u,
  // "$HOME/logs" becomes "/home/u/logs". Other variables stay as written.
  if (v.contains(QStringLiteral("$HOME"))) v.replace(QStringLiteral("$HOME"), QDir::homePath());
  return v;
}
}  // namespace

QString ProdStage::value(const QString& key) const {
  const auto k = key.toStdString();
  // contains must come first, because operator[] on a const json requires the key to exist.
  if (!_values.contains(k) || !_values[k].is_string()) {
    AppLogs::e("ProdStage", QStringLiteral("no text value for configuration key ") + key);
    return {};
  }
  return expand(QString::fromStdString(_values[k].get<std::string>()));
}

// A single text counts as a list of one, and array items that are not text are dropped. Unlike
// value, a missing key gives an empty list without an error line.
QStringList ProdStage::list(const QString& key) const {
  const auto k = key.toStdString();
  QStringList out;
  if (!_values.contains(k)) return out;
  const json& v = _values[k];
  if (v.is_string()) {
    out << expand(QString::fromStdString(v.get<std::string>()));
  } else if (v.is_array()) {
    for (const auto& item : v)
      if (item.is_string()) out << expand(QString::fromStdString(item.get<std::string>()));
  }
  return out;
}

AppConfig& AppConfig::instance() {
  static AppConfig c;
  return c;
}

void AppConfig::ensureInitialized(std::unique_ptr<AppStage> stage) {
  // Setting another stage destroys the earlier one, so references obtained from stage() before
  // that must no longer be used. The new stage must not be null, as its name is read next.
  _stage = std::move(stage);
  AppLogs::d("AppConfig", QStringLiteral("ensureInitialized: stage:") + _stage->name());
}

const AppStage& AppConfig::stage() const {
  if (!_stage) throw std::logic_error("AppConfig: a configuration value was read before the stage was set");
  return *_stage;
}
