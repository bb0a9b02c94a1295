// The end of a process whose message log is still taking printed lines: exit destroys Qt's
// static data while the standard-output reader thread goes on collecting and stamping lines,
// and that must not crash it. Once in about a hundred exits it did, in Qt's date formatting.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "child_process.h"

namespace {

TEST(runtimeStdioExit, QuittingWhileLinesAreStillCollectedEndsCleanly) {
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(devNull, 0);
#if defined(__SANITIZE_THREAD__)
  constexpr int kRuns = 10;  // each run is slow; the thread checker tells a race without a crash
#else
  constexpr int kRuns = 100;  // it crashed about one run in twenty
#endif
  int clean = 0;
  for (int run = 0; run < kRuns; ++run) {
    const pid_t pid = child_process::spawn(QUARLEX_STDIO_EXIT_CHILD, devNull,
                                           {QUARLEX_RUNTIME_FORMS "/message_log.ui", "messageLog"});
    ASSERT_GT(pid, 0);
    const std::optional<int> status = child_process::waitForExit(pid);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "run " << run << ": status " << *status;
    clean += WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }
  close(devNull);
  EXPECT_EQ(clean, kRuns);
}

}  // namespace
