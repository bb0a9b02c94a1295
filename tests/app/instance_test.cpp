// A second instance, as an operator who starts it from an icon sees it: a pop-up naming the
// instance that runs, and an end once it is closed. In a test process of its own, since the
// program's entry keeps the lock it takes until the process ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QLockFile>

#include <string>

#include <unistd.h>

#include "motion_sim.h"
#include "operator.h"
#include "rig.h"
#include "settings_file.h"

namespace {

class InstanceTest : public SimulatedRigTest {
 protected:
  InstanceTest() : SimulatedRigTest(1000.0) {}
};

TEST_F(InstanceTest, ASecondInstanceShowsAPopupNamingTheFirstAndEndsOnceItIsClosed) {
  // The lock as a running instance holds it, beside the settings file.
  const QString folder = QFileInfo(SettingsFilePath()).path();
  ASSERT_TRUE(QDir().mkpath(folder));
  QLockFile held(folder + "/quarlex.lock");
  ASSERT_TRUE(held.tryLock(0));
  const int result = RunQuarlex([](Operator& op) {
    ASSERT_TRUE(op.waitFor([&] { return !op.popupText().empty(); }));
    EXPECT_EQ(op.popupText().find("Quarlex: Quarlex: another instance already runs (process " +
                                  std::to_string(getpid()) + " on "),
              0u)
        << op.popupText();
    EXPECT_FALSE(op.waitForProgramEnd(0.5)) << "it waits for the operator";
    op.dismissPopup();
    EXPECT_TRUE(op.waitForProgramEnd());
  });
  EXPECT_EQ(result, 3);
  EXPECT_EQ(motion_sim::callCount("ISC_Open"), 0u) << "no stage was opened";
}

}  // namespace
