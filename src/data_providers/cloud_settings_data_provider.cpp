/*
 * Packs a user's settings into one request, sends it to the backend and returns the boolean
 * answer. The static helpers build the parameters and check the result, and the API class does the
 * sending between them, logging and rethrowing failures.
 */
#include "data_providers/cloud_settings_data_provider.h"

#include "api/api_exception.h"
#include "app/app.h"
#include "app/app_logs.h"
#include "env/env.h"

QString CloudSettingsDataProvider::platform() { return App::currentPlatform(); }

Json CloudSettingsDataProvider::params(const QString& login, const Settings& stored) {
  // The debug registration server belongs to this installation only: it never travels.
  Settings settings = stored;
  // Works on the copy, so the caller's settings keep their debug part. It must come before
  // toBase64(), which packs the whole object.
  settings.debugSettings = DebugSettings::defaultState();
  Json p = Json::object();
  p["login"] = JsonFields::s(login);
  p["platform"] = platform().toStdString();
  p["settings"] = JsonFields::s(settings.toBase64());
  p["lang"] = JsonFields::s(settings.applicationSettings.lang);
  return p;
}

bool CloudSettingsDataProvider::readResult(const Json& result) {
  // Strict on purpose of type: null, 1 or "true" throws, with the found type named in the message.
  if (!result.is_boolean()) throw JsonReadError(std::string("saveSettings: the result is ") + result.type_name() + ", not a boolean");
  return result.get<bool>();
}

QCoro::Task<bool> CloudSettingsAPIDataProvider::saveSettingsToCloud(const QString& login, const Settings& settings) {
  AppLogs::d(this, QStringLiteral("saveSettingsToCloud: login:") + login + QStringLiteral(" platform:") + platform());
  try {
    // Both reference parameters are read while the request is built, before the coroutine waits.
    // Using them after the co_await would need the caller's objects to live that long.
    ApiResponse response = co_await apiClient().rpc(QString::fromLatin1(kMethod), Env::zvxBackendApi(), params(login, settings));
    // A missing "result" becomes null, which readResult() rejects, so it ends as an error and not
    // as false.
    co_return readResult(response.data.value("result", Json()));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("saveSettingsToCloud"));
    ApiException::rethrow(std::current_exception());
  }
}
