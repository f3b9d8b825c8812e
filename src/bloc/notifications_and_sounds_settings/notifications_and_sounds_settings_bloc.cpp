/*
 * Handles the ringtone, its volume and the messenger switches, and mirrors the main window's audio
 * devices. The handlers that change a setting read the whole Settings value, edit their section,
 * save it and only then emit a copied state, so the page shows a value after setSettings has
 * returned. Devices take another path: a main-window state change reaches onCoreState, which
 * re-reads them for the property getters and, when sameAs reports a difference, adds an event
 * whose handler puts their hash into the state. The preview stays outside the state, in _player
 * and _playerTimer, which stopPreview resets together.
 */
#include "bloc/notifications_and_sounds_settings/notifications_and_sounds_settings_bloc.h"

#include <algorithm>

#include <QJSValue>
#include <QJsonDocument>
#include <QMetaProperty>

#include "bloc/bloc/view_context.h"
#include "bloc/provider.h"
#include "i18n/i18n.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "services/app_player.h"
#include "services/ringtone_files.h"

namespace {

using Changes = NotificationsAndSoundsSettingsState::Changes;
// The state header spells the same literal in its field default and in isDefaultRingtone; all
// three must stay equal, or a reset ringtone would no longer count as the default.
const QString kDefaultRingtone = QStringLiteral("ringtone.mp3");

// A device as the page reads it: a map {id, label, type}, whatever form the main window keeps it in.
QVariant deviceMap(const QVariant& v) {
  // No device gives an invalid QVariant, which deviceList drops and the selection getters pass on
  // as null.
  if (!v.isValid() || v.isNull()) return {};
  QVariant value = v.canConvert<QJSValue>() && v.metaType() == QMetaType::fromType<QJSValue>()
                       ? v.value<QJSValue>().toVariant()
                       : v;
  // This form is normalised to string, string and int, so an entry without a label still yields an
  // empty label and type 0. A map without an id is not taken as a device.
  if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
    const QVariantMap m = value.toMap();
    if (!m.contains(QStringLiteral("id"))) return {};
    return QVariantMap{{"id", m.value("id").toString()}, {"label", m.value("label").toString()}, {"type", m.value("type").toInt()}};
  }
  // Value types with a meta-object are read property by property. A missing label or type is left
  // out of the map, but without an id the result is invalid, as in the map case.
  if (const QMetaObject* meta = value.metaType().metaObject()) {
    QVariantMap m;
    for (const char* key : {"id", "label", "type"}) {
      const int i = meta->indexOfProperty(key);
      if (i >= 0) m.insert(QString::fromLatin1(key), meta->property(i).readOnGadget(value.constData()));
    }
    if (m.contains(QStringLiteral("id"))) return m;
  }
  return {};
}

// Keeps "no list" (nullopt) apart from "a list with nothing in it". The getters show both as
// empty, but sameAs and hash treat them as different.
std::optional<QVariantList> deviceList(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  QVariant value = v.metaType() == QMetaType::fromType<QJSValue>() ? v.value<QJSValue>().toVariant() : v;
  if (!value.canConvert<QVariantList>()) return std::nullopt;
  QVariantList out;
  // Entries that deviceMap rejects are skipped, so three entries of which one has no id give a
  // list of two.
  for (const QVariant& d : value.toList()) {
    const QVariant m = deviceMap(d);
    if (m.isValid()) out << m;
  }
  return out;
}

}  // namespace

// Compares the lists by presence and length only, and the selections by their contents. Two inputs
// replaced by two others count as the same, while nullopt against an empty list, or a new selected
// id, counts as a change.
bool NotificationsAndSoundsSettingsBloc::CoreDevices::sameAs(const CoreDevices& o) const {
  const auto count = [](const std::optional<QVariantList>& l) { return l ? std::optional<qsizetype>(l->size()) : std::nullopt; };
  return count(inputs) == count(o.inputs) && count(outputs) == count(o.outputs) && selectedInput == o.selectedInput &&
         selectedOutput == o.selectedOutput;
}

// Hashes the compact JSON text of all four fields. The map keeps its keys sorted, so equal
// contents give equal text, and an absent list is written as null rather than []. Unlike sameAs,
// this covers the ids and labels inside the lists.
qint64 NotificationsAndSoundsSettingsBloc::CoreDevices::hash() const {
  const QVariantMap all{{"inputs", inputs ? QVariant(*inputs) : QVariant()},
                        {"outputs", outputs ? QVariant(*outputs) : QVariant()},
                        {"selectedInput", selectedInput},
                        {"selectedOutput", selectedOutput}};
  return qint64(qHash(QJsonDocument::fromVariant(all).toJson(QJsonDocument::Compact)));
}

