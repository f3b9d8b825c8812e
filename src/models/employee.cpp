/*
 * Reads staff members and departments from JSON and filters the contact book in memory. An
 * employee reads its contacts, which in turn read two lists of typed contacts, so an error thrown
 * for one contact ends the reading of the whole employee. The filters return copies in the book's
 * order and leave the book unchanged.
 */
#include "models/employee.h"

#include "models/answer_fields.h"
#include "services/str_helper.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

QString employeeContactTypeName(EmployeeContactType type) {
  switch (type) {
    case EmployeeContactType::sip: return QStringLiteral("sip");
    case EmployeeContactType::outerSip: return QStringLiteral("outerSip");
    case EmployeeContactType::phone: return QStringLiteral("phone");
    case EmployeeContactType::unknown: return QStringLiteral("unknown");
  }
  // Reached for a value outside the enumeration, such as one made by a cast.
  return QStringLiteral("unknown");
}

QDebug operator<<(QDebug d, EmployeeContactType type) {
  QDebugStateSaver saver(d);
  d.noquote().nospace() << "EmployeeContactType." << employeeContactTypeName(type);
  return d;
}

QDebug operator<<(QDebug d, EmployeeStatus status) {
  QDebugStateSaver saver(d);
  d.noquote().nospace() << "EmployeeStatus." << (status == EmployeeStatus::online ? "online" : "offline");
  return d;
}

EmployeeContact EmployeeContact::fromJson(const Json& json) {
  af::object(json);
  EmployeeContact c;
  c.direction = af::text(json, "direction");
  const QString type = af::text(json, "type");
  // The text is compared, letter case included, with the names employeeContactTypeName gives, so
  // reading and printing share one spelling. "unknown" is itself accepted; a text outside these
  // four throws. A new type must be added to this list as well as to the switch.
  for (auto t : {EmployeeContactType::sip, EmployeeContactType::outerSip, EmployeeContactType::phone, EmployeeContactType::unknown})
    if (type == employeeContactTypeName(t)) {
      c.type = t;
      return c;
    }
  throw TypeError::subtype(QStringLiteral("String"), QStringLiteral("EmployeeContactType"));
}

EmployeeContacts EmployeeContacts::fromJson(const Json& json) {
  af::object(json);
  EmployeeContacts out;
  for (const Json& j : af::list(json, "main")) out.main.append(EmployeeContact::fromJson(j));
  for (const Json& j : af::list(json, "additional")) out.additional.append(EmployeeContact::fromJson(j));
  return out;
}

Employee Employee::fromJson(const Json& json, qint64 myStaffId) {
  af::object(json);
  Employee e;
  e.staffId = af::text(json, "staffId");
  e.status = af::boolean(json, "status") ? EmployeeStatus::online : EmployeeStatus::offline;
  e.fio = af::text(json, "fio");
  e.email = af::text(json, "email");
  e.lumoId = af::optionalText(json, "lumoId");
  e.extensionNumber = af::text(json, "extensionNumber");
  e.directions = EmployeeContacts::fromJson(af::childObject(json, "directions"));
  for (const Json& d : af::list(json, "departments")) {
    // Checked first because get<std::string>() on another JSON type would throw the JSON library's
    // own exception.
    if (!d.is_string()) af::mismatch(&d, "String");
    e.departments << QString::fromStdString(d.get<std::string>());
  }
  // Compared as text: staff id 7 matches "7" but not "07".
  e.isMe = QString::number(myStaffId) == e.staffId;
  return e;
}

QString Employee::initials() const { return StrHelper::getInitials(fio); }

Department Department::fromJson(const Json& json) {
  af::object(json);
  return Department{af::text(json, "id"), af::text(json, "name"), af::text(json, "project_id"), af::text(json, "extension_number")};
}

QString Department::initials() const { return StrHelper::getInitials(name); }

QList<Employee> ContactBook::getEmployees(const QString& search, bool onlyOnline, const QSet<QString>& onlyDepartments) const {
  const QString needle = search.toLower();
  QList<Employee> out;
  for (const Employee& e : employees) {
    // An empty needle skips the search, and a match in one of the three fields is enough to stay.
    if (!needle.isEmpty() && !e.fio.toLower().contains(needle) && !e.extensionNumber.contains(needle) &&
        !e.email.toLower().contains(needle))
      continue;
    if (onlyOnline && e.status != EmployeeStatus::online) continue;
    if (!onlyDepartments.isEmpty()) {
      // "none" is a reserved entry beside the real ids. With {"none", "12"} the filter keeps
      // employees without a department and those in department 12; an empty set turns the filter
      // off.
      bool keep = onlyDepartments.contains(QStringLiteral("none")) && e.departments.isEmpty();
      for (const QString& d : e.departments) keep = keep || onlyDepartments.contains(d);
      if (!keep) continue;
    }
    out.append(e);
  }
  return out;
}

QList<Department> ContactBook::getDepartment(const QString& search) const {
  // An empty search returns the whole list at once; otherwise a match in the name or the extension
  // keeps the department.
  if (search.isEmpty()) return departments;
  const QString needle = search.toLower();
  QList<Department> out;
  for (const Department& d : departments)
    if (d.name.toLower().contains(needle) || d.extensionNumber.contains(needle)) out.append(d);
  return out;
}
