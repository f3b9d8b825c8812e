#include "services/platform_audio_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include "app/app_logs.h"

namespace {
QByteArray& chosenOutput() {
  static QByteArray id;
  return id;
}

// The one thread of the client's Qt Multimedia objects, started with the first
// player and stopped with the application (the players deleted by then go with it).
QThread* soundThread() {
  static QThread* thread = [] {
    // The media back end checks its plugin registry at its start and, for a plugin it has to
    // look at anew (every start here), forks a scanner from this process: the fork copies the
    // page tables of the whole client and every page is then copied on its next write, which
    // held the UI thread for hundreds of milliseconds in the second after (a burst of messages
    // then answered late). The registry is looked at on the sound thread instead.
    if (!qEnvironmentVariableIsSet("GST_REGISTRY_FORK")) qputenv("GST_REGISTRY_FORK", "no");
    auto* t = new QThread();
    t->setObjectName(QStringLiteral("vx-sound"));
    t->start();
    qAddPostRoutine([] {
      QThread* s = soundThread();
      s->quit();
      s->wait();
    });
    return t;
  }();
  return thread;
}
}  // namespace

void QtAudioPlayer::setChosenOutput(const QByteArray& id) { chosenOutput() = id; }

// ---- on the sound thread

void QtSoundEngine::warmUp(int delayMs) {
  QTimer::singleShot(delayMs, this, [this] { ensurePlayer(); });
}

bool QtSoundEngine::ensurePlayer() {
  if (_player) return true;
  if (_disposed) return false;
  _player = new QMediaPlayer(this);
  _output = new QAudioOutput(this);
  _player->setAudioOutput(_output);
  _player->setLoops(_mode == ReleaseMode::loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
  connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    report();
    if (status != QMediaPlayer::EndOfMedia || _mode != ReleaseMode::release) return;
    // Played once: free the source, outside the player's own notification.
    QMetaObject::invokeMethod(this, [this] {
      if (_player && _player->mediaStatus() == QMediaPlayer::EndOfMedia) _player->setSource(QUrl());
    }, Qt::QueuedConnection);
  });
  connect(_player, &QMediaPlayer::playbackStateChanged, this, &QtSoundEngine::report);
  connect(_player, &QMediaPlayer::sourceChanged, this, &QtSoundEngine::report);
  connect(_player, &QMediaPlayer::positionChanged, this, &QtSoundEngine::report);
  connect(_output, &QAudioOutput::volumeChanged, this, &QtSoundEngine::report);
  connect(_player, &QMediaPlayer::errorOccurred, this,
          [this](QMediaPlayer::Error, const QString& text) { emit failed(text); });
  report();
  return true;
}

void QtSoundEngine::report() {
  QtPlayerReport r;
  r.made = _player != nullptr;
  if (_player) {
    r.state = _player->playbackState();
    r.status = _player->mediaStatus();
    r.source = _player->source();
    r.position = _player->position();
  }
  if (_output) r.volume = _output->volume();
  emit reported(r);
}

void QtSoundEngine::setReleaseMode(ReleaseMode mode) {
  _mode = mode;
  if (_player) _player->setLoops(mode == ReleaseMode::loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void QtSoundEngine::play(const QUrl& source, float volume, const QByteArray& chosen, ReleaseMode mode) {
  if (!ensurePlayer()) return;
  setReleaseMode(mode);
  // The speaker chosen in the settings plays the ringtone and the previews
  // too. The media back end's idea of the default device is not updated when
  // the default changes, and it fails to pause a pipeline moved to another
  // device: so a new choice gets a new player, opened on that device.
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
  _output->setVolume(volume);
  // The loop that already sounds goes on (a ringtone while another call rings): a restart stops
  // the media back end synchronously, which held the thread for seconds when calls came in a row.
  if (_mode == ReleaseMode::loop && _player->source() == source && _player->playbackState() == QMediaPlayer::PlayingState)
    return;
  _player->stop();
  _player->setSource(source);
  _player->play();
}

void QtSoundEngine::stop() {
  if (!_player) return;
  _player->stop();
  _player->setSource(QUrl());
}

void QtSoundEngine::dispose() {
  _disposed = true;
  if (!_player) return;
  stop();
  delete _player;
  _player = nullptr;
  delete _output;
  _output = nullptr;
  report();
}

// ---- on the caller's thread

QtAudioPlayer::QtAudioPlayer(QObject* parent, int warmUpMs) : QObject(parent), _engine(new QtSoundEngine()) {
  _engine->moveToThread(soundThread());
  connect(_engine, &QtSoundEngine::reported, this, [this](const QtPlayerReport& r) {
    // The back end's start is felt all over the client (it forks its plugin scanner, maps its
    // plugins): the line says when it is over.
    if (r.made && !_report.made) AppLogs::d(this, QStringLiteral("media player made"));
    _report = r;
    emit reportChanged();
  });
  connect(_engine, &QtSoundEngine::failed, this, [this](const QString& error) {
    if (onError) onError(error);
  });
  QMetaObject::invokeMethod(_engine, [e = _engine, warmUpMs] { e->warmUp(warmUpMs); }, Qt::QueuedConnection);
}

QtAudioPlayer::~QtAudioPlayer() {
  // The engine's own thread deletes it after the commands already sent.
  _engine->deleteLater();
}

void QtAudioPlayer::setReleaseMode(ReleaseMode mode) {
  _mode = mode;
  if (_disposed) return;
  QMetaObject::invokeMethod(_engine, [e = _engine, mode] { e->setReleaseMode(mode); }, Qt::QueuedConnection);
}

void QtAudioPlayer::play(const QUrl& source, double volume) {
  if (_disposed) return;
  QMetaObject::invokeMethod(
      _engine,
      [e = _engine, source, v = static_cast<float>(volume), chosen = chosenOutput(), mode = _mode] { e->play(source, v, chosen, mode); },
      Qt::QueuedConnection);
}

void QtAudioPlayer::stop() {
  if (_disposed) return;
  QMetaObject::invokeMethod(_engine, [e = _engine] { e->stop(); }, Qt::QueuedConnection);
}

void QtAudioPlayer::dispose() {
  if (_disposed) return;
  _disposed = true;
  QMetaObject::invokeMethod(_engine, [e = _engine] { e->dispose(); }, Qt::QueuedConnection);
}

#include "moc_platform_audio_player.cpp"
