// Position bookmarks and the remembered grid and targets, through the real panel on the
// simulated rig, across runs of the program's entry.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTest>

#include <cmath>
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

// Each test starts from a removed settings file, after the base set-up, so no kept positions, grid
// or targets carry over from an earlier test.
class BookmarksTest : public SimulatedRigTest {
 protected:
  BookmarksTest() : SimulatedRigTest(1000.0) {}
  void SetUp() override {
    SimulatedRigTest::SetUp();
    RemoveSettingsFiles();
  }
};

// The bookmark list widget of the panel; the callers reach it only inside onGuiThread, where the
// widget lives.
QListWidget* list() {
  return qobject_cast<QListWidget*>(runtime_testing::controlWidget(p1_h, PANEL_BOOKMARK_LIST));
}

// Collects every row's text in list order, read on the GUI thread, so a test can compare the whole
// list at once.
std::vector<std::string> rows(Operator& op) {
  std::vector<std::string> texts;
  op.onGuiThread([&] {
    for (int i = 0; i < list()->count(); i++) texts.push_back(list()->item(i)->text().toStdString());
  });
  return texts;
}

// Clicks the row's text, as the operator selects it.
void selectRow(Operator& op, int row) {
  // The click lands on the centre of the row's visible rectangle in the viewport, as a mouse
  // would. A row past the end fails the ASSERT, which returns from the lambda only, so no click is
  // sent.
  op.onGuiThread([row] {
    QListWidget* l = list();
    ASSERT_LT(row, l->count());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
  });
}

// Types `name` into the name field, key by key.
void typeName(Operator& op, const QString& name) {
  // Clearing first makes the typed text replace whatever the field held. keyClicks sends one key
  // event per character, so the panel sees real typing.
  op.onGuiThread([name] {
    auto* edit = qobject_cast<QLineEdit*>(runtime_testing::controlWidget(p1_h, PANEL_BOOKMARK_NAME));
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, name);
  });
}

// Read-back positions are compared within 1e-6 mm, so 10.0000004 counts as 10.
bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

// Goes to (x, y, z) through the target fields and waits until the panel shows it there.
void driveTo(Operator& op, double x, double y, double z) {
  // All three targets are typed before the one Go to all press. The wait then polls until every
  // read-back lies within 1e-6 of its target. A timeout fails the ASSERT and returns from driveTo
  // only.
  op.type(PANEL_TARGET_X, x);
  op.type(PANEL_TARGET_Y, y);
  op.type(PANEL_TARGET_Z, z);
  Press(op, PANEL_GOTO_ALL);
  ASSERT_TRUE(op.waitFor([&] {
    return near(op.readDouble(PANEL_POS_X), x) && near(op.readDouble(PANEL_POS_Y), y) &&
           near(op.readDouble(PANEL_POS_Z), z);
  }));
}

// True when any line printed so far matches `line` exactly, as a whole line.
bool printed(Operator& op, const std::string& line) {
  for (const std::string& l : op.lines()) {
    if (l == line) return true;
  }
  return false;
}

// A row shows the name, three spaces, then X, Y and Z with three decimals and one "mm" at the end.
TEST_F(BookmarksTest, MarkKeepsTheReadBackPositionsAndGoToReturnsThere) {
  const int result = RunQuarlex([](Operator& op) {
    EnableAll(op);
    driveTo(op, 10.0, 20.0, 5.0);
    typeName(op, "sample A");
    Press(op, PANEL_BOOKMARK_MARK);
    EXPECT_EQ(rows(op), std::vector<std::string>{"sample A   X 10.000  Y 20.000  Z 5.000 mm"});
    EXPECT_TRUE(printed(op, "Position \"sample A\" kept: X 10.000  Y 20.000  Z 5.000 mm"));

    // The call log is cleared after the second drive, so AbsoluteMoves holds only the bookmark
    // go-to's moves, one per axis in X, Y, Z order.
    driveTo(op, 50.0, 60.0, 70.0);
    motion_sim::clearCallLog();
    selectRow(op, 0);
    Press(op, PANEL_BOOKMARK_GOTO);
    EXPECT_EQ(AbsoluteMoves(), (std::vector<Move>{{'X', 10.0}, {'Y', 20.0}, {'Z', 5.0}}));
    EXPECT_TRUE(op.waitFor([&] {
      return near(op.readDouble(PANEL_POS_X), 10.0) && near(op.readDouble(PANEL_POS_Z), 5.0);
    }));

    // The row must be selected again before Delete; once it is removed the list is empty.
    selectRow(op, 0);
    Press(op, PANEL_BOOKMARK_DELETE);
    EXPECT_TRUE(rows(op).empty());
    EXPECT_TRUE(printed(op, "Position \"sample A\" deleted"));
  });
  EXPECT_EQ(result, 0);
}

