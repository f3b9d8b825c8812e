/*
 * Each event carries its input by value, so a handler can use it after a wait whatever the sender
 * does. Those with fromVariant() can be built from a map of named fields; the deferred refresh and
 * the saved client are built directly in C++. An absent map entry gives an empty string or false,
 * not an error.
 */
#pragma once
// Events of the contact book: the load (a page of the clients, with the staff
// and departments held so far), the staff filters, the search, a late cache
// refresh and the removal of a mini-CRM client.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/employee.h"

struct ContactBookEvent : AbstractEvent {};

// Comes in two shapes: without arguments it asks for page 1, with currentClientsData it asks for a
// page that follows the clients held. The handler tells them apart by whether that field is set,
// not by the page number.
struct ContactBookLoadEvent : bloc::ValueOf<ContactBookLoadEvent, ContactBookEvent> {
  // The optionals keep "nothing held" apart from "an empty list held", which are different values
  // for the receiver.
  explicit ContactBookLoadEvent(qint64 page = 1, std::optional<ClientsData> currentClientsData = std::nullopt,
                                std::optional<QList<Department>> departmentsFromStore = std::nullopt,
                                std::optional<QList<Employee>> employeesFromStore = std::nullopt)
      : page(page),
        currentClientsData(std::move(currentClientsData)),
        departmentsFromStore(std::move(departmentsFromStore)),
        employeesFromStore(std::move(employeesFromStore)) {}
  qint64 page;
  std::optional<ClientsData> currentClientsData;
  std::optional<QList<Department>> departmentsFromStore;
  std::optional<QList<Employee>> employeesFromStore;
  // The tuple refers to the event's own fields, so it must not outlive the event.
  auto props() const { return std::tie(page, currentClientsData, departmentsFromStore, employeesFromStore); }
  // {} : the plain load (page 1); a further page comes from the clients list model.
  static std::shared_ptr<const ContactBookLoadEvent> fromVariant(const QVariantMap&) {
    // Entries such as a page number in the map are ignored; loadNextPage() is what builds an event
    // for a further page.
    return std::make_shared<ContactBookLoadEvent>();
  }
};

struct ContactBookOnlineFilterEvent : bloc::ValueOf<ContactBookOnlineFilterEvent, ContactBookEvent> {
  explicit ContactBookOnlineFilterEvent(bool onlyOnline) : onlyOnline(onlyOnline) {}
  bool onlyOnline;
  auto props() const { return std::tie(onlyOnline); }
  // {onlyOnline}
  static std::shared_ptr<const ContactBookOnlineFilterEvent> fromVariant(const QVariantMap& f) {
    // A map without "onlyOnline" turns the filter off.
    return std::make_shared<ContactBookOnlineFilterEvent>(f.value(QStringLiteral("onlyOnline")).toBool());
  }
};

struct ContactBookDeferredUpdateEvent : bloc::ValueOf<ContactBookDeferredUpdateEvent, ContactBookEvent> {
  explicit ContactBookDeferredUpdateEvent(ContactBook book) : contactBook(std::move(book)) {}
  // A whole book, which replaces the shown one only while that is still the plain first page.
  ContactBook contactBook;
  auto props() const { return std::tie(contactBook); }
};

// A client saved elsewhere (the contact action page): its row shows what was saved.
struct ContactBookClientSavedEvent : bloc::ValueOf<ContactBookClientSavedEvent, ContactBookEvent> {
  explicit ContactBookClientSavedEvent(Client c) : client(std::move(c)) {}
  // Matched by its id against the rows loaded; the whole client then replaces the row.
  Client client;
  auto props() const { return std::tie(client); }
};

struct ContactBookAddDepartmentFilterEvent : bloc::ValueOf<ContactBookAddDepartmentFilterEvent, ContactBookEvent> {
  explicit ContactBookAddDepartmentFilterEvent(QString id) : id(std::move(id)) {}
  QString id;
  auto props() const { return std::tie(id); }
  // {id}
  static std::shared_ptr<const ContactBookAddDepartmentFilterEvent> fromVariant(const QVariantMap& f) {
    // An absent "id" becomes an empty string, which the handler puts into the set like any other
    // id.
    return std::make_shared<ContactBookAddDepartmentFilterEvent>(f.value(QStringLiteral("id")).toString());
  }
};

struct ContactBookRemoveDepartmentFilterEvent
    : bloc::ValueOf<ContactBookRemoveDepartmentFilterEvent, ContactBookEvent> {
  explicit ContactBookRemoveDepartmentFilterEvent(QString id) : id(std::move(id)) {}
  QString id;
  auto props() const { return std::tie(id); }
  // {id}
  static std::shared_ptr<const ContactBookRemoveDepartmentFilterEvent> fromVariant(const QVariantMap& f) {
    // Removing an id that is not in the set changes nothing there, but the reload still follows.
    return std::make_shared<ContactBookRemoveDepartmentFilterEvent>(f.value(QStringLiteral("id")).toString());
  }
};

struct ContactBookClientsSearchEvent : bloc::ValueOf<ContactBookClientsSearchEvent, ContactBookEvent> {
  explicit ContactBookClientsSearchEvent(QString search) : search(std::move(search)) {}
  QString search;
  auto props() const { return std::tie(search); }
  // {search}
  static std::shared_ptr<const ContactBookClientsSearchEvent> fromVariant(const QVariantMap& f) {
    // An absent or empty text clears the search, and the load that follows on a loaded book can
    // use the cache again.
    return std::make_shared<ContactBookClientsSearchEvent>(f.value(QStringLiteral("search")).toString());
  }
};

struct ContactBookMiniCrmRemoveContactEvent : bloc::ValueOf<ContactBookMiniCrmRemoveContactEvent, ContactBookEvent> {
  explicit ContactBookMiniCrmRemoveContactEvent(QString id) : id(std::move(id)) {}
  QString id;
  auto props() const { return std::tie(id); }
  // {id}: the mini-CRM client id
  static std::shared_ptr<const ContactBookMiniCrmRemoveContactEvent> fromVariant(const QVariantMap& f) {
    // A numeric id becomes text here and a number again for the signals: 42 travels as "42" and is
    // reported as 42.
    return std::make_shared<ContactBookMiniCrmRemoveContactEvent>(f.value(QStringLiteral("id")).toString());
  }
};
