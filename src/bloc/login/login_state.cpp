/*
 * Turns the login state into forms that other code can use: names for its enums, a changed copy
 * for the next emission, and the accounts as plain variant maps.
 */
#include "bloc/login/login_state.h"

QString loginStatusText(LoginStatus status) {
  return status == LoginStatus::form ? QStringLiteral("LoginStatus.form") : QStringLiteral("LoginStatus.accounts");
}

QString formSubmissionStatusName(FormSubmissionStatus status) {
  switch (status) {
    case FormSubmissionStatus::initial: return QStringLiteral("initial");
    case FormSubmissionStatus::inProgress: return QStringLiteral("inProgress");
    case FormSubmissionStatus::success: return QStringLiteral("success");
    // Leaves the switch for the final return, which gives the function a value on every path while
    // the switch still names each enumerator.
    case FormSubmissionStatus::failure: break;
  }
  return QStringLiteral("failure");
}

LoginState LoginState::copyWith(const Changes& c) const {
  LoginState s = *this;
  if (c.status) s.status = *c.status;
  if (c.formStatus) s.formStatus = *c.formStatus;
  if (c.username) s.username = *c.username;
  if (c.password) s.password = *c.password;
  if (c.loginType) s.loginType = *c.loginType;
  // One level is unwrapped: an outer none skips the line, while an outer value holding an inner
  // none assigns none and clears the error.
  if (c.error) s.error = *c.error;
  if (c.accounts) s.accounts = *c.accounts;
  if (c.loginAccountOption) s.loginAccountOption = *c.loginAccountOption;
  return s;
}

QVariantList LoginState::accountsVariant() const {
  QVariantList list;
  // No list and an empty list look the same to the reader: both give an empty result.
  if (!accounts) return list;
  for (const Account& a : *accounts) {
    QStringList departments;
    for (const auto& d : a.departments) departments << d.name;
    list << QVariantMap{{QStringLiteral("id"), a.id},
                        {QStringLiteral("host"), a.host},
                        {QStringLiteral("departments"), departments},
                        {QStringLiteral("sipForZvx"), a.sipForZvx}};
  }
  return list;
}

#include "moc_login_state.cpp"
