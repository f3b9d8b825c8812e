/*
 * Runs the debug page: the constructor binds events to handler coroutines, and a handler with
 * something to show emits a copy of the current state with its changes. Construction and reload
 * both take a snapshot of the repositories and then queue the same three loads. An edit of the
 * registration server takes two events: the update puts the text and its validity into the state,
 * and the save carries it from there to the settings repository. Export and erase work on the log
 * file directly and emit nothing.
 */
#include "bloc/debug/debug_bloc.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

#include "app/app_logs.h"
#include "app/push_manager.h"
#include "bloc/provider.h"
#include "i18n/i18n.h"
#include "reporting/error_reporter.h"
#include "repositories/app_info_repository.h"
#include "repositories/audio_device_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"

namespace {
using Changes = DebugState::Changes;
}  // namespace

std::shared_ptr<const ExportFileLogDebugEvent> ExportFileLogDebugEvent::fromVariant(const QVariantMap& f) {
  const QVariant v = f.value(QStringLiteral("path"));
  const QUrl url = v.toUrl();
  return std::make_shared<ExportFileLogDebugEvent>(url.isLocalFile() ? url.toLocalFile() : v.toString());
}

// The first state is built from the constructor's parameters and not by freshState(), because the
// base class is initialised before the repository members that freshState() reads. Keep the two
// calls to init() alike, or a reload would show something else than a newly opened page.
DebugBloc::DebugBloc(AppInfoRepository& appInfo, DebugDeviceSource devices, SettingsRepository& settings,
                     UserRepository& user, QObject* parent)
    : BaseBloc(std::make_shared<DebugState>(
                   DebugState::init(appInfo.getAppInfo(), settings.getSettings(), user.getUser())),
               parent),
      _appInfoRepository(appInfo),
      _devices(std::move(devices)),
      _settingsRepository(settings),
      _userRepository(user) {
  AppLogs::d(this, QStringLiteral("constructor"));
  on<LoadPushTokenDebugEvent>(&DebugBloc::_loadPushTokenDebugEvent);
  on<LoadDevicesDebugEvent>(&DebugBloc::_loadDevicesDebugEvent);
  on<CheckPermissionsDebugEvent>(&DebugBloc::_checkPermissionsDebugEvent);
  on<UpdateRegistrationServerDebugEvent>(&DebugBloc::_updateRegistrationServerDebugEvent);
  on<SaveRegistrationServerDebugEvent>(&DebugBloc::_saveRegistrationServerDebugEvent);
  on<ExportFileLogDebugEvent>(&DebugBloc::_exportFileLogDebugEvent);
  on<EraseFileLogDebugEvent>(&DebugBloc::_eraseFileLogDebugEvent);
  on<ReloadStateDebugEvent>(&DebugBloc::_reloadStateDebugEvent);
  // Five events get a name here; the three load events do not, as addLoads() queues them from
  // within.
  namedEvent<UpdateRegistrationServerDebugEvent>(QStringLiteral("UpdateRegistrationServerDebugEvent"));
  namedEvent<SaveRegistrationServerDebugEvent>(QStringLiteral("SaveRegistrationServerDebugEvent"));
  namedEvent<ExportFileLogDebugEvent>(QStringLiteral("ExportFileLogDebugEvent"));
  namedEvent<EraseFileLogDebugEvent>(QStringLiteral("EraseFileLogDebugEvent"));
  namedEvent<ReloadStateDebugEvent>(QStringLiteral("ReloadStateDebugEvent"));
  // Comes after the on<>() calls so that the queued events find their handlers registered.
  addLoads();
}

void DebugBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("DebugBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    auto& list = RepositoryList::instance();
    // The repository lives for the whole run, so the queries may refer to it.
    AudioDeviceRepository* devices = &list.audioDeviceRepository();
    DebugDeviceSource source{[devices] { return devices->getDefaultInputDevice(); },
                             [devices] { return devices->getDefaultOutputDevice(); },
                             [devices] { return devices->getInputDevices(); },
                             [devices] { return devices->getOutputDevices(); }};
    return new DebugBloc(list.appInfoRepository(), std::move(source), list.settingsRepository(), list.userRepository());
  });
}

