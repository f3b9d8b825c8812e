#pragma once
// The one state machine of the whole run: mirrors the sign-in status of the
// authentication repository, renews the stored sign-in at start and whenever
// the internet comes back, and signs out on request.
#include <optional>

#include "bloc/authentication/authentication_event.h"
#include "bloc/authentication/authentication_state.h"
#include "bloc/bloc/abstract_internet_bloc.h"

class AuthenticationRepository;
class SettingsRepository;

class AuthenticationBloc : public AbstractInternetBloc<AuthenticationEvent, AuthenticationState> {
 public:
  // With `settings`, a sign-out first sends the cloud copy of a settings change not sent yet.
  explicit AuthenticationBloc(AuthenticationRepository& repository, QObject* parent = nullptr,
                              SettingsRepository* settings = nullptr);
  void close() override;

  // Makes "AuthenticationBloc" available to BlocProvider over the repository list.
  static void registerFactory();

 protected:
  void onInternetOnline() override;
  void onInternetOffline() override;

 private:
  QCoro::Task<> _authenticationStatusChanged(std::shared_ptr<const AuthenticationStatusChanged> e, Emitter emitter);
  QCoro::Task<> _authenticationLogoutRequested(std::shared_ptr<const AuthenticationLogoutRequested> e, Emitter emitter);
  QCoro::Task<> _authenticationRefreshUser(std::shared_ptr<const AuthenticationRefreshUser> e, Emitter emitter);

  AuthenticationRepository& _repository;
  SettingsRepository* _settings = nullptr;
  // One renewal per connection: a renewal that succeeded covers the requests
  // that follow it until the internet is reported lost (the start's own and
  // the first internet-up notice are then one request to the service).
  quint64 _connectionLosses = 0;
  std::optional<quint64> _renewedDuring;
};
