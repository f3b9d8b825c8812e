#pragma once
// What a test or a benchmark needs to scroll a list as a user does and to
// measure it: pointer input with real time stamps (wheel notches, a press,
// moves and a release: a drag of the scroll bar, a flick), the frames the
// window renders meanwhile, and the process's resident memory.
//
// The time stamps matter: a Flickable reads a wheel's velocity from the time
// between two of its events and drops an event whose time did not move on
// ("insufficient elapsed time"). Wheel events sent without a stamp moved a
// list of 12,000 rows by about 6 pixels a notch, so a scroll to its end by
// them never ended.
#include <QElapsedTimer>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <mutex>
#include <vector>

namespace testing_support {

// The process's resident memory in MB.
double residentMb();

// Renders one frame of the window (requested even when nothing changed); false when none came in time.
bool waitFrame(QQuickWindow& window, int timeoutMs = 2000);

// Pointer events sent to a window as the platform sends them, each with the
// time of its sending (milliseconds, strictly increasing).
class PointerInput {
 public:
  explicit PointerInput(QQuickWindow& window);
  // One wheel notch at a point of the scene: down (towards the end of a list) or up.
  void wheel(QPointF at, bool down);
  void press(QPointF at);
  void move(QPointF at);
  void release(QPointF at);

 private:
  quint64 stamp();
  void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button);
  QQuickWindow& _window;
  QElapsedTimer _clock;
  quint64 _last = 0;
  Qt::MouseButtons _buttons;
};

// The frames a window renders while it is watched: how long each took, from
// the start of the scene's synchronisation to the swap.
class FrameTimes {
 public:
  explicit FrameTimes(QQuickWindow& window);
  ~FrameTimes();
  FrameTimes(const FrameTimes&) = delete;
  FrameTimes& operator=(const FrameTimes&) = delete;

  // Forgets the frames so far.
  void clear();
  int count() const;
  // The durations of the frames, in ms.
  std::vector<double> durations() const;
  double longest() const;
  double mean() const;
  double p95() const;
  // Waits until a frame is swapped after this call; false when none came in time.
  bool waitNext(int timeoutMs);

 private:
  QQuickWindow& _window;
  QElapsedTimer _clock;
  QMetaObject::Connection _onSync;
  QMetaObject::Connection _onSwap;
  // Written on the render thread (the threaded render loop), read on this one.
  mutable std::mutex _lock;
  qint64 _syncAt = -1;
  long _swaps = 0;
  std::vector<double> _durations;
};

// A long scroll of a list as a user gives it, each input step followed by the
// frame that shows it: `wheelSteps` steps of three fast wheel notches (a held
// wheel or a touchpad: faster than frames), then the scroll bar's handle
// dragged from the top to the bottom in `dragSteps` moves, then `flicks`
// flicks back up, each followed until the list stops. The pointer rests on
// the list's middle throughout. What the user waited for is the time from an
// input step to its frame: a stall of the UI thread or of the render thread
// shows there. No frame within `stallMs` of an input ends that part.
struct UserScroll {
  int wheelSteps = 200;
  int dragSteps = 100;
  int flicks = 5;
  int stallMs = 20000;
  // Each part's figures.
  struct Part {
    int steps = 0;
    double longestStepMs = 0;
    int longestAt = -1;  // which step it was
    int over100Ms = 0;   // steps that took longer than 100 ms
    bool stalled = false;  // no frame came within stallMs
  };
  Part wheel, drag, flick;
  double wheelEndY = 0;     // where the wheel took the list (its contentY)
  bool reachedEnd = false;  // the drag ended at the list's end
  double longestStepMs() const { return std::max({wheel.longestStepMs, drag.longestStepMs, flick.longestStepMs}); }
  bool stalled() const { return wheel.stalled || drag.stalled || flick.stalled; }
};
// Runs the scroll over `list` (a ListView with a vertical ScrollBar attached) and fills in the figures.
void scrollLikeAUser(QQuickWindow& window, QQuickItem* list, FrameTimes& frames, UserScroll& run);

}  // namespace testing_support
