// The device repository over the real media engine and a headless PulseAudio
// of the test's own, whose null sinks and remapped sources come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QHash>
#include <QTemporaryDir>
#include <QUrl>

#include "data_providers/audio_devices_data_provider.h"
#include "data_providers/preferences_local_storage.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "services/audio_device_policy.h"
#include "services/platform_audio_player.h"
#include "headless_pulse.h"
#include "models/settings/notifications_and_sounds_settings.h"
#include "repositories/audio_device_repository.h"
#include "test_support.h"
#include "vxrtc/engine.h"

using testing_support::HeadlessPulse;
using testing_support::run;
using testing_support::waitUntil;

namespace {

// Arguments for module-null-sink. The label sits in double quotes within single quotes because it
// may hold blanks, as "Desk speakers" does; a quote inside a label would end it early. Both places
// are filled in one arg call, so a percent sign in the name is not taken for a place of the label.
QString sink(const QString& name, const QString& label) {
  return QStringLiteral("sink_name=%1 rate=48000 sink_properties='device.description=\"%2\"'").arg(name, label);
}
// Arguments for module-remap-source. The source reads the monitor of the sink named as master, so
// "speakers" becomes speakers.monitor, and that sink must be loaded before the source.
QString mic(const QString& name, const QString& master, const QString& label) {
  return QStringLiteral("source_name=%1 master=%2.monitor source_properties='device.description=\"%3\"'")
      .arg(name, master, label);
}

vxrtc::EngineOptions serverAudio() {
  vxrtc::EngineOptions o;
  // The only option in which the tests' engine differs from a default one.
  o.allowLoopback = true;
  return o;
}

// Gives each test its own server with one speaker, an engine connected to it and a repository over
// that engine. Tests change devices through pulse and read the result through repo, the engine or
// pactl, so that what the repository says can be held against what the server does.
class AudioDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    // One sink from the start: a test that adds another waits for two outputs, not one.
    pulse = std::make_unique<HeadlessPulse>(QStringList{QStringLiteral("module-null-sink ") + sink("speakers", "Desk speakers")});
    // The skip returns from here with engine and repo still null, so a derived SetUp has to ask
    // IsSkipped before it uses them.
    if (!pulse->isRunning()) GTEST_SKIP() << "no PulseAudio here";
    engine = std::make_unique<vxrtc::Engine>(serverAudio());
    // The engine reaches the server some time after its construction; device queries before that
    // would not show the server's devices.
    ASSERT_TRUE(waitUntil([&] { return engine->hasSoundServer(); }, 8000));
    repo = std::make_unique<AudioDeviceRepository>(std::make_shared<AudioDevicesDataProvider>(*engine));
  }
  // Takes things down in the reverse of the build order: the repository's provider was built on
  // the engine, and the engine talks to the server. After a skip the empty pointers make the first
  // two resets harmless.
  void TearDown() override {
    repo.reset();
    engine.reset();
    pulse.reset();
  }
  // A query without a value reads as an empty list, so the waits can poll this and look at nothing
  // but the list.
  QList<AudioDevice> inputs() { return run(repo->getInputDevices()).value_or(QList<AudioDevice>{}); }
  QList<AudioDevice> outputs() { return run(repo->getOutputDevices()).value_or(QList<AudioDevice>{}); }
  // Asks the server itself rather than the repository. The output ends with a line break, which
  // has to go before it is compared with a bare name.
  QString systemDefaultSink() { return pulse->pactl({QStringLiteral("get-default-sink")}).trimmed(); }
  // The sinks that some stream plays on now, by name.
  QStringList playingOn() {
    // Sink number to sink name. Streams are listed with the number of their sink only, so a sink
    // line "1, headset" and a stream line "7, 1" (fields parted by tabs) together give "headset".
    QHash<QString, QString> names;
    for (const QString& line : pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                                   .split(u'\n', Qt::SkipEmptyParts))
      names.insert(line.section(u'\t', 0, 0), line.section(u'\t', 1, 1));
    QStringList out;
    for (const QString& line :
         pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
             .split(u'\n', Qt::SkipEmptyParts))
      out << names.value(line.section(u'\t', 1, 1));
    // Several streams on one sink count as one entry, which lets a test compare with a list of a
    // single name.
    out.removeDuplicates();
    return out;
  }
  // Counts the streams that read from any source, one line each. Skipping empty parts makes empty
  // output count as 0 instead of 1. Streams the server's own modules open are included.
  int captureStreams() {
    return pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
        .trimmed()
        .split(u'\n', Qt::SkipEmptyParts)
        .size();
  }

  // Declared in build order, since members are destroyed backwards: should TearDown not have run,
  // the repository would still go before the engine and the engine before the server.
  std::unique_ptr<HeadlessPulse> pulse;
  std::unique_ptr<vxrtc::Engine> engine;
  std::unique_ptr<AudioDeviceRepository> repo;
};

}  // namespace

