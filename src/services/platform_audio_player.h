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

// Qt Multimedia: a QMediaPlayer over a QAudioOutput on the default device.
class QtAudioPlayer : public QObject, public PlatformAudioPlayer {
  Q_OBJECT
 public:
  explicit QtAudioPlayer(QObject* parent = nullptr);
  ~QtAudioPlayer() override;

  void setReleaseMode(ReleaseMode mode) override;
  void play(const QUrl& source, double volume) override;
  void stop() override;
  void dispose() override;

  QMediaPlayer* mediaPlayer() const { return _player; }
  QAudioOutput* audioOutput() const { return _output; }

 private:
  QMediaPlayer* _player = nullptr;
  QAudioOutput* _output = nullptr;
  ReleaseMode _mode = ReleaseMode::release;
};
