/*
 * Starts the program under test as a child process on the offscreen platform and watches it from
 * outside. spawn gives each child its own runtime and settings folders and points its stdout at a
 * chosen descriptor. spawnWithFailingStdout builds the pipe for that stdout: either a plain pipe
 * or one already full, so that the child's writes block. readLines and readToEnd read the child's
 * output against a real-time deadline through readable's poll loop. catches and delivered poll
 * /proc/<pid>/status for a signal's bit, and waitForExit reaps the child or kills it when time
 * runs out.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace child_process {
namespace {

using Clock = std::chrono::steady_clock;

// Converts fractional seconds to the clock's own ticks; 0.5 gives now plus 500 ms.
Clock::time_point deadline(double realSeconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(realSeconds));
}

// Waits for `fd` to become readable; false at the deadline.
bool readable(int fd, Clock::time_point until) {
  for (;;) {
    // Whole milliseconds left, truncated, so less than 1 ms counts as the deadline reached.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll loops back to recheck the deadline; a hang-up also counts
    // as readable, and the caller's read then sees end of file.
    if (poll(&p, 1, int(left)) > 0) return true;
  }
}

}  // namespace

pid_t spawn(const std::string& exe, int stdoutFd, const std::vector<std::string>& args) {
  // Set in this process's own environment, so it reaches the child through the environ copy built
  // below.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd < 0) {
    // With no descriptor given, the child starts with stdout closed.
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> all = {exe};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into `all`, which must stay alive until posix_spawn returns.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // A runtime folder of its own, and a settings folder of its own within it: children run
  // side by side, and the program lets only one instance run per settings folder.
  char runtimeDir[] = "/tmp/quarlex-child-XXXXXX";
  // If mkdtemp fails, the folder is empty and the variables become "XDG_RUNTIME_DIR=" and
  // "XDG_CONFIG_HOME=/config".
  const std::string folder = mkdtemp(runtimeDir) ? runtimeDir : "";
  std::string runtimeVar = "XDG_RUNTIME_DIR=" + folder;
  std::string configVar = "XDG_CONFIG_HOME=" + folder + "/config";
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    // Any inherited copies are dropped so the child sees only the new values; 16 is the length of
    // each prefix.
    if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) {
      env.push_back(*e);
    }
  }
  env.push_back(runtimeVar.data());
  env.push_back(configVar.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns an error number, and -1 tells the caller that no child exists.
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::size_t fullPipe(int fds[2]) {
  // Close-on-exec keeps the pipe's ends out of the child; dup2 clears that flag on descriptor 1
  // only.
  if (pipe2(fds, O_CLOEXEC) != 0) return 0;
  // Non-blocking only while filling, so that the loop ends when a write fails on the full pipe
  // instead of hanging.
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const std::string chunk(4096, 'f');
  std::size_t held = 0;
  for (;;) {
    const ssize_t n = write(fds[1], chunk.data(), chunk.size());
    if (n > 0) held += std::size_t(n);
    if (n <= 0) break;
  }
  // Blocking again: the description is shared with the child, whose writes must wait.
  fcntl(fds[1], F_SETFL, 0);
  return held;
}

Child spawnWithFailingStdout(const std::string& exe, FailingStdout how) {
  int fds[2] = {-1, -1};
  // A pipe is made only for these two values of `how`; for any other, both ends stay -1, the child
  // gets a closed stdout and -1 is returned as its read end.
  if (how == FailingStdout::ReaderLeavesAfterOneLine && pipe2(fds, O_CLOEXEC) != 0) return {};
  if (how == FailingStdout::NeverRead && fullPipe(fds) == 0) return {};
  const pid_t pid = spawn(exe, fds[1]);
  // The parent's write end is closed so that the child holds the only writer, and reading hits end
  // of file once it exits.
  if (fds[1] >= 0) close(fds[1]);
  return {pid, fds[0]};
}

std::string readLines(int fd, int lines, double realSeconds) {
  const auto until = deadline(realSeconds);
  std::string text;
  int seen = 0;
  char ch = 0;
  // Reads one byte at a time so that nothing past the requested newline is taken; the deadline,
  // end of file or a failed read ends it early with what was read.
  while (seen < lines && readable(fd, until) && read(fd, &ch, 1) == 1) {
    text += ch;
    if (ch == '\n') ++seen;
  }
  return text;
}

bool readToEnd(int fd, std::string* text, double realSeconds) {
  const auto until = deadline(realSeconds);
  char buffer[4096];
  for (;;) {
    if (!readable(fd, until)) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // End of file or a read error returns true; only the deadline returns false.
    if (n <= 0) return true;
    text->append(buffer, std::size_t(n));
  }
}

// The signal mask a line of /proc/<pid>/status gives, such as "SigCgt:"; 0 when unreadable.
static unsigned long long statusMask(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The field's value is hexadecimal.
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()), nullptr, 16);
  }
  // A process that is gone also reads as 0, so catches waits out its deadline while delivered
  // succeeds at once.
  return 0;
}

// True once the signal's bit in the status field is `set`, within `realSeconds`.
static bool waitForMask(pid_t pid, const std::string& field, int signal, bool set, double realSeconds) {
  const auto until = deadline(realSeconds);
  // Signal n is bit n-1; SIGTERM (15) is bit 14, 0x4000.
  const unsigned long long bit = 1ull << (signal - 1);
  while (Clock::now() < until) {
    if (((statusMask(pid, field) & bit) != 0) == set) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool catches(pid_t pid, int signal, double realSeconds) {
  // SigCgt lists the signals the child has installed a handler for.
  return waitForMask(pid, "SigCgt:", signal, true, realSeconds);
}

bool delivered(pid_t pid, int signal, double realSeconds) {
  // ShdPnd lists the signals pending for the whole process; a cleared bit means the signal has
  // been taken.
  return waitForMask(pid, "ShdPnd:", signal, false, realSeconds);
}

std::optional<int> waitForExit(pid_t pid, double realSeconds) {
  const auto until = deadline(realSeconds);
  int status = 0;
  while (Clock::now() < until) {
    // WNOHANG returns 0 while the child runs; the status returned is the raw wait status.
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // At the deadline the child is killed and reaped, so it is not left as a zombie.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return std::nullopt;
}

}  // namespace child_process
