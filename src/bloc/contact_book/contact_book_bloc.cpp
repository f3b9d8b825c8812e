/*
 * Loads, filters, searches and edits the contact book, with the loaded state as the single store
 * of filters and search. A filter or search on a loaded book first emits the changed state and
 * then queues a plain load, which reads the search and filters back from that state. Late
 * refreshes and clients saved elsewhere come in as events too, so they change the state through
 * handlers like the rest. Code that resumes after a wait checks whether its emitter is done before
 * it emits a book.
 */
#include "bloc/contact_book/contact_book_bloc.h"

#include <QPointer>

#include "bloc/provider.h"
#include "repositories/contact_book_repository.h"
#include "repositories/repository_list.h"
#include "repositories/user_repository.h"

ContactBookBloc::ContactBookBloc(UserRepository& userRepository, ContactBookRepository& contactBookRepository,
                                 QObject* parent)
    : AbstractInternetBloc(std::make_shared<ContactBookLoadingState>(), parent),
      _userRepository(userRepository),
      _contactBookRepository(contactBookRepository) {
  // A newer load takes the place of one still running: a filter changed while page 2 is on its way
  // drops that page and starts again from page 1.
  on<ContactBookLoadEvent>(&ContactBookBloc::_onContactBookLoadEvent, bloc::Transformer::Restartable);
  on<ContactBookOnlineFilterEvent>(&ContactBookBloc::_onContactBookOnlineFilterEvent);
  on<ContactBookDeferredUpdateEvent>(&ContactBookBloc::_onContactBookDeferredUpdateEvent);
  on<ContactBookAddDepartmentFilterEvent>(&ContactBookBloc::_onContactBookAddDepartmentFilterEvent);
  on<ContactBookRemoveDepartmentFilterEvent>(&ContactBookBloc::_onContactBookRemoveDepartmentFilterEvent);
  on<ContactBookClientsSearchEvent>(&ContactBookBloc::_onContactBookClientsSearchEvent);
  on<ContactBookMiniCrmRemoveContactEvent>(&ContactBookBloc::_onContactBookMiniCrmRemoveContactEvent);
  on<ContactBookClientSavedEvent>(&ContactBookBloc::_onContactBookClientSavedEvent);
  // The listener is registered with a static source that does not belong to this object, so it
  // holds a guarded pointer and checks it on each call.
  QPointer<ContactBookBloc> self(this);
  _savedClients = MiniCrmRepository::savedClients().listen([self](const Client& saved) {
    if (self && !self->isClosed()) self->add<ContactBookClientSavedEvent>(saved);
  });
  // The deferred and client-saved events are left out: they are raised in C++ and have no
  // fromVariant().
  namedEvent<ContactBookLoadEvent>(QStringLiteral("ContactBookLoadEvent"));
  namedEvent<ContactBookOnlineFilterEvent>(QStringLiteral("ContactBookOnlineFilterEvent"));
  namedEvent<ContactBookAddDepartmentFilterEvent>(QStringLiteral("ContactBookAddDepartmentFilterEvent"));
  namedEvent<ContactBookRemoveDepartmentFilterEvent>(QStringLiteral("ContactBookRemoveDepartmentFilterEvent"));
  namedEvent<ContactBookClientsSearchEvent>(QStringLiteral("ContactBookClientsSearchEvent"));
  namedEvent<ContactBookMiniCrmRemoveContactEvent>(QStringLiteral("ContactBookMiniCrmRemoveContactEvent"));
}

ContactBookBloc::~ContactBookBloc() { _savedClients.cancel(); }

void ContactBookBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("ContactBookBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    auto& r = RepositoryList::instance();
    return new ContactBookBloc(r.userRepository(), r.contactBookRepository());
  });
}

void ContactBookBloc::onInternetOnline() {
  AbstractInternetBloc::onInternetOnline();
  add<ContactBookLoadEvent>();
}

bool ContactBookBloc::loadNextPage() {
  const auto s = loaded();
  // Also false while loading or after an error, when there is no book to extend.
  if (!s || !s->contactBook.clientsData.hasMore() || isClosed()) return false;
  const ContactBook& book = s->contactBook;
  // Passing the clients held so far is what marks this as a further page: the load handler then
  // goes past the cache.
  add<ContactBookLoadEvent>(book.clientsData.nextPage, book.clientsData, book.departments, book.employees);
  // True means that the load is queued, not that the page has arrived.
  return true;
}

