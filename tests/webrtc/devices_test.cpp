/*
 * Runs vxrtc::Engine against a PulseAudio server with virtual devices, and against an address
 * where no server answers. A microphone here is the monitor of a null sink, so a tone played into
 * that sink is what the microphone picks up, and reading a speaker's monitor shows what the engine
 * plays. Separate tool processes do the playing and listening, and a call is judged by the
 * frequency that arrives at the far end. Device lists and defaults are checked through the engine
 * and partly through pactl. Results arrive asynchronously, so the tests wait through run,
 * waitUntil and spin.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <vector>

#include "call_pair.h"
#include "headless_pulse.h"

using testing_support::HeadlessPulse;
using testing_support::run;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

// The single quotes keep a label with spaces in one module argument: "Test Feed" gives
// sink_properties='device.description="Test Feed"'. A label must therefore contain no quotes
// itself.
QString nullSink(const QString& name, const QString& label) {
  return QStringLiteral("module-null-sink sink_name=%1 rate=48000 sink_properties='device.description=\"%2\"'").arg(name, label);
}
// The master is the sink's monitor, so the sink has to exist when this module loads. The tests
// list the sink ahead of its microphone for that reason.
QString micFrom(const QString& name, const QString& sink, const QString& label) {
  return QStringLiteral("module-remap-source source_name=%1 master=%2.monitor source_properties='device.description=\"%3\"'")
      .arg(name, sink, label);
}

// Keeps the engine's order, so the list comparisons in the tests check order as well as content.
QList<vxrtc::AudioDeviceInfo> ofKind(const QList<vxrtc::AudioDeviceInfo>& all, const QString& kind) {
  QList<vxrtc::AudioDeviceInfo> out;
  for (const auto& d : all)
    if (d.kind == kind) out << d;
  return out;
}

// No test audio is set here, unlike the peer engines below, so the engine under test works with
// the sound server's devices.
vxrtc::EngineOptions systemAudio() {
  vxrtc::EngineOptions o;
  o.allowLoopback = true;
  return o;
}

// Plays a steady tone into a device, or listens to one, through the server's own tools.
class Tool {
 public:
  // The tone is finite: 48000 * 30 samples, 30 seconds of mono audio, are handed over at once. A
  // check that needs the tone must be done before it runs out.
  static std::unique_ptr<Tool> play(const QString& device, double hz) {
    auto t = std::make_unique<Tool>();
    t->_p.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("-d"), device, QStringLiteral("--raw"),
                                          QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                                          QStringLiteral("--channels=1")});
    t->_p.waitForStarted();
    vxrtc::ToneGenerator tone(hz);
    std::vector<int16_t> samples(48000 * 30);
    tone.fill(samples.data(), samples.size(), 48000, 1);
    // QProcess buffers these 2,880,000 bytes and passes them on while the event loop runs, so the
    // call returns long before the tone has played.
    t->_p.write(reinterpret_cast<const char*>(samples.data()), static_cast<qint64>(samples.size() * sizeof(int16_t)));
    return t;
  }
  static std::unique_ptr<Tool> listen(const QString& device) {
    auto t = std::make_unique<Tool>();
    // Connected before the process starts, so the first output is not missed. The lambda holds a
    // plain pointer, which stays valid because the Tool lives on the heap and owns the process
    // that emits the signal.
    QObject::connect(&t->_p, &QProcess::readyReadStandardOutput, [p = t.get()] {
      p->_bytes += p->_p.readAllStandardOutput();
      // A read may end in the middle of a 16-bit sample. With 4097 bytes, 4096 are fed as 2048
      // samples and the last byte waits for the next read; dropping it would shift every later
      // sample by one byte.
      const qsizetype whole = p->_bytes.size() / 2 * 2;
      p->meter.feed(reinterpret_cast<const int16_t*>(p->_bytes.constData()), static_cast<size_t>(whole / 2), 48000, 1);
      p->_bytes.remove(0, whole);
    });
    // The format, rate and channel count must match what the lambda feeds to the meter. The short
    // latency makes output arrive in small pieces, so the meter follows a device switch quickly.
    t->_p.start(QStringLiteral("parec"), {QStringLiteral("-d"), device, QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                          QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
                                          QStringLiteral("--latency-msec=20")});
    t->_p.waitForStarted();
    return t;
  }
  // Waiting can still deliver output to the lambda, so the process is ended here, while the meter
  // and the byte buffer still exist.
  ~Tool() {
    _p.kill();
    _p.waitForFinished(2000);
  }
  vxrtc::AudioMeter meter;

 private:
  QProcess _p;
  QByteArray _bytes;
};

// True as soon as one reading lies within 15 Hz, so 440 accepts 425 to 455. The tones used
// together are hundreds of hertz apart and cannot be mistaken for each other.
bool hearsTone(const vxrtc::AudioMeter& m, double hz, int timeoutMs = 8000) {
  return waitUntil([&] { return std::abs(m.dominantFrequency(200) - hz) <= 15; }, timeoutMs);
}
// Compares with a small level instead of zero. The first quiet reading is enough, so this shows
// that sound has stopped or is absent at that moment, not that it stays away.
bool isSilent(const vxrtc::AudioMeter& m, int timeoutMs = 8000) {
  return waitUntil([&] { return m.rms(300) < 0.003; }, timeoutMs);
}

}  // namespace

TEST(WebrtcDevices, ListsInputsAndOutputsAndTheSystemDefaults) {
  testing_support::TempHome home;
  HeadlessPulse pulse({nullSink("vx_feed", "Test Feed"), nullSink("vx_out1", "Speakers One"),
                       micFrom("vx_mic", "vx_feed", "Desk Microphone")});
  ASSERT_TRUE(pulse.isRunning());
  vxrtc::Engine engine(systemAudio());
  ASSERT_TRUE(engine.hasSoundServer());

  const auto all = run(engine.enumerateDevices());
  ASSERT_TRUE(all.has_value());
  // Monitors of sinks are not microphones.
  EXPECT_EQ(ofKind(*all, "audioinput"), (QList<vxrtc::AudioDeviceInfo>{{"vx_mic", "Desk Microphone", "audioinput"}}));
  // The sink that feeds the microphone is an ordinary output to the server, so it is listed beside
  // the speakers.
  EXPECT_EQ(ofKind(*all, "audiooutput"), (QList<vxrtc::AudioDeviceInfo>{{"vx_feed", "Test Feed", "audiooutput"},
                                                                         {"vx_out1", "Speakers One", "audiooutput"}}));

  // The input default is changed behind the engine's back and the output default through the
  // engine, which covers both reading the server's state and writing it.
  pulse.pactl({"set-default-source", "vx_mic"});
  const auto input = run(engine.defaultDevice(vxrtc::DeviceKind::Input));
  ASSERT_TRUE(input.has_value());
  EXPECT_EQ(*input, (vxrtc::AudioDeviceInfo{"vx_mic", "Desk Microphone", "audioinput"}));

  EXPECT_TRUE(run(engine.setDefaultOutputDevice("vx_out1")));
  EXPECT_EQ(pulse.pactl({"get-default-sink"}), "vx_out1");
  const auto output = run(engine.defaultDevice(vxrtc::DeviceKind::Output));
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(*output, (vxrtc::AudioDeviceInfo{"vx_out1", "Speakers One", "audiooutput"}));
  EXPECT_FALSE(run(engine.setDefaultOutputDevice("no_such_sink")));
  EXPECT_FALSE(run(engine.setDefaultOutputDevice("")));
  // The two refused names must leave the earlier default in place.
  EXPECT_EQ(pulse.pactl({"get-default-sink"}), "vx_out1");
}

TEST(WebrtcDevices, CaptureTestOpensAndReleasesItsStream) {
  testing_support::TempHome home;
  HeadlessPulse pulse({nullSink("vx_feed", "Feed"), micFrom("vx_mic", "vx_feed", "Mic")});
  ASSERT_TRUE(pulse.isRunning());
  vxrtc::Engine engine(systemAudio());
  // The remapped microphone is itself a reader of its master: that one stays.
  const QString before = pulse.pactl({"list", "short", "source-outputs"});
  // Repeated so that a stream left open by one round would show up as an extra line in the list
  // below.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(run(engine.testCapture()));
  // The server may drop a stream a little after the engine lets go of it, so the list is polled
  // until it equals the earlier one.
  EXPECT_TRUE(waitUntil([&] { return pulse.pactl({"list", "short", "source-outputs"}) == before; }, 3000))
      << pulse.pactl({"list", "short", "source-outputs"}).toStdString();
  // A selected input that is not there fails the test instead of falling back.
  engine.setInputDevice("no_such_source");
  EXPECT_FALSE(run(engine.testCapture()));
}

TEST(WebrtcDevices, OneChangeNoticePerDeviceAddedOrRemoved) {
  testing_support::TempHome home;
  HeadlessPulse pulse({nullSink("vx_out1", "Speakers One")});
  ASSERT_TRUE(pulse.isRunning());
  vxrtc::Engine engine(systemAudio());
  // Attached before the module is loaded, so no notice can slip by uncounted.
  QSignalSpy changes(&engine, &vxrtc::Engine::devicesChanged);

  // A sink comes with its monitor source: two server events, one notice.
  const int module = pulse.loadModule("module-null-sink", "sink_name=vx_usb");
  ASSERT_TRUE(waitUntil([&] { return changes.count() >= 1; }, 3000));
  // The wait above ends at the first notice. This pause gives a second one time to arrive, without
  // which the exact count would prove little.
  spin(600);
  EXPECT_EQ(changes.count(), 1);
  const auto all = run(engine.enumerateDevices());
  EXPECT_TRUE(std::any_of(all->begin(), all->end(), [](const auto& d) { return d.id == "vx_usb"; }));

  pulse.unloadModule(module);
  ASSERT_TRUE(waitUntil([&] { return changes.count() >= 2; }, 3000));
  spin(600);
  // The count runs on from the first half: one notice for adding the device and one for removing
  // it.
  EXPECT_EQ(changes.count(), 2);

  // Streams that start and stop are no device change.
  EXPECT_TRUE(run(engine.testCapture()));
  spin(600);
  EXPECT_EQ(changes.count(), 2);
}

// Started before any sound server (a desktop session whose server comes up
// late): the engine notices the server coming, going and coming back by
// itself, with nobody asking for the lists in between.
TEST(WebrtcDevices, FollowsASoundServerThatStartsLaterRestartsAndGoesAway) {
  testing_support::TempHome home;
  QTemporaryDir folder(QStringLiteral("/tmp/vx-late-XXXXXX"));
  ASSERT_TRUE(folder.isValid());
  const QByteArray old = qgetenv("PULSE_SERVER");
  // Set before the engine is made, and both servers below use the same folder, so they appear at
  // the address the engine already has.
  qputenv("PULSE_SERVER", HeadlessPulse::serverIn(folder.path()).toUtf8());
  {
    vxrtc::Engine engine(systemAudio());
    QSignalSpy changes(&engine, &vxrtc::Engine::devicesChanged);
    // A failed enumeration and an empty list both come out as empty here.
    const auto outputs = [&engine] {
      const auto all = run(engine.enumerateDevices());
      return all ? ofKind(*all, "audiooutput") : QList<vxrtc::AudioDeviceInfo>{};
    };
    EXPECT_TRUE(outputs().isEmpty());

    auto pulse = std::make_unique<HeadlessPulse>(QStringList{nullSink("vx_late", "Late Speakers")}, folder.path());
    ASSERT_TRUE(pulse->isRunning());
    ASSERT_TRUE(waitUntil([&] { return changes.count() >= 1; }, 30000)) << "the server's coming is a device change";
    EXPECT_EQ(outputs(), (QList<vxrtc::AudioDeviceInfo>{{"vx_late", "Late Speakers", "audiooutput"}}));

    // Taken just before the server goes away. The test asks only for more notices than this, since
    // their exact number is not the point here.
    int before = int(changes.count());
    pulse.reset();
    ASSERT_TRUE(waitUntil([&] { return changes.count() > before; }, 30000)) << "its going is one too";
    EXPECT_TRUE(outputs().isEmpty());

    before = int(changes.count());
    // A different sink name shows that the list comes from the new server and is not remembered
    // from the first one.
    pulse = std::make_unique<HeadlessPulse>(QStringList{nullSink("vx_again", "Speakers Again")}, folder.path());
    ASSERT_TRUE(pulse->isRunning());
    ASSERT_TRUE(waitUntil([&] { return changes.count() > before; }, 30000)) << "and its coming back";
    EXPECT_EQ(outputs(), (QList<vxrtc::AudioDeviceInfo>{{"vx_again", "Speakers Again", "audiooutput"}}));
  }
  qputenv("PULSE_SERVER", old);
}

TEST(WebrtcDevices, WithoutASoundServerThereAreNoDevicesAndCallsCarrySilence) {
  testing_support::TempHome home;
  const QByteArray old = qgetenv("PULSE_SERVER");
  // The random id makes a socket path at which no server is listening.
  qputenv("PULSE_SERVER", ("unix:/tmp/vx-no-server-" + QUuid::createUuid().toString(QUuid::Id128) + "/native").toUtf8());
  {
    vxrtc::Engine engine(systemAudio());
    EXPECT_FALSE(engine.hasSoundServer());
    const auto all = run(engine.enumerateDevices());
    // Having no server is not an error for the list: it has a value and is empty. The default
    // devices, in contrast, have no value.
    ASSERT_TRUE(all.has_value());
    EXPECT_TRUE(all->isEmpty());
    EXPECT_FALSE(run(engine.defaultDevice(vxrtc::DeviceKind::Output)).has_value());
    EXPECT_FALSE(run(engine.defaultDevice(vxrtc::DeviceKind::Input)).has_value());
    EXPECT_FALSE(run(engine.testCapture()));
    EXPECT_FALSE(run(engine.setDefaultOutputDevice("vx_out1")));

    // The peer brings its own audio and needs no sound server, so its meter shows what the engine
    // without devices sends.
    auto peerAudio = std::make_shared<vxrtc::TestAudio>(440);
    vxrtc::Engine peer(CallPair::options(peerAudio, true));
    auto a = engine.createCallSession({});
    auto b = peer.createCallSession({});
    ASSERT_TRUE(CallPair::connect(*a, *b));
    EXPECT_FALSE(engine.isPlayingOnServer());
    EXPECT_FALSE(engine.isRecordingOnServer());
    // Silence, but packets both ways: the call is carried. The clock without
    // a sound server keeps its 50 packets a second even on a loaded machine;
    // what takes long there is each stats() round trip through the WebRTC
    // threads (up to a second), so the limit only catches a call that carries
    // nothing.
    EXPECT_TRUE(waitUntil([&] { return run(b->stats()).packetsReceived > 20 && run(a->stats()).packetsReceived > 20; }, 60000));
    // The meter measures what the peer receives, not the 440 Hz it sends.
    EXPECT_TRUE(isSilent(peerAudio->meter));
  }
  qputenv("PULSE_SERVER", old);
}

TEST(WebrtcDevices, CallAudioUsesTheSelectedDevicesAndFollowsASwitch) {
  testing_support::TempHome home;
  HeadlessPulse pulse({nullSink("vx_feed1", "Feed One"), nullSink("vx_feed2", "Feed Two"), nullSink("vx_out1", "Speakers One"),
                       nullSink("vx_out2", "Speakers Two"), micFrom("vx_mic1", "vx_feed1", "Mic One"),
                       micFrom("vx_mic2", "vx_feed2", "Mic Two")});
  ASSERT_TRUE(pulse.isRunning());
  // What each microphone picks up, and what each speaker plays.
  auto feed1 = Tool::play("vx_feed1", 1000);
  // Both feeds sound from the start, so the frequency the peer hears tells which microphone is in
  // use: 1000 for the first, 1500 for the second.
  auto feed2 = Tool::play("vx_feed2", 1500);
  auto speaker1 = Tool::listen("vx_out1.monitor");
  auto speaker2 = Tool::listen("vx_out2.monitor");

  vxrtc::Engine engine(systemAudio());
  engine.setInputDevice("vx_mic1");
  engine.setOutputDevice("vx_out1");
  EXPECT_EQ(engine.inputDevice(), "vx_mic1");
  auto peerAudio = std::make_shared<vxrtc::TestAudio>(440);
  vxrtc::Engine peer(CallPair::options(peerAudio, true));
  auto a = engine.createCallSession({});
  auto b = peer.createCallSession({});
  ASSERT_TRUE(CallPair::connect(*a, *b));
  // Capture starts once sending does, a moment after the connection.
  EXPECT_TRUE(waitUntil([&] { return engine.isPlayingOnServer() && engine.isRecordingOnServer(); }, 3000));

  // The two directions are checked apart: the peer's 440 Hz must come out of the first speaker,
  // and the first microphone's 1000 Hz must reach the peer.
  EXPECT_TRUE(hearsTone(speaker1->meter, 440)) << speaker1->meter.dominantFrequency();
  EXPECT_TRUE(hearsTone(peerAudio->meter, 1000)) << peerAudio->meter.dominantFrequency();

  // Switching during the call moves the live streams; the call goes on.
  engine.setOutputDevice("vx_out2");
  engine.setInputDevice("vx_mic2");
  EXPECT_TRUE(hearsTone(speaker2->meter, 440)) << speaker2->meter.dominantFrequency();
  // Checked once the second speaker is heard: the stream has to move, not play on both devices.
  EXPECT_TRUE(isSilent(speaker1->meter));
  EXPECT_TRUE(hearsTone(peerAudio->meter, 1500)) << peerAudio->meter.dominantFrequency();
  EXPECT_TRUE(a->isConnected());
}
