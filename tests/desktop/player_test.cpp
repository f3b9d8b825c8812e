// The sound player over Qt Multimedia, playing into a PulseAudio null sink of
// the test's own; where no PulseAudio can start, a recording test sink stands
// in and only the player's own decisions are checked.
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <cstdio>
#include <unistd.h>

#include "pulse_server.h"
#include "services/app_player.h"
#include "test_support.h"

using testing_support::PulseServer;
using testing_support::run;
using testing_support::TempHome;
using testing_support::waitUntil;

namespace {

PulseServer* gPulse = nullptr;

class PulseEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    gPulse = new PulseServer();
    if (gPulse->isRunning()) {
      qputenv("PULSE_SERVER", gPulse->serverAddress().toUtf8());
    } else {
      std::fprintf(stderr, "playing into a test sink: %s\n", qPrintable(gPulse->error()));
    }
  }
  void TearDown() override {
    delete gPulse;
    gPulse = nullptr;
  }
};
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new PulseEnvironment);

bool realBackend() { return gPulse && gPulse->isRunning(); }

// A wait of the UI thread this long is a stall (the media back end's start held it 0.3 s here,
// 1.1 s in the client).
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kStallMs = 400;
#else
constexpr qint64 kStallMs = 150;
#endif

// A short 16-bit mono tone as a WAV file.
void writeTone(const QString& path, int ms) {
  const int rate = 8000;
  const int samples = rate * ms / 1000;
  QByteArray data;
  for (int i = 0; i < samples; ++i) {
    const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    data.append(reinterpret_cast<const char*>(&v), 2);
  }
  auto le32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
  auto le16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
  QByteArray wav = "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate) +
                   le32(rate * 2) + le16(2) + le16(16) + "data" + le32(data.size()) + data;
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(wav);
}

// Records what the player asks of the platform and passes it on to the real
// Qt player when there is a sound server.
class SpyPlayer : public PlatformAudioPlayer {
 public:
  SpyPlayer() {
    if (realBackend()) {
      real = std::make_unique<QtAudioPlayer>();
      real->onError = [this](const QString& e) {
        errors << e;
        if (onError) onError(e);
      };
      // Every source seen playing: a short sound may end between two looks at the report.
      QObject::connect(real.get(), &QtAudioPlayer::reportChanged, [this] {
        const QtPlayerReport& r = real->report();
        if (r.state == QMediaPlayer::PlayingState && !sounded.contains(r.source)) sounded << r.source;
      });
    }
  }
  void setReleaseMode(ReleaseMode m) override {
    mode = m;
    if (real) real->setReleaseMode(m);
  }
  void play(const QUrl& source, double volume) override {
    played << source;
    volumes << volume;
    if (real) real->play(source, volume);
  }
  void stop() override {
    ++stops;
    if (real) real->stop();
  }
  void dispose() override {
    disposed = true;
    if (real) real->dispose();
  }
  // What the real player last reported (null without a sound server).
  const QtPlayerReport* media() const { return real ? &real->report() : nullptr; }

  std::unique_ptr<QtAudioPlayer> real;
  QList<QUrl> played;
  QList<QUrl> sounded;
  QList<double> volumes;
  QStringList errors;
  ReleaseMode mode = ReleaseMode::release;
  int stops = 0;
  bool disposed = false;
};

// Captures what is written to stderr (where the log goes without a logger).
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    _saved = ::dup(2);
    _file = std::tmpfile();
    ::dup2(::fileno(_file), 2);
  }
  QString finish() {
    std::fflush(stderr);
    ::dup2(_saved, 2);
    ::close(_saved);
    std::rewind(_file);
    QByteArray text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, _file)) > 0) text.append(buf, qsizetype(n));
    std::fclose(_file);
    return QString::fromUtf8(text);
  }

 private:
  int _saved = -1;
  FILE* _file = nullptr;
};

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    auto owned = std::make_unique<SpyPlayer>();
    spy = owned.get();
    player = std::make_unique<GeneralPlayer>(std::move(owned), 1.0);
  }
  bool reaches(QMediaPlayer::PlaybackState state, int ms = 5000) {
    // Playing: the source asked for last (the report follows the commands).
    return waitUntil([&] {
      return spy->media()->state == state && (state != QMediaPlayer::PlayingState || spy->media()->source == spy->played.last());
    }, ms);
  }
  TempHome home;
  SpyPlayer* spy = nullptr;
  std::unique_ptr<GeneralPlayer> player;
};

}  // namespace

