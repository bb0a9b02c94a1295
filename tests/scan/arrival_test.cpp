// A scan point is taken only where its stages are: whatever moved them before the scan, every
// recorded point reads back its target, and a stage that does not get there gives points
// flagged off target, counted in the outcome line, recorded with their error and marked on
// the map. Through the real panel on the simulated rig.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui_runtime.h"
#include "motion_sim.h"
#include "operator.h"
#include "panel_actions.h"
#include "panel_ids.h"
#include "platform_clock.h"
#include "record_file.h"
#include "rig.h"
#include "runtime_testing.h"
#include "settings_file.h"

namespace {

using motion_sim::kSerials;

class ArrivalTest : public SimulatedRigTest {
 protected:
  ArrivalTest() : SimulatedRigTest(50.0) {}
  void SetUp() override {
    SimulatedRigTest::SetUp();
    RemoveSettingsFiles();
    ASSERT_TRUE(folder_.isValid());
    ASSERT_EQ(SetSetting(kRecordFolderKey, folder_.path().toUtf8().constData()), 0);
  }
  QTemporaryDir folder_;
};

// One record row, by column name.
using Row = std::map<std::string, std::string>;

QStringList records(const QString& folder) {
  return QDir(folder).entryList({"scan-*.csv"}, QDir::Files, QDir::Name);
}

// The rows of the one record in `folder`.
std::vector<Row> onlyRecordsRows(const QString& folder) {
  const QStringList names = records(folder);
  if (names.size() != 1) return {};
  QFile file(QDir(folder).filePath(names[0]));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList columns;
  std::vector<Row> rows;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList fields = QString::fromUtf8(line).split(',');
    if (columns.isEmpty()) {
      columns = fields;
      continue;
    }
    Row row;
    for (qsizetype i = 0; i < columns.size() && i < fields.size(); i++) {
      row[columns[i].toStdString()] = fields[i].toStdString();
    }
    rows.push_back(row);
  }
  return rows;
}

double number(const Row& row, const std::string& column) { return std::stod(row.at(column)); }

bool shownAt(Operator& op, int control, double mm) { return std::fabs(op.readDouble(control) - mm) < 1e-6; }

std::string lastScanLine(Operator& op) {
  const std::vector<std::string> lines = op.lines();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->rfind("Scan ", 0) == 0) return *it;
  }
  return {};
}

// Leaves X's completion message in its queue, unread, as the panel's moves do: X ends at
// `x` mm, at rest.
void waitForXAtRestWithItsMessage(Operator& op, double x) {
  ASSERT_TRUE(op.waitFor([&] {
    const motion_sim::StageState s = motion_sim::stage(kSerials[0]);
    return !s.moving && std::fabs(s.positionMm - x) < 1e-6 && !s.queue.empty();
  }));
}

