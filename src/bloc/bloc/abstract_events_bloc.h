/*
 * Forwards the callbacks of one listener record to virtual hooks, so a feature overrides just the
 * hooks it needs. The record is built at the first registration and handed to the events
 * repository in the constructor. close() reaches removeListeners(), which takes it out again, and
 * the destructor does the same for a machine that was not closed. The record and the registered
 * flag are the shared state: the flag lets either path run twice without a second add or remove.
 */
#pragma once
// Adds the sixteen server-event hooks, registered with the events repository.
// They do nothing by default.
#include "bloc/bloc/abstract_internet_bloc.h"
#include "repositories/events_repository.h"

template <class EventT, class StateT>
class AbstractEventsBloc : public AbstractInternetBloc<EventT, StateT> {
  using Base = AbstractInternetBloc<EventT, StateT>;

 public:
  using typename Base::StatePtr;
  // The root listeners layer calls only its own addListeners() while it is constructed, as
  // overrides of later layers are not in place yet. Each layer therefore registers itself in its
  // own constructor.
  AbstractEventsBloc(EventsRepository& eventsRepository, StatePtr initial, QObject* parent = nullptr)
      : Base(std::move(initial), parent), _eventsRepository(&eventsRepository) {
    registerEvents();
  }
  // The record's lambdas hold a plain `this`, so the record must leave the repository before the
  // object is gone. The call is not virtual and thus works in a destructor.
  ~AbstractEventsBloc() override { unregisterEvents(); }

  EventsRepository& eventsRepository() const { return *_eventsRepository; }
  const std::shared_ptr<EventsListener>& eventsListener() const { return _eventsListener; }

 protected:
  // After a removal this registers the same record again, since registerEvents() keeps the one it
  // built.
  void addListeners() override {
    Base::addListeners();
    registerEvents();
  }
  void removeListeners() override {
    Base::removeListeners();
    unregisterEvents();
  }

  // Unlike the connectivity and lifecycle hooks, these defaults do not even log, so an override
  // has no base behaviour to keep.
  virtual void onNewDialogEvent() {}
  virtual void onDialogTakenEvent() {}
  virtual void onDialogClosedEvent() {}
  virtual void onOutBoundCallEvent(const QString& to, const QString& from) {}
  virtual void onLiveEvent(const QString& clientId) {}
  virtual void onCrmData(const QString& caller, const nlohmann::ordered_json& data) {}
  virtual void onTransferCall(const QString& originClid, const QString& caller, const QString& to,
                              const std::optional<QString>& clientId) {}
  virtual void onContactsSyncedMiniCrm() {}
  virtual void onChatMessage(const MessengerWSSDialogChat& chat) {}
  virtual void onChatMediaMessageError(const MessengerWSSMediaError& error) {}
  virtual void onChatMediaUploaded(const MessengerWSSMediaUploaded& uploaded) {}
  virtual void onReceivedPhoneNumber(const QString& dialogId, const QString& phone) {}
  virtual void onReceivedClientData(const QString& dialogId, const std::optional<QString>& clientPhoneNumber) {}
  virtual void onStaffWasRemovedFromPowerDialer(const QString& sipname) {}
  virtual void onStaffWasAddedToPowerDialer(const QString& sipname) {}
  virtual void onPowerDialerHasNewNumbers(const QString& sipname) {}

 private:
  // Builds the record once, then adds it unless it is already added. Both steps have their own
  // check, because a record can exist without being registered, as it does after a removal.
  void registerEvents() {
    if (!_eventsListener) {
      auto l = std::make_shared<EventsListener>();
      // The hook is looked up when the event arrives, not when the lambda is made, so a feature's
      // override is reached although this runs in a base constructor.
      l->onNewDialogEvent = [this] { onNewDialogEvent(); };
      l->onDialogTakenEvent = [this] { onDialogTakenEvent(); };
      l->onDialogClosedEvent = [this] { onDialogClosedEvent(); };
      l->onOutBoundCallEvent = [this](const QString& to, const QString& from) { onOutBoundCallEvent(to, from); };
      l->onLiveEvent = [this](const QString& clientId) { onLiveEvent(clientId); };
      l->onCrmData = [this](const QString& caller, const nlohmann::ordered_json& data) { onCrmData(caller, data); };
      l->onTransferCall = [this](const QString& originClid, const QString& caller, const QString& to,
                                 const std::optional<QString>& clientId) {
        onTransferCall(originClid, caller, to, clientId);
      };
      l->onContactsSyncedMiniCrm = [this] { onContactsSyncedMiniCrm(); };
      l->onChatMessage = [this](const MessengerWSSDialogChat& c) { onChatMessage(c); };
      l->onChatMediaMessageError = [this](const MessengerWSSMediaError& e) { onChatMediaMessageError(e); };
      l->onChatMediaUploaded = [this](const MessengerWSSMediaUploaded& u) { onChatMediaUploaded(u); };
      l->onReceivedPhoneNumber = [this](const QString& d, const QString& p) { onReceivedPhoneNumber(d, p); };
      l->onReceivedClientData = [this](const QString& d, const std::optional<QString>& p) {
        onReceivedClientData(d, p);
      };
      l->onStaffWasRemovedFromPowerDialer = [this](const QString& s) { onStaffWasRemovedFromPowerDialer(s); };
      l->onStaffWasAddedToPowerDialer = [this](const QString& s) { onStaffWasAddedToPowerDialer(s); };
      l->onPowerDialerHasNewNumbers = [this](const QString& s) { onPowerDialerHasNewNumbers(s); };
      _eventsListener = std::move(l);
    }
    // After the constructor has registered, a later addListeners() returns here instead of adding
    // the record a second time.
    if (_eventsRegistered) return;
    _eventsRegistered = true;
    _eventsRepository->addListener(_eventsListener);
  }
  void unregisterEvents() {
    // Once: a closed machine may outlive what it was registered with.
    if (!_eventsRegistered) return;
    _eventsRegistered = false;
    _eventsRepository->removeListener(_eventsListener);
  }

  // Not owned: the repository must live at least until the record is removed.
  EventsRepository* _eventsRepository;
  // Set from construction on and kept after removal, so eventsListener() does not become null on a
  // closed machine.
  std::shared_ptr<EventsListener> _eventsListener;
  bool _eventsRegistered = false;
};
