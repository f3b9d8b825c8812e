#pragma once
// The VoIP settings: reject calls during a conversation, and the user's own
// STUN server, stored at every keystroke that leaves a valid value. The SIP
// user agent takes it at its next start ("Apply changes now" restarts it).
#include <QObject>
#include <QStringList>

#include "bloc/bloc/base_bloc.h"
#include "bloc/voip_settings/voip_settings_event.h"
#include "bloc/voip_settings/voip_settings_state.h"

class SettingsRepository;

class VoIPSettingsBloc : public BaseBloc<VoIPSettingsEvent, VoIPSettingsState> {
  Q_OBJECT
  // The built-in STUN servers as host and port, the list the SIP user agent uses.
  Q_PROPERTY(QStringList builtInStunServers READ builtInStunServers CONSTANT)
  Q_PROPERTY(int maxLength READ maxLength CONSTANT)

 public:
  explicit VoIPSettingsBloc(SettingsRepository& settingsRepository, QObject* parent = nullptr);

  static QStringList builtInStunServers();
  int maxLength() const;
  // Translates an error key of the input (the view's validator).
  Q_INVOKABLE QString validate(const QString& text) const;

  static void registerFactory();

 private:
  QCoro::Task<> _voIPSettingsUpdateDeclineInboundEvent(std::shared_ptr<const VoIPSettingsUpdateDeclineInboundEvent> e,
                                                       Emitter emitter);
  QCoro::Task<> _voIPSettingsUpdateUserSTUNServerEvent(std::shared_ptr<const VoIPSettingsUpdateUserSTUNServerEvent> e,
                                                       Emitter emitter);
  QCoro::Task<> _resetUserSTUNServerFormEvent(std::shared_ptr<const ResetUserSTUNServerFormEvent> e, Emitter emitter);

  SettingsRepository& _settingsRepository;
};
