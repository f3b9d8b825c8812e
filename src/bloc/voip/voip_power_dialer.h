#pragma once
// What the telephony state machine needs of the power dialer. The power
// dialer's state machine implements it; without one, nothing is started.
#include <optional>

class VoIPBloc;

class VoIPPowerDialer {
 public:
  virtual ~VoIPPowerDialer() = default;

  // True while loading, and when loaded with access, numbers, started and not paused.
  virtual bool isPowerDialerStarted() const = 0;

  // The loaded state's flags; none while the power dialer is in another state.
  struct Loaded {
    bool hasAccessToPowerDialer = false;
    bool campaignsHasNumbersForPowerDialer = false;
    bool isStarted = false;
    bool isPaused = false;
    bool isLastNumber = false;
  };
  virtual std::optional<Loaded> loadedState() const = 0;

  virtual void setPause(bool paused) = 0;                      // PowerDialerSetPauseEvent
  virtual void callEnded(VoIPBloc& voip) = 0;                  // PowerDialerCallEndedEvent
  virtual void startNext(VoIPBloc& voip) = 0;                  // PowerDialerStartEvent
  virtual void sendCallStatus(VoIPBloc& voip, bool ok) = 0;    // PowerDialerSendCallStatusEvent (ok / fail)
};