QString ContactBookBloc::search() const {
  const auto s = loaded();
  // A loaded state wins even when its search is empty; _search counts only when no book is loaded.
  return s ? s->search : _search;
}

// Joins a book with the filters and with fields of the user stored at this moment. It throws when
// nobody is signed in, so the handlers call it inside their try blocks.
ContactBookLoadedState ContactBookBloc::loadedFor(ContactBook book, bool onlyOnline, QSet<QString> onlyDepartments,
                                                  QString search) const {
  const std::optional<User> user = _userRepository.getUser();
  if (!user) throw std::runtime_error("no signed-in user");
  ContactBookLoadedState s;
  s.extensionNumber = user->extensionNumber;
  s.host = user->host;
  s.contactBook = std::move(book);
  s.onlyOnline = onlyOnline;
  s.onlyDepartments = std::move(onlyDepartments);
  s.search = std::move(search);
  s.crmIntegrationExists = user->crmIntegrationExists;
  return s;
}

// Call it from a catch block only, as the text comes from the exception being handled.
void ContactBookBloc::fail(const char* handler, const Emitter& emitter) {
  const QString text = vx::currentExceptionText();
  AppLogs::e(this, QString::fromLatin1(handler), text);
  emitter(ContactBookErrorState(text));
}

QCoro::Task<> ContactBookBloc::_onContactBookLoadEvent(std::shared_ptr<const ContactBookLoadEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactBookLoadEvent"));
  try {
    // A loaded book stays on display during a reload; the loading state appears just when there is
    // nothing to show.
    if (!loaded()) emitter(ContactBookLoadingState());
    // After a failed search the field still shows it: the reload searches it again.
    const QString search = this->search();
    // Checked before the request, so that none is sent without a user. loadedFor() checks again,
    // since the user may be gone after the wait.
    if (!_userRepository.getUser()) throw std::runtime_error("no signed-in user");
    ContactBook book;
    // A further page or a search asks the repository directly; only a load with neither uses the
    // cache. Page 2 with an empty search goes here, page 1 with an empty search goes below.
    if (e->currentClientsData || !search.isEmpty()) {
      book = co_await _contactBookRepository.getContactBookData(search, e->page, e->currentClientsData,
                                                                 e->departmentsFromStore, e->employeesFromStore);
    } else {
      // A refresh that comes back later goes through the event, unless this machine is closed by then.
      QPointer<ContactBookBloc> self(this);
      auto deferred = [self](const ContactBook& fresh) {
        if (self && !self->isClosed()) self->add<ContactBookDeferredUpdateEvent>(fresh);
      };
      book = co_await _contactBookRepository.getCachedContactBookData(QString(), e->page, std::nullopt, deferred);
    }
    // A newer load may have taken over during the wait; its result counts, not this one.
    if (emitter.isDone()) co_return;
    // The state is read again after the wait, so filters set in the meantime are kept. Without a
    // loaded state the book starts with onlyOnline true and no departments chosen.
    const auto now = loaded();
    emitter(now ? loadedFor(std::move(book), now->onlyOnline, now->onlyDepartments, now->search)
                : loadedFor(std::move(book), true, {}, search));
  } catch (...) {
    fail("_onContactBookLoadEvent", emitter);
  }
}

QCoro::Task<> ContactBookBloc::_onContactBookOnlineFilterEvent(std::shared_ptr<const ContactBookOnlineFilterEvent> e,
                                                               Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactBookOnlineFilterEvent"));
  if (const auto s = loaded()) {
    // Must come before the queued load, which takes the filters from the loaded state. The load
    // starts at page 1, so pages added earlier are fetched anew on scrolling.
    emitter(s->copyWith({.onlyOnline = e->onlyOnline}));
    add<ContactBookLoadEvent>();
  }
  co_return;
}

QCoro::Task<> ContactBookBloc::_onContactBookDeferredUpdateEvent(std::shared_ptr<const ContactBookDeferredUpdateEvent> e,
                                                                 Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactBookDeferredUpdateEvent"));
  // The refresh is of the plain first page: a book searched or paged since then keeps what it shows.
  if (const auto s = loaded(); s && s->showsPlainFirstPage()) emitter(s->copyWith({.contactBook = e->contactBook}));
  co_return;
}

