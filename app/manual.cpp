#include "manual.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "dispatch.h"
#include "gui_runtime.h"
#include "isc_motion.h"
#include "lts.h"
#include "panel_ids.h"
#include "setting_text.h"
#include "soft_limits.h"

namespace {

constexpr double kJogSteps[] = {0.01, 0.1, 1.0, 10.0};
const char kJogStepKey[] = "jog/step";

const int kTarget[3] = {PANEL_TARGET_X, PANEL_TARGET_Y, PANEL_TARGET_Z};
const int kGoTo[3] = {PANEL_GOTO_X, PANEL_GOTO_Y, PANEL_GOTO_Z};
const int kJogPlus[3] = {PANEL_JOG_X_PLUS, PANEL_JOG_Y_PLUS, PANEL_JOG_Z_PLUS};
const int kJogMinus[3] = {PANEL_JOG_X_MINUS, PANEL_JOG_Y_MINUS, PANEL_JOG_Z_MINUS};
const int kScanStart[3] = {PANEL_X0, PANEL_Y0, PANEL_Z0};
const int kScanStep[3] = {PANEL_DX, PANEL_DY, PANEL_DZ};
const char* const kKeysOf[3][2] = {{"Left", "Right"}, {"Down", "Up"}, {"Page Down", "Page Up"}};

double jogStep = SingleMove;

bool isJogStep(double mm) {
  for (double step : kJogSteps) {
    if (mm == step) return true;
  }
  return false;
}

std::string number(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", mm);
  return text;
}

// The jog buttons' texts and tooltips and the step label follow the step in use.
void showJogStep() {
  const std::string step = number(jogStep);
  for (int i = 0; i < 3; i++) {
    const std::string axis(1, AxisName(i));
    SetCtrlLabel(p1_h, kJogPlus[i], ("Jog +" + step + " mm").c_str());
    SetCtrlLabel(p1_h, kJogMinus[i], ("Jog \u2212" + step + " mm").c_str());
    SetCtrlToolTip(p1_h, kJogPlus[i],
                   ("Move " + axis + " by +" + step + " mm (key " + kKeysOf[i][1] + ")").c_str());
    SetCtrlToolTip(p1_h, kJogMinus[i],
                   ("Move " + axis + " by \u2212" + step + " mm (key " + kKeysOf[i][0] + ")").c_str());
  }
  SetPanelText(p1_h, kJogStepLabel, ("Jog step: " + step + " mm").c_str());
}

// The target and scan fields name the range they are checked against.
void showSoftLimits() {
  std::string all = "Limits:";
  for (int i = 0; i < 3; i++) {
    const std::string axis(1, AxisName(i));
    const std::string range = SoftLimitRange(i);
    all += " " + axis + " " + range.substr(0, range.size() - 3) + (i < 2 ? "," : " mm");
    SetCtrlToolTip(p1_h, kTarget[i],
                   (axis + " target position; a go-to outside " + range + " is refused").c_str());
    const std::string scan =
        "; a scan whose " + axis + " positions leave " + range + " is refused";
    SetCtrlToolTip(p1_h, kScanStart[i], (axis + " start position" + scan).c_str());
    SetCtrlToolTip(p1_h, kScanStep[i], (axis + " step" + scan).c_str());
  }
  SetPanelText(p1_h, kLimitsLabel, all.c_str());
}

void loadJogStep() {
  jogStep = SingleMove;
  std::string text;
  if (!ReadSetting(kJogStepKey, &text)) return;
  double step = 0.0;
  if (ParseSettingNumber(text, &step) && isJogStep(step)) {
    jogStep = step;
    return;
  }
  printf("Settings: jog step \"%s\" is not one of 0.01, 0.1, 1, 10 mm; %g mm used instead\n",
         text.c_str(), jogStep);
}

// A disabled stage ignores its moves. The command still goes out as it always has; the
// operator is told why nothing will happen.
void tellIfDisabled(int axis) {
  if ((LTS_GetStatus(axis) & ISC_STATUS_ENABLED) != 0) return;
  printf("Axis %c is disabled: enable it to move it\n", AxisName(axis));
}

}  // namespace

void GoToChecked(int axis, double mm) {
  tellIfDisabled(axis);
  if (SoftLimitAllows(axis, "go to", mm)) LTS_MoveAbsolute(axis, mm, 0);
}

