// Manual operation through the real panel on the simulated rig: soft limits on go-tos, jogs
// and scan grids, the limits dialog, the jog step and the keyboard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gui_runtime.h"
#include "isc_motion.h"
#include "motion_sim.h"
#include "operator.h"
#include "panel_actions.h"
#include "panel_ids.h"
#include "platform_clock.h"
#include "rig.h"
#include "runtime_testing.h"
#include "soft_limits.h"

namespace {

using motion_sim::kSerials;

// NaN serves as a go-to target and as a scan step. It cannot be typed into a spin box, so the
// tests write it straight into the control.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Both tables are indexed by axis 0, 1, 2 for X, Y, Z, the same order as `"XYZ"[axis]` in the
// expected messages and the axis argument of the expected commands.
const int kTarget[3] = {PANEL_TARGET_X, PANEL_TARGET_Y, PANEL_TARGET_Z};
const int kGoTo[3] = {PANEL_GOTO_X, PANEL_GOTO_Y, PANEL_GOTO_Z};

// Each test starts without stored limits or jog step, and leaves none behind.
void clearManualSettings() {
  // Removing the whole "limits" and "jog" groups drops every stored soft limit, the tolerance and
  // the jog step. `sync` writes the file before the application under test reads it.
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quarlex", "Quarlex");
  settings.remove("limits");
  settings.remove("jog");
  settings.sync();
}

// Settings are cleared after the base fixture is set up and again before it is torn down, so no
// test sees limits or a jog step left by another.
class ManualTest : public SimulatedRigTest {
 protected:
  ManualTest() : SimulatedRigTest(200.0) {}
  void SetUp() override {
    SimulatedRigTest::SetUp();
    clearManualSettings();
  }
  void TearDown() override {
    clearManualSettings();
    SimulatedRigTest::TearDown();
  }
};

// A go-to is expected as exactly these two calls, in this order: set the absolute target in device
// units, then start the move. 409600 units make one millimetre throughout this file.
std::vector<Command> absoluteMove(int axis, long long units) {
  return {{"ISC_SetMoveAbsolutePosition", axis, {units}}, {"ISC_MoveAbsolute", axis, {}}};
}

// A jog is expected as the signed step in device units followed by the relative move, for example
// -1 mm on Y giving `{"ISC_SetMoveRelativeDistance", 1, {-409600}}`.
std::vector<Command> relativeMove(int axis, long long units) {
  return {{"ISC_SetMoveRelativeDistance", axis, {units}}, {"ISC_MoveRelativeDistance", axis, {}}};
}

QWidget* widgetOf(int control) { return runtime_testing::controlWidget(p1_h, control); }

// The widget is read inside `onGuiThread` because it belongs to the GUI thread. The control must
// be a button, or `qobject_cast` yields null.
std::string buttonText(Operator& op, int control) {
  std::string text;
  op.onGuiThread([&] { text = qobject_cast<QAbstractButton*>(widgetOf(control))->text().toStdString(); });
  return text;
}

TEST_F(ManualTest, GoToTargetsAtJustInsideAndJustOutsideTheLimits) {
  struct Case {
    const char* what;
    double mm;
    bool typed;  // typed into the field, else stored in the control (NaN)
    bool moves;
  };
  // With the default range of 0 to 300 mm, both ends are allowed and 0.0001 mm past either end is
  // refused. The expected units truncate, for example 299.9999 × 409600 = 122879959.04 gives
  // 122879959.
  const Case cases[] = {
      {"at the minimum", 0.0, true, true},          {"just inside the minimum", 0.0001, true, true},
      {"just outside the minimum", -0.0001, true, false}, {"at the maximum", 300.0, true, true},
      {"just inside the maximum", 299.9999, true, true},  {"just outside the maximum", 300.0001, true, false},
      {"far outside", -50.0, true, false},          {"NaN", kNaN, false, false},
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);  // a disabled stage would add its own line
    for (const Case& c : cases) {
      for (int axis = 0; axis < 3; axis++) {
        SCOPED_TRACE(std::string(c.what) + " on axis " + std::to_string(axis));
        if (c.typed) {
          op.type(kTarget[axis], c.mm);
        } else {
          // The NaN case bypasses typing and stores the value directly, since the field would not
          // accept it as text.
          SetCtrlVal(p1_h, kTarget[axis], c.mm);
        }
        // Lines and calls are both counted from this point, so each check sees only what this
        // single press produced.
        const std::size_t before = op.lines().size();
        motion_sim::clearCallLog();
        Press(op, kGoTo[axis]);
        const std::vector<std::string> lines = op.linesSince(before);
        if (c.moves) {
          EXPECT_EQ(Commands(), absoluteMove(axis, static_cast<long long>(c.mm * 409600)));
          EXPECT_TRUE(lines.empty());
        } else {
          EXPECT_TRUE(Commands().empty());
          ASSERT_EQ(lines.size(), 1u);
          char expected[128];
          // `%g` keeps six significant digits, so 300.0001 prints as "300" and -0.0001 as
          // "-0.0001". NaN prints as "nan". The application must format its refusal the same way
          // for the strings to match.
          std::snprintf(expected, sizeof expected,
                        "Axis %c: go to %g mm refused, outside its soft limits 0 to 300 mm",
                        "XYZ"[axis], c.mm);
          EXPECT_EQ(lines[0], expected);
        }
      }
    }
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, GoToAllRefusesTheAxisOutsideItsLimitsAndMovesTheOtherTwo) {
  struct Case {
    const char* what;
    double mm[3];  // typed targets
    int refused;   // the axis whose target is outside
  };
  const Case cases[] = {
      {"x below its minimum", {-0.5, 20.0, 5.0}, 0},
      {"y above its maximum", {10.0, 300.5, 5.0}, 1},
      {"z above its maximum", {10.0, 20.0, 300.5}, 2},
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);  // a disabled stage would add its own line
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      for (int axis = 0; axis < 3; axis++) op.type(kTarget[axis], c.mm[axis]);
      const std::size_t before = op.lines().size();
      motion_sim::clearCallLog();
      // The expected calls are the two-command moves of the accepted axes in X, Y, Z order with
      // the refused axis left out. The panel must still move the other two axes rather than
      // abandon the whole go-to.
      Press(op, PANEL_GOTO_ALL);
      std::vector<Command> expected;
      for (int axis = 0; axis < 3; axis++) {
        if (axis == c.refused) continue;
        for (const Command& m : absoluteMove(axis, static_cast<long long>(c.mm[axis] * 409600))) {
          expected.push_back(m);
        }
      }
      EXPECT_EQ(Commands(), expected);
      char refusal[128];
      std::snprintf(refusal, sizeof refusal,
                    "Axis %c: go to %g mm refused, outside its soft limits 0 to 300 mm",
                    "XYZ"[c.refused], c.mm[c.refused]);
      EXPECT_EQ(op.linesSince(before), std::vector<std::string>{refusal});
    }
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, JogsAreCheckedFromTheReadBackPosition) {
  struct Case {
    const char* what;
    double position;
    int stepButton;
    long long units;  // of the step
    int control;
    int axis;
    int direction;
    bool moves;
  };
  // Each jog is checked as read-back position plus signed step against 0 to 300 mm, ends
  // inclusive. For example, 0.5 − 1 = −0.5 is refused, 0.5 − 0.1 = 0.4 moves, 1 − 1 = 0 moves, and
  // 300 + 0.01 is refused.
  const Case cases[] = {
      {"1 mm back from 0.5 mm", 0.5, PANEL_JOG_STEP_1, 409600, PANEL_JOG_X_MINUS, 0, -1, false},
      {"0.1 mm back from 0.5 mm", 0.5, PANEL_JOG_STEP_0_1, 40960, PANEL_JOG_X_MINUS, 0, -1, true},
      {"1 mm back from 1 mm, onto the minimum", 1.0, PANEL_JOG_STEP_1, 409600, PANEL_JOG_Y_MINUS, 1, -1, true},
      {"10 mm on from 295 mm", 295.0, PANEL_JOG_STEP_10, 4096000, PANEL_JOG_Z_PLUS, 2, +1, false},
      {"1 mm on from 299 mm, onto the maximum", 299.0, PANEL_JOG_STEP_1, 409600, PANEL_JOG_Z_PLUS, 2, +1, true},
      {"0.01 mm on from 300 mm", 300.0, PANEL_JOG_STEP_0_01, 4096, PANEL_JOG_X_PLUS, 0, +1, false},
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);  // a disabled stage would add its own line
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The step is chosen before the stage is placed. The simulator's position is then what the
      // panel reads back when the jog button is pressed.
      Press(op, c.stepButton);
      motion_sim::setPosition(kSerials[c.axis], c.position);
      const std::size_t before = op.lines().size();
      motion_sim::clearCallLog();
      Press(op, c.control);
      const std::vector<std::string> lines = op.linesSince(before);
      if (c.moves) {
        EXPECT_EQ(Commands(), relativeMove(c.axis, c.direction * c.units));
        EXPECT_TRUE(lines.empty());
      } else {
        EXPECT_TRUE(Commands().empty());
        ASSERT_EQ(lines.size(), 1u);
        // `rfind(prefix, 0) == 0` is a starts-with test. Only the axis prefix and the limits text
        // are checked, not the computed jog target.
        EXPECT_EQ(lines[0].rfind(std::string("Axis ") + "XYZ"[c.axis] + ": jog to ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("outside its soft limits 0 to 300 mm"), std::string::npos) << lines[0];
      }
    }
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, JogStepIsShownOnTheButtonsAndRememberedForTheNextStart) {
  const int result = RunQuarlex([](Operator& op) {
    // The default step is 1 mm, and it is shown on every jog button. Minus buttons use the Unicode
    // minus sign U+2212 rather than a hyphen.
    EXPECT_TRUE(op.waitFor([&] { return buttonText(op, PANEL_JOG_X_PLUS) == "Jog +1 mm"; }));
    Press(op, PANEL_JOG_STEP_0_01);
    EXPECT_TRUE(op.waitFor([&] { return buttonText(op, PANEL_JOG_Z_MINUS) == "Jog \u22120.01 mm"; }));
    EXPECT_TRUE(op.waitFor([&] { return LabelText(op, "jogStepLabel") == "Jog step: 0.01 mm"; }));
    Press(op, PANEL_JOG_STEP_10);
  });
  EXPECT_EQ(result, 0);
  // The next session starts with the step chosen last.
  motion_sim::reset();
  const int second = RunQuarlex([](Operator& op) {
    EXPECT_TRUE(op.waitFor([&] { return buttonText(op, PANEL_JOG_Y_PLUS) == "Jog +10 mm"; }));
    motion_sim::clearCallLog();
    Press(op, PANEL_JOG_Y_PLUS);
    // A 10 mm step on Y is 10 × 409600 = 4096000 units.
    EXPECT_EQ(Commands(), relativeMove(1, 4096000));
  });
  EXPECT_EQ(second, 0);
}

TEST_F(ManualTest, AnUnusableStoredJogStepOrLimitIsReportedAndTheDefaultUsed) {
  // This sets four problems: a step that is not on the list, an X minimum that is not a number, a
  // valid X maximum, and a Y minimum above the Y maximum.
  SetSetting("jog/step", "7");
  SetSetting("limits/Xmin", "garbage");
  SetSetting("limits/Xmax", "100");
  SetSetting("limits/Ymin", "50");
  SetSetting("limits/Ymax", "10");
  // `PrintedLines` holds output from before this run, so only lines after this index are counted.
  const std::size_t before = PrintedLines().size();
  const int result = RunQuarlex([](Operator& op) {
    motion_sim::clearCallLog();
    Press(op, PANEL_JOG_X_PLUS);  // 1 mm, from 25 mm
    op.type(PANEL_TARGET_X, 150.0);
    Press(op, PANEL_GOTO_X);      // within the default X range
    std::vector<Command> expected = relativeMove(0, 409600);
    // The go-to to 150 mm moves even though the stored X maximum is 100. An unusable X minimum
    // makes the whole X range fall back to 0 to 300. The move is 150 × 409600 = 61440000 units.
    for (const Command& c : absoluteMove(0, 61440000)) expected.push_back(c);
    EXPECT_EQ(Commands(), expected);
  });
  EXPECT_EQ(result, 0);
  const std::vector<std::string> all = PrintedLines();
  const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
  auto count = [&](const std::string& start) {
    std::size_t n = 0;
    for (const std::string& l : lines) n += l.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  };
  // Each problem must be reported exactly once, and Z, which has no stored limits, not at all.
  EXPECT_EQ(count("Settings: jog step \"7\" is not one of 0.01, 0.1, 1, 10 mm; 1 mm used instead"), 1u);
  EXPECT_EQ(count("Settings: the soft limits of X are unusable, 0 to 300 mm used instead"), 1u);
  EXPECT_EQ(count("Settings: the soft limits of Y are unusable, 0 to 300 mm used instead"), 1u);
  EXPECT_EQ(count("Settings: the soft limits of Z"), 0u);
}

// The soft-limits dialog, once it is shown (null if it is not within the wait).
QWidget* limitsDialog(Operator& op) {
  QWidget* dialog = nullptr;
  // The active modal widget is polled from the GUI thread until it has the dialog's object name.
  // If the wait ends first, `dialog` stays null.
  op.waitFor([&] {
    op.onGuiThread([&] {
      QWidget* modal = QApplication::activeModalWidget();
      dialog = modal && modal->objectName() == "limitsDialog" ? modal : nullptr;
    });
    return dialog != nullptr;
  });
  return dialog;
}

// Types `text` into the open dialog's fields (by name: xMin, xMax, ..., tolerance), each
// replacing what the field held.
void typeInDialog(Operator& op, const std::vector<std::pair<const char*, const char*>>& text) {
  op.onGuiThread([&] {
    QWidget* dialog = QApplication::activeModalWidget();
    // A failing `ASSERT_NE` returns only from the lambda, so the remaining fields are skipped
    // while the caller carries on.
    for (const auto& [name, value] : text) {
      auto* field = dialog->findChild<QLineEdit*>(name);
      ASSERT_NE(field, nullptr) << name;
      field->setFocus();
      field->selectAll();
      // Typing an empty string sends no keys. The Delete key is what clears the selected old text
      // in that case.
      if (*value == '\0') QTest::keyClick(field, Qt::Key_Delete);
      QTest::keyClicks(field, value);
    }
  });
}

// Presses the open dialog's OK or Cancel; true when the dialog then closed.
bool pressDialogButton(Operator& op, QDialogButtonBox::StandardButton which) {
  bool closed = false;
  op.onGuiThread([&] {
    QWidget* dialog = QApplication::activeModalWidget();
    // The click is delivered synchronously. A validation failure leaves the same dialog active,
    // which is why comparing the modal widget afterwards tells whether OK closed it.
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
    closed = QApplication::activeModalWidget() != dialog;
  });
  return closed;
}

std::string dialogField(Operator& op, const char* name, const char* property = nullptr) {
  std::string text;
  op.onGuiThread([&] {
    auto* field = QApplication::activeModalWidget()->findChild<QLineEdit*>(name);
    // With a property name, the field's dynamic property is read instead of its text. The tests
    // use "fault", which is non-empty only on the field that was rejected.
    text = property ? field->property(property).toString().toStdString() : field->text().toStdString();
  });
  return text;
}

TEST_F(ManualTest, LimitsTypedInTheDialogAreCheckedTakenAndKept) {
  struct Case {
    const char* what;
    const char* min;
    const char* max;
    const char* marked;  // the field marked, or null when the values are taken
    const char* line;    // how the line starts
  };
  // Only the first case is accepted, setting Y to 10–200 mm. Every later case is refused and
  // cancelled, so that range must survive them all. This is checked after each case by a go-to to
  // 5 mm.
  const Case cases[] = {
      {"a narrower range", "10", "200", nullptr, "Soft limits changed: Y 10 to 200 mm (was 0 to 300 mm)"},
      {"minimum above maximum", "250", "100", "yMin",
       "Soft limits not taken, the dialog stays open: Y minimum 250 mm and maximum 100 mm: the minimum must "
       "be a number below the maximum"},
      {"minimum equal to maximum", "100", "100", "yMin", "Soft limits not taken, the dialog stays open: Y minimum 100 mm"},
      {"NaN minimum", "nan", "100", "yMin", "Soft limits not taken, the dialog stays open: Y minimum \"nan\": it is not a number"},
      {"no number", "abc", "100", "yMin", "Soft limits not taken, the dialog stays open: Y minimum \"abc\": it is not a number"},
      {"infinite maximum", "0", "inf", "yMax", "Soft limits not taken, the dialog stays open: Y maximum \"inf\": it is not a number"},
      {"an empty maximum", "0", "", "yMax", "Soft limits not taken, the dialog stays open: Y maximum \"\": no number was typed"},
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);  // a disabled stage would add its own line
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::size_t before = op.lines().size();
      motion_sim::clearCallLog();
      // The button is clicked rather than pressed through `Press`, and the dialog is then awaited
      // with `limitsDialog`.
      op.click(PANEL_LIMITS);
      ASSERT_NE(limitsDialog(op), nullptr);
      // An edit of another field, kept while the dialog stays open, and then thrown away by
      // Cancel.
      if (c.marked != nullptr) typeInDialog(op, {{"zMax", "250"}});
      typeInDialog(op, {{"yMin", c.min}, {"yMax", c.max}});
      const bool closed = pressDialogButton(op, QDialogButtonBox::Ok);
      EXPECT_EQ(closed, c.marked == nullptr);
      if (!closed) {
        EXPECT_NE(dialogField(op, c.marked, "fault"), "");
        EXPECT_EQ(dialogField(op, "zMax"), "250");
        EXPECT_EQ(dialogField(op, "yMin"), c.min);
        EXPECT_EQ(dialogField(op, "yMax"), c.max);
        // Only the rejected field is marked. The four untouched limit fields must carry no fault
        // text.
        for (const char* other : {"xMin", "xMax", "zMin", "zMax"}) EXPECT_EQ(dialogField(op, other, "fault"), "");
        EXPECT_TRUE(pressDialogButton(op, QDialogButtonBox::Cancel));
      }
      PressStop(op);
      const std::vector<std::string> lines = op.linesSince(before);
      EXPECT_TRUE(Commands().empty());
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
      // Whatever was refused, the range taken first (10 to 200 mm) still holds.
      const std::size_t beforeGoTo = op.lines().size();
      op.type(PANEL_TARGET_Y, 5.0);
      Press(op, PANEL_GOTO_Y);
      EXPECT_EQ(op.linesSince(beforeGoTo),
                std::vector<std::string>{"Axis Y: go to 5 mm refused, outside its soft limits 10 to 200 mm"});
      EXPECT_TRUE(op.waitFor(
          [&] { return LabelText(op, "limitsLabel").find("Y 10 to 200,") != std::string::npos; }));
    }
    char stored[32];
    // `GetSetting` returns the stored text's length: "10" gives 2 and "300" gives 3.
    EXPECT_EQ(GetSetting("limits/Ymin", stored, sizeof stored), 2);
    EXPECT_STREQ(stored, "10");
    EXPECT_EQ(GetSetting("limits/Zmax", stored, sizeof stored), 3);
    EXPECT_STREQ(stored, "300");  // the edit of every refused try was cancelled
  });
  EXPECT_EQ(result, 0);
  // The next session starts with the range taken.
  motion_sim::reset();
  const int second = RunQuarlex([](Operator& op) {
    // Outside the stored 10–200 mm range by half a millimetre, the go-to must send nothing. The
    // field's tooltip must also state the range read back from the settings.
    op.type(PANEL_TARGET_Y, 200.5);
    motion_sim::clearCallLog();
    Press(op, PANEL_GOTO_Y);
    EXPECT_TRUE(Commands().empty());
    std::string tip;
    op.onGuiThread([&] { tip = widgetOf(PANEL_TARGET_Y)->toolTip().toStdString(); });
    EXPECT_NE(tip.find("10 to 200 mm"), std::string::npos) << tip;
  });
  EXPECT_EQ(second, 0);
}