QCoro::Task<> ContactBookBloc::_onContactBookClientSavedEvent(std::shared_ptr<const ContactBookClientSavedEvent> e,
                                                              Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactBookClientSavedEvent"));
  // The cached book holds the client as it was: the next plain load reads it again.
  _contactBookRepository.dispose();
  const auto s = loaded();
  // The cache is dropped even when no book is loaded. Without an id there is no row to match.
  if (!s || !e->client.id) co_return;
  // The state is const and shared, so the change is made on copies of the list and the book.
  QList<Client> clients = s->contactBook.clientsData.clients;
  bool shown = false;
  for (Client& c : clients)
    if (c.id == e->client.id) {
      c = e->client;
      shown = true;
    }
  // The client is not among the pages loaded so far, so nothing is emitted and it is not added.
  if (!shown) co_return;
  ContactBook book = s->contactBook;
  book.clientsData = book.clientsData.copyWith(std::move(clients));
  emitter(s->copyWith({.contactBook = std::move(book)}));
}

QCoro::Task<> ContactBookBloc::_onContactBookAddDepartmentFilterEvent(
    std::shared_ptr<const ContactBookAddDepartmentFilterEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactBookAddDepartmentFilterEvent"));
  if (const auto s = loaded()) {
    // Adding an id already in the set leaves the set the same, but still starts a reload.
    QSet<QString> ids = s->onlyDepartments;
    ids.insert(e->id);
    emitter(s->copyWith({.onlyDepartments = ids}));
    add<ContactBookLoadEvent>();
  }
  co_return;
}

QCoro::Task<> ContactBookBloc::_onContactBookRemoveDepartmentFilterEvent(
    std::shared_ptr<const ContactBookRemoveDepartmentFilterEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactBookRemoveDepartmentFilterEvent"));
  if (const auto s = loaded()) {
    QSet<QString> ids = s->onlyDepartments;
    ids.remove(e->id);
    emitter(s->copyWith({.onlyDepartments = ids}));
    add<ContactBookLoadEvent>();
  }
  co_return;
}

QCoro::Task<> ContactBookBloc::_onContactBookClientsSearchEvent(std::shared_ptr<const ContactBookClientsSearchEvent> e,
                                                                Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactBookClientsSearchEvent"));
  // Kept before any request is made, so that search() can still return it if this one fails.
  _search = e->search;
  if (const auto s = loaded()) {
    // With a book loaded, the load handler does the search: it reads this text back through
    // search(), and the filters stay as they are.
    emitter(s->copyWith({.search = e->search}));
    add<ContactBookLoadEvent>();
    co_return;
  }
  try {
    // No book is loaded, so there is no state to carry the text to a load event; the search is
    // made here and the filters start at their defaults.
    ContactBook book = co_await _contactBookRepository.getContactBookData(e->search);
    if (emitter.isDone()) co_return;
    emitter(loadedFor(std::move(book), true, {}, e->search));
  } catch (...) {
    fail("_onContactBookClientsSearchEvent", emitter);
  }
}

QCoro::Task<> ContactBookBloc::_onContactBookMiniCrmRemoveContactEvent(
    std::shared_ptr<const ContactBookMiniCrmRemoveContactEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onContactBookMiniCrmRemoveContactEvent"));
  // The search survives the removal, so that the search field and the book keep agreeing.
  const QString search = this->search();
  // The signals carry a number while the repository takes the text. Text that is not a number
  // gives 0.
  const qint64 id = e->id.toLongLong();
  // This ends the loaded state, and its search with it, which is why the search was read
  // beforehand.
  emitter(ContactBookLoadingState());
  // The removal's outcome is its own answer: a refresh that fails after it does not undo it.
  try {
    co_await _contactBookRepository.removeClientContact(e->id);
  } catch (...) {
    const QString text = vx::currentExceptionText();
    if (!isClosed()) emit clientRemovalFailed(id, text);
    AppLogs::e(this, QStringLiteral("_onContactBookMiniCrmRemoveContactEvent"), text);
    emitter(ContactBookErrorState(text));
    // Without a removal there is nothing to refresh.
    co_return;
  }
  // Sent before the refresh, so listeners learn of the removal even if the reading below fails.
  if (!isClosed()) emit clientRemoved(id);
  try {
    // A slot connected to the signal has just run and may have closed this object.
    if (emitter.isDone()) co_return;
    // Read directly even for an empty search, because a cached book could still hold the removed
    // client.
    ContactBook book = co_await _contactBookRepository.getContactBookData(search);
    if (emitter.isDone()) co_return;
    // The department and online filters return to their defaults here; just the search is carried
    // over.
    emitter(loadedFor(std::move(book), true, {}, search));
  } catch (...) {
    fail("_onContactBookMiniCrmRemoveContactEvent", emitter);
  }
}

#include "moc_contact_book_bloc.cpp"
