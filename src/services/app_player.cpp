/*
 * Turns a sound name into a local file or a bundled resource and hands it to the platform player
 * at the volume held at that moment. play() cuts the name to a bare one, asks for a copied
 * ringtone, then tries the documents folder, and falls back to playAsset(). Errors raised in
 * either end in the log. After dispose() both only log an error, and stop() no longer reaches the
 * platform player.
 */
#include "services/app_player.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

#include "app/app_logs.h"
#include "base/async.h"
#include "services/ringtone_files.h"

namespace {
QString flagText(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

std::unique_ptr<AppPlayer> AppPlayer::getInstance(double volumePercent) {
  return std::make_unique<GeneralPlayer>(std::make_unique<QtAudioPlayer>(), volumePercent / 100.0);
}

void AppPlayer::setRingtoneVolume(double volumePercent) {
  AppLogs::d(this, QStringLiteral("setRingtoneVolume: ringtoneVolume:") + QString::number(volumePercent));
  _ringtoneVolume = volumePercent / 100.0;
}

QString AppPlayer::bareFileName(const QString& fileName) {
  QString name = fileName;
  // Backslashes count as separators too: "..\x\ring.mp3" gives "ring.mp3", while "sounds/" leaves
  // an empty last part and is refused.
  name.replace(u'\\', u'/');
  name = name.section(u'/', -1);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(u'\0'))) {
    return {};
  }
  return name;
}

GeneralPlayer::GeneralPlayer(std::unique_ptr<PlatformAudioPlayer> player, double ringtoneVolume)
    : AppPlayer(ringtoneVolume), _player(std::move(player)) {}

GeneralPlayer::~GeneralPlayer() {
  // The error callback captures this object, so it must not outlive it.
  if (_player) _player->onError = nullptr;
}

QCoro::Task<> GeneralPlayer::play(QString fileName, bool isLoop) {
  AppLogs::d(this, QStringLiteral("play: fileName:") + fileName + QStringLiteral(" isLoop:") + flagText(isLoop));
  try {
    if (_disposed) throw std::runtime_error("the player is disposed");
    const QString name = bareFileName(fileName);
    if (name.isEmpty()) throw std::runtime_error("not a file name: " + fileName.toStdString());
    if (name != fileName) AppLogs::w(this, QStringLiteral("play: taken as the bare name ") + name);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A picked ringtone is our own copy; earlier copies in the documents folder still play.
    QString path = RingtoneFiles::pathOf(name);
    if (path.isEmpty()) path = documents.isEmpty() ? QString() : documents + u'/' + name;
    // Set before the file check, because playAsset() sets no mode itself and the fallback must
    // loop or release as asked too.
    _player->setReleaseMode(isLoop ? ReleaseMode::loop : ReleaseMode::release);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
      _player->onError = [this](const QString& error) { AppLogs::e(this, QStringLiteral("play"), error); };
      _player->play(QUrl::fromLocalFile(path), _ringtoneVolume);
    } else {
      co_await playAsset(name);
    }
  } catch (...) {
    AppLogs::e(this, QStringLiteral("play"), vx::currentExceptionText());
  }
}

QCoro::Task<> GeneralPlayer::playAsset(QString fileName) {
  AppLogs::d(this, QStringLiteral("playAsset: fileName:") + fileName);
  try {
    if (_disposed) throw std::runtime_error("the player is disposed");
    const QString name = bareFileName(fileName);
    const QString resource = QStringLiteral(":/assets/audio/") + name;
    if (name.isEmpty() || !QFile::exists(resource)) {
      throw std::runtime_error("no asset audio/" + fileName.toStdString());
    }
    _player->onError = [this](const QString& error) { AppLogs::e(this, QStringLiteral("playAsset"), error); };
    // The file check above takes the ":/" form, the player a URL: ":/assets/audio/busy.mp3"
    // becomes "qrc:/assets/audio/busy.mp3".
    _player->play(QUrl(QStringLiteral("qrc") + resource), _ringtoneVolume);
  } catch (...) {
    AppLogs::e(this, QStringLiteral("playAsset"), vx::currentExceptionText());
  }
  co_return;
}

void GeneralPlayer::stop() {
  AppLogs::d(this, QStringLiteral("stop"));
  if (!_disposed) _player->stop();
}

void GeneralPlayer::dispose() {
  AppLogs::d(this, QStringLiteral("dispose"));
  if (_disposed) return;
  // Set first, so a repeated call returns above and the platform player is disposed once.
  _disposed = true;
  _player->onError = nullptr;
  _player->dispose();
}
