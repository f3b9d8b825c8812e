#pragma once
// Drives the contact action page: loads the client (the template of a new
// one, or the stored one by id), applies added and removed directions and the
// Save flag, and saves. A reload keeps the directions added but not saved yet
// and never fetches a client that has no id.
#include <optional>

#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/contact_page_client_action/contact_page_client_action_event.h"
#include "bloc/contact_page_client_action/contact_page_client_action_state.h"

class ContactPageClientActionBloc : public AbstractEventsBloc<ContactPageClientActionEvent, ContactPageClientActionState> {
 public:
  ContactPageClientActionBloc(std::optional<qint64> contactId, EventsRepository& eventsRepository,
                              MiniCrmRepository& miniCrmRepository, QObject* parent = nullptr);
  void close() override;

  std::optional<qint64> contactId() const { return _contactId; }
  const ContactPageClientActionLoadedState* loaded() const {
    return stateIs<ContactPageClientActionLoadedState>() ? static_cast<const ContactPageClientActionLoadedState*>(state().get())
                                                         : nullptr;
  }

 protected:
  void onInternetOnline() override;

 private:
  QCoro::Task<> _onLoad(std::shared_ptr<const ContactPageClientActionLoadEvent> e, Emitter emitter);
  QCoro::Task<> _onSave(std::shared_ptr<const ContactPageClientActionSaveEvent> e, Emitter emitter);
  QCoro::Task<> _onRemoveDirection(std::shared_ptr<const ContactPageClientActionRemoveDirectionEvent> e, Emitter emitter);
  QCoro::Task<> _onAddNewDirection(std::shared_ptr<const ContactPageClientActionAddNewDirectionEvent> e, Emitter emitter);
  QCoro::Task<> _onDisabledSaveBtn(std::shared_ptr<const ContactPageClientActionDisabledSaveBtnEvent> e, Emitter emitter);

  std::optional<qint64> _contactId;
  MiniCrmRepository& _miniCrm;
  // The client as last shown, so a reload keeps a template and the added directions.
  std::optional<Client> _shown;
  // The stored directions of the client as last read that the page does not show; a save keeps them.
  QStringList _unshown;
};
