// One library call per operation; none sleeps, waits or prints.
#include "isc_motion.h"
#include "lts.h"
#include "travel.h"

int LTS_Enable(int i) { return ISC_EnableChannel(serialNumbers[i]); }

int LTS_Disable(int i) { return ISC_DisableChannel(serialNumbers[i]); }

void LTS_StopProfiled(int i) {
  // The stop is noted before it is sent, so LTS_NeedsStop, which asks for a profiled stop since
  // the last commanded move, sees it.
  travel::Stopped(i);
  ISC_StopProfiled(serialNumbers[i]);
}

unsigned int LTS_GetStatus(int i) { return ISC_GetStatusBits(serialNumbers[i]); }

double LTS_GetPosition(int i) {
  const int device_unit = ISC_GetPosition(serialNumbers[i]);
  // Both operands are turned to double, so a position between whole millimetres keeps its fraction
  // instead of being cut by integer division.
  return static_cast<double>(device_unit) / static_cast<double>(StepsPerMm);
}

int LTS_GetNumberPositions(int i) { return ISC_GetNumberPositions(serialNumbers[i]); }

void LTS_GetRealValueFromDeviceUnit(int i, int device_unit, double* real_unit, int unitType) {
  ISC_GetRealValueFromDeviceUnit(serialNumbers[i], device_unit, real_unit, unitType);
}

void LTS_GetDeviceUnitFromRealValue(int i, double real_unit, int* device_unit, int unitType) {
  ISC_GetDeviceUnitFromRealValue(serialNumbers[i], real_unit, device_unit, unitType);
}