// Needs no server: it covers only how a record is made from stored JSON, from an engine
// description and from a default device.
TEST(AudioDeviceRecord, ReadsStoredFormsAndEngineDescriptions) {
  // A stored device without a type is unknown; type 1 is an output equal to one made alike.
  const AudioDevice untyped = AudioDevice::fromJson(Json{{"id", "a"}, {"label", "A"}});
  EXPECT_EQ(untyped.type, AudioDeviceType::unknown);
  EXPECT_EQ(AudioDevice::fromJson(Json{{"id", "b"}, {"label", "B"}, {"type", 1}}),
            (AudioDevice{QStringLiteral("b"), QStringLiteral("B"), AudioDeviceType::output}));
  EXPECT_THROW(AudioDevice::fromJson(Json{{"id", 5}, {"label", "B"}}), JsonReadError);
  // A missing type is tolerated as unknown, but a number outside the known types is an error, as
  // is an id that is not text.
  EXPECT_THROW(AudioDevice::fromJson(Json{{"id", "b"}, {"label", "B"}, {"type", 7}}), JsonReadError);

  // A kind that is neither audio input nor audio output must become unknown and not fail, so that
  // a camera in the engine's list does no harm here.
  struct Case {
    const char* kind;
    AudioDeviceType type;
  } cases[] = {{"audioinput", AudioDeviceType::input}, {"audiooutput", AudioDeviceType::output}, {"videoinput", AudioDeviceType::unknown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const AudioDevice d = AudioDevice::fromMediaDeviceInfo({QStringLiteral("id1"), QStringLiteral("Label"), QString::fromUtf8(c.kind)});
    EXPECT_EQ(d, (AudioDevice{QStringLiteral("id1"), QStringLiteral("Label"), c.type}));
  }
  // The last argument picks the type: true gives an input, false an output.
  EXPECT_EQ(AudioDevice::fromDefaultDevice("x", "X", true).type, AudioDeviceType::input);
  EXPECT_EQ(AudioDevice::fromDefaultDevice("x", "X", false).toString(), "id: x, label: X, type: output");
}

TEST_F(AudioDevices, ListsDefaultsAndNoSystemQuestionWithoutAnInput) {
  // Only a speaker: its monitor is no microphone here, so the input default is not asked for.
  const auto outs = outputs();
  // Must stop the test on failure, because outs[0] is read next.
  ASSERT_EQ(outs.size(), 1);
  EXPECT_EQ(outs[0], (AudioDevice{QStringLiteral("speakers"), QStringLiteral("Desk speakers"), AudioDeviceType::output}));
  // A null sink brings a monitor source with it; it must not turn up as an input under the
  // speaker's id.
  for (const auto& d : inputs()) EXPECT_NE(d.id, "speakers");
  EXPECT_EQ(run(repo->getDefaultOutputDevice()), outs[0]);

  const int micModule = pulse->loadModule(QStringLiteral("module-remap-source"), mic("headset_mic", "speakers", "Headset mic"));
  // The repository's list follows the server with a delay, so each change of modules is followed
  // by a wait and not by a direct check.
  ASSERT_TRUE(waitUntil([&] { return !inputs().isEmpty(); }, 5000));
  EXPECT_TRUE(inputs().contains((AudioDevice{QStringLiteral("headset_mic"), QStringLiteral("Headset mic"), AudioDeviceType::input})));
  // Only the presence and the type of the default are checked; which source it is stays the
  // server's choice.
  const auto defIn = run(repo->getDefaultInputDevice());
  ASSERT_TRUE(defIn.has_value());
  EXPECT_EQ(defIn->type, AudioDeviceType::input);
  // Connected devices are never named, even with devices present.
  EXPECT_FALSE(run(repo->getConnectedInputDevice()).has_value());
  EXPECT_FALSE(run(repo->getConnectedOutputDevice()).has_value());

  pulse->unloadModule(micModule);
  ASSERT_TRUE(waitUntil([&] { return inputs().isEmpty(); }, 5000));
  // Without inputs the answer has no value at all, rather than a device with an empty id.
  EXPECT_FALSE(run(repo->getDefaultInputDevice()).has_value());
}

TEST_F(AudioDevices, SelectionMovesCallAudioAndTheSystemOutputAndRefusesTheWrongKind) {
  pulse->loadModule(QStringLiteral("module-null-sink"), sink("headset", "Headset"));
  pulse->loadModule(QStringLiteral("module-remap-source"), mic("headset_mic", "headset", "Headset mic"));
  // Waits for both kinds, since the two modules may show up one after the other.
  ASSERT_TRUE(waitUntil([&] { return outputs().size() == 2 && !inputs().isEmpty(); }, 10000));
  // Fixes the starting point: a refused selection must leave "speakers" in place and an accepted
  // one must move it to "headset".
  pulse->pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")});
  const AudioDevice headset{QStringLiteral("headset"), QStringLiteral("Headset"), AudioDeviceType::output};
  const AudioDevice headsetMic{QStringLiteral("headset_mic"), QStringLiteral("Headset mic"), AudioDeviceType::input};

  // The wrong kind changes nothing.
  run(repo->setOutputDevice(headsetMic));
  // An output offered as an input, the mirror of the call above; the type in the record decides,
  // not the id.
  run(repo->setInputDevice(headset));
  // Nothing has been selected yet, so an empty id shows that both refused calls left the engine
  // untouched.
  EXPECT_EQ(engine->outputDevice(), "");
  EXPECT_EQ(engine->inputDevice(), "");
  EXPECT_EQ(systemDefaultSink(), "speakers");

  run(repo->setOutputDevice(headset));
  run(repo->setInputDevice(headsetMic));
  EXPECT_EQ(engine->outputDevice(), "headset");
  EXPECT_EQ(engine->inputDevice(), "headset_mic");
  // The chosen speaker is the system's output for media and calls too.
  EXPECT_EQ(systemDefaultSink(), "headset");
}

// The ringtone and the previews play through the platform player, not the
// call engine: they sound on the chosen speaker, not on the old default.
TEST_F(AudioDevices, TheChosenSpeakerPlaysTheRingtoneToo) {
  pulse->loadModule(QStringLiteral("module-null-sink"), sink("headset", "Headset"));
  ASSERT_TRUE(waitUntil([&] { return outputs().size() == 2; }, 10000));
  pulse->pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")});
  // A player of its own, with no link to repo or engine: it can follow the selection only through
  // the system's output.
  QtAudioPlayer player(nullptr, 0);
  QString error;
  // Keeps the error text so that the wait below can end early and the check after it can show the
  // reason.
  player.onError = [&error](const QString& e) { error = e; };
  // Looping keeps the stream alive while pactl is polled; a short tone played once could end
  // between two polls.
  player.setReleaseMode(ReleaseMode::loop);
  const QUrl tone = QUrl::fromLocalFile(testing_support::sourceDir() + QStringLiteral("/assets/audio/busy.wav"));

  // The headset comes first because "speakers" is the default already. The second round then shows
  // that the choice can also move back.
  for (const char* chosen : {"headset", "speakers"}) {
    SCOPED_TRACE(chosen);
    // The id serves as label too; the sink is found by its id.
    run(repo->setOutputDevice({QString::fromUtf8(chosen), QString::fromUtf8(chosen), AudioDeviceType::output}));
    player.play(tone, 0.5);
    // The list must equal the chosen name alone, so a stream left on the other sink would fail
    // this too.
    EXPECT_TRUE(waitUntil([&] { return playingOn() == QStringList{QString::fromUtf8(chosen)} || !error.isEmpty(); }, 20000))
        << playingOn().join(u',').toStdString();
    EXPECT_EQ(error, "");
    player.stop();
    // The stream ends some time after stop. Waiting for an empty list ensures that the next round
    // sees a new stream and not the old one.
    EXPECT_TRUE(waitUntil([&] { return playingOn().isEmpty(); }, 20000)) << playingOn().join(u',').toStdString();
  }
}

TEST_F(AudioDevices, MicrophoneTestsLeaveNoCaptureStreamOpen) {
  pulse->loadModule(QStringLiteral("module-remap-source"), mic("mic", "speakers", "Mic"));
  ASSERT_TRUE(waitUntil([&] { return !inputs().isEmpty(); }, 5000));
  const int before = captureStreams();  // the remapped source reads its master itself
  // Repeated, so that a stream left open by each check would add up to three.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(run(repo->checkAudioDevicesAreAvailable())) << i;
  // Streams close with a delay, hence the wait. The goal is the earlier count and not zero,
  // because the remapped source keeps its own stream.
  EXPECT_TRUE(waitUntil([&] { return captureStreams() == before; }, 3000)) << captureStreams();
}

TEST_F(AudioDevices, ChangeNoticesReachEveryListenerInOrderEvenAfterOneFails) {
  QStringList calls;
  auto failing = std::make_shared<AudioDevicesChangeListener>();
  // Notes its call before it throws: "first" in the list proves that it ran, and "second" after it
  // that the exception did not end the round.
  failing->onChange = [&] {
    calls << QStringLiteral("first");
    throw std::runtime_error("listener broke");
  };
  auto second = std::make_shared<AudioDevicesChangeListener>();
  second->onChange = [&] { calls << QStringLiteral("second"); };
  auto removed = std::make_shared<AudioDevicesChangeListener>();
  removed->onChange = [&] { calls << QStringLiteral("removed"); };
  repo->addListener(failing);
  repo->addListener(nullptr);  // ignored
  repo->addListener(second);
  repo->addListener(removed);
  // Removed before any change happens, so a single call of it is already wrong.
  repo->removeListener(removed);

  pulse->loadModule(QStringLiteral("module-null-sink"), sink("usb", "USB speaker"));
  ASSERT_TRUE(waitUntil([&] { return calls.size() >= 2; }, 8000));
  // One new sink may bring more than one notice, so only the first two calls are compared.
  EXPECT_EQ(calls.mid(0, 2), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
  EXPECT_FALSE(calls.contains(QStringLiteral("removed")));
}

namespace {
// Puts the policy over the real devices of the base fixture and plays the part of the main window:
// the hooks read and write the fields below, so a test sets a status, changes the devices and then
// looks at the status, the kept status and the notices.
class DevicePolicy : public AudioDevices {
 protected:
  void SetUp() override {
    AudioDevices::SetUp();
    // A skip in the base's SetUp returns only from that function. Without this line start would go
    // on and dereference a null repo.
    if (IsSkipped()) return;
    // The repository list is shared by the whole process and built once. The directory is static
    // for the same reason: the preferences file must outlast the test that happened to create it.
    if (!RepositoryList::isBuilt()) {
      static QTemporaryDir dir;
      auto store = std::make_shared<PreferencesLocalStorage>(dir.path() + "/preferences.json");
      run(store->init());
      RepositoryList::build(store);
    }
    // The policy stores the chosen devices in these shared settings; without the reset one test's
    // headset would carry over to the next.
    RepositoryList::instance().settingsRepository().setSettings(Settings::defaultState());
    start();
  }
  // A policy as the main window makes it; `kept` stands for the stored user's field.
  void start() {
    // Leaves status, kept and notices as they are, so a second call acts as a restart over the
    // same stored user.
    AudioDevicePolicy::Hooks hooks;
    hooks.currentStatus = [this] { return status; };
    hooks.setStatus = [this](AppStatus s) { status = s; };
    // Title and body are joined without a blank, which is why expected texts run together, as in
    // "available againYour previous".
    hooks.notify = [this](const QString& title, const QString& body) { notices << title + body; };
    hooks.isResumed = [] { return true; };
    hooks.statusBeforeDnd = [this] { return kept; };
    hooks.setStatusBeforeDnd = [this](std::optional<AppStatus> s) { kept = s; };
    policy = std::make_unique<AudioDevicePolicy>(*repo, RepositoryList::instance().settingsRepository(), hooks);
  }
  // Waits until the lists show what the server has, then applies one change.
  std::optional<AudioDeviceSelection> changeAfter(const std::function<bool()>& settled) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(waitUntil(settled, 20000));
    // The answer is not written to selection. A test has to assign it, or the next change is
    // judged against outdated devices.
    return run(policy->change(selection));
  }
  Settings stored() { return RepositoryList::instance().settingsRepository().getSettings(); }

  AppStatus status = AppStatus::online;
  // Empty while there is no status to give back.
  std::optional<AppStatus> kept;
  QStringList notices;
  AudioDeviceSelection selection;
  std::unique_ptr<AudioDevicePolicy> policy;
};
}  // namespace

TEST_F(DevicePolicy, AHeadsetPluggedInAndOutMovesTheSelectionWithNotices) {
  pulse->loadModule(QStringLiteral("module-remap-source"), mic("desk_mic", "speakers", "Desk mic"));
  ASSERT_TRUE(waitUntil([&] { return !inputs().isEmpty(); }, 5000));
  selection = run(policy->init(selection));
  EXPECT_FALSE(selection.mediaDeviceAccessError);
  ASSERT_TRUE(selection.selectedAudioOutput.has_value());
  EXPECT_EQ(selection.selectedAudioOutput->id, "speakers");

  // The sink goes first, since the microphone is made from its monitor.
  const int sinkModule = pulse->loadModule(QStringLiteral("module-null-sink"), sink("headset", "Headset"));
  const int micModule = pulse->loadModule(QStringLiteral("module-remap-source"), mic("headset_mic", "headset", "Headset mic"));
  // Waiting for both devices makes the policy see them as one change, with one notice for each
  // kind.
  auto plugged = changeAfter([&] { return outputs().size() == 2 && inputs().size() == 2; });
  ASSERT_TRUE(plugged.has_value());
  selection = *plugged;
  EXPECT_TRUE(selection.isAudioDevicesListChanged);
  EXPECT_EQ(selection.selectedAudioInput->id, "headset_mic");
  EXPECT_EQ(selection.selectedAudioOutput->id, "headset");
  EXPECT_EQ(engine->outputDevice(), "headset");
  // The choice must also reach the stored settings, not only the engine and the returned
  // selection.
  EXPECT_EQ(stored().notificationsAndSoundsSettings.audioOutput->id, "headset");
  EXPECT_EQ(stored().notificationsAndSoundsSettings.audioInput->id, "headset_mic");
  EXPECT_EQ(notices, (QStringList{"Your microphone changed to: Headset mic", "Your audio output device changed to: Headset"}));

  // No change: nothing to publish.
  EXPECT_FALSE(run(policy->change(selection)).has_value());

  // From here on only the notices of unplugging are counted.
  notices.clear();
  // The microphone goes before the sink whose monitor it reads.
  pulse->unloadModule(micModule);
  pulse->unloadModule(sinkModule);
  auto unplugged = changeAfter([&] { return outputs().size() == 1 && inputs().size() == 1; });
  ASSERT_TRUE(unplugged.has_value());
  selection = *unplugged;
  EXPECT_EQ(selection.selectedAudioOutput->id, "speakers");
  EXPECT_EQ(selection.selectedAudioInput->id, "desk_mic");
  EXPECT_EQ(notices.size(), 2);
}

TEST_F(DevicePolicy, ADeviceReplacedByAnotherIsSeenAlthoughTheCountsStay) {
  pulse->loadModule(QStringLiteral("module-remap-source"), mic("desk_mic", "speakers", "Desk mic"));
  const int usb = pulse->loadModule(QStringLiteral("module-null-sink"), sink("usb_a", "USB A"));
  ASSERT_TRUE(waitUntil([&] { return outputs().size() == 2 && !inputs().isEmpty(); }, 5000));
  selection = run(policy->init(selection));
  pulse->unloadModule(usb);
  pulse->loadModule(QStringLiteral("module-null-sink"), sink("usb_b", "USB B"));
  // The count is 2 before and after the swap, so it cannot show that the lists are up to date;
  // usb_b has to be among them. The count still matters, as it excludes the moment when usb_a is
  // listed as well.
  auto changed = changeAfter([&] {
    const auto outs = outputs();
    return outs.size() == 2 && std::any_of(outs.begin(), outs.end(), [](const AudioDevice& d) { return d.id == "usb_b"; });
  });
  ASSERT_TRUE(changed.has_value());
  // The newcomer is taken although "speakers" was there all along.
  EXPECT_EQ(changed->selectedAudioOutput->id, "usb_b");
}

TEST_F(DevicePolicy, NoMicrophoneMeansDoNotDisturbAndItsReturnRestoresThePreviousStatus) {
  const int micModule = pulse->loadModule(QStringLiteral("module-remap-source"), mic("desk_mic", "speakers", "Desk mic"));
  ASSERT_TRUE(waitUntil([&] { return !inputs().isEmpty(); }, 5000));
  selection = run(policy->init(selection));
  status = AppStatus::online;
  pulse->unloadModule(micModule);
  auto gone = changeAfter([&] { return inputs().isEmpty(); });
  ASSERT_TRUE(gone.has_value());
  selection = *gone;
  // The flag and the status change together: with no input left, the selection reports the access
  // error and the policy sets do-not-disturb through its hook.
  EXPECT_TRUE(selection.mediaDeviceAccessError);
  EXPECT_EQ(status, AppStatus::dnd);
  EXPECT_TRUE(policy->switchedToDnd());

  // Another id than before: the return of any microphone restores the status, not just that of the
  // lost one.
  pulse->loadModule(QStringLiteral("module-remap-source"), mic("desk_mic2", "speakers", "Desk mic 2"));
  auto back = changeAfter([&] { return !inputs().isEmpty(); });
  ASSERT_TRUE(back.has_value());
  EXPECT_FALSE(back->mediaDeviceAccessError);
  EXPECT_EQ(status, AppStatus::online);
  EXPECT_TRUE(notices.contains("Audio devices are available againYour previous status is restored")) << notices.join(" | ").toStdString();

  // A do-not-disturb the user chose is never undone by the policy.
  selection = *back;
  status = AppStatus::dnd;
  // The restore above ended the policy's own do-not-disturb, so one set afterwards is not counted
  // as its own.
  EXPECT_FALSE(policy->switchedToDnd());
}

// The client restarted while the policy's do-not-disturb stood: with the
// devices back at the next start, the user's own status returns; a
// do-not-disturb the user chose meanwhile stays.
TEST_F(DevicePolicy, ItsDoNotDisturbIsToldApartFromTheUsersOwnAcrossARestart) {
  for (const bool userChoseDnd : {false, true}) {
    SCOPED_TRACE(userChoseDnd ? "the user chose do-not-disturb meanwhile" : "the policy's do-not-disturb");
    // A timed do-not-disturb as the user's earlier status: the restore must bring back exactly
    // this value, which also differs from the plain dnd the policy sets.
    status = AppStatus::dnd1h;
    kept.reset();
    notices.clear();
    start();
    const int micModule = pulse->loadModule(QStringLiteral("module-remap-source"), mic("desk_mic", "speakers", "Desk mic"));
    ASSERT_TRUE(waitUntil([&] { return !inputs().isEmpty(); }, 10000));
    // An empty selection, as at a program start, and not the one left by the previous round.
    selection = run(policy->init(AudioDeviceSelection{}));
    pulse->unloadModule(micModule);
    auto gone = changeAfter([&] { return inputs().isEmpty(); });
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(status, AppStatus::dnd);
    EXPECT_EQ(kept, AppStatus::dnd1h) << "kept with the stored user";
    // In the second round the user takes over the status that stands, and the next policy must no
    // longer see it as its predecessor's.
    if (userChoseDnd) policy->userChoseStatus();

    // A restart: a new policy over the same stored user; the microphone is there again.
    policy.reset();
    pulse->loadModule(QStringLiteral("module-remap-source"), mic("desk_mic", "speakers", "Desk mic"));
    ASSERT_TRUE(waitUntil([&] { return !inputs().isEmpty(); }, 10000));
    start();
    // Asked before init: the new policy can know this only from the kept status, as the old object
    // is gone.
    EXPECT_EQ(policy->switchedToDnd(), !userChoseDnd);
    selection = run(policy->init(AudioDeviceSelection{}));
    EXPECT_FALSE(selection.mediaDeviceAccessError);
    EXPECT_EQ(status, userChoseDnd ? AppStatus::dnd : AppStatus::dnd1h);
    // Used up by the restore in the first round and given up by the user's choice in the second,
    // so neither leaves a status for a later start.
    EXPECT_FALSE(kept.has_value());
    EXPECT_EQ(notices.contains("Audio devices are available againYour previous status is restored"), !userChoseDnd);
    // The number of the microphone loaded after the restart was not kept, so it is looked up: the
    // first module line naming module-remap-source, of which the first tab field, say 24, is the
    // number. The speaker's module stays loaded.
    pulse->unloadModule(pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                            .split(u'\n')
                            .filter(QStringLiteral("module-remap-source"))
                            .value(0)
                            .section(u'\t', 0, 0)
                            .toInt());
    // The next round waits for an input to appear; a leftover one would satisfy that wait too
    // early.
    ASSERT_TRUE(waitUntil([&] { return inputs().isEmpty(); }, 10000));
  }
}
