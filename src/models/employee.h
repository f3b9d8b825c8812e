#pragma once
// The project's staff and departments, and the whole contact book with its
// local filters.
#include <QDebug>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>
#include <optional>

#include "models/client.h"

enum class EmployeeContactType { sip, outerSip, phone, unknown };
enum class EmployeeStatus { online, offline };
QString employeeContactTypeName(EmployeeContactType type);
QDebug operator<<(QDebug d, EmployeeContactType type);  // "EmployeeContactType.sip"
QDebug operator<<(QDebug d, EmployeeStatus status);     // "EmployeeStatus.online"

struct EmployeeContact {
  QString direction;
  EmployeeContactType type = EmployeeContactType::unknown;
  static EmployeeContact fromJson(const nlohmann::ordered_json& json);
  bool operator==(const EmployeeContact&) const = default;
};

struct EmployeeContacts {
  QList<EmployeeContact> main;
  QList<EmployeeContact> additional;
  static EmployeeContacts fromJson(const nlohmann::ordered_json& json);
  bool operator==(const EmployeeContacts&) const = default;
};

struct Employee {
  QString staffId;
  EmployeeStatus status = EmployeeStatus::offline;
  QString fio;
  QString email;
  std::optional<QString> lumoId;  // the messenger manager id
  QString extensionNumber;
  EmployeeContacts directions;
  QStringList departments;  // department ids
  bool isMe = false;

  // `myStaffId` is the signed-in user's staff id.
  static Employee fromJson(const nlohmann::ordered_json& json, qint64 myStaffId);
  QString initials() const;
  bool hasMainContacts() const { return !directions.main.isEmpty(); }
  bool hasAdditionalContacts() const { return !directions.additional.isEmpty(); }
  bool operator==(const Employee&) const = default;
};

struct Department {
  QString id;
  QString name;
  QString projectId;
  QString extensionNumber;
  static Department fromJson(const nlohmann::ordered_json& json);
  QString initials() const;
  bool operator==(const Department&) const = default;
};

struct ContactBook {
  QList<Employee> employees;
  QList<Department> departments;
  ClientsData clientsData;

  // Search (letter case ignored) over name, extension and e-mail, then the
  // online filter, then the departments ("none" keeps those without one).
  QList<Employee> getEmployees(const QString& search = {}, bool onlyOnline = false,
                               const QSet<QString>& onlyDepartments = {}) const;
  QList<Department> getDepartment(const QString& search = {}) const;
  bool operator==(const ContactBook&) const = default;
};