// Presses Mark for a name kept already and answers its question.
void markAgain(Operator& op, bool replace) {
  // click rather than Press, because Mark puts up a question first. The test waits until the popup
  // text appears. The find must return 0, so the popup's text must begin with that sentence.
  op.click(PANEL_BOOKMARK_MARK);
  ASSERT_TRUE(op.waitFor([&] { return !op.popupText().empty(); }));
  EXPECT_EQ(op.popupText().find("Replace position: A position named \"P1\" is kept already:\n"), 0u)
      << op.popupText();
  op.answerPopup(replace);
  PressStop(op);  // Mark has been handled
}

// The name field's current text, read on the GUI thread.
std::string nameField(Operator& op) {
  std::string text;
  op.onGuiThread([&] {
    text = qobject_cast<QLineEdit*>(runtime_testing::controlWidget(p1_h, PANEL_BOOKMARK_NAME))->text().toStdString();
  });
  return text;
}

// The settings are removed, so the name field starts empty and the first Mark is numbered P1. The
// blank name "  " counts as none and becomes P2.
TEST_F(BookmarksTest, UnnamedPositionsAreNumberedAndMarkingANameAgainReplacesIt) {
  const int result = RunQuarlex([](Operator& op) {
    EnableAll(op);
    driveTo(op, 1.0, 2.0, 3.0);
    Press(op, PANEL_BOOKMARK_MARK);
    typeName(op, "  ");  // blank: numbered too
    Press(op, PANEL_BOOKMARK_MARK);
    driveTo(op, 4.0, 5.0, 6.0);
    typeName(op, "P1");
    // Replacing P1 keeps its row ahead of P2 and takes the new read-back 4, 5, 6.
    markAgain(op, true);
    EXPECT_EQ(rows(op), (std::vector<std::string>{"P1   X 4.000  Y 5.000  Z 6.000 mm",
                                                  "P2   X 1.000  Y 2.000  Z 3.000 mm"}));
    EXPECT_TRUE(printed(op, "Position \"P1\" replaced: X 4.000  Y 5.000  Z 6.000 mm"));
  });
  EXPECT_EQ(result, 0);
}

// Each case pairs a button with the one line it must print when no row is selected.
TEST_F(BookmarksTest, GoToOrDeleteWithoutASelectionSaysSoAndSendsNothing) {
  struct Case {
    int button;
    const char* line;
  };
  const Case cases[] = {{PANEL_BOOKMARK_GOTO, "Go to: no position selected"},
                        {PANEL_BOOKMARK_DELETE, "Delete: no position selected"}};
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    // One Mark gives the list a row. Clearing the selection afterwards leaves Go to and Delete
    // with nothing to act on.
    Press(op, PANEL_BOOKMARK_MARK);
    op.onGuiThread([] { list()->clearSelection(); });
    for (const Case& c : cases) {
      motion_sim::clearCallLog();
      // Clearing the captured output makes op.lines() hold only this press's output. The expected
      // vector of one line then shows that nothing else was printed.
      runtime_testing::stdioClear();
      Press(op, c.button);
      EXPECT_EQ(op.lines(), std::vector<std::string>{c.line});
      EXPECT_TRUE(Commands().empty());
      // The row is still there, so a Delete without a selection removed nothing.
      EXPECT_EQ(rows(op).size(), 1u);
    }
  });
  EXPECT_EQ(result, 0);
}