void Jog(int axis, int direction) {
  tellIfDisabled(axis);
  const double distance = direction * jogStep;
  // The relative move starts wherever the stage is when it arrives: at rest, the read-back
  // position; while a move may be under way, anywhere between that (older) reading and the
  // ends of the moves commanded, so every end the jog can reach is checked.
  const TravelSpan from = LTS_Travel(axis);
  if (!from.underWay) {
    if (SoftLimitAllows(axis, "jog to", from.lo + distance)) LTS_MoveRelative(axis, distance, 0);
    return;
  }
  const double starts[2] = {direction > 0 ? from.hi : from.lo, direction > 0 ? from.lo : from.hi};
  for (double start : starts) {
    if (WithinSoftLimits(axis, start + distance)) continue;
    printf("Axis %c: jog to %g mm refused, outside its soft limits %s: the stage is still moving "
           "and may start the jog from %g mm\n",
           AxisName(axis), start + distance, SoftLimitRange(axis).c_str(), start);
    return;
  }
  LTS_MoveRelative(axis, distance, 0);
}

void SetJogStep(double mm) {
  if (!isJogStep(mm)) return;
  jogStep = mm;
  SetSetting(kJogStepKey, SettingNumber(mm).c_str());
  showJogStep();
}

namespace {

double readBackPosition(int axis) { return LTS_GetPosition(axis); }

// The dialog's check: the first axis whose range cannot be used marks its minimum (or its
// maximum, when only that is no finite number); then the tolerance.
int checkLimits(const LimitsDialogValues* v, char* fault, int size) {
  for (int i = 0; i < 3; i++) {
    const std::string text = SoftLimitFault(i, v->minimum[i], v->maximum[i]);
    if (text.empty()) continue;
    std::snprintf(fault, static_cast<std::size_t>(size), "%s", text.c_str());
    return 2 * i + (std::isfinite(v->minimum[i]) && !std::isfinite(v->maximum[i]) ? 1 : 0);
  }
  const std::string text = OffTargetToleranceFault(v->tolerance);
  if (text.empty()) return -1;
  std::snprintf(fault, static_cast<std::size_t>(size), "%s", text.c_str());
  return LIMITS_FIELD_TOLERANCE;
}

}  // namespace

void EditSoftLimits(void) {
  LimitsDialogValues was{};
  for (int i = 0; i < 3; i++) {
    was.minimum[i] = SoftLimitMin(i);
    was.maximum[i] = SoftLimitMax(i);
  }
  was.tolerance = OffTargetTolerance();
  LimitsDialogValues typed = was;
  const LimitsDialogHooks hooks{readBackPosition, checkLimits};
  if (EditLimitsDialog(&typed, &hooks) != 1) return;
  if (!SoftLimitsApply(typed.minimum, typed.maximum)) return;  // it has said why
  std::string changes;
  for (int i = 0; i < 3; i++) {
    if (typed.minimum[i] == was.minimum[i] && typed.maximum[i] == was.maximum[i]) continue;
    const std::string before = number(was.minimum[i]) + " to " + number(was.maximum[i]) + " mm";
    changes += std::string(changes.empty() ? "" : ", ") + AxisName(i) + " " + SoftLimitRange(i) +
               " (was " + before + ")";
  }
  if (typed.tolerance != was.tolerance && OffTargetToleranceApply(typed.tolerance)) {
    changes += std::string(changes.empty() ? "" : ", ") + "off-target tolerance " +
               number(typed.tolerance) + " mm (was " + number(was.tolerance) + " mm)";
  }
  if (!changes.empty()) printf("Soft limits changed: %s\n", changes.c_str());
  showSoftLimits();
}

void ManualControlsStart(void) {
  SoftLimitsLoad();
  loadJogStep();
  showSoftLimits();
  showJogStep();
  const int keys[][2] = {
      {PANEL_KEY_LEFT, PANEL_JOG_X_MINUS}, {PANEL_KEY_RIGHT, PANEL_JOG_X_PLUS},
      {PANEL_KEY_DOWN, PANEL_JOG_Y_MINUS}, {PANEL_KEY_UP, PANEL_JOG_Y_PLUS},
      {PANEL_KEY_PAGE_DOWN, PANEL_JOG_Z_MINUS}, {PANEL_KEY_PAGE_UP, PANEL_JOG_Z_PLUS},
      {PANEL_KEY_ESCAPE, PANEL_STOP_ALL}};
  for (const auto& [key, control] : keys) BindPanelKey(p1_h, key, control);
  // A focused target changes only by typing: no key or wheel steps it unseen.
  for (int control : kTarget) LockStepKeys(p1_h, control);
  // Enter in a target moves that axis there, as its Go to button does.
  for (int i = 0; i < 3; i++) BindEnterKey(p1_h, kTarget[i], kGoTo[i]);
}
