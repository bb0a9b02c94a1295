// Homing and moves of one stage, in millimetres at this interface and device units at the
// library.
#include <atomic>
#include <cstdio>

#include "isc_motion.h"
#include "lts.h"
#include "travel.h"

// Converts millimetres to device units, truncating toward zero. A value whose product is
// not a number or does not fit a signed 32-bit int cannot be converted: the move is refused
// with one printed line, so nothing undefined reaches the stage.
static bool toDeviceUnits(int i, const char* what, double mm, int* deviceUnits) {
  const double product = mm * static_cast<double>(StepsPerMm);
  if (!(product > -2147483649.0 && product < 2147483648.0)) {
    printf("Axis %d: %s %g mm refused, outside the stage's device-unit range\n", i, what, mm);
    return false;
  }
  *deviceUnits = static_cast<int>(product);
  return true;
}

void LTS_Home(int i, int wait) {
  const char* serial = serialNumbers[i];
  MOT_HomingParameters params;
  const short readError = ISC_GetHomingParamsBlock(serial, &params);
  if (readError != 0) {
    // The record holds nothing the stage reported; writing it back would send undefined
    // settings, so the homing is not started.
    printf("Axis %d: homing parameters could not be read (error %d), homing not started\n", i,
           readError);
    return;
  }
  params.direction = MOT_Reverse;
  ISC_SetHomingParamsBlock(serial, &params);
  ISC_ClearMessageQueue(serial);
  travel::Commanded(i, 0.0, 0.0);  // towards the reverse limit, where home is
  ISC_Home(serial);
  printf("Start Homing...\n");
  if (wait != 0) LTS_waitHome(i, wait);
}

static std::atomic<int> lastMoveRefused{0};

int LTS_LastMoveRefused(void) { return lastMoveRefused.load(); }

// The moves differ only in the library calls that give the target and start the motion.
// A move that waits first discards what the stage's queue holds: the panel's moves never
// read their completion messages, and an old one left there would end this wait before the
// stage has arrived. The stage layer notes where each motion can end (see LTS_Travel) before
// it starts.
static void move(int i, const char* what, double mm, int wait, short (*give)(char const*, int),
                 short (*start)(char const*), bool relative) {
  int deviceUnits = 0;
  const bool refused = !toDeviceUnits(i, what, mm, &deviceUnits);
  lastMoveRefused.store(refused ? 1 : 0);
  if (refused) return;
  if (relative) {
    travel::CommandedBy(i, mm);
  } else {
    travel::Commanded(i, mm, mm);
  }
  if (wait != 0) ISC_ClearMessageQueue(serialNumbers[i]);
  give(serialNumbers[i], deviceUnits);
  start(serialNumbers[i]);
  if (wait != 0) LTS_waitMove(i, wait);
}

void LTS_MoveAbsolute(int i, double position, int wait) {
  move(i, "move to", position, wait, ISC_SetMoveAbsolutePosition, ISC_MoveAbsolute, false);
}

void LTS_MoveRelative(int i, double distance, int wait) {
  move(i, "move by", distance, wait, ISC_SetMoveRelativeDistance, ISC_MoveRelativeDistance, true);
}
