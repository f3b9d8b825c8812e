#pragma once
// The sign-in screen's one state: the form with its two inputs, or the list
// of project accounts answered by a sign-in and the SIP login chosen from it.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/account.h"
#include "models/inputs/credential_inputs.h"
#include "models/user.h"

enum class LoginStatus { form, accounts };
// "LoginStatus.form", "LoginStatus.accounts".
QString loginStatusText(LoginStatus status);

// How far the submission of the form got.
enum class FormSubmissionStatus { initial, inProgress, success, failure };
QString formSubmissionStatusName(FormSubmissionStatus status);

// A SIP login of one project account.
struct LoginAccountOption : bloc::ValueOf<LoginAccountOption, AbstractState> {
  LoginAccountOption() = default;
  LoginAccountOption(qint64 projectId_, QString sip_) : projectId(projectId_), sip(std::move(sip_)) {}
  qint64 projectId = 0;
  QString sip;
  auto props() const { return std::tie(projectId, sip); }
  bool operator==(const LoginAccountOption& o) const { return props() == o.props(); }
};

struct LoginState : bloc::ValueOf<LoginState, AbstractState> {
  Q_GADGET
  Q_PROPERTY(QString status READ statusName)
  Q_PROPERTY(QString formStatus READ formStatusName)
  Q_PROPERTY(QString username READ usernameValue)
  Q_PROPERTY(bool usernamePure READ usernamePure)
  // The translation key of the user name's validation error, or empty.
  Q_PROPERTY(QString usernameError READ usernameError)
  Q_PROPERTY(QString password READ passwordValue)
  Q_PROPERTY(bool passwordPure READ passwordPure)
  Q_PROPERTY(QString passwordError READ passwordError)
  Q_PROPERTY(bool inputsValid READ inputsValid)
  Q_PROPERTY(QString loginType READ loginTypeText)
  Q_PROPERTY(bool hasError READ hasError)
  Q_PROPERTY(QString error READ errorText)
  // Each account as {id, host, departments (names), sipForZvx (logins)}, in the state's order.
  Q_PROPERTY(QVariantList accounts READ accountsVariant)
  Q_PROPERTY(bool hasAccountOption READ hasAccountOption)
  Q_PROPERTY(qint64 optionProjectId READ optionProjectId)
  Q_PROPERTY(QString optionSip READ optionSip)

 public:
  LoginStatus status = LoginStatus::form;
  FormSubmissionStatus formStatus = FormSubmissionStatus::initial;
  Username username;
  Password password;
  LoginType loginType = LoginType::credentials;
  std::optional<QString> error;
  std::optional<QList<Account>> accounts;
  std::optional<LoginAccountOption> loginAccountOption;

  // What copyWith changes; a field left out keeps its value. The nullable
  // fields take an inner none to clear them.
  struct Changes {
    std::optional<LoginStatus> status;
    std::optional<FormSubmissionStatus> formStatus;
    std::optional<Username> username;
    std::optional<Password> password;
    std::optional<LoginType> loginType;
    std::optional<std::optional<QString>> error;
    std::optional<std::optional<QList<Account>>> accounts;
    std::optional<std::optional<LoginAccountOption>> loginAccountOption;
  };
  LoginState copyWith(const Changes& c) const;

  // loginType takes no part in equality.
  auto props() const { return std::tie(status, formStatus, username, password, error, accounts, loginAccountOption); }
  bool operator==(const LoginState& o) const { return props() == o.props(); }

  QString statusName() const { return status == LoginStatus::form ? QStringLiteral("form") : QStringLiteral("accounts"); }
  QString formStatusName() const { return formSubmissionStatusName(formStatus); }
  QString usernameValue() const { return username.value(); }
  bool usernamePure() const { return username.isPure(); }
  QString usernameError() const { return username.errorText().value_or(QString()); }
  QString passwordValue() const { return password.value(); }
  bool passwordPure() const { return password.isPure(); }
  QString passwordError() const { return password.errorText().value_or(QString()); }
  bool inputsValid() const { return username.isValid() && password.isValid(); }
  QString loginTypeText() const { return loginTypeName(loginType); }
  bool hasError() const { return error.has_value(); }
  QString errorText() const { return error.value_or(QString()); }
  QVariantList accountsVariant() const;
  bool hasAccountOption() const { return loginAccountOption.has_value(); }
  qint64 optionProjectId() const { return loginAccountOption ? loginAccountOption->projectId : 0; }
  QString optionSip() const { return loginAccountOption ? loginAccountOption->sip : QString(); }
};
