#pragma once
// What the contact book's views read of its state machine: the three lists
// as keyed models (a new state touches only the rows that changed, a page is
// appended), the filters, and the one search text of all tabs with its
// debounced search.
//
// The search rule: a text that is empty or has 3 characters or more is
// searched 750 ms after the last change; a text of 1 or 2 characters cancels
// a search still waiting and, when the book shows a search, goes back to the
// unfiltered book after the same pause. So a search never fires for a text
// the field no longer holds, and `clientsShown` is false while the clients of
// the book are of another text than the field's.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "models/employee.h"
#include "ui/keyed_list_model.h"

class ContactBookBloc;
struct ContactBookLoadedState;

class ContactBookModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* bloc READ blocObject WRITE setBloc NOTIFY blocChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(int debounceMs MEMBER _debounceMs NOTIFY blocChanged)
  Q_PROPERTY(KeyedListModel* clients READ clients CONSTANT)
  Q_PROPERTY(KeyedListModel* employees READ employees CONSTANT)
  Q_PROPERTY(KeyedListModel* departments READ departments CONSTANT)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(bool hasMoreClients READ hasMoreClients NOTIFY changed)
  Q_PROPERTY(bool fetchingPage READ fetchingPage NOTIFY changed)
  Q_PROPERTY(double totalClients READ totalClients NOTIFY changed)
  Q_PROPERTY(QString search READ search NOTIFY changed)  // the book's search
  Q_PROPERTY(bool clientsShown READ clientsShown NOTIFY changed)
  Q_PROPERTY(bool onlyOnline READ onlyOnline NOTIFY changed)
  Q_PROPERTY(QStringList onlyDepartments READ onlyDepartments NOTIFY changed)
  // The department menu: all, then "none". It changes only when the departments do, so an
  // open menu keeps its items while the filters it sets reload the book.
  Q_PROPERTY(QVariantList allDepartments READ allDepartments NOTIFY allDepartmentsChanged)
  Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists NOTIFY changed)
  Q_PROPERTY(QString extensionNumber READ extensionNumber NOTIFY changed)
  Q_PROPERTY(QString host READ host NOTIFY changed)
  Q_PROPERTY(int searchesSent READ searchesSent NOTIFY changed)

 public:
  explicit ContactBookModel(QObject* parent = nullptr);

  QObject* blocObject() const;
  void setBloc(QObject* bloc);
  QString searchText() const { return _searchText; }
  void setSearchText(const QString& text);

  KeyedListModel* clients() { return &_clients; }
  KeyedListModel* employees() { return &_employees; }
  KeyedListModel* departments() { return &_departments; }
  bool loaded() const;
  bool hasMoreClients() const;
  bool fetchingPage() const { return _fetching; }
  double totalClients() const;
  QString search() const;
  bool clientsShown() const;
  bool onlyOnline() const;
  QStringList onlyDepartments() const;
  QVariantList allDepartments() const { return _allDepartments; }
  bool crmIntegrationExists() const;
  QString extensionNumber() const;
  QString host() const;
  int searchesSent() const { return _searchesSent; }

  // The search a text asks for: itself when empty or 3 characters and more, else the unfiltered book.
  static QString effectiveSearch(const QString& text);

  // How many employee rows were made (from an employee's record) so far: tests and benchmarks read it.
  int staffRowsMade() const { return _staffRowsMade; }

  // The end of the clients list is reached: at most one page per new state.
  Q_INVOKABLE bool fetchNextPage();
  Q_INVOKABLE void setOnlyOnline(bool on);
  Q_INVOKABLE void setDepartment(const QString& id, bool on);
  Q_INVOKABLE void reload();

 signals:
  void blocChanged();
  void searchTextChanged();
  void changed();
  void allDepartmentsChanged();

 private:
  ContactBookBloc* machine() const;
  std::shared_ptr<const ContactBookLoadedState> state() const;
  void onState();
  void apply();
  void showStaff(const ContactBookLoadedState& s, const QString& search);
  void fireSearch();

  QPointer<QObject> _bloc;
  QMetaObject::Connection _connection;
  QString _searchText;
  QString _pendingSearch;
  QTimer _debounce;
  int _debounceMs = 750;
  bool _fetching = false;
  int _searchesSent = 0;
  KeyedListModel _clients;
  KeyedListModel _employees;
  // Each new state of the book (a page of clients, a key typed, a filter)
  // would make every employee's row again and compare it with the shown one:
  // for 12,000 employees a stall of hundreds of milliseconds at each page of a
  // scroll through the clients. So an employee's row is made once and kept
  // while the employee stays as it is, and an unchanged staff under an
  // unchanged filter is not looked at again.
  struct StaffRow {
    Employee employee;
    QVariantMap value;
  };
  QList<Employee> _staff;  // what the rows below were made of
  QHash<QString, StaffRow> _staffRows;  // by staff id
  struct StaffFilter {
    QString search;
    bool onlyOnline = false;
    QSet<QString> departments;
    bool operator==(const StaffFilter&) const = default;
  };
  std::optional<StaffFilter> _staffShownFor;  // the filter of the rows shown, for `_staff`
  int _staffRowsMade = 0;
  KeyedListModel _departments;
  QVariantList _allDepartments;
};
