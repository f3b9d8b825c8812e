#pragma once
// The sound player: ringtone, ringback and busy tone. A name is looked up as a
// file in the documents folder first (a ringtone the user chose), then as the
// asset "audio/<name>".
#include <QString>
#include <QCoroTask>

#include <memory>

#include "services/platform_audio_player.h"

class AppPlayer {
 public:
  // A new player over a new platform player, at volumePercent / 100.
  static std::unique_ptr<AppPlayer> getInstance(double volumePercent);
  virtual ~AppPlayer() = default;

  double ringtoneVolume() const { return _ringtoneVolume; }
  // Takes effect at the next play().
  void setRingtoneVolume(double volumePercent);

  // Never throws: a sound that cannot be played is logged and skipped.
  virtual QCoro::Task<> play(QString fileName, bool isLoop = false) = 0;
  virtual QCoro::Task<> playAsset(QString fileName) = 0;
  virtual void stop() = 0;
  virtual void dispose() = 0;

  // The name reduced to its last path component; empty when nothing usable is left.
  // A stored setting can therefore never point outside the documents folder.
  static QString bareFileName(const QString& fileName);

 protected:
  explicit AppPlayer(double ringtoneVolume) : _ringtoneVolume(ringtoneVolume) {}
  double _ringtoneVolume = 1.0;
};

class GeneralPlayer : public AppPlayer {
 public:
  GeneralPlayer(std::unique_ptr<PlatformAudioPlayer> player, double ringtoneVolume);
  ~GeneralPlayer() override;

  QCoro::Task<> play(QString fileName, bool isLoop = false) override;
  QCoro::Task<> playAsset(QString fileName) override;
  void stop() override;
  void dispose() override;

 private:
  std::unique_ptr<PlatformAudioPlayer> _player;
  bool _disposed = false;
};