// First in this process, so that the media back end is not up yet: starting it (its
// plugin registry, its device monitor, the sound server) and the first sound keep the
// UI thread free; the sound reaches the sound server. The registry is not built yet,
// as at a first start.
TEST_F(PlayerTest, StartingTheMediaBackEndLeavesTheUiThreadFree) {
  if (!realBackend()) GTEST_SKIP() << "no sound server";
  qputenv("GST_REGISTRY", (home.path() + QStringLiteral("/media-registry.bin")).toLocal8Bit());
  writeTone(home.documents() + QStringLiteral("/first.wav"), 2000);
  QElapsedTimer sinceTick;
  qint64 worstGap = 0;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    worstGap = std::max(worstGap, sinceTick.restart());
  });
  sinceTick.start();
  tick.start();
  QtAudioPlayer first(nullptr, 0);
  first.play(QUrl::fromLocalFile(home.documents() + QStringLiteral("/first.wav")), 0.5);
  EXPECT_TRUE(waitUntil([&] { return first.report().state == QMediaPlayer::PlayingState; }, 30000));
  worstGap = std::max(worstGap, sinceTick.elapsed());  // the wait since the last tick, the player's own calls among it
  tick.stop();
  // (Asked after the ticks: the question runs a program of the sound server's.)
  EXPECT_TRUE(waitUntil([&] { return gPulse->hasStream(); }, 10000)) << "no stream reaches the sound server";
  std::cout << "the UI thread's longest wait while the media back end started: " << worstGap << " ms\n";
  EXPECT_LT(worstGap, kStallMs);
  first.stop();
}

TEST_F(PlayerTest, DocumentsFileWinsOverTheAssetOfTheSameName) {
  const QString mine = home.documents() + QStringLiteral("/busy.wav");
  writeTone(mine, 300);
  run(player->play(QStringLiteral("busy.wav")));
  ASSERT_EQ(spy->played.size(), 1);
  EXPECT_EQ(spy->played.last(), QUrl::fromLocalFile(mine));

  run(player->play(QStringLiteral("ringing.mp3"), true));
  ASSERT_EQ(spy->played.size(), 2);
  EXPECT_EQ(spy->played.last(), QUrl(QStringLiteral("qrc:/assets/audio/ringing.mp3")));
  if (realBackend()) {
    // The embedded MP3 really decodes and plays.
    ASSERT_TRUE(reaches(QMediaPlayer::PlayingState));
    EXPECT_TRUE(waitUntil([&] { return spy->media()->position > 200; }));
    EXPECT_TRUE(spy->errors.isEmpty()) << spy->errors.join(u' ').toStdString();
    player->stop();
  }
}

TEST_F(PlayerTest, EveryDefaultSoundIsAnAsset) {
  for (const char* name : {"ringtone.mp3", "ringing.mp3", "busy.wav"}) {
    const qsizetype before = spy->played.size();
    run(player->play(QString::fromLatin1(name)));
    ASSERT_EQ(spy->played.size(), before + 1) << name;
    EXPECT_EQ(spy->played.last(), QUrl(QStringLiteral("qrc:/assets/audio/") + QString::fromLatin1(name)));
    if (realBackend()) {
      EXPECT_TRUE(reaches(QMediaPlayer::PlayingState)) << name;
      EXPECT_TRUE(spy->errors.isEmpty()) << name << ": " << spy->errors.join(u' ').toStdString();
      player->stop();
    }
  }
}

TEST_F(PlayerTest, MissingNameLogsAndPlaysNothing) {
  StderrCapture capture;
  run(player->play(QStringLiteral("nothing-here.mp3"), true));
  const QString log = capture.finish();
  EXPECT_TRUE(spy->played.isEmpty());
  EXPECT_TRUE(log.contains(QStringLiteral("playAsset")) && log.contains(QStringLiteral("nothing-here.mp3")))
      << log.toStdString();
}

