// A move asked of a disabled stage: the command still goes out, as it always has, and one line
// names the axis, so that the operator knows why nothing happens. Through the real panel on the
// simulated rig, with clicks and keys.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "gui_runtime.h"
#include "motion_sim.h"
#include "operator.h"
#include "panel_actions.h"
#include "panel_ids.h"
#include "rig.h"
#include "runtime_testing.h"
#include "settings_file.h"

namespace {

class DisabledStageTest : public SimulatedRigTest {
 protected:
  DisabledStageTest() : SimulatedRigTest(200.0) {}
  void SetUp() override {
    SimulatedRigTest::SetUp();
    RemoveSettingsFiles();
  }
};

std::string disabledLine(char axis) {
  return std::string("Axis ") + axis + " is disabled: enable it to move it";
}

TEST_F(DisabledStageTest, EachMoveOfADisabledStageSaysSoAndStillSendsItsCommand) {
  struct Case {
    const char* what;
    std::function<void(Operator&)> ask;
    std::vector<std::string> told;
    std::size_t commands;  // the move's commands, sent all the same
  };
  const Case cases[] = {
      {"a jog", [](Operator& op) { Press(op, PANEL_JOG_X_PLUS); }, {disabledLine('X')}, 2},
      {"a go-to", [](Operator& op) { Press(op, PANEL_GOTO_Y); }, {disabledLine('Y')}, 2},
      {"go to all targets", [](Operator& op) { Press(op, PANEL_GOTO_ALL); },
       {disabledLine('X'), disabledLine('Y'), disabledLine('Z')}, 6},
      {"the Right key",
       [](Operator& op) {
         Focus(op, PANEL_QUIT);  // keys then reach the panel, not a text field
         PressKey(op, Qt::Key_Right);
         PressStop(op);
       },
       {disabledLine('X')}, 2},
      {"a bookmark go-to",
       [](Operator& op) {
         Press(op, PANEL_BOOKMARK_MARK);
         op.onGuiThread([] {
           auto* list = qobject_cast<QListWidget*>(runtime_testing::controlWidget(p1_h, PANEL_BOOKMARK_LIST));
           ASSERT_NE(list, nullptr);
           ASSERT_GT(list->count(), 0);
           QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
         });
         motion_sim::clearCallLog();
         Press(op, PANEL_BOOKMARK_GOTO);
       },
       {disabledLine('X'), disabledLine('Y'), disabledLine('Z')}, 6},
  };
  const int result = RunQuarlex([&](Operator& op) {
    // The stages are connected but none is enabled.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      motion_sim::clearCallLog();
      const std::size_t before = op.lines().size();
      c.ask(op);
      std::vector<std::string> told;
      for (const std::string& line : op.linesSince(before)) {
        if (line.find("is disabled") != std::string::npos) told.push_back(line);
      }
      EXPECT_EQ(told, c.told);
      EXPECT_EQ(Commands().size(), c.commands);
    }
    // Enabled, the same jog says nothing of the kind.
    EnableAll(op);
    const std::size_t before = op.lines().size();
    Press(op, PANEL_JOG_X_PLUS);
    for (const std::string& line : op.linesSince(before)) EXPECT_EQ(line.find("is disabled"), std::string::npos) << line;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
