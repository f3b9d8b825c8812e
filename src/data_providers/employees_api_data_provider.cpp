/*
 * Fetches a project's staff and departments over JSON-RPC and turns the "result" of each answer
 * into model objects. Both calls take the same path: shared parameters, an awaited request, then a
 * reader applied to the result's items. An absent or null result gives an empty list, while a
 * failure is logged and thrown on, so a caller can tell the two apart.
 */
#include "data_providers/employees_api_data_provider.h"

#include <algorithm>

#include "api/endpoint_roles.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "env/env.h"
#include "models/answer_fields.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

namespace {
Json staffParams(qint64 projectId, const QString& sip) { return {{"projectId", projectId}, {"sip", sip.toStdString()}}; }
// "result", or nothing when it is absent or null.
const Json& resultOf(const ApiResponse& r) { return af::member(af::object(r.data), "result"); }
}  // namespace

// The strings are taken by value because the coroutine keeps its own copies across the await, when
// the caller's may be gone.
QCoro::Task<QList<Employee>> EmployeesAPIDataProvider::getEmployeesList(qint64 projectId, QString sip, QString authKey,
                                                                         qint64 staffId) {
  AppLogs::d("EmployeesAPIDataProvider", QStringLiteral("getEmployeesList: projectId:%1 sip:%2 staffId:%3").arg(projectId).arg(sip).arg(staffId));
  try {
    ApiResponse r = co_await apiClient().rpc(QStringLiteral("getProjectStaffList"), Env::apiV3(), staffParams(projectId, sip),
                                             endpoint_roles::staff(authKey));
    // This reference may point into r, so r has to stay alive until the items are read.
    const Json& result = resultOf(r);
    QList<Employee> staff;
    if (!result.is_null())
      staff = af::readEach<Employee>(result, "getEmployeesList", [staffId](const Json& j) { return Employee::fromJson(j, staffId); });
    // The stable form keeps the others in order: A, B, me, C becomes me, A, B, C.
    std::stable_partition(staff.begin(), staff.end(), [](const Employee& e) { return e.isMe; });
    co_return staff;
  } catch (...) {
    AppLogs::e("EmployeesAPIDataProvider", QStringLiteral("getEmployeesList"), vx::currentExceptionText());
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<QList<Department>> DepartmentsDataProvider::getDepartmentsList(qint64 projectId, QString sip, QString authKey) {
  AppLogs::d("DepartmentsDataProvider", QStringLiteral("getDepartmentsList: projectId:%1 sip:%2").arg(projectId).arg(sip));
  try {
    ApiResponse r = co_await apiClient().rpc(QStringLiteral("getDepartments"), Env::apiV3(), staffParams(projectId, sip),
                                             endpoint_roles::staff(authKey));
    const Json& result = resultOf(r);
    QList<Department> out;
    if (!result.is_null())
      out = af::readEach<Department>(result, "getDepartmentsList", [](const Json& j) { return Department::fromJson(j); });
    co_return out;
  } catch (...) {
    AppLogs::e("DepartmentsDataProvider", QStringLiteral("getDepartmentsList"), vx::currentExceptionText());
    // Rethrowing keeps a failed request from looking like a project without departments.
    ApiException::rethrow(std::current_exception());
  }
}