TEST_F(PlayerTest, StoredNamesNeverReachOutsideTheDocumentsFolder) {
  writeTone(home.path() + QStringLiteral("/secret.wav"), 100);
  writeTone(home.documents() + QStringLiteral("/chosen.wav"), 100);
  const struct {
    const char* name;
    QString expected;  // empty: nothing plays
  } cases[] = {
      {"../secret.wav", QString()},
      {"..\\secret.wav", QString()},
      {"/etc/../secret.wav", QString()},
      {"..", QString()},
      {"", QString()},
      {"folder/chosen.wav", QUrl::fromLocalFile(home.documents() + QStringLiteral("/chosen.wav")).toString()},
      {"../../ringtone.mp3", QStringLiteral("qrc:/assets/audio/ringtone.mp3")},
  };
  for (const auto& c : cases) {
    spy->played.clear();
    run(player->play(QString::fromLatin1(c.name)));
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(spy->played.isEmpty()) << c.name << " played " << spy->played.value(0).toString().toStdString();
    } else {
      ASSERT_EQ(spy->played.size(), 1) << c.name;
      EXPECT_EQ(spy->played.first().toString(), c.expected) << c.name;
    }
    player->stop();
  }
}

TEST_F(PlayerTest, OncePlaysToTheEndAndLoopRepeatsUntilStop) {
  writeTone(home.documents() + QStringLiteral("/short.wav"), 300);

  run(player->play(QStringLiteral("short.wav")));
  EXPECT_EQ(spy->mode, ReleaseMode::release);
  if (realBackend()) {
    ASSERT_TRUE(waitUntil([&] { return spy->sounded.contains(spy->played.last()); }, 5000));
    // Played once, then the source is released.
    EXPECT_TRUE(waitUntil([&] {
      return spy->media()->source.isEmpty() && spy->media()->state != QMediaPlayer::PlayingState;
    }));
  }

  run(player->play(QStringLiteral("short.wav"), true));
  EXPECT_EQ(spy->mode, ReleaseMode::loop);
  if (realBackend()) {
    ASSERT_TRUE(reaches(QMediaPlayer::PlayingState));
    testing_support::spin(1200);  // four times the sound's length
    EXPECT_EQ(spy->media()->state, QMediaPlayer::PlayingState);
    EXPECT_TRUE(gPulse->hasStream()) << "no stream reaches the sound server";
    EXPECT_FALSE(spy->media()->source.isEmpty());
  }

  player->stop();
  EXPECT_EQ(spy->stops, 1);
  if (realBackend()) {
    EXPECT_TRUE(reaches(QMediaPlayer::StoppedState));
    EXPECT_TRUE(waitUntil([&] { return spy->media()->source.isEmpty(); }));
  }

  // The player plays again after a stop.
  run(player->play(QStringLiteral("short.wav")));
  if (realBackend()) {
    EXPECT_TRUE(reaches(QMediaPlayer::PlayingState));
  }
  EXPECT_EQ(spy->played.size(), 3);
}

TEST_F(PlayerTest, VolumeInPercentTakesEffectAtTheNextPlay) {
  EXPECT_DOUBLE_EQ(AppPlayer::getInstance(50)->ringtoneVolume(), 0.5);
  EXPECT_DOUBLE_EQ(AppPlayer::getInstance(0)->ringtoneVolume(), 0.0);
  EXPECT_DOUBLE_EQ(AppPlayer::getInstance(100)->ringtoneVolume(), 1.0);

  player->setRingtoneVolume(50);
  run(player->play(QStringLiteral("busy.wav")));
  EXPECT_DOUBLE_EQ(spy->volumes.last(), 0.5);
  if (realBackend()) {
    EXPECT_TRUE(waitUntil([&] { return spy->media()->volume == 0.5f; })) << spy->media()->volume;
  }

  player->setRingtoneVolume(80);
  EXPECT_DOUBLE_EQ(spy->volumes.last(), 0.5);  // nothing changes until the next play
  run(player->play(QStringLiteral("busy.wav")));
  EXPECT_DOUBLE_EQ(spy->volumes.last(), 0.8);
  if (realBackend()) {
    EXPECT_TRUE(waitUntil([&] { return spy->media()->volume == 0.8f; })) << spy->media()->volume;
  }
  player->stop();
}

TEST_F(PlayerTest, DisposedPlayerPlaysNothing) {
  player->dispose();
  EXPECT_TRUE(spy->disposed);
  run(player->play(QStringLiteral("busy.wav")));
  player->stop();
  EXPECT_TRUE(spy->played.isEmpty());
  EXPECT_EQ(spy->stops, 0);
}
