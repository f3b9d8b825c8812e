/*
 * Keeps the VoIP settings form in step with the stored settings. The first state is read from the
 * repository; each update handler then fetches the settings afresh, changes one field, writes the
 * whole object back and emits a state to match. Invalid STUN input reaches the state but not the
 * store, so the two can differ until a reset rebuilds the state from what is stored. The
 * repository is held by reference and must outlive the bloc.
 */
#include "bloc/voip_settings/voip_settings_bloc.h"

#include "bloc/provider.h"
#include "env/env.h"
#include "i18n/i18n.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"

QString settingsFormStatusName(SettingsFormStatus status) {
  switch (status) {
    case SettingsFormStatus::initial:
      return QStringLiteral("initial");
    case SettingsFormStatus::success:
      return QStringLiteral("success");
    case SettingsFormStatus::canceled:
      return QStringLiteral("canceled");
  }
  return {};
}

// The base is constructed before the members, so the first state has to read through the
// parameter, not through _settingsRepository.
VoIPSettingsBloc::VoIPSettingsBloc(SettingsRepository& settingsRepository, QObject* parent)
    : BaseBloc(std::make_shared<VoIPSettingsState>(
                   VoIPSettingsState::fromSettings(settingsRepository.getSettings().voIPSettings)),
               parent),
      _settingsRepository(settingsRepository) {
  AppLogs::d(this, QStringLiteral("constructor"));
  on<VoIPSettingsUpdateDeclineInboundEvent>(&VoIPSettingsBloc::_voIPSettingsUpdateDeclineInboundEvent);
  on<VoIPSettingsUpdateUserSTUNServerEvent>(&VoIPSettingsBloc::_voIPSettingsUpdateUserSTUNServerEvent);
  on<ResetUserSTUNServerFormEvent>(&VoIPSettingsBloc::_resetUserSTUNServerFormEvent);
  namedEvent<VoIPSettingsUpdateDeclineInboundEvent>(QStringLiteral("VoIPSettingsUpdateDeclineInboundEvent"));
  namedEvent<VoIPSettingsUpdateUserSTUNServerEvent>(QStringLiteral("VoIPSettingsUpdateUserSTUNServerEvent"));
  namedEvent<ResetUserSTUNServerFormEvent>(QStringLiteral("ResetUserSTUNServerFormEvent"));
}

void VoIPSettingsBloc::registerFactory() {
  // The repository is looked up when a bloc is created, not when the factory is registered.
  bloc::registerFactory(QStringLiteral("VoIPSettingsBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    return new VoIPSettingsBloc(RepositoryList::instance().settingsRepository());
  });
}

QStringList VoIPSettingsBloc::builtInStunServers() {
  // The same configured list the SIP user agent starts with, shown without the scheme.
  QStringList out;
  // The loop variable is a copy, so stripping leaves the configured entry alone: "stun:host:3478"
  // is shown as "host:3478".
  for (QString s : Env::stunServers()) {
    if (s.startsWith(QStringLiteral("stun:"))) s = s.mid(5);
    // Checked after stripping, so "stun:a:1" and "a:1" give one entry, in the place of the first.
    if (!s.isEmpty() && !out.contains(s)) out << s;
  }
  return out;
}

int VoIPSettingsBloc::maxLength() const { return kServerInputMaxLength; }

// An empty result means the input raised no error.
QString VoIPSettingsBloc::validate(const QString& text) const {
  const auto e = STUNServer::dirty(text).errorText();
  return e ? i18n::tr(*e) : QString();
}

QCoro::Task<> VoIPSettingsBloc::_voIPSettingsUpdateDeclineInboundEvent(
    std::shared_ptr<const VoIPSettingsUpdateDeclineInboundEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_voIPSettingsUpdateDeclineInboundEvent"));
  try {
    // Starts from the full settings so that writing back keeps the other fields. Nothing is
    // awaited between read and write, so no other handler on this thread can slip in between.
    Settings settings = _settingsRepository.getSettings();
    settings.voIPSettings.declineInbound = e->declineInbound;
    _settingsRepository.setSettings(settings);
    // Emitted only once the store call has returned; if it throws, the state keeps the old value.
    emitter(state()->copyWith({.declineInbound = e->declineInbound}));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_voIPSettingsUpdateDeclineInboundEvent"));
  }
  co_return;
}

QCoro::Task<> VoIPSettingsBloc::_voIPSettingsUpdateUserSTUNServerEvent(
    std::shared_ptr<const VoIPSettingsUpdateUserSTUNServerEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_voIPSettingsUpdateUserSTUNServerEvent"));
  const STUNServer input = STUNServer::dirty(e->text);
  // Stays canceled unless the text is valid and has been stored.
  SettingsFormStatus status = SettingsFormStatus::canceled;
  if (input.isValid()) {
    Settings settings = _settingsRepository.getSettings();
    settings.voIPSettings.userSTUNServer = e->text;
    _settingsRepository.setSettings(settings);
    status = SettingsFormStatus::success;
  }
  // Emitted for invalid text as well, so the form keeps what was typed while the store keeps the
  // last valid server.
  emitter(state()->copyWith({.stunServer = input, .formStatus = status}));
  co_return;
}

QCoro::Task<> VoIPSettingsBloc::_resetUserSTUNServerFormEvent(std::shared_ptr<const ResetUserSTUNServerFormEvent>,
                                                              Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_resetUserSTUNServerFormEvent"));
  // Builds a new state instead of using copyWith, so rejected text gives way to the last stored
  // server.
  emitter(VoIPSettingsState::fromSettings(_settingsRepository.getSettings().voIPSettings));
  co_return;
}

#include "moc_voip_settings_bloc.cpp"