NotificationsAndSoundsSettingsBloc::CoreDevices NotificationsAndSoundsSettingsBloc::readCoreDevices(
    const bloc::BlocBase* coreBloc) {
  CoreDevices d;
  d.inputs = deviceList(view_context::stateField(coreBloc, "listAudioInputDevices"));
  d.outputs = deviceList(view_context::stateField(coreBloc, "listAudioOutputDevices"));
  d.selectedInput = deviceMap(view_context::stateField(coreBloc, "selectedAudioInput"));
  d.selectedOutput = deviceMap(view_context::stateField(coreBloc, "selectedAudioOutput"));
  return d;
}

// The state is seeded once from the stored settings. Only _current is filled from the main window
// here; _currentCoreState stays unset, which is how onCoreState recognises its first notification.
NotificationsAndSoundsSettingsBloc::NotificationsAndSoundsSettingsBloc(SettingsRepository& settingsRepository,
                                                                       bloc::BlocBase* coreBloc, QObject* parent)
    : BaseBloc(std::make_shared<NotificationsAndSoundsSettingsState>(NotificationsAndSoundsSettingsState::fromSettings(
                   settingsRepository.getSettings().notificationsAndSoundsSettings)),
               parent),
      _settingsRepository(settingsRepository),
      _coreBloc(coreBloc) {
  on<ChangeRingtoneVolumeLevelEvent>(&NotificationsAndSoundsSettingsBloc::_changeCallVolumeLevelEvent);
  on<ChangeMessengerSoundNotificationOnDialogueEvent>(
      &NotificationsAndSoundsSettingsBloc::_changeMessengerSoundNotificationOnDialogueEvent);
  on<ChangeMessengerSoundNotificationOnMessageEvent>(
      &NotificationsAndSoundsSettingsBloc::_changeMessengerSoundNotificationOnMessageEvent);
  on<ChangeMessengerPushNotificationEvent>(&NotificationsAndSoundsSettingsBloc::_changeMessengerPushNotificationEvent);
  on<UploadRingtoneEvent>(&NotificationsAndSoundsSettingsBloc::_uploadRingtoneEvent);
  on<PlayRingtoneEvent>(&NotificationsAndSoundsSettingsBloc::_playRingtoneEvent);
  on<UseDefaultRingtoneEvent>(&NotificationsAndSoundsSettingsBloc::_useDefaultRingtoneEvent);
  on<NotificationsAndSoundsSettingsCoreChangedEvent>(
      &NotificationsAndSoundsSettingsBloc::_notificationsAndSoundsSettingsCoreChangedEvent);
  // The five events named here are the ones that have a fromVariant. The core-changed event is
  // added in C++ by onCoreState instead.
  namedEvent<ChangeRingtoneVolumeLevelEvent>(QStringLiteral("ChangeRingtoneVolumeLevelEvent"));
  namedEvent<ChangeMessengerPushNotificationEvent>(QStringLiteral("ChangeMessengerPushNotificationEvent"));
  namedEvent<UploadRingtoneEvent>(QStringLiteral("UploadRingtoneEvent"));
  namedEvent<PlayRingtoneEvent>(QStringLiteral("PlayRingtoneEvent"));
  namedEvent<UseDefaultRingtoneEvent>(QStringLiteral("UseDefaultRingtoneEvent"));

  // Single shot, because one timeout ends one preview; _playRingtoneEvent starts it again for the
  // next.
  _playerTimer.setSingleShot(true);
  _playerTimer.setInterval(kPreviewMs);
  connect(&_playerTimer, &QTimer::timeout, this, [this] { stopPreview(); });

  if (_coreBloc) {
    // The drop-downs start from the main window's state as it is now.
    _current = readCoreDevices(_coreBloc);
    _coreBlocStreamSubscription = connect(_coreBloc, &bloc::BlocBase::stateChanged, this, [this] { onCoreState(); });
  }
}

NotificationsAndSoundsSettingsBloc::~NotificationsAndSoundsSettingsBloc() { stopPreview(); }

// The main window's bloc is looked up in the provider's context under "coreBloc". With null there
// the constructor makes no connection and the device getters return empty values.
void NotificationsAndSoundsSettingsBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("NotificationsAndSoundsSettingsBloc"),
                        [](bloc::BlocProvider& provider) -> bloc::BlocBase* {
                          return new NotificationsAndSoundsSettingsBloc(
                              RepositoryList::instance().settingsRepository(),
                              view_context::bloc(provider.context(), "coreBloc"));
                        });
}

