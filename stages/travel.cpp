// Where each stage can still be while the moves the program commanded may be under way.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "isc_motion.h"
#include "lts.h"
#include "platform_clock.h"
#include "travel.h"

namespace {

constexpr unsigned kMovingBits =
    ISC_STATUS_MOVING_FORWARD | ISC_STATUS_MOVING_REVERSE | ISC_STATUS_HOMING;
// A sample this much younger than the last command may still predate it.
constexpr double kSampleAge = 2.0 * kPollingMs / 1000.0;

struct Axis {
  bool unsettled = false;  // a commanded motion may be under way
  double lo = 0.0;         // mm: the hull of the commanded ends since the stage was last at rest
  double hi = 0.0;
  double commandedAt = 0.0;  // clock seconds of the last motion command
  bool stopSent = false;     // a stop followed the last motion command
  unsigned long long commands = 0;  // motion commands so far
  // The span LTS_Travel last gave, and the motion commands there were then.
  bool read = false;
  TravelSpan lastRead{0.0, 0.0, false};
  unsigned long long readAfter = 0;
};

std::mutex mutex;
Axis axes[3];

}  // namespace

namespace travel {

void Commanded(int i, double lo, double hi) {
  std::lock_guard lock(mutex);
  Axis& a = axes[i];
  if (!a.unsettled) {
    a.lo = lo;
    a.hi = hi;
  } else {
    a.lo = std::min(a.lo, lo);
    a.hi = std::max(a.hi, hi);
  }
  a.unsettled = true;
  a.commandedAt = platform_clock::now();
  a.stopSent = false;
  a.commands++;
}

void CommandedBy(int i, double distance) {
  TravelSpan from{};
  bool known = false;
  {
    std::lock_guard lock(mutex);
    const Axis& a = axes[i];
    // A span read since the last command still holds: nothing has been sent since.
    known = a.read && a.readAfter == a.commands;
    from = a.lastRead;
  }
  if (!known) from = LTS_Travel(i);
  Commanded(i, from.lo + distance, from.hi + distance);
}

void Stopped(int i) {
  std::lock_guard lock(mutex);
  axes[i].stopSent = true;
}

void Forget(void) {
  std::lock_guard lock(mutex);
  for (Axis& a : axes) a = Axis{};
}

}  // namespace travel

namespace {

// At rest in a sample taken after the last command: the read-back position is exact again.
void settle(Axis& a, bool moving) {
  if (a.unsettled && !moving && platform_clock::now() - a.commandedAt > kSampleAge) a.unsettled = false;
}

bool movingNow(int i) { return (LTS_GetStatus(i) & kMovingBits) != 0; }

}  // namespace

TravelSpan LTS_Travel(int i) {
  const double position = LTS_GetPosition(i);
  const bool moving = movingNow(i);
  std::lock_guard lock(mutex);
  Axis& a = axes[i];
  settle(a, moving);
  // The true position lies between the (older) sample and the ends commanded since the last
  // rest, and stays there: a motion runs from where the stage is straight to its end.
  const TravelSpan span = a.unsettled ? TravelSpan{std::min(a.lo, position), std::max(a.hi, position), true}
                                      : TravelSpan{position, position, moving};
  a.read = true;
  a.lastRead = span;
  a.readAfter = a.commands;
  return span;
}

bool LTS_NeedsStop(int i) {
  const bool moving = movingNow(i);
  std::lock_guard lock(mutex);
  Axis& a = axes[i];
  settle(a, moving);
  return a.unsettled ? !a.stopSent : moving;
}
