#pragma once
// The platform's audio player under the sound player: one source at a time,
// played once (then released) or in a loop, at a volume from 0.0 to 1.0.
#include <QObject>
#include <QUrl>

#include <functional>

class QAudioOutput;
class QMediaPlayer;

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

// Qt Multimedia: a QMediaPlayer over a QAudioOutput on the system's default
// device as it is when a sound starts.
// The Qt player is made at the first sound or warmUpMs after this one, not at
// once: making it loads the media back end and reaches the sound server, which
// blocks the UI thread for a third of a second (seconds without a server) and
// held back the start of the telephony that is built beside it.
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

  // Null until the Qt player is made (and after dispose()).
  QMediaPlayer* mediaPlayer() const { return _player; }
  QAudioOutput* audioOutput() const { return _output; }

 private:
  bool ensurePlayer();

  bool _disposed = false;
  QMediaPlayer* _player = nullptr;
  QAudioOutput* _output = nullptr;
  QByteArray _playedOn;  // the chosen output when the player last started a sound
  ReleaseMode _mode = ReleaseMode::release;
};
