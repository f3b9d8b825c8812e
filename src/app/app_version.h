#pragma once
// The running build (name, version, branch, commit, platform) and the texts
// by which the client identifies itself to the service.
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

#include "app/app.h"
#include "models/app_info.h"

class AppVersion : public App {
 public:
  static AppVersion& instance();
  // A service that reports the given build instead of the running one (tests).
  explicit AppVersion(std::optional<AppInfo> preset = std::nullopt) : _preset(std::move(preset)) {}

  // The running build: name and version of the application, branch and commit
  // captured from git when it was built, the platform it runs on.
  static AppInfo runningBuild();

  const std::optional<AppInfo>& info() const { return _info; }
  // "platform name version branch commit"
  QString fullName() const;
  // "Platform name version branch commit7"
  QString sipFullName() const;
  QString sipUserAgent() const { return QStringLiteral("JsSIP ") + sipFullName(); }
  QString httpUserAgent() const { return QStringLiteral("JsSIP ") + fullName(); }
  nlohmann::ordered_json asJson() const;

 protected:
  QCoro::Task<bool> initialization() override;

 private:
  std::optional<AppInfo> _preset;
  std::optional<AppInfo> _info;
};

inline AppVersion& appVersion() { return AppVersion::instance(); }