TEST_F(ArrivalTest, EveryPointReadsBackItsTargetWhateverMovedTheStagesBefore) {
  struct Case {
    const char* what;
    std::function<void(Operator&)> before;  // leaves an old completion message in X's queue
  };
  const Case cases[] = {
      {"four jogs of X",
       [](Operator& op) {
         const double from = motion_sim::stage(kSerials[0]).positionMm;
         for (int i = 0; i < 4; i++) {
           Press(op, PANEL_JOG_X_PLUS);
           ASSERT_TRUE(op.waitFor([&] { return !motion_sim::stage(kSerials[0]).moving; }));
         }
         waitForXAtRestWithItsMessage(op, from + 4.0);
       }},
      {"a go-to of X",
       [](Operator& op) {
         op.type(PANEL_TARGET_X, 14.0);
         Press(op, PANEL_GOTO_X);
         waitForXAtRestWithItsMessage(op, 14.0);
       }},
      {"a go-to of all three",
       [](Operator& op) {
         op.type(PANEL_TARGET_X, 14.0);
         op.type(PANEL_TARGET_Y, 30.0);
         op.type(PANEL_TARGET_Z, 8.0);
         Press(op, PANEL_GOTO_ALL);
         waitForXAtRestWithItsMessage(op, 14.0);
       }},
      {"a bookmark go-to",
       [](Operator& op) {
         op.type(PANEL_TARGET_X, 16.0);
         Press(op, PANEL_GOTO_X);
         ASSERT_TRUE(op.waitFor([&] { return shownAt(op, PANEL_POS_X, 16.0); }));
         Press(op, PANEL_BOOKMARK_MARK);
         op.type(PANEL_TARGET_X, 2.0);
         Press(op, PANEL_GOTO_X);
         ASSERT_TRUE(op.waitFor([&] { return shownAt(op, PANEL_POS_X, 2.0); }));
         op.onGuiThread([] {
           auto* list = qobject_cast<QListWidget*>(runtime_testing::controlWidget(p1_h, PANEL_BOOKMARK_LIST));
           ASSERT_NE(list, nullptr);
           ASSERT_GT(list->count(), 0);
           QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                             list->visualItemRect(list->item(list->count() - 1)).center());
         });
         Press(op, PANEL_BOOKMARK_GOTO);
         waitForXAtRestWithItsMessage(op, 16.0);
       }},
      {"a scan move whose wait timed out, its completion coming late",
       [](Operator& op) {
         motion_sim::neverComplete(kSerials[0], true);
         TypeGrid(op, Grid{{1, 1, 1}, {1, 0, 0}, {18.0, 20.0, 5.0}});
         RunScan(op);
         EXPECT_EQ(lastScanLine(op), "Scan finished: 1 of 1 points done, 1 point timed out (first at ix 0, iy 0, iz 0, axis X)");
         motion_sim::neverComplete(kSerials[0], false);
         motion_sim::injectMessage(kSerials[0], MOT_GenericMotorMessage, MOT_Moved, 0);
         waitForXAtRestWithItsMessage(op, 18.0);
       }},
  };
  // 3 x 3 points from (10, 20): the first x-moves are short, so a wait that ended on an old
  // message would find X still on its way.
  const Grid grid{{3, 3, 1}, {1, 1, 0}, {10.0, 20.0, 5.0}, {1.0, 2.0, 0.5}};
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.before(op);
      for (const QString& name : records(folder_.path())) QDir(folder_.path()).remove(name);
      TypeGrid(op, grid);
      RunScan(op);
      const std::vector<Row> rows = onlyRecordsRows(folder_.path());
      ASSERT_EQ(rows.size(), 9u);
      for (const Row& row : rows) {
        SCOPED_TRACE("point " + row.at("point"));
        for (const char* axis : {"x", "y", "z"}) {
          const std::string a(axis);
          EXPECT_NEAR(number(row, a + "_mm"), number(row, a + "_target_mm"), 1e-6);
          EXPECT_EQ(row.at(a + "_timed_out"), "0");
          EXPECT_EQ(number(row, a + "_error_mm"), 0.0);
        }
        // At rest: no motion bit in the status word the point recorded.
        EXPECT_EQ(std::stoul(row.at("x_status"), nullptr, 16) & 0x30u, 0u);
        EXPECT_EQ(row.at("off_target"), "0");
      }
      EXPECT_EQ(lastScanLine(op), "Scan finished: 9 of 9 points done, 0 points timed out");
      // No message is left behind for the next wait.
      EXPECT_TRUE(motion_sim::stage(kSerials[0]).queue.empty());
    }
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ArrivalTest, AStageStalledShortOfItsTargetGivesOffTargetPointsToldAndRecorded) {
  platform_clock::setSpeed(4.0);
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    // X stalls on its way to the second point, and its waits time out.
    const double stalledAt = ScanAndStallXOnItsWayToTheSecondPoint(op);
    ASSERT_TRUE(WaitForScanEnd(op));
    motion_sim::stall(kSerials[0], false);

    const std::vector<Row> rows = onlyRecordsRows(folder_.path());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("off_target"), "0");
    for (int i : {1, 2}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rows[i].at("off_target"), "1");
      EXPECT_NEAR(number(rows[i], "x_mm"), stalledAt, 1e-3);
      EXPECT_NEAR(number(rows[i], "x_error_mm"), stalledAt - number(rows[i], "x_target_mm"), 1e-5);
      EXPECT_EQ(number(rows[i], "y_error_mm"), 0.0);
    }
    EXPECT_EQ(lastScanLine(op),
              "Scan finished: 3 of 3 points done, 2 points timed out (first at ix 1, iy 0, iz 0, axis X), "
              "2 points off target (first at ix 1, iy 0, iz 0, axis X)");
    EXPECT_TRUE(op.waitFor([&] { return LabelText(op, kTimeoutsLabel) == "2 points timed out, 2 points off target"; },
                           10.0));
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ArrivalTest, APointWhoseMoveWasRefusedIsNotDoneAndIsToldAndRecorded) {
  // Soft limits wide enough that the second x position passes them, yet lies beyond what the
  // stage's device units can express: that move is refused and nothing is sent.
  SetSetting("limits/Xmin", "-1e6");
  SetSetting("limits/Xmax", "1e6");
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    TypeGrid(op, Grid{{2, 1, 1}, {1, 0, 0}, {10.0, 20.0, 5.0}, {1.0, 0.0, 0.0}});
    SetCtrlVal(p1_h, PANEL_DX, 6000.0);  // past what the spin box takes
    motion_sim::clearCallLog();
    RunScan(op);
    const std::vector<Row> rows = onlyRecordsRows(folder_.path());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("refused"), "0");
    EXPECT_EQ(rows[1].at("refused"), "1");
    EXPECT_EQ(rows[1].at("off_target"), "1");
    EXPECT_EQ(rows[1].at("x_timed_out"), "0");
    EXPECT_NEAR(number(rows[1], "x_mm"), 10.0, 1e-6);
    EXPECT_NEAR(number(rows[1], "x_error_mm"), -6000.0, 1e-6);
    EXPECT_EQ(AbsoluteMoves(), (std::vector<Move>{{'Z', 5.0}, {'Y', 20.0}, {'X', 10.0}}));
    EXPECT_EQ(lastScanLine(op),
              "Scan finished: 1 of 2 points done, 0 points timed out, "
              "1 point off target (first at ix 1, iy 0, iz 0, axis X), "
              "1 point with a refused move (first at ix 1, iy 0, iz 0, axis X)");
    EXPECT_TRUE(op.waitFor([&] {
      return LabelText(op, kTimeoutsLabel) == "1 point off target, 1 point with a refused move";
    }, 10.0));
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
