/*
 * Describes the book as one value at a time: an empty loading value, a loaded value with data and
 * filters, or a failure with its text. A changed loaded state is derived through copyWith from a
 * set of Changes, which leaves the source state as it was, and props() gives the fields of each
 * state as a tuple.
 */
#pragma once
// States of the contact book: loading, the loaded book with the staff filters
// and the search, or the failure's text.
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/employee.h"

struct ContactBookState : AbstractState {};

struct ContactBookLoadingState : bloc::ValueOf<ContactBookLoadingState, ContactBookState> {
  Q_GADGET
 public:
  auto props() const { return std::tuple<>(); }
};

struct ContactBookLoadedState : bloc::ValueOf<ContactBookLoadedState, ContactBookState> {
  Q_GADGET
  Q_PROPERTY(QString extensionNumber MEMBER extensionNumber)
  Q_PROPERTY(QString host MEMBER host)
  Q_PROPERTY(bool onlyOnline MEMBER onlyOnline)
  Q_PROPERTY(QStringList onlyDepartments READ onlyDepartmentsList)
  Q_PROPERTY(QString search MEMBER search)
  Q_PROPERTY(bool crmIntegrationExists MEMBER crmIntegrationExists)
  Q_PROPERTY(qint64 totalItems READ totalItems)

 public:
  QString extensionNumber;
  QString host;
  ContactBook contactBook;
  bool onlyOnline = true;
  QSet<QString> onlyDepartments;  // "none": employees without a department
  QString search;
  bool crmIntegrationExists = false;

  // An unset optional keeps the old value, which is not the same as one holding an empty value:
  // search set to "" clears the search, search left unset retains it.
  struct Changes {
    std::optional<ContactBook> contactBook;
    std::optional<QSet<QString>> onlyDepartments;
    std::optional<bool> onlyOnline;
    std::optional<QString> search;
  };
  ContactBookLoadedState copyWith(const Changes& c) const {
    ContactBookLoadedState s = *this;
    if (c.contactBook) s.contactBook = *c.contactBook;
    if (c.onlyDepartments) s.onlyDepartments = *c.onlyDepartments;
    if (c.onlyOnline) s.onlyOnline = *c.onlyOnline;
    if (c.search) s.search = *c.search;
    return s;
  }
  // A QSet has no dependable order, so the list is sorted: the ids "b" and "a" come out as a, b
  // each time.
  QStringList onlyDepartmentsList() const {
    QStringList l(onlyDepartments.begin(), onlyDepartments.end());
    l.sort();
    return l;
  }
  qint64 totalItems() const { return contactBook.clientsData.totalItems; }
  // Still the plain first page without a search: what a late cache refresh may replace.
  bool showsPlainFirstPage() const { return search.isEmpty() && contactBook.clientsData.currentPage <= 1; }
  // std::tie holds references, so the tuple must not outlive this state. A new field has to be
  // added here to be part of it.
  auto props() const {
    return std::tie(extensionNumber, host, contactBook, onlyOnline, onlyDepartments, search, crmIntegrationExists);
  }
};

struct ContactBookErrorState : bloc::ValueOf<ContactBookErrorState, ContactBookState> {
  Q_GADGET
  Q_PROPERTY(QString message MEMBER message)
 public:
  explicit ContactBookErrorState(QString message = {}) : message(std::move(message)) {}
  QString message;
  auto props() const { return std::tie(message); }
};
