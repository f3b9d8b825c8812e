/*
 * Immutable-style snapshots that the power dialer publishes, one type for each phase. Handlers
 * derive a new loaded state with copyWith() to keep what they do not change, or build one from
 * defaults to drop the row and progress. The loaded state also exposes its fields as Qt
 * properties, while the row itself is reachable there only through phoneNumber and hasRow.
 */
#pragma once
// The power dialer's states: a row being fetched, a failed start, and the
// loaded state with its flags, countdown and current row.
#include <QObject>
#include <QString>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/power_dialer.h"

struct PowerDialerState : AbstractState {};

struct PowerDialerLoadingState : bloc::ValueOf<PowerDialerLoadingState, PowerDialerState> {
  auto props() const { return std::tuple<>(); }
};

// Published when fetching a row throws, when a call ends without a loaded state, or when the pause
// setting is not an integer.
struct PowerDialerErrorState : bloc::ValueOf<PowerDialerErrorState, PowerDialerState> {
  auto props() const { return std::tuple<>(); }
};

struct PowerDialerLoadedState : bloc::ValueOf<PowerDialerLoadedState, PowerDialerState> {
  Q_GADGET
  Q_PROPERTY(bool isPaused MEMBER isPaused)
  Q_PROPERTY(bool isTimer MEMBER isTimer)
  Q_PROPERTY(int timeToCall MEMBER timeToCall)
  Q_PROPERTY(bool isStarted MEMBER isStarted)
  Q_PROPERTY(bool campaignsHasNumbersForPowerDialer MEMBER campaignsHasNumbersForPowerDialer)
  Q_PROPERTY(bool hasAccessToPowerDialer MEMBER hasAccessToPowerDialer)
  Q_PROPERTY(QString phoneNumber READ phoneNumber)
  Q_PROPERTY(bool hasRow READ hasRow)

 public:
  bool isPaused = false;
  bool isTimer = false;
  // Seconds left in the countdown, meaningful while isTimer is true; the last value stays after
  // the countdown ends.
  int timeToCall = 0;
  bool isStarted = false;
  bool campaignsHasNumbersForPowerDialer = false;
  bool hasAccessToPowerDialer = false;
  std::optional<PowerDialer> powerDialerData;

  QString phoneNumber() const { return powerDialerData ? powerDialerData->phoneNumber : QString(); }
  bool hasRow() const { return powerDialerData.has_value(); }

  // Callers fill this with designated initialisers, which C++ requires in declaration order, so
  // reordering the fields breaks those calls.
  struct Changes {
    std::optional<bool> isPaused;
    std::optional<bool> isTimer;
    std::optional<int> timeToCall;
    std::optional<bool> isStarted;
    std::optional<bool> campaignsHasNumbersForPowerDialer;
    std::optional<bool> hasAccessToPowerDialer;
    std::optional<PowerDialer> powerDialerData;  // none keeps the row: a copy cannot clear it
  };
  PowerDialerLoadedState copyWith(const Changes& c) const {
    PowerDialerLoadedState s = *this;
    // The test is for presence and not for the value, so an explicit false is applied: a start
    // clears isPaused this way.
    if (c.isPaused) s.isPaused = *c.isPaused;
    if (c.isTimer) s.isTimer = *c.isTimer;
    if (c.timeToCall) s.timeToCall = *c.timeToCall;
    if (c.isStarted) s.isStarted = *c.isStarted;
    if (c.campaignsHasNumbersForPowerDialer) s.campaignsHasNumbersForPowerDialer = *c.campaignsHasNumbersForPowerDialer;
    if (c.hasAccessToPowerDialer) s.hasAccessToPowerDialer = *c.hasAccessToPowerDialer;
    if (c.powerDialerData) s.powerDialerData = c.powerDialerData;
    return s;
  }
  // The row is left out: a change of the row alone changes nothing shown.
  auto props() const {
    // std::tie holds references to the fields, so the tuple must not outlive the state.
    return std::tie(isPaused, isTimer, timeToCall, isStarted, campaignsHasNumbersForPowerDialer, hasAccessToPowerDialer);
  }
};
