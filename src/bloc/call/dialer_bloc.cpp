/*
 * Holds the dialled number as bloc state: one event, registered by type and by name, replaces the
 * state with one carrying the event's text unchanged.
 */
#include "dialer_bloc.h"

#include "app/app_logs.h"

DialerBloc::DialerBloc(QObject* parent) : BaseBloc(std::make_shared<DialerState>(), parent) {
  AppLogs::d(this, QStringLiteral("constructor"));
  on<PhoneNumberChangedDialerEvent>(&DialerBloc::_phoneNumberChangedDialerEvent);
  namedEvent<PhoneNumberChangedDialerEvent>(QStringLiteral("PhoneNumberChangedDialerEvent"));
}

QCoro::Task<> DialerBloc::_phoneNumberChangedDialerEvent(std::shared_ptr<const PhoneNumberChangedDialerEvent> e,
                                                         Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_phoneNumberChangedDialerEvent"));
  // Built fresh, not copied from the current state, which loses nothing while phoneNumber is the
  // only field; a second field would have to be carried over here.
  DialerState s;
  s.phoneNumber = e->phoneNumber;
  emitter(s);
  co_return;
}

#include "moc_dialer_bloc.cpp"
