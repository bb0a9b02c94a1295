/*
 * Drives the panel for scan tests through an Operator and reads back what the simulated stages
 * were asked to do. TypeGrid and EnableAll prepare a scan. RunScan and WaitForScanEnd rely on
 * RecordScanLed having started recording the scan LED's writes before the start click. PressStop
 * and the helpers built on it clear ctrl_c, then wait for the program to set it. AbsoluteMoves and
 * Commands turn the simulator's call log into per-axis moves and commands.
 */
#include "panel_actions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <set>

#include "gui_runtime.h"
#include "motion_sim.h"
#include "panel_ids.h"
#include "runtime_testing.h"
#include "scan.h"

namespace {

// Returns 3 for a serial that matches none of the three, which "XYZ"[3] in AbsoluteMoves turns
// into the string's terminating character.
int axisOf(const std::string& serial) {
  int axis = 0;
  while (axis < 3 && serial != motion_sim::kSerials[axis]) axis++;
  return axis;
}

}  // namespace

void TypeGrid(Operator& op, const Grid& g) {
  const int n[3] = {PANEL_NX, PANEL_NY, PANEL_NZ};
  const int on[3] = {PANEL_CBX, PANEL_CBY, PANEL_CBZ};
  const int start[3] = {PANEL_X0, PANEL_Y0, PANEL_Z0};
  const int step[3] = {PANEL_DX, PANEL_DY, PANEL_DZ};
  // Per axis, the order is count, enable box, start, step; the int overload of type clicks the box
  // only when its state differs.
  for (int k = 0; k < 3; k++) {
    op.type(n[k], g.n[k]);
    op.type(on[k], g.on[k]);
    op.type(start[k], g.start[k]);
    op.type(step[k], g.step[k]);
  }
}

void EnableAll(Operator& op) {
  // Each enable is clicked once, and the test then waits for all three LEDs to read 1.
  for (int control : {PANEL_ENABLE_X, PANEL_ENABLE_Y, PANEL_ENABLE_Z}) op.click(control);
  ASSERT_TRUE(op.waitFor([&] {
    return op.readInt(PANEL_LED_X_13) == 1 && op.readInt(PANEL_LED_Y_13) == 1 &&
           op.readInt(PANEL_LED_Z_13) == 1;
  }));
}

double ScanAndStallXOnItsWayToTheSecondPoint(Operator& op) {
  // Three x points 40 mm apart from 10 mm give targets 10, 50 and 90. The stall happens once
  // PANEL_IX reads 1 and the move LED is on, and the stage must then stand below 49 mm, short of
  // the second point.
  TypeGrid(op, Grid{{3, 1, 1}, {1, 0, 0}, {10.0, 20.0, 5.0}, {40.0, 0.0, 0.0}});
  RecordScanLed();
  op.click(PANEL_SCAN_START);
  const std::string x = motion_sim::kSerials[0];
  EXPECT_TRUE(op.waitFor([&] { return op.readInt(PANEL_IX) == 1 && op.readInt(PANEL_MOVELED) == 1; }));
  motion_sim::stall(x, true);
  const double halted = motion_sim::stage(x).positionMm;
  EXPECT_LT(halted, 49.0);
  return halted;
}

void PressKey(Operator& op, Qt::Key key, bool autoRepeat) {
  op.onGuiThread([&] {
    QWidget* panel = runtime_testing::panelWidget(p1_h);
    // Keys go to the focused widget, or to the panel when nothing has focus; press and release
    // share the autoRepeat flag.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : panel;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &release);
  });
}

void Focus(Operator& op, int control) {
  // The widget is looked up anew each time, always on the GUI thread; the focus wait is limited to
  // 20 s of real time.
  const auto widget = [control] { return runtime_testing::controlWidget(p1_h, control); };
  op.onGuiThread([&] {
    widget()->activateWindow();
    widget()->setFocus(Qt::MouseFocusReason);
  });
  ASSERT_TRUE(op.waitFor([&] {
    bool focused = false;
    op.onGuiThread([&] { focused = widget()->hasFocus(); });
    return focused;
  }, 20.0));
}

// Must precede the start click, or WaitForScanEnd misses the LED's writes from this scan.
void RecordScanLed() { runtime_testing::recordWrites(p1_h, PANEL_SCANLED); }

bool WaitForScanEnd(Operator& op, double realSeconds) {
  // The end callback switches the LED off, then lowers the scan's request.
  return op.waitFor(
      [] {
        const std::vector<double> w = runtime_testing::writes(p1_h, PANEL_SCANLED);
        // At least two writes (on, then off) with the last one off, and the request lowered again,
        // because the end callback lowers it only after switching the LED off.
        return w.size() >= 2 && w.back() == 0.0 && ctrl_c.load() == SCAN_GO_ON;
      },
      realSeconds);
}

void RunScan(Operator& op) {
  RecordScanLed();
  op.click(PANEL_SCAN_START);
  ASSERT_TRUE(WaitForScanEnd(op));
}

void PressStop(Operator& op) {
  // Cleared first, so that the 1 waited for below is the one written after this click and not a
  // leftover from earlier.
  ctrl_c.store(0);
  op.click(PANEL_SCAN_STOP);
  ASSERT_TRUE(op.waitFor([] { return ctrl_c.load() == 1; }));
}

void Press(Operator& op, int control) {
  op.click(control);
  PressStop(op);
}

void PauseRefresh(Operator& op) {
  // Disables the refresh control directly rather than through the Operator, then presses stop.
  SetCtrlAttribute(p1_h, PANEL_REFRESH, ATTR_ENABLED, 0);
  PressStop(op);
}

std::ostream& operator<<(std::ostream& out, const Move& m) { return out << m.axis << "@" << m.mm; }

std::vector<Move> AbsoluteMoves() {
  std::vector<Move> result;
  for (const motion_sim::Call& call : motion_sim::calls("ISC_SetMoveAbsolutePosition")) {
    // The first argument is a raw position at 409600 per mm; 4096000 becomes 10 mm.
    result.push_back({"XYZ"[axisOf(call.serial)], static_cast<double>(call.args.at(0)) / 409600.0});
  }
  return result;
}

std::ostream& operator<<(std::ostream& out, const Command& c) {
  out << c.function << "(axis " << c.axis;
  for (long long a : c.args) out << ", " << a;
  return out << ")";
}

std::vector<Command> Commands() {
  static const std::set<std::string> kCommands = {
      "ISC_EnableChannel", "ISC_DisableChannel", "ISC_StopProfiled", "ISC_Home",
      "ISC_SetHomingParamsBlock", "ISC_ClearMessageQueue", "ISC_SetMoveAbsolutePosition",
      "ISC_MoveAbsolute", "ISC_SetMoveRelativeDistance", "ISC_MoveRelativeDistance"};
  std::vector<Command> result;
  for (const motion_sim::Call& call : motion_sim::callLog()) {
    if (kCommands.count(call.function) == 0) continue;
    // For the homing parameters block only the first argument is kept.
    const bool homing = call.function == "ISC_SetHomingParamsBlock";
    result.push_back({call.function, axisOf(call.serial),
                      homing ? std::vector<long long>{call.args.at(0)} : call.args});
  }
  return result;
}
