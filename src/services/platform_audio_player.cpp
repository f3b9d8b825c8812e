#include "services/platform_audio_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QTimer>

namespace {
QByteArray& chosenOutput() {
  static QByteArray id;
  return id;
}
}  // namespace

void QtAudioPlayer::setChosenOutput(const QByteArray& id) { chosenOutput() = id; }

QtAudioPlayer::QtAudioPlayer(QObject* parent, int warmUpMs) : QObject(parent) {
  QTimer::singleShot(warmUpMs, this, [this] { ensurePlayer(); });
}

bool QtAudioPlayer::ensurePlayer() {
  if (_player) return true;
  if (_disposed) return false;
  _player = new QMediaPlayer(this);
  _output = new QAudioOutput(this);
  _player->setAudioOutput(_output);
  _player->setLoops(_mode == ReleaseMode::loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
  connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status != QMediaPlayer::EndOfMedia || _mode != ReleaseMode::release) return;
    // Played once: free the source, outside the player's own notification.
    QMetaObject::invokeMethod(this, [this] {
      if (_player && _player->mediaStatus() == QMediaPlayer::EndOfMedia) _player->setSource(QUrl());
    }, Qt::QueuedConnection);
  });
  connect(_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
    if (onError) onError(text);
  });
  return true;
}

QtAudioPlayer::~QtAudioPlayer() = default;

void QtAudioPlayer::setReleaseMode(ReleaseMode mode) {
  _mode = mode;
  if (_player) _player->setLoops(mode == ReleaseMode::loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void QtAudioPlayer::play(const QUrl& source, double volume) {
  if (!ensurePlayer()) return;
  // The speaker chosen in the settings plays the ringtone and the previews
  // too. The media back end's idea of the default device is not updated when
  // the default changes, and it fails to pause a pipeline moved to another
  // device: so a new choice gets a new player, opened on that device.
  const QByteArray chosen = chosenOutput();
  if (chosen != _playedOn) {
    _player->stop();
    delete _player;
    _player = nullptr;
    delete _output;
    _output = nullptr;
    if (!ensurePlayer()) return;
    for (const QAudioDevice& d : QMediaDevices::audioOutputs())
      if (d.id() == chosen) _output->setDevice(d);
    _playedOn = chosen;
  }
  _output->setVolume(static_cast<float>(volume));
  // The loop that already sounds goes on (a ringtone while another call rings): a restart stops
  // the media back end synchronously, which held the UI thread for seconds when calls came in a row.
  if (_mode == ReleaseMode::loop && _player->source() == source && _player->playbackState() == QMediaPlayer::PlayingState)
    return;
  _player->stop();
  _player->setSource(source);
  _player->play();
}

void QtAudioPlayer::stop() {
  if (!_player) return;
  _player->stop();
  _player->setSource(QUrl());
}

void QtAudioPlayer::dispose() {
  _disposed = true;
  if (!_player) return;
  stop();
  delete _player;
  _player = nullptr;
  delete _output;
  _output = nullptr;
}
