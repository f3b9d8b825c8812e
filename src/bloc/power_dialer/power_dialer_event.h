#pragma once
// The power dialer's events. Those that reach the telephony machine carry it.
#include <QPointer>
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"
#include "bloc/voip/voip_bloc.h"
#include "models/power_dialer.h"

struct PowerDialerEvent : AbstractEvent {};

#define VOXLINE_PD_EVENT(Name) struct Name : bloc::ValueOf<Name, PowerDialerEvent>

VOXLINE_PD_EVENT(PowerDialerLoadEvent) { auto props() const { return std::tuple<>(); } };

// `fromTelephony`: sent by the telephony machine after a failed call (it never resumes a paused dialer).
VOXLINE_PD_EVENT(PowerDialerStartEvent) {
  explicit PowerDialerStartEvent(VoIPBloc* v, bool fromTelephony = false) : voip(v), fromTelephony(fromTelephony) {}
  QPointer<VoIPBloc> voip;
  bool fromTelephony;
  auto props() const { return std::tie(fromTelephony); }
  // {voipBloc}
  static std::shared_ptr<const PowerDialerStartEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<PowerDialerStartEvent>(dynamic_cast<VoIPBloc*>(f.value(QStringLiteral("voipBloc")).value<QObject*>()));
  }
};

VOXLINE_PD_EVENT(PowerDialerHasNewNumbersEvent) {
  explicit PowerDialerHasNewNumbersEvent(bool v) : value(v) {}
  bool value;
  auto props() const { return std::tie(value); }
};

VOXLINE_PD_EVENT(PowerDialerStaffWasAddedToPowerDialerEvent) { auto props() const { return std::tuple<>(); } };

VOXLINE_PD_EVENT(PowerDialerCallEndedEvent) {
  explicit PowerDialerCallEndedEvent(VoIPBloc* v, qint64 row) : voip(v), rowId(row) {}
  QPointer<VoIPBloc> voip;
  qint64 rowId;  // the row whose call ended
  auto props() const { return std::tie(rowId); }
};

VOXLINE_PD_EVENT(PowerDialerSetTimeForTimerEvent) {
  explicit PowerDialerSetTimeForTimerEvent(int s) : seconds(s) {}
  int seconds;
  auto props() const { return std::tie(seconds); }
};

VOXLINE_PD_EVENT(PowerDialerSetTimerValueEvent) {
  explicit PowerDialerSetTimerValueEvent(bool v) : value(v) {}
  bool value;
  auto props() const { return std::tie(value); }
};

VOXLINE_PD_EVENT(PowerDialerSetPauseEvent) {
  explicit PowerDialerSetPauseEvent(bool v = true) : value(v) {}
  bool value;  // always true; not read
  auto props() const { return std::tie(value); }
  static std::shared_ptr<const PowerDialerSetPauseEvent> fromVariant(const QVariantMap&) {
    return std::make_shared<PowerDialerSetPauseEvent>(true);
  }
};

// The row is named at the moment the call ended, so a later row never takes its result.
VOXLINE_PD_EVENT(PowerDialerSendCallStatusEvent) {
  PowerDialerSendCallStatusEvent(PowerDialerCallCompletionStatus s, qint64 row) : status(s), rowId(row) {}
  PowerDialerCallCompletionStatus status;
  qint64 rowId;
  auto props() const { return std::tie(status, rowId); }
};

#undef VOXLINE_PD_EVENT
