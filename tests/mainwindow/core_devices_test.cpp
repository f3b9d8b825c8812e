// The main window's audio devices over a real call on a sound server of the
// test's own (a headless PulseAudio whose null sinks and remapped sources
// come and go): devices that come and go mid-call move the call's audio, and
// losing every microphone shows the notice and sets do-not-disturb without
// harming the call or the window.
#include <gtest/gtest.h>

#include <QFile>

#include "../telephony/telephony_suite.h"
#include "app/app_debug.h"
#include "app/app_logs.h"
#include "bloc/core/core_bloc.h"
#include "drop_machine.h"
#include "headless_pulse.h"

using testing_support::spin;
using testing_support::waitUntil;

namespace {

QString sink(const QString& name, const QString& label) { return testing_support::HeadlessPulse::sinkArguments(name, label); }
QString mic(const QString& name, const QString& master, const QString& label) {
  return testing_support::HeadlessPulse::micArguments(name, master, label);
}

class MainWindowDevices : public TelephonySuite {
 protected:
  static void SetUpTestSuite() {
    home = new testing_support::TempHome();
    pulse = new testing_support::HeadlessPulse(
        {QStringLiteral("module-null-sink ") + sink("speakers", "Desk speakers"),
         QStringLiteral("module-remap-source ") + mic("desk_mic", "speakers", "Desk mic")});
    ASSERT_TRUE(pulse->isRunning());
    TelephonySuite::SetUpTestSuite();
    // The client's own audio on that sound server, not the suite's test tone.
    vxrtc::EngineOptions e;
    e.allowLoopback = true;
    e.iceGatheringTimeoutMs = 300;
    AppMediaEngine::setOptions(e);
    appDebug().apply({{QStringLiteral("ZVX_DEBUG"), QStringLiteral("true")}});
    testing_support::run(appLogs().ensureInitialized());
  }
  static void TearDownTestSuite() {
    TelephonySuite::TearDownTestSuite();
    delete pulse;
    pulse = nullptr;
  }
  void TearDown() override {
    dropMachine(core);
    TelephonySuite::TearDown();
  }
  void openCore() {
    CoreBloc::Timings t;
    t.versionDelayMs = 50;
    t.audioSettleMs = 100;
    core = std::make_unique<CoreBloc>(CoreBloc::fromRepositoryList(bloc.get(), nullptr, nullptr), nullptr, t);
    ASSERT_TRUE(waitUntil([&] { return core->state()->listAudioOutputDevices.has_value(); }, 10000));
  }
  const CoreState& coreState() const { return *core->state(); }
  QString selectedOutput() const { return coreState().selectedAudioOutput ? coreState().selectedAudioOutput->id : QString(); }
  QString selectedInput() const { return coreState().selectedAudioInput ? coreState().selectedAudioInput->id : QString(); }
  // The sinks that the client's playback streams play on, by name.
  static QStringList playbackSinks() {
    QMap<QString, QString> names;
    for (const QString& line : pulse->pactl({"list", "short", "sinks"}).split(u'\n', Qt::SkipEmptyParts))
      names[line.section(u'\t', 0, 0)] = line.section(u'\t', 1, 1);
    QStringList out;
    for (const QString& line : pulse->pactl({"list", "short", "sink-inputs"}).split(u'\n', Qt::SkipEmptyParts))
      out << names.value(line.section(u'\t', 1, 1));
    return out;
  }
  static QString logText() {
    appLogs().flush();
    QFile f(appLogs().logFilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  static inline testing_support::TempHome* home = nullptr;
  static inline testing_support::HeadlessPulse* pulse = nullptr;
  std::unique_ptr<CoreBloc> core;
};

TEST_F(MainWindowDevices, DevicesThatComeAndGoMidCallMoveTheAudioAndLosingTheMicrophoneHarmsNothing) {
  openBloc();
  openCore();
  EXPECT_EQ(selectedOutput(), "speakers");
  EXPECT_EQ(selectedInput(), "desk_mic");
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress, 15000));
  const QString id = state().activeCall->id;
  ASSERT_TRUE(waitUntil([] { return playbackSinks().contains("speakers"); }, 8000)) << playbackSinks().join(", ").toStdString();

  // A headset comes: it is chosen, and the call's audio moves to it.
  const int headset = pulse->loadModule(QStringLiteral("module-null-sink"), sink("headset", "Headset"));
  const int headsetMic = pulse->loadModule(QStringLiteral("module-remap-source"), mic("headset_mic", "headset", "Headset mic"));
  ASSERT_TRUE(waitUntil([&] { return selectedOutput() == "headset" && selectedInput() == "headset_mic"; }, 10000))
      << selectedOutput().toStdString() << " " << selectedInput().toStdString();
  EXPECT_TRUE(coreState().isAudioDevicesListChanged);
  EXPECT_TRUE(waitUntil([] { return playbackSinks() == QStringList{"headset"}; }, 8000)) << playbackSinks().join(", ").toStdString();

  // It goes again mid-call: back to the desk devices; the call goes on.
  pulse->unloadModule(headsetMic);
  pulse->unloadModule(headset);
  ASSERT_TRUE(waitUntil([&] { return selectedOutput() == "speakers" && selectedInput() == "desk_mic"; }, 10000))
      << selectedOutput().toStdString() << " " << selectedInput().toStdString();
  EXPECT_TRUE(waitUntil([] { return playbackSinks() == QStringList{"speakers"}; }, 8000)) << playbackSinks().join(", ").toStdString();
  EXPECT_TRUE(state().calls->contains(id));
  EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::progress);

  // Every microphone goes: the notice, do-not-disturb and a clear log line; the call and the window go on.
  const int deskMicModule = [] {
    for (const QString& line : pulse->pactl({"list", "short", "modules"}).split(u'\n', Qt::SkipEmptyParts))
      if (line.contains("source_name=desk_mic")) return line.section(u'\t', 0, 0).toInt();
    return -1;
  }();
  ASSERT_GE(deskMicModule, 0);
  pulse->unloadModule(deskMicModule);
  ASSERT_TRUE(waitUntil([&] { return coreState().mediaDeviceAccessError; }, 10000));
  EXPECT_EQ(coreState().appStatus, AppStatus::dnd);
  EXPECT_TRUE(logText().contains("no microphone or speaker")) << logText().right(3000).toStdString();
  EXPECT_TRUE(state().calls->contains(id));
  EXPECT_EQ(state().activeCall->extendedStatus, ExtendedCallStatuses::progress);
  core->add<NavigatePageCoreEvent>(4);
  EXPECT_TRUE(waitUntil([&] { return coreState().navigationIndex == 4; }));

  // The microphone is back: the notice goes and the status the user had comes back.
  pulse->loadModule(QStringLiteral("module-remap-source"), mic("desk_mic", "speakers", "Desk mic"));
  ASSERT_TRUE(waitUntil([&] { return !coreState().mediaDeviceAccessError; }, 10000));
  EXPECT_TRUE(waitUntil([&] { return coreState().appStatus == AppStatus::online; }));
  EXPECT_EQ(selectedInput(), "desk_mic");
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

}  // namespace
