#pragma once
// The platform's audio player under the sound player: one source at a time,
// played once (then released) or in a loop, at a volume from 0.0 to 1.0.
#include <QByteArray>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include <functional>

class QAudioOutput;

enum class ReleaseMode { release, loop };

class PlatformAudioPlayer {
 public:
  virtual ~PlatformAudioPlayer() = default;
  virtual void setReleaseMode(ReleaseMode mode) = 0;
  // Starts the source (a local file or a "qrc:" asset) at the volume.
  virtual void play(const QUrl& source, double volume) = 0;
  // Stops the sound and releases its source; the player can play again.
  virtual void stop() = 0;
  virtual void dispose() = 0;
  // Called with the text of a failure that the platform reports after play().
  std::function<void(const QString& error)> onError;
};

// What a Qt player last told about itself.
struct QtPlayerReport {
  bool made = false;  // the Qt player exists
  QMediaPlayer::PlaybackState state = QMediaPlayer::StoppedState;
  QMediaPlayer::MediaStatus status = QMediaPlayer::NoMedia;
  QUrl source;
  qint64 position = 0;
  float volume = 1.0f;
};

// The Qt player itself, on the sound thread (QtAudioPlayer below makes and
// drives it): every Qt Multimedia object of the client lives there.
class QtSoundEngine : public QObject {
  Q_OBJECT
 public:
  QtSoundEngine() = default;
  void warmUp(int delayMs);
  void play(const QUrl& source, float volume, const QByteArray& output, ReleaseMode mode);
  void setReleaseMode(ReleaseMode mode);
  void stop();
  void dispose();

 signals:
  void reported(const QtPlayerReport& report);
  void failed(const QString& error);

 private:
  bool ensurePlayer();
  void report();

  bool _disposed = false;
  QMediaPlayer* _player = nullptr;
  QAudioOutput* _output = nullptr;
  QByteArray _playedOn;  // the chosen output when the player last started a sound
  ReleaseMode _mode = ReleaseMode::release;
};

// Qt Multimedia: a QMediaPlayer over a QAudioOutput on the system's default
// device as it is when a sound starts, or on the speaker the user chose.
// The Qt player runs on a thread of its own: making the first one starts the
// media back end (its plugin registry, a device monitor, the sound server),
// which held the UI thread for over a second. Commands go there in order and
// what the player reports comes back as queued calls; a sound asked for while
// the back end still starts plays once it is up.
// The player is made warmUpMs after this object (or at the first sound), so
// that the start of the telephony built beside it has the machine first.
class QtAudioPlayer : public QObject, public PlatformAudioPlayer {
  Q_OBJECT
 public:
  static constexpr int kWarmUpMs = 3000;
  explicit QtAudioPlayer(QObject* parent = nullptr, int warmUpMs = kWarmUpMs);
  ~QtAudioPlayer() override;

  void setReleaseMode(ReleaseMode mode) override;
  void play(const QUrl& source, double volume) override;
  void stop() override;
  void dispose() override;

  // The speaker the user chose (a sound-server sink name); empty for the
  // system's default. Every player starts its next sound there.
  static void setChosenOutput(const QByteArray& id);

  // What the Qt player last reported: a command shows here after its round trip.
  const QtPlayerReport& report() const { return _report; }

 signals:
  void reportChanged();

 private:
  QtSoundEngine* _engine = nullptr;  // on the sound thread, deleted there
  QtPlayerReport _report;
  ReleaseMode _mode = ReleaseMode::release;
  bool _disposed = false;
};