TEST_F(ManualTest, ABadFieldKeepsTheDialogOpenWithTheOtherEditsTillItIsMended) {
  const int result = RunQuarlex([&](Operator& op) {
    op.click(PANEL_LIMITS);
    ASSERT_NE(limitsDialog(op), nullptr);
    // "2,5" is accepted as 2.5, while "1,200.5" is rejected as containing a group separator. The
    // other edits stay in their fields while Z max is marked.
    typeInDialog(op, {{"xMax", "150"}, {"yMin", "5"}, {"zMin", "2,5"}, {"zMax", "1,200.5"}});
    const std::size_t before = op.lines().size();
    EXPECT_FALSE(pressDialogButton(op, QDialogButtonBox::Ok));
    EXPECT_NE(dialogField(op, "zMax", "fault").find("a group separator"), std::string::npos);
    EXPECT_EQ(dialogField(op, "xMax"), "150");
    std::string shown;
    op.onGuiThread([&] {
      shown = QApplication::activeModalWidget()->findChild<QLabel*>("limitsFault")->text().toStdString();
    });
    EXPECT_EQ(shown.rfind("Z maximum \"1,200.5\": a group separator", 0), 0u) << shown;
    // Mended, the dialog closes and takes every edit.
    typeInDialog(op, {{"zMax", "120.5"}});
    EXPECT_TRUE(pressDialogButton(op, QDialogButtonBox::Ok));
    PressStop(op);
    const std::vector<std::string> lines = op.linesSince(before);
    // The refusal line comes first, then one change line that lists only the limits that differ,
    // each with its old range.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Soft limits changed: X 0 to 150 mm (was 0 to 300 mm), Y 5 to 300 mm (was 0 to 300 mm), "
                        "Z 2.5 to 120.5 mm (was 0 to 300 mm)");
    double taken[3] = {0.0, 0.0, 0.0};
    op.onGuiThread([&] { taken[0] = SoftLimitMax(0), taken[1] = SoftLimitMin(2), taken[2] = SoftLimitMax(2); });
    EXPECT_EQ(taken[0], 150.0);
    EXPECT_EQ(taken[1], 2.5);
    EXPECT_EQ(taken[2], 120.5);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, LimitsAreSetFromTheCurrentPositionsAndTheToleranceIsEditedAndKept) {
  const int result = RunQuarlex([&](Operator& op) {
    motion_sim::setPosition(kSerials[0], 12.5);
    motion_sim::setPosition(kSerials[1], 180.25);
    op.click(PANEL_LIMITS);
    ASSERT_NE(limitsDialog(op), nullptr);
    // Each "Set from current position" button copies the axis's read-back position into its field,
    // giving 12.5 for X min and 180.25 for Y max.
    op.onGuiThread([&] {
      QWidget* dialog = QApplication::activeModalWidget();
      for (const char* name : {"xMinFromPosition", "yMaxFromPosition"}) {
        auto* button = dialog->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text().toStdString(), "Set from current position");
        QTest::mouseClick(button, Qt::LeftButton);
      }
    });
    EXPECT_EQ(dialogField(op, "xMin"), "12.5");
    EXPECT_EQ(dialogField(op, "yMax"), "180.25");
    // The off-target tolerance starts at 0.001 mm.
    EXPECT_EQ(dialogField(op, "tolerance"), "0.001");
    // A tolerance that is no positive number keeps the dialog open too.
    typeInDialog(op, {{"tolerance", "0"}});
    const std::size_t before = op.lines().size();
    EXPECT_FALSE(pressDialogButton(op, QDialogButtonBox::Ok));
    EXPECT_NE(dialogField(op, "tolerance", "fault"), "");
    // The comma is taken as a decimal point here as well, so "0,002" is stored and shown as 0.002.
    typeInDialog(op, {{"tolerance", "0,002"}});
    EXPECT_TRUE(pressDialogButton(op, QDialogButtonBox::Ok));
    PressStop(op);
    EXPECT_EQ(op.linesSince(before),
              (std::vector<std::string>{
                  "Soft limits not taken, the dialog stays open: off-target tolerance 0 mm: it must be a number above 0",
                  "Soft limits changed: X 12.5 to 300 mm (was 0 to 300 mm), Y 0 to 180.25 mm (was 0 to 300 mm), "
                  "off-target tolerance 0.002 mm (was 0.001 mm)"}));
    double tolerance = 0.0;
    op.onGuiThread([&] { tolerance = OffTargetTolerance(); });
    EXPECT_EQ(tolerance, 0.002);
    char stored[32];
    EXPECT_GT(GetSetting("limits/tolerance", stored, sizeof stored), 0);
    EXPECT_STREQ(stored, "0.002");
    EXPECT_GT(GetSetting("limits/Xmin", stored, sizeof stored), 0);
    EXPECT_STREQ(stored, "12.5");
    // Cancel changes nothing and says nothing.
    const std::size_t beforeCancel = op.lines().size();
    op.click(PANEL_LIMITS);
    ASSERT_NE(limitsDialog(op), nullptr);
    typeInDialog(op, {{"xMax", "20"}});
    // Cancel after an edit must leave the X maximum at 300 and add no line.
    EXPECT_TRUE(pressDialogButton(op, QDialogButtonBox::Cancel));
    PressStop(op);
    EXPECT_TRUE(op.linesSince(beforeCancel).empty());
    double xMax = 0.0;
    op.onGuiThread([&] { xMax = SoftLimitMax(0); });
    EXPECT_EQ(xMax, 300.0);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, ScanGridsAtJustInsideAndJustOutsideTheLimitsAreCheckedBeforeAnyMove) {
  struct Case {
    const char* what;
    Grid grid;
    const char* refusal;  // the pop-up's last line, or null when the scan runs
  };
  // Every grid point on every axis is checked before a scan starts. For example, 296 + 2 × 2 = 300
  // is allowed at index 2, but 296 + 2 × 2.0001 = 300.0002 is refused and prints as "300". Z runs
  // 1, 0, −1, so index 2 falls outside. An unticked Y is still checked at its start of 400.
  const Case cases[] = {
      {"x ends at the maximum", {{3, 1, 1}, {1, 0, 0}, {296.0, 20.0, 5.0}, {2.0, 2.0, 0.5}}, nullptr},
      {"x starts at the minimum", {{3, 1, 1}, {1, 0, 0}, {0.0, 20.0, 5.0}, {0.5, 2.0, 0.5}}, nullptr},
      {"x ends just past the maximum", {{3, 1, 1}, {1, 0, 0}, {296.0, 20.0, 5.0}, {2.0001, 2.0, 0.5}},
       "X index 2 at 300 mm is outside its soft limits 0 to 300 mm."},
      {"y starts just below the minimum", {{1, 4, 1}, {0, 1, 0}, {10.0, -0.001, 5.0}, {1.0, 1.0, 0.5}},
       "Y index 0 at -0.001 mm is outside its soft limits 0 to 300 mm."},
      {"z runs backwards out of the travel", {{1, 1, 3}, {0, 0, 1}, {10.0, 20.0, 1.0}, {1.0, 1.0, -1.0}},
       "Z index 2 at -1 mm is outside its soft limits 0 to 300 mm."},
      {"an unticked axis's start outside", {{2, 1, 1}, {1, 0, 0}, {10.0, 400.0, 5.0}, {1.0, 1.0, 0.5}},
       "Y index 0 at 400 mm is outside its soft limits 0 to 300 mm."},
      {"a NaN step", {{3, 1, 1}, {1, 0, 0}, {10.0, 20.0, 5.0}, {kNaN, 1.0, 0.5}},
       "X index 0 at nan mm is outside its soft limits 0 to 300 mm."},  // 0 * NaN is NaN
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TypeGrid(op, c.grid);
      SetCtrlVal(p1_h, PANEL_DX, c.grid.step[0]);  // NaN: past what the spin box holds
      SetCtrlVal(p1_h, PANEL_DY, c.grid.step[1]);
      SetCtrlVal(p1_h, PANEL_Y0, c.grid.start[1]);
      const std::size_t before = op.lines().size();
      motion_sim::clearCallLog();
      if (c.refusal == nullptr) {
        RunScan(op);
        const std::vector<Move> moves = AbsoluteMoves();
        ASSERT_FALSE(moves.empty());
        // The last absolute move must be X at index 2, that is 296 + 2 × 2 = 300 or 0 + 2 × 0.5 =
        // 1.
        EXPECT_EQ(moves.back(), (Move{'X', c.grid.start[0] + 2 * c.grid.step[0]}));
        continue;
      }
      op.click(PANEL_SCAN_START);
      ASSERT_TRUE(op.waitFor([&] { return !op.popupText().empty(); }));
      const std::string popup = op.popupText();
      EXPECT_EQ(popup.rfind("Error: The scan grid leaves the soft limits", 0), 0u) << popup;
      // The pop-up must start with the error heading and end with the refusal sentence including
      // its full stop. The log line carries the same sentence without that stop, hence `strlen -
      // 1`.
      EXPECT_EQ(popup.substr(popup.size() - std::strlen(c.refusal)), c.refusal) << popup;
      op.dismissPopup();
      PressStop(op);
      EXPECT_TRUE(Commands().empty());
      EXPECT_EQ(op.linesSince(before),
                std::vector<std::string>{std::string("Scan refused, nothing moved: ") +
                                         std::string(c.refusal, std::strlen(c.refusal) - 1)});
    }
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, AScanWithDisabledStagesKeepsItsPopupAndNamesTheAxes) {
  const int result = RunQuarlex([](Operator& op) {
    // No `EnableAll` here, so only Y is enabled by this press. The test waits for Y's status word
    // to show it before starting the scan.
    Press(op, PANEL_ENABLE_Y);
    ASSERT_TRUE(op.waitFor([&] { return (static_cast<unsigned>(op.readInt(PANEL_STATUS_Y)) & 0x80000000u) != 0; }));
    const std::size_t before = op.lines().size();
    motion_sim::clearCallLog();
    op.click(PANEL_SCAN_START);
    ASSERT_TRUE(op.waitFor([&] { return !op.popupText().empty(); }));
    EXPECT_EQ(op.popupText(), "Error: Enable LTS Stages First");
    op.dismissPopup();
    PressStop(op);
    EXPECT_TRUE(Commands().empty());
    // The refusal must name every disabled axis, here X and Z, while the pop-up keeps its fixed
    // text.
    EXPECT_EQ(op.linesSince(before), std::vector<std::string>{"Scan refused: stage X, Z disabled"});
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, KeysJogAndStopOncePerPress) {
  struct Case {
    Qt::Key key;
    std::vector<Command> sent;
  };
  // Escape must stop all three axes in X, Y, Z order.
  const std::vector<Command> stopAll = {
      {"ISC_StopProfiled", 0, {}}, {"ISC_StopProfiled", 1, {}}, {"ISC_StopProfiled", 2, {}}};
  const Case cases[] = {
      {Qt::Key_Left, relativeMove(0, -409600)},     {Qt::Key_Right, relativeMove(0, 409600)},
      {Qt::Key_Down, relativeMove(1, -409600)},     {Qt::Key_Up, relativeMove(1, 409600)},
      {Qt::Key_PageDown, relativeMove(2, -409600)}, {Qt::Key_PageUp, relativeMove(2, 409600)},
      {Qt::Key_Escape, stopAll},
  };
  const int result = RunQuarlex([&](Operator& op) {
    // Focus goes to the Quit button so the keys reach the panel's shortcuts rather than a target
    // field.
    Focus(op, PANEL_QUIT);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      motion_sim::clearCallLog();
      // One press, then the auto-repeat of a key held down: one operation only.
      PressKey(op, c.key);
      // The five auto-repeat presses must add no calls. The first press alone makes a 1 mm jog at
      // the default step, or one stop.
      for (int i = 0; i < 5; i++) PressKey(op, c.key, true);
      PressStop(op);
      EXPECT_EQ(Commands(), c.sent);
    }
  });
  EXPECT_EQ(result, 0);
}

// One key event as the window system delivers it: to the panel's window, with the server's
// timestamp (ms), whence the window passes it to the widget with the focus.
void sendKey(Operator& op, QEvent::Type type, Qt::Key key, unsigned long timestamp) {
  op.onGuiThread([&] {
    // The event goes to the window and not the widget, so Qt's own routing to the focused widget
    // is what gets tested.
    QWindow* window = runtime_testing::panelWidget(p1_h)->windowHandle();
    ASSERT_NE(window, nullptr);
    QKeyEvent event(type, key, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QGuiApplication::sendEvent(window, &event);
  });
}

// A key held for about 2.3 s as Xvfb and most X servers send it: the press, then after the
// 660 ms delay a release and a press with the same timestamp every 40 ms, then the release.
// Qt marks such pairs as auto-repeat only when it sees both together in the server's queue;
// here it did not, so they arrive as plain presses and releases.
unsigned long holdKeyTheXWay(Operator& op, Qt::Key key, unsigned long from) {
  sendKey(op, QEvent::KeyPress, key, from);
  // From 660 ms to 2260 ms in 40 ms steps, this sends 41 release and press pairs, then a final
  // release at `from` + 2315. That time is returned so the caller's next events come later.
  unsigned long t = from + 660;
  for (; t < from + 2300; t += 40) {
    sendKey(op, QEvent::KeyRelease, key, t);
    sendKey(op, QEvent::KeyPress, key, t);
  }
  sendKey(op, QEvent::KeyRelease, key, t + 15);
  return t + 15;
}

TEST_F(ManualTest, AHeldKeyJogsOnceWhateverTheServerSends) {
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);  // a disabled stage would add its own line
    Focus(op, PANEL_QUIT);
    motion_sim::setPosition(kSerials[0], 100.0);
    motion_sim::clearCallLog();
    unsigned long t = holdKeyTheXWay(op, Qt::Key_Right, 100000);
    PressStop(op);
    EXPECT_EQ(Commands(), relativeMove(0, 409600)) << "Right held the X way";
    // Presses with no release between, as other servers send a held key.
    motion_sim::clearCallLog();
    t += 500;
    // The first press is at t, and the 29 repeats run from t + 700 to t + 1820 ms, with one
    // release at t + 2000. All of it must give a single −1 mm jog.
    for (int i = 0; i < 30; i++) sendKey(op, QEvent::KeyPress, Qt::Key_Left, t + (i == 0 ? 0 : 660 + 40 * i));
    sendKey(op, QEvent::KeyRelease, Qt::Key_Left, t + 2000);
    PressStop(op);
    EXPECT_EQ(Commands(), relativeMove(0, -409600)) << "Left pressed again and again without a release";
    // Two presses of a person, a quarter of a second apart, are two.
    motion_sim::clearCallLog();
    t += 3000;
    sendKey(op, QEvent::KeyPress, Qt::Key_Up, t);
    sendKey(op, QEvent::KeyRelease, Qt::Key_Up, t + 90);
    // With 250 ms between the presses and a release after each, both must jog. Repeat suppression
    // must not swallow separate presses.
    sendKey(op, QEvent::KeyPress, Qt::Key_Up, t + 250);
    sendKey(op, QEvent::KeyRelease, Qt::Key_Up, t + 340);
    PressStop(op);
    std::vector<Command> two = relativeMove(1, 409600);
    for (const Command& c : relativeMove(1, 409600)) two.push_back(c);
    EXPECT_EQ(Commands(), two);
    // Held at the limit: one refusal line, not one per repeat.
    motion_sim::setPosition(kSerials[0], 299.5);
    const std::size_t before = op.lines().size();
    motion_sim::clearCallLog();
    holdKeyTheXWay(op, Qt::Key_Right, t + 3000);
    PressStop(op);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(op.linesSince(before),
              std::vector<std::string>{"Axis X: jog to 300.5 mm refused, outside its soft limits 0 to 300 mm"});
  });
  EXPECT_EQ(result, 0);
}

// X's position as the library's polling last sampled it, and where X really is.
double sampledX() { return ISC_GetPosition(kSerials[0]) / 409600.0; }
double trueX() { return motion_sim::stage(kSerials[0]).positionMm; }

bool xAtRest(Operator& op) {
  // The timeout is given explicitly because a move at the slowed clock lasts longer than the
  // default wait.
  return op.waitFor([] { return !motion_sim::stage(kSerials[0]).moving; }, 30.0);
}

TEST_F(ManualTest, AJogWhileAMoveIsUnderWayIsCheckedAgainstThatMovesEnd) {
  SetSetting("limits/Xmin", "0");
  SetSetting("limits/Xmax", "100");
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    Press(op, PANEL_JOG_STEP_1);
    // A fifth of real time: polling samples every 250 ms of real time, so the test can jog
    // while the sample still shows X short of 99 mm and X is already past it.
    platform_clock::setSpeed(0.2);
    bool caught = false;
    // Each attempt restarts at 98.5 mm and jogs +1 toward 99.5. It then needs a moment when X is
    // really past 99.02 mm but the sample is still below 98.99. From that sample, a second jog
    // would seem to end inside 100 mm. The loop tries at most six times.
    for (int attempt = 0; attempt < 6 && !caught; attempt++) {
      motion_sim::setPosition(kSerials[0], 98.5);
      Sleep(200);  // past the last command's sample age
      Press(op, PANEL_JOG_X_PLUS);  // to 99.5 mm
      ASSERT_TRUE(op.waitFor([] { return trueX() > 98.6; }, 10.0));
      // X never got far enough within the wait, so the attempt is dropped and the stage re-placed.
      if (!op.waitFor([] { return trueX() > 99.02; }, 10.0)) continue;
      if (sampledX() > 98.99) {  // the sample caught up: the read-back position alone refuses it
        ASSERT_TRUE(xAtRest(op));
        continue;
      }
      caught = true;
      const std::size_t before = op.lines().size();
      motion_sim::clearCallLog();
      Press(op, PANEL_JOG_X_PLUS);
      EXPECT_TRUE(Commands().empty()) << "a jog from " << sampledX() << " mm read back, X at " << trueX();
      // The refusal must use the running move's end, 99.5 + 1 = 100.5 mm, not the sampled
      // position.
      EXPECT_EQ(op.linesSince(before),
                std::vector<std::string>{"Axis X: jog to 100.5 mm refused, outside its soft limits 0 to 100 mm: "
                                         "the stage is still moving and may start the jog from 99.5 mm"});
      ASSERT_TRUE(xAtRest(op));
      EXPECT_NEAR(trueX(), 99.5, 1e-6);
    }
    EXPECT_TRUE(caught) << "the sample never lagged behind X in six tries";
    // The clock is set back to 200 before leaving. The test's assertions return early on failure,
    // skipping this.
    platform_clock::setSpeed(200.0);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, NoSequenceOfJogsEndsOutsideTheLimits) {
  SetSetting("limits/Xmin", "0");
  SetSetting("limits/Xmax", "100");
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    Press(op, PANEL_JOG_STEP_10);
    platform_clock::setSpeed(1.0);
    // Two Jog +10 from 85 mm (the first to 95), the second after each of these delays; then
    // Jog -10 twice from 15 mm, towards the other limit.
    for (const double delay : {0.0, 0.15, 0.3, 0.35, 0.4, 0.5, 0.7}) {
      for (const int direction : {+1, -1}) {
        SCOPED_TRACE(std::to_string(delay) + " s apart, direction " + std::to_string(direction));
        // Each run starts again from its own position, so an earlier run's end does not carry
        // over.
        motion_sim::setPosition(kSerials[0], direction > 0 ? 85.0 : 15.0);
        Sleep(150);
        const int jog = direction > 0 ? PANEL_JOG_X_PLUS : PANEL_JOG_X_MINUS;
        op.click(jog);
        Sleep(static_cast<unsigned long>(delay * 1000));
        op.click(jog);
        PressStop(op);
        ASSERT_TRUE(xAtRest(op));
        EXPECT_GE(trueX(), 0.0);
        EXPECT_LE(trueX(), 100.0);
        EXPECT_GT(std::fabs(trueX() - (direction > 0 ? 85.0 : 15.0)), 9.0) << "the first jog moved X";
      }
    }
    platform_clock::setSpeed(200.0);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, AFocusedTargetFieldTakesNoStepFromKeysOrWheelAndJogsNothing) {
  const int result = RunQuarlex([&](Operator& op) {
    op.type(PANEL_TARGET_X, 12.5);
    Focus(op, PANEL_TARGET_X);
    motion_sim::clearCallLog();
    // With the target field focused, arrow and page keys must neither step its value nor reach the
    // panel as jogs.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left,
                        Qt::Key_Right}) {
      PressKey(op, key);
    }
    op.onGuiThread([] {
      QWidget* field = widgetOf(PANEL_TARGET_X);
      const QPointF at(field->width() / 2.0, field->height() / 2.0);
      // An angle delta of 120 is one wheel notch in Qt. It must not change the field's value
      // either.
      QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(field, &wheel);
    });
    PressStop(op);
    EXPECT_TRUE(Commands().empty());
    double shown = 0.0;
    op.onGuiThread([&] { shown = qobject_cast<QDoubleSpinBox*>(widgetOf(PANEL_TARGET_X))->value(); });
    EXPECT_DOUBLE_EQ(shown, 12.5);
    // The field's displayed value and the value read through the control API must both still be
    // 12.5.
    EXPECT_DOUBLE_EQ(op.readDouble(PANEL_TARGET_X), 12.5);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ManualTest, EnterInATargetFieldGoesToTheTypedValueOncePerPress) {
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    Focus(op, PANEL_TARGET_Y);
    motion_sim::clearCallLog();
    op.onGuiThread([] {
      auto* field = qobject_cast<QDoubleSpinBox*>(widgetOf(PANEL_TARGET_Y));
      field->selectAll();
      QTest::keyClicks(field, "12.5");
    });
    PressStop(op);
    // Typing alone only edits the field. The go-to is started by Enter.
    EXPECT_TRUE(Commands().empty()) << "typing alone moves nothing";
    Focus(op, PANEL_TARGET_Y);  // the stop press took it
    PressKey(op, Qt::Key_Return);
    // The repeat of a held Return must not send a second go-to, so only one move of 12.5 × 409600
    // = 5120000 units is expected.
    PressKey(op, Qt::Key_Return, true);  // a held key's repeat
    PressStop(op);
    EXPECT_EQ(Commands(), absoluteMove(1, 5120000));
    EXPECT_DOUBLE_EQ(op.readDouble(PANEL_TARGET_Y), 12.5);

    // The keypad's Enter too, in another axis's field.
    op.type(PANEL_TARGET_X, 20.0);
    Focus(op, PANEL_TARGET_X);
    motion_sim::clearCallLog();
    // The keypad Enter must act like Return, here going to 20 × 409600 = 8192000 units on X.
    PressKey(op, Qt::Key_Enter);
    PressStop(op);
    EXPECT_EQ(Commands(), absoluteMove(0, 8192000));
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