// The Grid fields are, in order, the point counts, the axis on/off flags, the starts and the
// steps, as the check loop below reads them.
TEST_F(BookmarksTest, PositionsGridAndTargetsAreKeptBetweenRuns) {
  const Grid grid{{4, 3, 2}, {1, 0, 1}, {12.5, 30.0, 7.25}, {0.5, 2.0, 1.5}};
  ASSERT_EQ(RunQuarlex([&](Operator& op) {
              EnableAll(op);
              driveTo(op, 10.0, 20.0, 5.0);
              typeName(op, "a");
              Press(op, PANEL_BOOKMARK_MARK);
              driveTo(op, 100.0, 150.0, 42.125);
              typeName(op, "b");
              Press(op, PANEL_BOOKMARK_MARK);
              TypeGrid(op, grid);
              op.type(PANEL_TARGET_X, 11.5);  // typed, never sent
            }),
            0);

  // The simulated rig is reset between runs. The settings file is left as the first run wrote it,
  // so only saved state can reappear.
  motion_sim::reset();
  ASSERT_EQ(RunQuarlex([&](Operator& op) {
              EXPECT_EQ(rows(op), (std::vector<std::string>{"a   X 10.000  Y 20.000  Z 5.000 mm",
                                                            "b   X 100.000  Y 150.000  Z 42.125 mm"}));
              const int n[3] = {PANEL_NX, PANEL_NY, PANEL_NZ};
              const int on[3] = {PANEL_CBX, PANEL_CBY, PANEL_CBZ};
              const int start[3] = {PANEL_X0, PANEL_Y0, PANEL_Z0};
              const int step[3] = {PANEL_DX, PANEL_DY, PANEL_DZ};
              // Each axis's count, on flag, start and step must come back as typed.
              for (int k = 0; k < 3; k++) {
                EXPECT_EQ(op.readInt(n[k]), grid.n[k]) << k;
                EXPECT_EQ(op.readInt(on[k]), grid.on[k]) << k;
                EXPECT_EQ(op.readDouble(start[k]), grid.start[k]) << k;
                EXPECT_EQ(op.readDouble(step[k]), grid.step[k]) << k;
              }
              // The X target is the typed 11.5 that was never sent. Y and Z keep the targets of
              // the last drive, 150 and 42.125.
              EXPECT_EQ(op.readDouble(PANEL_TARGET_X), 11.5);
              EXPECT_EQ(op.readDouble(PANEL_TARGET_Y), 150.0);
              EXPECT_EQ(op.readDouble(PANEL_TARGET_Z), 42.125);

              EnableAll(op);
              motion_sim::clearCallLog();
              // Row 1 is "b". Its go-to sends the stored 42.125 for Z unrounded, although the row
              // shows three decimals.
              selectRow(op, 1);
              Press(op, PANEL_BOOKMARK_GOTO);
              EXPECT_EQ(AbsoluteMoves(), (std::vector<Move>{{'X', 100.0}, {'Y', 150.0}, {'Z', 42.125}}));
              // Deleting "a" is saved: the third run finds only "b".
              selectRow(op, 0);
              Press(op, PANEL_BOOKMARK_DELETE);
            }),
            0);

  // A third run that only reads the list, checking what the second run's Delete left in the file.
  ASSERT_EQ(RunQuarlex([&](Operator& op) {
              EXPECT_EQ(rows(op), std::vector<std::string>{"b   X 100.000  Y 150.000  Z 42.125 mm"});
            }),
            0);
}

}  // namespace

