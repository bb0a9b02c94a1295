// The program as a process: start-up conditions that must end it with a clear message and
// a nonzero exit code, before any stage is opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#endif

namespace {

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs a copy of the program from `dir`, next to whatever panel file `dir` holds.
Outcome runFrom(const QTemporaryDir& dir, const QProcessEnvironment& env) {
  const QString exe = dir.filePath("quarlex");
  QFile::copy(QUARLEX_EXE, exe);
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(dir.path());
  process.start(exe, {});
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// Each test's program gets a runtime folder of its own (private, as that folder must be) and
// a settings folder of its own within it, so tests that run at the same time share neither
// settings nor the single-instance lock.
QProcessEnvironment offscreen(const QTemporaryDir& runtimeDir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
  env.insert("XDG_CONFIG_HOME", runtimeDir.filePath("config"));
  return env;
}

// The settings file the program run with offscreen(runtimeDir) reads, its folder made.
QString settingsPathIn(const QTemporaryDir& runtimeDir) {
  const QString folder = runtimeDir.filePath("config/Quarlex");
  EXPECT_TRUE(QDir().mkpath(folder));
  return folder + "/Quarlex.ini";
}

std::string realPanel() {
  QFile file(QUARLEX_PANEL);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll().toStdString();
}

void writeFile(const QTemporaryDir& dir, const std::string& text) {
  QFile file(dir.filePath("Quarlex_ui.uir"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ProcessTest, NoDisplayEndsWithMinusOneAndSaysWhy) {
  QTemporaryDir dir;
  writeFile(dir, realPanel());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  const Outcome outcome = runFrom(dir, env);
  EXPECT_EQ(outcome.exitCode, 255);  // -1
  // One line, saying why: the operator has no window to read.
  EXPECT_NE(outcome.err.find("no display"), std::string::npos) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  EXPECT_EQ(outcome.out, "");
}

TEST(ProcessTest, UnusablePanelFilesAreRefusedBeforeAnyStageOpens) {
  struct Case {
    const char* what;
    std::string panel;  // empty: no panel file at all
    const char* named;  // what the message must name
  };
  const std::string real = realPanel();
  const Case cases[] = {
      {"missing", "", "Quarlex_ui.uir"},
      {"not XML", "this is not a panel", "Quarlex_ui.uir"},
      {"duplicate id",
       replaced(real, "<number>79</number>", "<number>80</number>"), "80"},
      {"control missing", replaced(real, "<number>108</number>", "<number>107</number>"), "108"},
      // The first double indicator in the file is the X position readout.
      {"wrong type", replaced(real, "<string>double</string>", "<string>int</string>"), "73"},
      {"unknown callback", replaced(real, "<string>TimerCB</string>", "<string>NoSuchCB</string>"),
       "NoSuchCB"},
      {"timer callbacks swapped",
       replaced(replaced(replaced(real, "<string>LTS_Timeout</string>", "<string>swap</string>"),
                         "<string>TimerCB</string>", "<string>LTS_Timeout</string>"),
                "<string>swap</string>", "<string>TimerCB</string>"),
       "control 87 (watchdog timer) calls TimerCB, not LTS_Timeout"},
      {"window close starts a scan",
       replaced(real, "<property name=\"closeCtrl\" stdset=\"0\">\n   <number>2</number>",
                "<property name=\"closeCtrl\" stdset=\"0\">\n   <number>91</number>"),
       "closing the window presses control 91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    if (!c.panel.empty()) writeFile(dir, c.panel);
    const Outcome outcome = runFrom(dir, offscreen(dir));
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_NE(outcome.err.find("Quarlex_ui.uir"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("Connected"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("err="), std::string::npos) << outcome.out;
  }
}

// A FIFO used to hang start-up in its open, and a link to /dev/zero to read until memory ran
// out; both are refused at once, before any stage opens.
TEST(ProcessTest, PanelFileThatIsNoRegularFileIsRefusedAtOnce) {
  struct Case {
    const char* what;
    bool (*make)(const QString& path);
  };
  const Case cases[] = {
      {"link to /dev/zero", [](const QString& path) { return QFile::link("/dev/zero", path); }},
      {"folder", [](const QString& path) { return QDir().mkdir(path); }},
#ifndef _WIN32
      {"FIFO", [](const QString& path) { return mkfifo(path.toLocal8Bit().constData(), 0600) == 0; }},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(c.make(dir.filePath("Quarlex_ui.uir")));
    const Outcome outcome = runFrom(dir, offscreen(dir));
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_NE(outcome.err.find("Quarlex_ui.uir\": it is not a regular file\n"), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_EQ(outcome.out.find("Connected"), std::string::npos) << outcome.out;
  }
}

#ifndef _WIN32
// A settings file that is a FIFO used to hang start-up in QSettings' open, before the check
// that sets it aside: the panel never showed and SIGTERM did nothing.
TEST(ProcessTest, ASettingsFileThatIsAFifoIsSetAsideAndTheProgramRuns) {
  struct Case {
    const char* what;
    bool linked;  // the settings path is a symlink to the FIFO
  };
  for (const Case c : {Case{"FIFO", false}, Case{"link to a FIFO", true}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    writeFile(dir, realPanel());
    QFile::copy(QUARLEX_EXE, dir.filePath("quarlex"));
    const QString settings = settingsPathIn(dir);
    const QString fifo = c.linked ? dir.filePath("fifo") : settings;
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    if (c.linked) {
      ASSERT_TRUE(QFile::link(fifo, settings));
    }
    QProcess process;
    process.setProcessEnvironment(offscreen(dir));
    process.setWorkingDirectory(dir.path());
    process.start(dir.filePath("quarlex"), {});
    ASSERT_TRUE(process.waitForStarted(60000));
    // The panel shows before the stages connect; the last stage's line ends the sequence.
    std::string out;
    const std::string connected = "Device 2 (serial 45388034) Connected... \n";
    for (int i = 0; i < 600 && out.find(connected) == std::string::npos; ++i) {
      process.waitForReadyRead(100);
      out += process.readAllStandardOutput().toStdString();
    }
    EXPECT_NE(out.find(connected), std::string::npos) << out;
    ::kill(pid_t(process.processId()), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(60000));
    if (process.state() != QProcess::NotRunning) process.kill();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    out += process.readAllStandardOutput().toStdString();
    const std::string setAside = "Settings: " + settings.toStdString() +
                                 " is not a regular file; starting from defaults (the file is kept as " +
                                 settings.toStdString() + ".bad)\n";
    EXPECT_NE(out.find(setAside), std::string::npos) << out;
    EXPECT_EQ(out.find("Settings: ", out.find(setAside) + 1), std::string::npos) << "one line only\n" << out;
  }
}
#endif

// The single-instance lock of the program run with offscreen(runtimeDir): beside its settings.
QString lockIn(const QTemporaryDir& runtimeDir) { return runtimeDir.filePath("config/Quarlex/quarlex.lock"); }

// A program left running in `dir` with `runtimeDir` as its runtime folder, once it holds the
// single-instance lock; killed at the end of the test.
class RunningInstance {
 public:
  RunningInstance(const QTemporaryDir& dir, const QTemporaryDir& runtimeDir) {
    writeFile(dir, realPanel());
    const QString exe = dir.filePath("quarlex");
    QFile::copy(QUARLEX_EXE, exe);
    process_.setProcessEnvironment(offscreen(runtimeDir));
    process_.setWorkingDirectory(dir.path());
    process_.start(exe, {});
    EXPECT_TRUE(process_.waitForStarted(60000));
    pid_ = process_.processId();
    // The lock file names its holder's process id on its first line.
    const QString lock = lockIn(runtimeDir);
    for (int i = 0; i < 600 && lockHolder(lock) != pid_; ++i) process_.waitForFinished(100);
    EXPECT_EQ(lockHolder(lock), pid_);
  }
  ~RunningInstance() { kill(); }
  qint64 pid() const { return pid_; }  // also once it has ended
  void kill() {
    process_.kill();
    process_.waitForFinished(60000);
  }

  static qint64 lockHolder(const QString& lock) {
    QFile file(lock);
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : 0;
  }

 private:
  QProcess process_;
  qint64 pid_ = 0;
};

// A second instance run from `dir`: once its line is on stderr, it waits for the operator to
// close its pop-up (the in-process instance test closes it); here it is killed meanwhile.
struct Refusal {
  bool waitsForOperator;
  std::string out;
  std::string err;
};

Refusal refusedSecond(const QTemporaryDir& dir, const QProcessEnvironment& env) {
  writeFile(dir, realPanel());
  const QString exe = dir.filePath("quarlex");
  QFile::copy(QUARLEX_EXE, exe);
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(dir.path());
  process.start(exe, {});
  EXPECT_TRUE(process.waitForStarted(60000));
  std::string err;
  for (int i = 0; i < 600 && err.find('\n') == std::string::npos && process.state() == QProcess::Running; ++i) {
    process.waitForReadyRead(100);
    err += process.readAllStandardError().toStdString();
  }
  const bool waits = !process.waitForFinished(2000);
  process.kill();
  process.waitForFinished(60000);
  return {waits, process.readAllStandardOutput().toStdString(), err + process.readAllStandardError().toStdString()};
}

TEST(ProcessTest, ASecondInstanceIsRefusedWithOneLineNamingTheFirst) {
  const QTemporaryDir runtimeDir;
  const QTemporaryDir firstDir;
  const RunningInstance first(firstDir, runtimeDir);
  QTemporaryDir secondDir;
  const Refusal second = refusedSecond(secondDir, offscreen(runtimeDir));
  EXPECT_TRUE(second.waitsForOperator) << "its pop-up stays until closed";
  EXPECT_NE(second.err.find("another instance already runs (process " + std::to_string(first.pid()) + " on "),
            std::string::npos)
      << second.err;
  // One line of the program's own; the offscreen platform adds a warning as the pop-up shows.
  const std::string firstLine = second.err.substr(0, second.err.find('\n'));
  EXPECT_TRUE(firstLine.starts_with("Quarlex: ") && firstLine.ends_with("; this one ends")) << second.err;
  EXPECT_EQ(second.err.find("Quarlex: ", 1), std::string::npos) << second.err;
  EXPECT_EQ(second.out, "");  // no stage was opened
}

// The lock once sat in the runtime folder: a program started without one, or with another,
// ran beside the first, and both drove the stages and wrote the same settings.
TEST(ProcessTest, ASecondInstanceWithAnotherOrNoRuntimeFolderIsRefusedToo) {
  const QTemporaryDir runtimeDir;
  const QTemporaryDir firstDir;
  const RunningInstance first(firstDir, runtimeDir);
  const QTemporaryDir otherRuntimeDir;
  for (const bool withRuntimeFolder : {false, true}) {
    SCOPED_TRACE(withRuntimeFolder ? "another runtime folder" : "no runtime folder");
    QProcessEnvironment env = offscreen(runtimeDir);
    env.remove("XDG_RUNTIME_DIR");
    if (withRuntimeFolder) env.insert("XDG_RUNTIME_DIR", otherRuntimeDir.path());
    QTemporaryDir secondDir;
    const Refusal second = refusedSecond(secondDir, env);
    EXPECT_TRUE(second.waitsForOperator);
    EXPECT_NE(second.err.find("another instance already runs (process " + std::to_string(first.pid()) + " on "),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.out, "");  // no stage was opened
  }
}

TEST(ProcessTest, ALockLeftByAKilledInstanceDoesNotBlockTheNext) {
  const QTemporaryDir runtimeDir;
  const QTemporaryDir firstDir;
  RunningInstance first(firstDir, runtimeDir);
  first.kill();  // no chance to remove its lock file
  ASSERT_EQ(RunningInstance::lockHolder(lockIn(runtimeDir)), first.pid());
  const QTemporaryDir nextDir;
  const RunningInstance next(nextDir, runtimeDir);  // takes the lock over
}

}  // namespace
