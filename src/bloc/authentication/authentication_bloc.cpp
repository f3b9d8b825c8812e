#include "bloc/authentication/authentication_bloc.h"

#include <QPointer>

#include "bloc/provider.h"
#include "repositories/authentication_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"

namespace {
// The sign-out removes the stored settings, and the next sign-in brings the
// service's copy: a change no page's back action copied yet goes first. Both
// repositories live for the whole run.
QCoro::Task<> signOutAfterCopy(AuthenticationRepository* repository, SettingsRepository* settings) {
  if (settings && settings->hasUnsentChange()) {
    const std::optional<bool> answer = co_await settings->saveSettingsToCloud();
    if (!answer.value_or(false)) AppLogs::w(QStringLiteral("AuthenticationBloc"), QStringLiteral("logout: the settings copy was not saved"));
  }
  co_await repository->logout();
}
}  // namespace

AuthenticationBloc::AuthenticationBloc(AuthenticationRepository& repository, QObject* parent,
                                       SettingsRepository* settings)
    : AbstractInternetBloc(std::make_shared<AuthenticationState>(), parent), _repository(repository), _settings(settings) {
  on<AuthenticationStatusChanged>(&AuthenticationBloc::_authenticationStatusChanged, bloc::sequential());
  on<AuthenticationLogoutRequested>(&AuthenticationBloc::_authenticationLogoutRequested, bloc::sequential());
  on<AuthenticationRefreshUser>(&AuthenticationBloc::_authenticationRefreshUser, bloc::sequential());
  namedEvent<AuthenticationLogoutRequested>(QStringLiteral("AuthenticationLogoutRequested"));
  // The repository's stream lives on after this machine: statuses for a closed one are dropped.
  QPointer<AuthenticationBloc> self(this);
  _repository.checkUser([self](const AuthenticationStatus& status) {
    if (self && !self->isClosed()) self->add<AuthenticationStatusChanged>(status);
  });
  add<AuthenticationRefreshUser>();
}

QCoro::Task<> AuthenticationBloc::_authenticationStatusChanged(std::shared_ptr<const AuthenticationStatusChanged> e,
                                                               Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_authenticationStatusChanged: current:") + state()->statusName() +
                       QStringLiteral(" new:") + authenticationStatusName(e->status));
  if (state()->status != e->status) emitter(AuthenticationState(e->status));
  co_return;
}

QCoro::Task<> AuthenticationBloc::_authenticationLogoutRequested(std::shared_ptr<const AuthenticationLogoutRequested>,
                                                                 Emitter) {
  AppLogs::d(this, QStringLiteral("_authenticationLogoutRequested"));
  vx::detach(signOutAfterCopy(&_repository, _settings), QStringLiteral("_authenticationLogoutRequested"));
  co_return;
}

QCoro::Task<> AuthenticationBloc::_authenticationRefreshUser(std::shared_ptr<const AuthenticationRefreshUser>, Emitter) {
  AppLogs::d(this, QStringLiteral("_authenticationRefreshUser"));
  // Requests are handled one at a time: one that waited behind a renewal that
  // succeeded, with the connection kept meanwhile, is covered by it.
  if (_renewedDuring == _connectionLosses) {
    AppLogs::d(this, QStringLiteral("_authenticationRefreshUser: renewed already on this connection"));
    co_return;
  }
  const quint64 connection = _connectionLosses;
  co_await _repository.refreshUser();  // a failure ends the handler (and is logged by the runtime)
  if (isClosed()) co_return;
  if (_settings) _settings->noteReplacedByAccount();
  _renewedDuring = connection;
  if (state()->status != AuthenticationStatus::authenticated) co_await _repository.logout();
}

void AuthenticationBloc::onInternetOnline() {
  AbstractInternetBloc::onInternetOnline();
  if (!isClosed()) add<AuthenticationRefreshUser>();
}

void AuthenticationBloc::onInternetOffline() {
  AbstractInternetBloc::onInternetOffline();
  ++_connectionLosses;  // the next internet-up renews again
}

void AuthenticationBloc::close() {
  if (isClosed()) return;
  _repository.dispose();
  AbstractInternetBloc::close();
}

void AuthenticationBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("AuthenticationBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    auto& r = RepositoryList::instance();
    return new AuthenticationBloc(r.authenticationRepository(), nullptr, &r.settingsRepository());
  });
}
