#pragma once
// The VoIP settings page's state: the STUN-server input (always edited, so
// its error shows at once), the form status and the rejection flag.
#include <QObject>
#include <QString>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/inputs/server_inputs.h"
#include "models/settings/voip_settings.h"

// initial: opened or applied; success: a valid entry was stored; canceled: the last entry was invalid.
enum class SettingsFormStatus { initial, success, canceled };
QString settingsFormStatusName(SettingsFormStatus status);

struct VoIPSettingsState : bloc::ValueOf<VoIPSettingsState, AbstractState> {
  Q_GADGET
  Q_PROPERTY(QString stunServer READ stunServerValue)
  // The translation key of the input's error, or empty.
  Q_PROPERTY(QString stunServerError READ stunServerError)
  Q_PROPERTY(QString formStatus READ formStatusName)
  Q_PROPERTY(bool declineInbound MEMBER declineInbound)

 public:
  STUNServer stunServer;
  SettingsFormStatus formStatus = SettingsFormStatus::initial;
  bool declineInbound = true;

  struct Changes {
    std::optional<STUNServer> stunServer;
    std::optional<SettingsFormStatus> formStatus;
    std::optional<bool> declineInbound;
  };

  static VoIPSettingsState fromSettings(const VoIPSettings& s) {
    VoIPSettingsState st;
    st.stunServer = STUNServer::dirty(s.userSTUNServer);
    st.declineInbound = s.declineInbound;
    return st;
  }
  VoIPSettingsState copyWith(const Changes& c) const {
    VoIPSettingsState st = *this;
    if (c.stunServer) st.stunServer = *c.stunServer;
    if (c.formStatus) st.formStatus = *c.formStatus;
    if (c.declineInbound) st.declineInbound = *c.declineInbound;
    return st;
  }
  auto props() const { return std::tie(formStatus, stunServer, declineInbound); }
  bool operator==(const VoIPSettingsState& o) const { return props() == o.props(); }

  QString stunServerValue() const { return stunServer.value(); }
  QString stunServerError() const { return stunServer.errorText().value_or(QString()); }
  QString formStatusName() const { return settingsFormStatusName(formStatus); }
};