void DebugBloc::addLoads() {
  add<LoadPushTokenDebugEvent>();
  add<LoadDevicesDebugEvent>();
  add<CheckPermissionsDebugEvent>();
}

QString DebugBloc::logFilePath() {
  const QString path = appLogs().logFilePath();
  return path.isEmpty() ? QStringLiteral("Not set") : path;
}

int DebugBloc::maxLength() const { return kServerInputMaxLength; }

QString DebugBloc::suggestedLogFileName() {
  return QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".logs.txt");
}

// An empty result means the text is valid.
QString DebugBloc::validate(const QString& text) const {
  const auto e = RegistrationServer::dirty(text).errorText();
  return e ? i18n::tr(*e) : QString();
}

void DebugBloc::throwTestException() {
  try {
    throw std::runtime_error("Test exception from debug");
  } catch (const std::exception& e) {
    AppLogs::e(this, QStringLiteral("throwTestException"), QString::fromUtf8(e.what()));
    reporting::ErrorReporter::instance().captureException(QStringLiteral("Exception"), QString::fromUtf8(e.what()));
  }
}

// Reads the repositories anew. What init() does not fill, such as the push token and the device
// lists, falls back to its default, which is why a reload queues the loads again.
DebugState DebugBloc::freshState() const {
  return DebugState::init(_appInfoRepository.getAppInfo(), _settingsRepository.getSettings(), _userRepository.getUser());
}

QCoro::Task<> DebugBloc::_loadPushTokenDebugEvent(std::shared_ptr<const LoadPushTokenDebugEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_loadPushTokenDebugEvent"));
  const std::optional<QString> token = appPushManager().getPushToken();
  emitter(state()->copyWith(Changes{.pushToken = token}));
  // The body awaits nothing, so this statement is what makes the function a coroutine; without it
  // no task would be returned.
  co_return;
}

QCoro::Task<> DebugBloc::_loadDevicesDebugEvent(std::shared_ptr<const LoadDevicesDebugEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_loadDevicesDebugEvent"));
  // Calling an empty std::function throws, so the load is skipped unless all four queries are
  // present.
  if (!_devices.defaultInput || !_devices.defaultOutput || !_devices.inputs || !_devices.outputs) co_return;
  // The queries run one after another, and nothing is emitted until the last has answered, so the
  // page gets the four results in one state.
  const std::optional<AudioDevice> defaultInput = co_await _devices.defaultInput();
  const std::optional<AudioDevice> defaultOutput = co_await _devices.defaultOutput();
  const std::optional<QList<AudioDevice>> inputs = co_await _devices.inputs();
  const std::optional<QList<AudioDevice>> outputs = co_await _devices.outputs();
  // The awaits may have taken a while, so the emitter is checked before use. state() is read only
  // now, after the waiting, so that changes other handlers emitted meanwhile, such as the push
  // token, are not overwritten by an older copy.
  if (emitter.isDone()) co_return;
  emitter(state()->copyWith(Changes{.defaultInputDevice = defaultInput,
                                    .defaultOutputDevice = defaultOutput,
                                    .inputDevices = inputs,
                                    .outputDevices = outputs}));
}

// Emits nothing, so the state stays as it was.
QCoro::Task<> DebugBloc::_checkPermissionsDebugEvent(std::shared_ptr<const CheckPermissionsDebugEvent>, Emitter) {
  AppLogs::d(this, QStringLiteral("_checkPermissionsDebugEvent"));
  AppLogs::d(this, QStringLiteral("_checkPermissionsDebugEvent: unsupported platform, Android only"));
  co_return;
}

