#pragma once
// The VoIP section: reject calls during a conversation, and the user's own STUN server.
// Its page changes the fields of a record it has read and writes it back.
#include <QString>

#include "models/json_fields.h"

struct VoIPSettings {
  bool declineInbound = true;
  QString userSTUNServer;

  static VoIPSettings defaultState() { return {}; }
  static VoIPSettings fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const VoIPSettings&) const = default;
};