// The preview and the main-window subscription end before the base class closes. A second call
// returns at once.
void NotificationsAndSoundsSettingsBloc::close() {
  if (isClosed()) return;
  _playerTimer.stop();
  stopPreview();
  disconnect(_coreBlocStreamSubscription);
  BaseBloc::close();
}

// Ends the preview from the timer, a new preview, close or the destructor. Calling it with nothing
// playing only stops the timer and emits no signal.
void NotificationsAndSoundsSettingsBloc::stopPreview() {
  _playerTimer.stop();
  if (!_player) return;
  // Moving the pointer out first empties _player, so previewPlaying is already false when the
  // signal goes out, and a nested call during stop or dispose would return early.
  auto player = std::move(_player);
  player->stop();
  player->dispose();
  emit previewPlayingChanged();
}

void NotificationsAndSoundsSettingsBloc::onCoreState() {
  // _coreBloc is a QPointer, so it reads as null once the main window's bloc has been destroyed.
  if (isClosed() || !_coreBloc) return;
  // The last reading has to be moved aside before it is overwritten, or the comparison below would
  // have nothing to compare with.
  _previousCoreState = _currentCoreState;
  _currentCoreState = readCoreDevices(_coreBloc);
  _current = _currentCoreState;
  // Sent before the comparisons, so the drop-downs refresh even when no event follows, for
  // instance when one device replaces another and the count stays at two.
  emit devicesChanged();
  if (_previousCoreState && _currentCoreState->sameAs(*_previousCoreState)) return;
  // The first notification has no predecessor and is measured against an empty CoreDevices: with
  // no lists and no selection it adds nothing, while even an empty list that is present adds the
  // event.
  if (!_previousCoreState && _currentCoreState->sameAs(CoreDevices{})) return;
  add<NotificationsAndSoundsSettingsCoreChangedEvent>(_currentCoreState->hash());
}

QCoro::Task<> NotificationsAndSoundsSettingsBloc::_changeCallVolumeLevelEvent(
    std::shared_ptr<const ChangeRingtoneVolumeLevelEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_changeCallVolumeLevelEvent"));
  // Values outside the range are pulled to its ends before saving: 130 becomes 100 and -5 becomes
  // 0. The state gets the same clamped number as the settings.
  const double volume = std::clamp(e->ringtoneVolumeLevel, 0.0, 100.0);
  Settings settings = _settingsRepository.getSettings();
  settings.notificationsAndSoundsSettings.ringtoneVolumeLevel = volume;
  _settingsRepository.setSettings(settings);
  emitter(state()->copyWith(Changes{.ringtoneVolumeLevel = volume}));
  co_return;
}

QCoro::Task<> NotificationsAndSoundsSettingsBloc::_changeMessengerSoundNotificationOnDialogueEvent(
    std::shared_ptr<const ChangeMessengerSoundNotificationOnDialogueEvent>, Emitter) {
  AppLogs::d(this, QStringLiteral("_changeMessengerSoundNotificationOnDialogueEvent"));
  co_return;
}

QCoro::Task<> NotificationsAndSoundsSettingsBloc::_changeMessengerSoundNotificationOnMessageEvent(
    std::shared_ptr<const ChangeMessengerSoundNotificationOnMessageEvent>, Emitter) {
  AppLogs::d(this, QStringLiteral("_changeMessengerSoundNotificationOnMessageEvent"));
  co_return;
}

QCoro::Task<> NotificationsAndSoundsSettingsBloc::_changeMessengerPushNotificationEvent(
    std::shared_ptr<const ChangeMessengerPushNotificationEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_changeMessengerPushNotificationEvent"));
  Settings settings = _settingsRepository.getSettings();
  // The push switch drives all three flags, in the settings and in the state alike. Turning it off
  // and on again therefore leaves both sound flags on, whatever they were before.
  auto& section = settings.notificationsAndSoundsSettings;
  section.isMessengerPushNotificationEnabled = e->isEnabled;
  section.isMessengerSoundNotificationOnDialogueEnabled = e->isEnabled;
  section.isMessengerSoundNotificationOnMessageEnabled = e->isEnabled;
  _settingsRepository.setSettings(settings);
  emitter(state()->copyWith(Changes{.isMessengerPushNotificationEnabled = e->isEnabled,
                                    .isMessengerSoundNotificationOnDialogueEnabled = e->isEnabled,
                                    .isMessengerSoundNotificationOnMessageEnabled = e->isEnabled}));
  co_return;
}

