#include "remembered_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gui_runtime.h"
#include "panel_ids.h"
#include "setting_text.h"

namespace {

enum Group { kGrid, kTargets };

// `value` with `decimals` digits after the point, whatever the locale.
std::string fixedNumber(double value, int decimals) {
  char buffer[400];  // room for any double
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, r.ptr);
}

struct Remembered {
  const char* key;
  int control;
  bool integer;
  Group group;
};

constexpr Remembered kRemembered[] = {
    {"grid/nx", PANEL_NX, true, kGrid}, {"grid/ny", PANEL_NY, true, kGrid},
    {"grid/nz", PANEL_NZ, true, kGrid}, {"grid/x0", PANEL_X0, false, kGrid},
    {"grid/y0", PANEL_Y0, false, kGrid}, {"grid/z0", PANEL_Z0, false, kGrid},
    {"grid/dx", PANEL_DX, false, kGrid}, {"grid/dy", PANEL_DY, false, kGrid},
    {"grid/dz", PANEL_DZ, false, kGrid}, {"grid/scanx", PANEL_CBX, true, kGrid},
    {"grid/scany", PANEL_CBY, true, kGrid}, {"grid/scanz", PANEL_CBZ, true, kGrid},
    {"grid/serpentine", PANEL_SERPENTINE, true, kGrid},
    {"grid/returntostart", PANEL_RETURN_TO_START, true, kGrid},
    {"targets/x", PANEL_TARGET_X, false, kTargets}, {"targets/y", PANEL_TARGET_Y, false, kTargets},
    {"targets/z", PANEL_TARGET_Z, false, kTargets},
};

// The kept value that the control `r` shows: held within the field's range and rounded to
// the decimals it shows, so that the panel shows what a scan or go-to uses. `*fitted` tells
// whether it had to be changed.
double fitToField(const Remembered& r, double value, bool* fitted) {
  double minimum = 0.0;
  double maximum = 0.0;
  int decimals = 0;
  double shown = value;
  if (GetCtrlAttribute(p1_h, r.control, ATTR_MIN_VALUE, &minimum) == 0 &&
      GetCtrlAttribute(p1_h, r.control, ATTR_MAX_VALUE, &maximum) == 0) {
    shown = std::clamp(value, minimum, maximum);
    if (!r.integer && GetCtrlAttribute(p1_h, r.control, ATTR_PRECISION, &decimals) == 0) {
      double rounded = 0.0;
      const std::string text = fixedNumber(shown, decimals);
      if (ParseSettingNumber(text, &rounded)) shown = std::clamp(rounded, minimum, maximum);
    }
  }
  *fitted = shown != value;
  return shown;
}

// Shows the kept value of `r`; false when one is kept but cannot be read back. A value the
// field cannot show as it is (past its range, more decimals than it shows) is shown fitted,
// and `*fitted` names it with what it became.
bool restore(const Remembered& r, std::string* fitted) {
  std::string text;
  if (!ReadSetting(r.key, &text)) return true;  // never kept: the panel's value stays
  double value = 0.0;
  if (r.integer) {
    int whole = 0;
    if (!ParseSettingInt(text, &whole)) return false;
    value = whole;
  } else if (!ParseSettingNumber(text, &value)) {
    return false;
  }
  bool changed = false;
  const double shown = fitToField(r, value, &changed);
  if (changed) {
    *fitted = std::string(r.key) + " " + text + " as " +
              (r.integer ? std::to_string(static_cast<int>(shown)) : SettingNumber(shown));
  }
  return r.integer ? SetCtrlVal(p1_h, r.control, static_cast<int>(shown)) == 0
                   : SetCtrlVal(p1_h, r.control, shown) == 0;
}

void remember(const Remembered& r) {
  std::string text;
  if (r.integer) {
    int value = 0;
    GetCtrlVal(p1_h, r.control, &value);
    text = std::to_string(value);
  } else {
    double value = 0.0;
    GetCtrlVal(p1_h, r.control, &value);
    // A field whose typed text was refused holds no number: what was kept stays.
    if (!std::isfinite(value)) return;
    text = SettingNumber(value);
  }
  std::string kept;
  if (ReadSetting(r.key, &kept) && kept == text) return;  // spares rewriting the file
  SetSetting(r.key, text.c_str());
}

void rememberGroup(Group group) {
  for (const Remembered& r : kRemembered) {
    if (r.group == group) remember(r);
  }
}

}  // namespace

void RestoreTypedValues(void) {
  int unusable = 0;
  const char* first = nullptr;
  std::vector<std::string> fitted;
  for (const Remembered& r : kRemembered) {
    std::string fit;
    const bool read = restore(r, &fit);
    if (!fit.empty()) fitted.push_back(fit);
    if (read) continue;
    if (unusable++ == 0) first = r.key;
  }
  if (unusable > 0) {
    printf("Settings: %d kept value%s unreadable and left as the panel has %s (first: %s)\n",
           unusable, unusable == 1 ? " is" : "s are", unusable == 1 ? "it" : "them", first);
  }
  if (!fitted.empty()) {
    std::string list;
    for (const std::string& f : fitted) list += (list.empty() ? "" : ", ") + f;
    printf("Settings: kept values that do not fit their fields are shown and used as they fit: %s\n",
           list.c_str());
  }
}

void RememberOnUse(int control) {
  switch (control) {
    case PANEL_SCAN_START: rememberGroup(kGrid); break;
    case PANEL_GOTO_X:
    case PANEL_GOTO_Y:
    case PANEL_GOTO_Z:
    case PANEL_GOTO_ALL: rememberGroup(kTargets); break;
    default: break;
  }
}

void RememberTypedValues(void) {
  rememberGroup(kGrid);
  rememberGroup(kTargets);
}
