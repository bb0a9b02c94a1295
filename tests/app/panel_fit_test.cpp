// The real panel on the screen this process was given (tests/app/screens, one run each): it
// opens within the screen's free area and fills it, every widget lies on the screen, no label
// is too narrow for its text, while idle with long soft-limit ranges and mid-scan; the room a
// larger screen gives goes to the map and the message log; the standard-I/O window stays in
// front.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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
#include "settings_file.h"

namespace {

class PanelFitTest : public SimulatedRigTest {
 protected:
  PanelFitTest() : SimulatedRigTest(20.0) {}
  void TearDown() override {
    RemoveSettingsFiles();
    SimulatedRigTest::TearDown();
  }
};

QWidget* panel() { return runtime_testing::panelWidget(p1_h); }

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

std::string describe(const QWidget* w) {
  return (w->metaObject()->className() + std::string(" ") + w->objectName().toStdString());
}

bool fitsIn(QSize need, QSize room) { return need.width() <= room.width() && need.height() <= room.height(); }

std::string sizeText(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// What is wrong with how the panel lies on the screen now, one entry per fault.
std::vector<std::string> misfits() {
  std::vector<std::string> faults;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  if (!screenArea().contains(panel()->frameGeometry())) faults.push_back("the window leaves the screen");
  for (QWidget* w : panel()->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(panel())) continue;
    const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!screen.contains(global)) faults.push_back(describe(w) + " is off screen");
    // A child reaching past its parent's edge is cut there.
    if (!w->isWindow() && !w->parentWidget()->rect().contains(w->geometry())) {
      faults.push_back(describe(w) + " reaches out of " + describe(w->parentWidget()));
    }
    if (const auto* label = qobject_cast<QLabel*>(w)) {
      const std::string text = label->text().toStdString();
      if (label->wordWrap() ? label->heightForWidth(w->width()) > w->height()
                            : !fitsIn(label->sizeHint(), w->size())) {
        faults.push_back(describe(w) + " is too small for \"" + text + "\": " + sizeText(w->size()));
      }
    } else if (const auto* button = qobject_cast<QAbstractButton*>(w)) {
      // A push button's hint keeps a style's least width; what matters is its words.
      const int words = button->fontMetrics().horizontalAdvance(button->text());
      if (words > w->contentsRect().width()) faults.push_back(describe(w) + " cuts its words");
    }
  }
  return faults;
}

void expectFits(Operator& op) {
  std::vector<std::string> faults;
  op.onGuiThread([&] { faults = misfits(); });
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(PanelFitTest, TheWholePanelIsOnTheScreenIdleWithLongLimitsAndMidScan) {
  for (const char* axis : {"X", "Y", "Z"}) {
    SetSetting((std::string("limits/") + axis + "min").c_str(), "12.3456");
    SetSetting((std::string("limits/") + axis + "max").c_str(), "287.654");
  }
  const int result = RunQuarlex([](Operator& op) {
    EnableAll(op);
    op.waitFor([] { return false; }, 0.5);  // a few refreshes
    expectFits(op);
    EXPECT_NE(LabelText(op, "limitsLabel").find("12.3456 to 287.654"), std::string::npos);

    // Mid-scan: the status words of moving stages, the progress and the time left.
    TypeGrid(op, Grid{{6, 4, 1}, {1, 1, 0}, {20.0, 20.0, 25.0}, {1.0, 1.0, 0.0}});
    RecordScanLed();
    op.click(PANEL_SCAN_START);
    ASSERT_TRUE(op.waitFor([&] { return op.readDouble(PANEL_PROGRESS) >= 20.0; }));
    expectFits(op);
    ASSERT_TRUE(WaitForScanEnd(op));
  });
  EXPECT_EQ(result, 0);
}

TEST_F(PanelFitTest, TheStdioWindowIsOnScreenAndKeptInFrontOfThePanel) {
  const int result = RunQuarlex([](Operator& op) {
    op.onGuiThread([] {
      const QWidget* stdio = runtime_testing::stdioWindow();
      ASSERT_NE(stdio, nullptr);
      EXPECT_TRUE(stdio->isVisible());
      EXPECT_TRUE(screenArea().contains(stdio->frameGeometry()));
      // A window tied to the panel as its transient stays above it.
      EXPECT_EQ(stdio->windowHandle()->transientParent(), panel()->windowHandle());
    });
  });
  EXPECT_EQ(result, 0);
}

TEST_F(PanelFitTest, TheWindowFillsTheScreenAndItsRoomGoesToTheMapAndTheLog) {
  const int result = RunQuarlex([](Operator& op) {
    op.onGuiThread([] {
      QWidget* window = panel();
      EXPECT_EQ(window->frameGeometry(), screenArea());
      const QWidget* map = runtime_testing::controlWidget(p1_h, PANEL_SCAN_MAP);
      const QWidget* log = window->findChild<QListWidget*>("messageLog");
      const QSize mapNow = map->size();
      const QSize logNow = log->size();
      const QSize least = window->minimumSizeHint();
      if (least.width() + 100 > screenArea().width()) return;  // no room to spare here
      window->resize(least);
      window->layout()->activate();
      EXPECT_GT(mapNow.width(), map->width() + 50);
      EXPECT_GT(mapNow.height(), map->height() + 50);
      EXPECT_GT(logNow.width(), log->width() + 50);
    });
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
