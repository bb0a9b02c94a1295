// How a scan ended, told by one printed line and on the panel; time-outs stay visible on the
// panel until the next scan starts.
#include <gtest/gtest.h>

#include <QLabel>
#include <QString>

#include <cstring>
#include <string>
#include <vector>

#include "gui_runtime.h"
#include "motion_sim.h"
#include "operator.h"
#include "panel_actions.h"
#include "panel_ids.h"
#include "platform_clock.h"
#include "rig.h"
#include "runtime_testing.h"

namespace {

using motion_sim::kSerials;

class ScanOutcomeTest : public SimulatedRigTest {
 protected:
  ScanOutcomeTest() : SimulatedRigTest(200.0) {}
};

// Lines printed from `from` on that start with "Scan ".
std::vector<std::string> scanLines(Operator& op, std::size_t from) {
  // Only lines from index `from` onward are searched, so lines printed before the scan began are
  // left out; a line counts when "Scan " is its prefix.
  std::vector<std::string> found;
  const std::vector<std::string> lines = op.lines();
  for (std::size_t i = from; i < lines.size(); i++) {
    if (lines[i].rfind("Scan ", 0) == 0) found.push_back(lines[i]);
  }
  return found;
}

TEST_F(ScanOutcomeTest, EachScanEndsWithOneLineAndTimeOutsStayShownUntilTheNextScan) {
  struct Case {
    const char* what;
    // An empty string means every axis completes; each letter names one axis that never does.
    const char* neverComplete;  // the axes whose moves never report completion
    Grid grid;
    std::string line;
    std::string timeoutsShown;
  };
  // The cases run in this order on one panel, so each scan starts from the state the previous one
  // left behind. The third case relies on the second having left "4 points timed out" shown.
  const Case cases[] = {
      {"a clean scan", "", {{2, 1, 1}, {1, 1, 1}},
       "Scan finished: 2 of 2 points done, 0 points timed out", ""},
      {"y never completes: every point of both rows counts", "Y", {{2, 2, 1}, {1, 1, 1}},
       "Scan finished: 4 of 4 points done, 4 points timed out (first at ix 0, iy 0, iz 0, axis Y)",
       "4 points timed out"},
      {"the next clean scan clears the indicator", "", {{1, 1, 1}, {0, 0, 0}},
       "Scan finished: 1 of 1 points done, 0 points timed out", ""},
      {"z never completes on a one-point scan", "Z", {{1, 1, 1}, {0, 0, 0}},
       "Scan finished: 1 of 1 points done, 1 point timed out (first at ix 0, iy 0, iz 0, axis Z)",
       "1 point timed out"},
      // A point counts once however many of its axes timed out; the first names the lowest.
      {"y and z never complete: two axes, one point each", "YZ", {{2, 1, 1}, {1, 1, 1}},
       "Scan finished: 2 of 2 points done, 2 points timed out (first at ix 0, iy 0, iz 0, axis Y)",
       "2 points timed out"},
      {"no axis completes on a one-point scan", "XYZ", {{1, 1, 1}, {0, 0, 0}},
       "Scan finished: 1 of 1 points done, 1 point timed out (first at ix 0, iy 0, iz 0, axis X)",
       "1 point timed out"},
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Index k picks the letter from "XYZ", so for "YZ" X completes while Y and Z never do. Each
      // case sets all three axes, which undoes the previous case's setting.
      for (int k = 0; k < 3; k++) {
        motion_sim::neverComplete(kSerials[k], std::strchr(c.neverComplete, "XYZ"[k]) != nullptr);
      }
      TypeGrid(op, c.grid);
      // Counted before the scan runs, so scanLines sees only the lines this scan printed.
      const std::size_t before = op.lines().size();
      RunScan(op);
      // Exactly one matching line per scan, so no duplicate or intermediate outcome is printed.
      EXPECT_EQ(scanLines(op, before), std::vector<std::string>{c.line});
      // The labels can lag behind the printed line, so they are polled rather than read once; on
      // failure both texts are reported.
      EXPECT_TRUE(op.waitFor([&] {
        return LabelText(op, kOutcomeLabel) == c.line &&
               LabelText(op, kTimeoutsLabel) == c.timeoutsShown;
      }, 10.0)) << LabelText(op, kOutcomeLabel) << " / " << LabelText(op, kTimeoutsLabel);
    }
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ScanOutcomeTest, AStoppedScanTellsThePointsDoneAgainstThePlanned) {
  platform_clock::setSpeed(20.0);
  motion_sim::neverComplete(kSerials[0], true);  // 10 s per x-move: time to press stop
  const int result = RunQuarlex([](Operator& op) {
    EnableAll(op);
    TypeGrid(op, Grid{{3, 2, 1}, {1, 1, 1}});
    const std::size_t before = op.lines().size();
    RecordScanLed();
    op.click(PANEL_SCAN_START);
    // Waiting until the second point's move is under way means the stop interrupts it. The
    // expected line then counts 2 of the 6 planned points as done, both timed out.
    ASSERT_TRUE(op.waitFor([&] { return op.readInt(PANEL_IX) == 1 && op.readInt(PANEL_MOVELED) == 1; }));
    op.click(PANEL_SCAN_STOP);
    ASSERT_TRUE(WaitForScanEnd(op));
    const std::string line =
        "Scan stopped by the operator: 2 of 6 points done, 2 points timed out "
        "(first at ix 0, iy 0, iz 0, axis X)";
    EXPECT_EQ(scanLines(op, before), std::vector<std::string>{line});
    // Even after a stopped scan the time-out indicator must stay shown.
    EXPECT_TRUE(op.waitFor([&] { return LabelText(op, kTimeoutsLabel) == "2 points timed out"; }, 10.0));
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