QCoro::Task<> DebugBloc::_updateRegistrationServerDebugEvent(
    std::shared_ptr<const UpdateRegistrationServerDebugEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_updateRegistrationServerDebugEvent"));
  // Only validated here: a keystroke is never stored, so a SIP start never meets half a name.
  const RegistrationServer input = RegistrationServer::dirty(e->text);
  const auto status = input.isValid() ? SettingsFormStatus::success : SettingsFormStatus::canceled;
  // Invalid text goes into the state too, marked canceled, so the state follows what was typed and
  // a later save can see that it must not store it.
  emitter(state()->copyWith(Changes{.registrationServer = input, .formStatus = status}));
  co_return;
}

QCoro::Task<> DebugBloc::_saveRegistrationServerDebugEvent(std::shared_ptr<const SaveRegistrationServerDebugEvent>,
                                                          Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_saveRegistrationServerDebugEvent"));
  // The event carries no text: what is saved is the input the last update left in the state, or
  // the stored value if there was no edit.
  const RegistrationServer input = state()->registrationServer;
  if (input.isNotValid()) co_return;
  try {
    // The settings are read from the repository again instead of from the state, whose copy dates
    // from the last snapshot; writing that one back would undo settings changed since. No state is
    // emitted, so the snapshot keeps its old settings until a reload.
    const Settings settings = _settingsRepository.getSettings();
    _settingsRepository.setSettings(
        settings.copyWith({.debugSettings = settings.debugSettings.copyWith(input.value())}));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_saveRegistrationServerDebugEvent"));
  }
  co_return;
}

QCoro::Task<> DebugBloc::_exportFileLogDebugEvent(std::shared_ptr<const ExportFileLogDebugEvent> e, Emitter) {
  AppLogs::d(this, QStringLiteral("_exportFileLogDebugEvent"));
  try {
    const QString source = appLogs().logFilePath();
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
      AppLogs::d(this, QStringLiteral("_exportFileLogDebugEvent: there is no log file to export"));
      co_return;
    }
    // Writes out what the logger still buffers, so the copy includes the latest lines.
    appLogs().flush();
    if (e->path.isEmpty()) throw std::runtime_error("no path to export to");
    // Must come before the removal below, which would otherwise delete the log itself. Absolute
    // paths are compared, so a relative path to the same file is caught as well.
    if (QFileInfo(e->path).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
      throw std::runtime_error("the log file cannot be exported onto itself");
    // QFile::copy() refuses to overwrite, so an existing target has to go first.
    if (QFileInfo::exists(e->path) && !QFile::remove(e->path))
      throw std::runtime_error("cannot replace " + e->path.toStdString());
    if (!QFile::copy(source, e->path)) throw std::runtime_error("cannot copy the log file to " + e->path.toStdString());
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_exportFileLogDebugEvent"));
  }
}

QCoro::Task<> DebugBloc::_eraseFileLogDebugEvent(std::shared_ptr<const EraseFileLogDebugEvent>, Emitter) {
  AppLogs::d(this, QStringLiteral("_eraseFileLogDebugEvent"));
  try {
    const QString path = appLogs().logFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
      AppLogs::d(this, QStringLiteral("_eraseFileLogDebugEvent: there is no log file to erase"));
      co_return;
    }
    appLogs().flush();
    QFile file(path);
    // The file is emptied in place and not removed, so it still exists at its path. The flush
    // comes first so that lines buffered until now are erased too and do not turn up afterwards.
    if (!file.resize(0)) throw std::runtime_error(file.errorString().toStdString());
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_eraseFileLogDebugEvent"));
  }
}

// Replaces the whole state, so an edit of the registration server that was not saved gives way to
// the stored value.
QCoro::Task<> DebugBloc::_reloadStateDebugEvent(std::shared_ptr<const ReloadStateDebugEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_reloadStateDebugEvent"));
  emitter(freshState());
  addLoads();
  co_return;
}

#include "moc_debug_bloc.cpp"