namespace {

// Writes `count` positions named B0, B1, ... into the settings file, as the program keeps them.
void storePositions(int count) {
  // Each line is tab-separated: the name, X, Y and Z. arg(i) fills both %1 places, so i = 4999
  // gives "B4999\t4999\t1\t2". The lines are joined by newlines into the one stored value.
  QStringList lines;
  for (int i = 0; i < count; i++) lines.append(QString("B%1\t%1\t1\t2").arg(i));
  QSettings(SettingsFilePath(), QSettings::IniFormat).setValue("bookmarks/positions", lines.join('\n'));
}

// Counts stored lines by splitting on newlines. A missing or empty value still splits into one
// empty element and counts as 1.
qsizetype storedPositions() {
  return QSettings(SettingsFilePath(), QSettings::IniFormat).value("bookmarks/positions").toString().split('\n').size();
}

// Mark once left the name in its field, so a second Mark replaced the position unasked.
TEST_F(BookmarksTest, MarkEmptiesTheNameFieldAndAsksBeforeReplacingAPosition) {
  // After a Mark the name field is empty. Typing the same name again is what leads to the replace
  // question.
  const int result = RunQuarlex([](Operator& op) {
    EnableAll(op);
    driveTo(op, 1.0, 2.0, 3.0);
    typeName(op, "P1");
    Press(op, PANEL_BOOKMARK_MARK);
    EXPECT_EQ(nameField(op), "");
    driveTo(op, 4.0, 5.0, 6.0);
    typeName(op, "P1");
    // Declining leaves the first P1 at 1, 2, 3 and prints that it was kept.
    markAgain(op, false);
    EXPECT_EQ(rows(op), std::vector<std::string>{"P1   X 1.000  Y 2.000  Z 3.000 mm"});
    EXPECT_TRUE(printed(op, "Position \"P1\" kept as it was"));
    EXPECT_EQ(nameField(op), "P1") << "a declined Mark keeps the typed name";
  });
  EXPECT_EQ(result, 0);
}

// The list once held the first 100 and called the rest unreadable; a Delete then rewrote the
// file with 99.
TEST_F(BookmarksTest, EveryStoredPositionIsShownAndADeleteKeepsAllTheOthers) {
  // 5000 positions, far more than 100, to check that every stored line is listed.
  constexpr int kStored = 5000;
  storePositions(kStored);
  const int result = RunQuarlex([](Operator& op) {
    const std::vector<std::string> shown = rows(op);
    ASSERT_EQ(shown.size(), std::size_t(kStored));
    EXPECT_EQ(shown.back(), "B4999   X 4999.000  Y 1.000  Z 2.000 mm");
    // No printed line may call any of the stored positions unreadable.
    for (const std::string& line : op.lines()) EXPECT_EQ(line.find("unreadable"), std::string::npos) << line;
    selectRow(op, 0);
    Press(op, PANEL_BOOKMARK_DELETE);
    EXPECT_TRUE(printed(op, "Position \"B0\" deleted"));
  });
  EXPECT_EQ(result, 0);
  // Checked after the program ended. The Delete's save must hold every position but B0.
  EXPECT_EQ(storedPositions(), kStored - 1);
}

// A line that does not read back stays in the file through the saves that follow.
TEST_F(BookmarksTest, AnUnreadableStoredLineSurvivesASave) {
  // The second line has only a name and one field, so it cannot be read back as a position.
  QSettings(SettingsFilePath(), QSettings::IniFormat).setValue("bookmarks/positions", "a\t1\t2\t3\nbroken\t1");
  const int result = RunQuarlex([](Operator& op) {
    EXPECT_TRUE(printed(op, "Settings: 1 kept position is unreadable and left out"));
    EnableAll(op);
    // A Mark with an empty name field, so the new position is numbered P1.
    Press(op, PANEL_BOOKMARK_MARK);
  });
  EXPECT_EQ(result, 0);
  const QStringList stored =
      QSettings(SettingsFilePath(), QSettings::IniFormat).value("bookmarks/positions").toString().split('\n');
  // After the save the file holds "a" as it was, the new P1, and the unreadable line last.
  ASSERT_EQ(stored.size(), 3);
  EXPECT_EQ(stored[0].toStdString(), "a\t1\t2\t3");
  EXPECT_TRUE(stored[1].startsWith("P1\t")) << stored[1].toStdString();
  EXPECT_EQ(stored[2].toStdString(), "broken\t1");
}

}  // namespace
