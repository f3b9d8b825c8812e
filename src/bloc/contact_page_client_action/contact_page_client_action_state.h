/*
 * Holds what the page can show at a given moment as value states. Loading gives way to Loaded or
 * Error; a save ends in Saved, or in Error followed by Loaded again when it fails. Edits to a
 * Loaded client produce a fresh Loaded through copyWith.
 */
#pragma once
// The contact action page's states: loading, the client being edited, a
// failure, and the client as the mini-CRM answered a save.
#include <QString>

#include "bloc/bloc/abstract_state.h"
#include "models/client.h"

struct ContactPageClientActionState : AbstractState {};

struct ContactPageClientActionLoadingState : bloc::ValueOf<ContactPageClientActionLoadingState, ContactPageClientActionState> {
  // An empty tuple: Loading states carry nothing to tell them apart.
  auto props() const { return std::tuple<>(); }
};

struct ContactPageClientActionLoadedState : bloc::ValueOf<ContactPageClientActionLoadedState, ContactPageClientActionState> {
  ContactPageClientActionLoadedState(bool crm, bool disabled, bool full, Client c)
      : crmIntegrationExists(crm), isDisabledSaveBtn(disabled), phonesFull(full), client(std::move(c)) {}
  bool crmIntegrationExists;
  bool isDisabledSaveBtn;
  bool phonesFull;  // the client already had 5 phones when loaded; not part of equality
  Client client;

  // Without a disabled value the Save flag stays as it is, so adding or removing a direction does
  // not touch it; phonesFull keeps the answer from the load.
  ContactPageClientActionLoadedState copyWith(Client c, std::optional<bool> disabled = std::nullopt) const {
    return {crmIntegrationExists, disabled.value_or(isDisabledSaveBtn), phonesFull, std::move(c)};
  }
  auto props() const { return std::tie(crmIntegrationExists, client, isDisabledSaveBtn); }
};

struct ContactPageClientActionErrorState : bloc::ValueOf<ContactPageClientActionErrorState, ContactPageClientActionState> {
  explicit ContactPageClientActionErrorState(QString m) : message(std::move(m)) {}
  QString message;
  bool show = true;
  auto props() const { return std::tie(message, show); }
};

struct ContactPageClientActionSavedState : bloc::ValueOf<ContactPageClientActionSavedState, ContactPageClientActionState> {
  explicit ContactPageClientActionSavedState(Client c) : client(std::move(c)) {}
  Client client;
  auto props() const { return std::tie(client); }
};
