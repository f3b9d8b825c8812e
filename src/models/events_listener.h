/*
 * Bundles the callbacks through which a receiver hears about server events. A receiver fills in
 * the members it cares about and leaves the others empty. Calling an empty std::function throws
 * std::bad_function_call, so whoever delivers an event must test the member first.
 */
#pragma once
// One registered receiver of server events: sixteen optional callbacks, one
// per event kind, in slot order.
#include <QString>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "models/messenger_wss_events.h"

// An aggregate without constructors: positional initialisation depends on the order of the
// members, so inserting one in the middle shifts those after it.
struct EventsListener {
  std::function<void()> onNewDialogEvent;                                            // "new_dialog_lumo"
  std::function<void()> onDialogTakenEvent;                                          // "dialog_taken_lumo"
  std::function<void()> onDialogClosedEvent;                                         // "dialog_closed_lumo"
  // Both arguments are QString, so the compiler cannot notice a swap: the called side comes first,
  // the caller second.
  std::function<void(const QString& to, const QString& from)> onOutBoundCallEvent;  // "outboundCall"
  std::function<void(const QString& clientId)> onLiveEvent;                          // "live"
  // The data is passed by reference; a receiver that needs it after the call returns should take a
  // copy.
  std::function<void(const QString& caller, const nlohmann::ordered_json& data)> onCrmData;  // "crmData"
  std::function<void(const QString& originClid, const QString& caller, const QString& to,
                     const std::optional<QString>& clientId)>
      onTransferCall;                                                                     // "transferCall"
  std::function<void()> onContactsSyncedMiniCrm;                                          // "contactsSyncedMiniCrm"
  std::function<void(const MessengerWSSDialogChat&)> onChatMessage;                      // "message_from_lumo"
  std::function<void(const MessengerWSSMediaError&)> onChatMediaMessageError;            // "message_media_download_fail"
  std::function<void(const MessengerWSSMediaUploaded&)> onChatMediaUploaded;             // "message_media_uploaded"
  std::function<void(const QString& dialogId, const QString& phone)> onReceivedPhoneNumber;  // "receivedPhoneNumber"
  // The number is optional here, unlike in onReceivedPhoneNumber, so a receiver must test it
  // before use.
  std::function<void(const QString& dialogId, const std::optional<QString>& clientPhoneNumber)>
      onReceivedClientData;                                                 // "receivedClientData"
  std::function<void(const QString& sipname)> onStaffWasRemovedFromPowerDialer;  // "staffWasRemovedFromPowerDialer"
  std::function<void(const QString& sipname)> onStaffWasAddedToPowerDialer;      // "staffWasAddedToPowerDialer"
  std::function<void(const QString& sipname)> onPowerDialerHasNewNumbers;        // "powerDialerHasNewNumbers"
};
