/*
 * Holds the description of one build and renders it as identifying texts. initialization() fills
 * _info, from the preset if there is one; until then the texts are empty and the JSON is null.
 */
#include "app/app_version.h"

#include <QCoreApplication>

#include "app/app_logs.h"
#include "buildinfo.h"

AppVersion& AppVersion::instance() {
  static AppVersion* version = new AppVersion();
  return *version;
}

AppInfo AppVersion::runningBuild() {
  QString name = QCoreApplication::applicationName();
  if (name.isEmpty()) name = QStringLiteral("Voxline");
  return AppInfo{name, QStringLiteral(VOXLINE_VERSION), QStringLiteral(VOXLINE_GIT_BRANCH).trimmed(),
                 QStringLiteral(VOXLINE_GIT_COMMIT).trimmed(), App::currentPlatform()};
}

QCoro::Task<bool> AppVersion::initialization() {
  AppLogs::d(this, QStringLiteral("initialization"));
  // A description already filled in is kept, so running this again changes nothing.
  if (!_info) _info = _preset ? *_preset : runningBuild();
  co_return true;
}

QString AppVersion::fullName() const {
  if (!_info) return {};
  return QStringList{_info->platform, _info->name, _info->version, _info->branch, _info->commit}.join(u' ');
}

QString AppVersion::sipFullName() const {
  if (!_info) return {};
  const QString platform = _info->platform.left(1).toUpper();
  // Platform "linux" becomes "L", and the commit is cut to seven characters; a shorter one stays
  // whole.
  return QStringList{platform, _info->name, _info->version, _info->branch, _info->commit.left(7)}.join(u' ');
}

nlohmann::ordered_json AppVersion::asJson() const { return _info ? _info->toJson() : nlohmann::ordered_json(); }
