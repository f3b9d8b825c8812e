#pragma once
// The contact book's state machine: loads the staff, the departments and a
// page of the mini-CRM clients through the contact book repository (the plain
// first page through its cache), pages the clients, applies the staff filters
// and the search, takes a late cache refresh only while the book still shows
// the plain first page, removes a client, and reloads when the internet returns.
#include "base/broadcast.h"
#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/contact_book/contact_book_event.h"
#include "bloc/contact_book/contact_book_state.h"

class ContactBookRepository;
class UserRepository;

class ContactBookBloc : public AbstractInternetBloc<ContactBookEvent, ContactBookState> {
  Q_OBJECT

 public:
  ContactBookBloc(UserRepository& userRepository, ContactBookRepository& contactBookRepository,
                  QObject* parent = nullptr);
  ~ContactBookBloc() override;

  // The loaded state, or none.
  std::shared_ptr<const ContactBookLoadedState> loaded() const { return stateAs<ContactBookLoadedState>(); }
  // The next page of the clients, with the staff and departments held as stores; false when there is none.
  Q_INVOKABLE bool loadNextPage();
  // The search the book is for: the loaded state's, or, after a failure, the one last asked for,
  // so that a reload searches what the search field shows.
  QString search() const;

  static void registerFactory();

 signals:
  // The mini-CRM's own answer to a removal, whatever the refresh after it brings.
  void clientRemoved(qint64 id);
  void clientRemovalFailed(qint64 id, const QString& message);

 protected:
  void onInternetOnline() override;

 private:
  QCoro::Task<> _onContactBookLoadEvent(std::shared_ptr<const ContactBookLoadEvent> e, Emitter emitter);
  QCoro::Task<> _onContactBookOnlineFilterEvent(std::shared_ptr<const ContactBookOnlineFilterEvent> e, Emitter emitter);
  QCoro::Task<> _onContactBookDeferredUpdateEvent(std::shared_ptr<const ContactBookDeferredUpdateEvent> e,
                                                  Emitter emitter);
  QCoro::Task<> _onContactBookAddDepartmentFilterEvent(std::shared_ptr<const ContactBookAddDepartmentFilterEvent> e,
                                                       Emitter emitter);
  QCoro::Task<> _onContactBookRemoveDepartmentFilterEvent(
      std::shared_ptr<const ContactBookRemoveDepartmentFilterEvent> e, Emitter emitter);
  QCoro::Task<> _onContactBookClientsSearchEvent(std::shared_ptr<const ContactBookClientsSearchEvent> e,
                                                 Emitter emitter);
  QCoro::Task<> _onContactBookClientSavedEvent(std::shared_ptr<const ContactBookClientSavedEvent> e, Emitter emitter);
  QCoro::Task<> _onContactBookMiniCrmRemoveContactEvent(std::shared_ptr<const ContactBookMiniCrmRemoveContactEvent> e,
                                                        Emitter emitter);

  ContactBookLoadedState loadedFor(ContactBook book, bool onlyOnline, QSet<QString> onlyDepartments,
                                   QString search) const;
  void fail(const char* handler, const Emitter& emitter);

  UserRepository& _userRepository;
  ContactBookRepository& _contactBookRepository;
  QString _search;  // the last search asked for
  vx::Subscription _savedClients;
};
