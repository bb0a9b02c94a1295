/*
 * Holds each axis's soft limits and the off-target tolerance, starting from defaults.
 * SoftLimitsLoad replaces them from stored settings, and falls back per axis to the defaults when
 * a stored pair is unusable. The Apply calls check a whole set before anything changes and then
 * write it to the settings. The Fault calls give the text of the first problem, or empty when
 * there is none. WithinSoftLimits and SoftLimitAllows test a target against the current range.
 */
#include "soft_limits.h"

#include <cmath>
#include <cstdio>

#include "gui_runtime.h"
#include "lts.h"
#include "setting_text.h"

namespace {

double lower[3] = {kDefaultLimitMin, kDefaultLimitMin, kDefaultLimitMin};
double upper[3] = {kDefaultLimitMax, kDefaultLimitMax, kDefaultLimitMax};
double tolerance = kDefaultOffTargetTolerance;
constexpr char kToleranceKey[] = "limits/tolerance";

std::string key(int i, const char* end) { return std::string("limits/") + AxisName(i) + end; }

// The number stored under `k`; false when it is missing or its text is not a number in full.
bool readNumber(const std::string& k, double* value, bool* stored) {
  std::string text;
  // `stored` is untouched when the key is missing, and set even when its text then fails to parse.
  if (!ReadSetting(k.c_str(), &text)) return false;
  *stored = true;
  return ParseSettingNumber(text, value);
}

bool usable(double minimum, double maximum) {
  // Strictly below, so equal limits are refused; isfinite also rejects NaN and infinities.
  return std::isfinite(minimum) && std::isfinite(maximum) && minimum < maximum;
}

bool usableTolerance(double mm) { return std::isfinite(mm) && mm > 0.0; }

void loadTolerance() {
  double stored = 0.0;
  bool present = false;
  if (readNumber(kToleranceKey, &stored, &present) && usableTolerance(stored)) {
    tolerance = stored;
    return;
  }
  tolerance = kDefaultOffTargetTolerance;
  if (present) printf("Settings: the off-target tolerance is unusable, %g mm used instead\n", tolerance);
}

std::string number(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", mm);
  return text;
}

}  // namespace

void SoftLimitsLoad(void) {
  for (int i = 0; i < 3; i++) {
    double minimum = 0.0;
    double maximum = 0.0;
    bool stored = false;
    const bool readMin = readNumber(key(i, "min"), &minimum, &stored);
    // One `stored` flag serves both reads, so it turns true when either key exists. For example, a
    // stored min with a missing max gives the defaults and the printed line.
    const bool readMax = readNumber(key(i, "max"), &maximum, &stored);
    if (readMin && readMax && usable(minimum, maximum)) {
      lower[i] = minimum;
      upper[i] = maximum;
      continue;
    }
    lower[i] = kDefaultLimitMin;
    upper[i] = kDefaultLimitMax;
    // Silent when nothing was stored: the defaults are then expected.
    if (stored) {
      printf("Settings: the soft limits of %c are unusable, %s used instead\n", AxisName(i),
             SoftLimitRange(i).c_str());
    }
  }
  loadTolerance();
}

double SoftLimitMin(int i) { return lower[i]; }
double SoftLimitMax(int i) { return upper[i]; }

std::string SoftLimitFault(int i, double minimum, double maximum) {
  if (usable(minimum, maximum)) return {};
  return std::string(1, AxisName(i)) + " minimum " + number(minimum) + " mm and maximum " +
         number(maximum) + " mm: the minimum must be a number below the maximum";
}

std::string SoftLimitsFault(const double minimum[3], const double maximum[3]) {
  for (int i = 0; i < 3; i++) {
    // Axes are checked X, Y, Z, so only the first faulty axis is reported.
    if (std::string fault = SoftLimitFault(i, minimum[i], maximum[i]); !fault.empty()) return fault;
  }
  return {};
}

std::string OffTargetToleranceFault(double mm) {
  if (usableTolerance(mm)) return {};
  return "off-target tolerance " + number(mm) + " mm: it must be a number above 0";
}

bool SoftLimitsApply(const double minimum[3], const double maximum[3]) {
  const std::string fault = SoftLimitsFault(minimum, maximum);
  if (!fault.empty()) {
    printf("Soft limits refused, nothing changed: %s\n", fault.c_str());
    return false;
  }
  // Reached only once all three pairs passed, so a refusal leaves every axis as it was.
  for (int i = 0; i < 3; i++) {
    lower[i] = minimum[i];
    upper[i] = maximum[i];
    SetSetting(key(i, "min").c_str(), SettingNumber(minimum[i]).c_str());
    SetSetting(key(i, "max").c_str(), SettingNumber(maximum[i]).c_str());
  }
  return true;
}

double OffTargetTolerance(void) { return tolerance; }

bool OffTargetToleranceApply(double mm) {
  if (!usableTolerance(mm)) {
    printf("Off-target tolerance %s mm refused, nothing changed: it must be a number above 0\n",
           number(mm).c_str());
    return false;
  }
  tolerance = mm;
  SetSetting(kToleranceKey, SettingNumber(mm).c_str());
  return true;
}

// Both ends are inclusive; a NaN fails both comparisons and counts as outside.
bool WithinSoftLimits(int i, double mm) { return mm >= lower[i] && mm <= upper[i]; }

std::string SoftLimitRange(int i) { return number(lower[i]) + " to " + number(upper[i]) + " mm"; }

bool SoftLimitAllows(int i, const char* what, double mm) {
  if (WithinSoftLimits(i, mm)) return true;
  printf("Axis %c: %s %g mm refused, outside its soft limits %s\n", AxisName(i), what, mm,
         SoftLimitRange(i).c_str());
  return false;
}
