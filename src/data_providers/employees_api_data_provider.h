#pragma once
// The project's staff ("getProjectStaffList") and departments
// ("getDepartments") on the staff endpoint, each with the "auth-key" header
// of its own request.
#include <QList>
#include <QString>
#include <QCoroTask>

#include "data_providers/bounded_api_data_provider.h"
#include "models/employee.h"

class EmployeesAPIDataProvider : public BoundedAPIDataProvider {
 public:
  // The signed-in employee first, the others in the answer's order.
  QCoro::Task<QList<Employee>> getEmployeesList(qint64 projectId, QString sip, QString authKey, qint64 staffId);
};

class DepartmentsDataProvider : public BoundedAPIDataProvider {
 public:
  QCoro::Task<QList<Department>> getDepartmentsList(qint64 projectId, QString sip, QString authKey);
};