QCoro::Task<> NotificationsAndSoundsSettingsBloc::_uploadRingtoneEvent(std::shared_ptr<const UploadRingtoneEvent> e,
                                                                      Emitter emitter) {
  const QString name = QStringLiteral("_uploadRingtoneEvent");
  AppLogs::d(this, name);
  // A picker closed without a choice changes nothing, and an error text already in the state
  // stays.
  if (!e->result || e->result->isEmpty()) co_return;
  try {
    // Only the first path is used; further picked files are ignored.
    const QString picked = e->result->first();
    // The copy comes first: when it fails, the record and the ringtone in force stay as they were.
    const QString copy = RingtoneFiles::copyIn(picked);
    const QString shown = RingtoneFiles::displayName(picked);
    Settings settings = _settingsRepository.getSettings();
    const QString previous = settings.notificationsAndSoundsSettings.ringtoneFileName;
    settings.notificationsAndSoundsSettings.ringtoneFileName = copy;
    settings.notificationsAndSoundsSettings.ringtoneDisplayName = shown;
    // Saved before the old copy is removed, so if saving throws, the file the settings still name
    // has not been deleted.
    _settingsRepository.setSettings(settings);
    // When the new copy has the same name as the old one, removing the old one would delete the
    // ringtone just recorded.
    if (previous != copy) RingtoneFiles::removeOwnCopy(previous);
    emitter(state()->copyWith(Changes{.ringtoneFileName = copy, .ringtoneDisplayName = shown}));
  } catch (const std::exception& e) {
    AppLogs::e(this, name, QString::fromUtf8(e.what()));
    // The exception text goes through translation and reaches the page as the one-shot error;
    // other thrown types get the general message below.
    emitter(state()->copyWith(Changes{.errorMessage = i18n::tr(QString::fromUtf8(e.what()))}));
  } catch (...) {
    AppLogs::eCurrent(this, name);
    emitter(state()->copyWith(Changes{.errorMessage = VX_TR("Unexpected error occurred")}));
  }
  co_return;
}

QCoro::Task<> NotificationsAndSoundsSettingsBloc::_useDefaultRingtoneEvent(
    std::shared_ptr<const UseDefaultRingtoneEvent>, Emitter emitter) {
  const QString name = QStringLiteral("_useDefaultRingtoneEvent");
  AppLogs::d(this, name);
  try {
    Settings settings = _settingsRepository.getSettings();
    const QString previous = settings.notificationsAndSoundsSettings.ringtoneFileName;
    settings.notificationsAndSoundsSettings.ringtoneFileName = kDefaultRingtone;
    settings.notificationsAndSoundsSettings.ringtoneDisplayName.clear();
    _settingsRepository.setSettings(settings);
    // Only our own copy goes; a name that is not one of ours names a file of the user's.
    RingtoneFiles::removeOwnCopy(previous);
    // The state was loaded at construction and can name another file than the settings do now, so
    // its copy is removed too.
    RingtoneFiles::removeOwnCopy(state()->ringtoneFileName);
    // The empty display name is a given value, not an absent one: copyWith writes it, and
    // ringtoneName then falls back to the file name.
    emitter(state()->copyWith(Changes{.ringtoneFileName = kDefaultRingtone, .ringtoneDisplayName = QString()}));
  } catch (...) {
    // A failure here is only logged; unlike an upload, it puts no error text into the state.
    AppLogs::eCurrent(this, name);
  }
  co_return;
}

QCoro::Task<> NotificationsAndSoundsSettingsBloc::_playRingtoneEvent(std::shared_ptr<const PlayRingtoneEvent>,
                                                                    Emitter) {
  const QString name = QStringLiteral("_playRingtoneEvent");
  AppLogs::d(this, name);
  try {
    const auto section = _settingsRepository.getSettings().notificationsAndSoundsSettings;
    // Any running preview is stopped first, because replacing _player directly would skip its stop
    // and dispose.
    stopPreview();
    // The local pointer keeps the player alive across the co_await, even if stopPreview empties
    // _player meanwhile.
    std::shared_ptr<AppPlayer> player(AppPlayer::getInstance(section.ringtoneVolumeLevel));
    _player = player;
    emit previewPlayingChanged();
    // Started before play, so the 5000 ms include whatever time play needs to begin, and the
    // player is still cleared by the timer if play throws.
    _playerTimer.start();
    co_await player->play(section.ringtoneFileName, false);
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
}

QCoro::Task<> NotificationsAndSoundsSettingsBloc::_notificationsAndSoundsSettingsCoreChangedEvent(
    std::shared_ptr<const NotificationsAndSoundsSettingsCoreChangedEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_notificationsAndSoundsSettingsCoreChangedEvent"));
  // The devices are not part of the state; the new hash is what marks their change there.
  emitter(state()->copyWith(Changes{.coreStateHash = e->coreStateHash}));
  co_return;
}

#include "moc_notifications_and_sounds_settings_bloc.cpp"
