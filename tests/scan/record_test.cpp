// The scan record file through the real panel on the simulated rig: its content, where it
// goes, a record that cannot be created, a write that fails mid-scan, and a kill -9 of a real
// process during a scan.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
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

namespace {

using motion_sim::kSerials;

class ScanRecordTest : public SimulatedRigTest {
 protected:
  ScanRecordTest() : SimulatedRigTest(200.0) {}
  void SetUp() override {
    SimulatedRigTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    ASSERT_EQ(SetSetting(kRecordFolderKey, folder_.path().toUtf8().constData()), 0);
  }
  QTemporaryDir folder_;
};

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1) {
    parts.push_back(text.substr(from, at - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

std::string readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// The records in `folder`, by name.
QStringList records(const QString& folder) {
  return QDir(folder).entryList({"scan-*.csv"}, QDir::Files, QDir::Name);
}

// The rows of a record that may be in the middle of being written.
int rowsIn(const std::string& text) {
  int rows = 0;
  for (const std::string& line : split(text, '\n')) {
    if (!line.empty() && line[0] >= '1' && line[0] <= '9') rows++;
  }
  return rows;
}

// A record split into its parts; every line of it must be a full line.
struct Parsed {
  std::vector<std::string> head;              // '#' lines before the column header
  std::string columns;
  std::vector<std::vector<std::string>> rows;  // fields
  std::vector<std::string> tail;              // '#' lines after the rows
};

Parsed parse(const std::string& text) {
  Parsed p;
  EXPECT_TRUE(!text.empty() && text.back() == '\n') << "the file ends inside a line";
  std::vector<std::string> lines = split(text, '\n');
  lines.pop_back();
  for (const std::string& line : lines) {
    if (line.rfind("#", 0) == 0) {
      (p.columns.empty() ? p.head : p.tail).push_back(line);
    } else if (p.columns.empty()) {
      p.columns = line;
    } else {
      EXPECT_TRUE(p.tail.empty()) << "row after the closing line: " << line;
      p.rows.push_back(split(line, ','));
      EXPECT_EQ(p.rows.back().size(), 22u) << line;
    }
  }
  return p;
}

std::string lastScanLine(Operator& op) {
  std::string found;
  for (const std::string& line : op.lines()) {
    if (line.rfind("Scan ", 0) == 0) found = line;
  }
  return found;
}

// Each row is the next point of the raster over `grid` (x fastest), numbered from 1.
void expectRasterRows(const Parsed& p, const Grid& grid) {
  for (std::size_t i = 0; i < p.rows.size(); i++) {
    const std::vector<std::string>& r = p.rows[i];
    const int index[3] = {static_cast<int>(i % grid.n[0]),
                          static_cast<int>(i / grid.n[0] % grid.n[1]),
                          static_cast<int>(i / (grid.n[0] * grid.n[1]))};
    EXPECT_EQ(r[0], std::to_string(i + 1));
    for (int k = 0; k < 3; k++) {
      EXPECT_EQ(std::stoi(r[1 + k]), index[k]) << "row " << i + 1;
      EXPECT_DOUBLE_EQ(std::stod(r[4 + k]), grid.start[k] + index[k] * grid.step[k]) << "row " << i + 1;
    }
  }
}

TEST_F(ScanRecordTest, ARecordHoldsTheGridEveryPointAndTheOutcome) {
  motion_sim::neverComplete(kSerials[1], true);  // y's waits time out: flagged in the rows
  const Grid grid{{3, 2, 1}, {1, 1, 0}};
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    TypeGrid(op, grid);
    RunScan(op);
    const QStringList names = records(folder_.path());
    ASSERT_EQ(names.size(), 1);
    const QString path = folder_.filePath(names[0]);
    EXPECT_TRUE(QRegularExpression("^scan-\\d{8}-\\d{6}\\.csv$").match(names[0]).hasMatch()) << names[0].toStdString();
    EXPECT_TRUE(op.waitFor([&] { return LabelText(op, kRecordLabel) == path.toStdString(); }, 10.0));

    const Parsed p = parse(readAll(path));
    ASSERT_GE(p.head.size(), 4u);
    EXPECT_TRUE(QRegularExpression(R"(^# started \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$)")
                    .match(QString::fromStdString(p.head[1])).hasMatch()) << p.head[1];
    const std::vector<std::string> rest(p.head.begin() + 2, p.head.end());
    const std::vector<std::string> expectedHead = {
        "# program version 0.1.0",
        std::string("# serial numbers X ") + kSerials[0] + " Y " + kSerials[1] + " Z " + kSerials[2],
        "# grid x: 3 points from 10.000000 mm, step 1.000000 mm, scanned",
        "# grid y: 2 points from 20.000000 mm, step 2.000000 mm, scanned",
        "# grid z: 1 points from 5.000000 mm, step 0.500000 mm, not scanned",
        "# planned points 6",
        "# off-target tolerance 0.001000 mm"};
    EXPECT_EQ(rest, expectedHead);
    EXPECT_EQ(p.columns,
              "point,ix,iy,iz,x_target_mm,y_target_mm,z_target_mm,x_mm,y_mm,z_mm,x_status,y_status,"
              "z_status,x_timed_out,y_timed_out,z_timed_out,x_error_mm,y_error_mm,z_error_mm,off_target,"
              "refused,seconds");
    ASSERT_EQ(p.rows.size(), 6u);
    expectRasterRows(p, grid);
    double seconds = 0.0;
    for (const std::vector<std::string>& r : p.rows) {
      // Every axis stands at its target (y arrived, though its message never came), and the
      // row says so.
      for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(std::stod(r[7 + k]), std::stod(r[4 + k]), 0.001);
        EXPECT_NEAR(std::stod(r[16 + k]), std::stod(r[7 + k]) - std::stod(r[4 + k]), 1e-6);
      }
      EXPECT_EQ(r[19], "0");
      EXPECT_EQ(r[20], "0");
      for (int k = 0; k < 3; k++) {
        EXPECT_TRUE(QRegularExpression("^0x[0-9A-F]{8}$").match(QString::fromStdString(r[10 + k])).hasMatch()) << r[10 + k];
      }
      EXPECT_NE(std::stoul(r[10], nullptr, 16) & 0x80000000u, 0u);  // enabled
      EXPECT_EQ((std::vector<std::string>{r[13], r[14], r[15]}), (std::vector<std::string>{"0", "1", "0"}));
      const double s = std::stod(r[21]);
      EXPECT_GT(s, seconds);
      seconds = s;
    }
    // In clock time: two rows, each after a 10 s y time-out, plus dwells and x-moves.
    EXPECT_GE(seconds, 20.0);
    EXPECT_LT(seconds, 300.0);
    EXPECT_EQ(p.tail, std::vector<std::string>{"# " + lastScanLine(op)});
    EXPECT_EQ(lastScanLine(op),
              "Scan finished: 6 of 6 points done, 6 points timed out (first at ix 0, iy 0, iz 0, axis Y)");

    // The next scan gets a file of its own.
    motion_sim::neverComplete(kSerials[1], false);
    RunScan(op);
    EXPECT_EQ(records(folder_.path()).size(), 2);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ScanRecordTest, AFirstTimeOutInALaterPlaneIsToldWithItsIndicesAndFlagsEveryPointAfterThatWait) {
  // The axis's moves stop reporting completion once the scan has sent `fromMove` moves, all
  // waited for, and a few moves before the axis's next one, so that its first time-out comes in
  // the second plane. Moves go z, y, x, x, y, x, x, then z again for the second plane.
  struct Case {
    const char* what;
    int axis;
    std::size_t fromMove;
    std::vector<int> flagged;   // the axis's timed-out flag in each row
    std::string line;
  };
  const Case cases[] = {
      {"z times out in the second plane", 2, 2, {0, 0, 0, 0, 1, 1, 1, 1},
       "Scan finished: 8 of 8 points done, 4 points timed out (first at ix 0, iy 0, iz 1, axis Z)"},
      {"y times out in the second row of the second plane", 1, 10, {0, 0, 0, 0, 0, 0, 1, 1},
       "Scan finished: 8 of 8 points done, 2 points timed out (first at ix 0, iy 1, iz 1, axis Y)"},
  };
  const Grid grid{{2, 2, 2}, {1, 1, 1}};
  platform_clock::setSpeed(2.0);
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    TypeGrid(op, grid);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const QStringList before = records(folder_.path());
      const std::size_t movesBefore = motion_sim::callCount("ISC_MoveAbsolute");
      RecordScanLed();
      op.click(PANEL_SCAN_START);
      // At this clock speed the axis's next move is then at least 0.4 s of real time away.
      ASSERT_TRUE(op.waitFor([&] { return motion_sim::callCount("ISC_MoveAbsolute") >= movesBefore + c.fromMove; }));
      motion_sim::neverComplete(kSerials[c.axis], true);
      ASSERT_TRUE(WaitForScanEnd(op));
      motion_sim::neverComplete(kSerials[c.axis], false);
      EXPECT_EQ(lastScanLine(op), c.line);
      QStringList added = records(folder_.path());
      for (const QString& name : before) added.removeAll(name);
      ASSERT_EQ(added.size(), 1);
      const Parsed p = parse(readAll(folder_.filePath(added[0])));
      ASSERT_EQ(p.rows.size(), 8u);
      expectRasterRows(p, grid);
      for (std::size_t i = 0; i < p.rows.size(); i++) {
        std::vector<std::string> flags = {"0", "0", "0"};
        flags[static_cast<std::size_t>(c.axis)] = std::to_string(c.flagged[i]);
        EXPECT_EQ((std::vector<std::string>{p.rows[i][13], p.rows[i][14], p.rows[i][15]}), flags) << "row " << i + 1;
      }
      EXPECT_EQ(p.tail, std::vector<std::string>{"# " + c.line});
    }
  });
  EXPECT_EQ(result, 0);
}

// The printed lines that contain every one of `parts`.
std::vector<std::string> linesWith(Operator& op, const std::vector<std::string>& parts) {
  std::vector<std::string> found;
  for (const std::string& line : op.lines()) {
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) found.push_back(line);
  }
  return found;
}

bool containsAny(const std::string& text, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST_F(ScanRecordTest, ARecordThatCannotBeCreatedKeepsTheScanFromStarting) {
  // Root writes into folders without write permission, so then a folder of the kernel's
  // stands in for a read-only one: refused for its permissions, or, where /sys is mounted
  // read-only, for that.
  QTemporaryDir readOnly;
  QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner);
  QTemporaryDir scratch;
  const std::string loop = scratch.filePath("loop").toStdString();
  ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
  struct Case {
    const char* what;
    std::string folder;
    std::vector<std::string> reasons;  // one of them is part of the pop-up and the line
  };
  const Case cases[] = {
      {"a read-only folder", geteuid() == 0 ? "/sys/kernel" : readOnly.path().toStdString(),
       {"Permission denied", "Read-only file system"}},
      {"a folder that cannot be made", "/proc/quarlex-none/records", {"cannot make the folder"}},
      {"a folder name of 300 characters", scratch.filePath(QString(300, 'a')).toStdString(),
       {"cannot make the folder", "File name too long"}},
      {"a folder that is a symlink loop", loop, {"Too many levels of symbolic links"}},
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    TypeGrid(op, Grid{{2, 1, 1}, {1, 1, 1}});
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SetSetting(kRecordFolderKey, c.folder.c_str());
      RecordScanLed();
      motion_sim::clearCallLog();
      op.click(PANEL_SCAN_START);
      std::string popup;
      ASSERT_TRUE(op.waitFor([&] { return !(popup = op.popupText()).empty(); }));
      EXPECT_NE(popup.find("Scan record: "), std::string::npos) << popup;
      EXPECT_NE(popup.find(c.folder + "/scan-"), std::string::npos) << popup;
      EXPECT_TRUE(containsAny(popup, c.reasons)) << popup;
      op.dismissPopup();
      PressStop(op);
      // Told in Messages and on standard output too, once, as every refused start is.
      const std::vector<std::string> refused = linesWith(op, {"Scan refused, nothing moved: ", c.folder + "/scan-"});
      ASSERT_EQ(refused.size(), 1u);
      EXPECT_TRUE(containsAny(refused[0], c.reasons)) << refused[0];
      EXPECT_TRUE(AbsoluteMoves().empty());
      EXPECT_TRUE(runtime_testing::writes(p1_h, PANEL_SCANLED).empty());
    }
  });
  EXPECT_EQ(result, 0);
}

// The record names a scan started in the next two minutes may get, first without a number.
std::vector<QString> comingNames(const QString& folder) {
  std::vector<QString> names;
  const QDateTime now = QDateTime::currentDateTime();
  for (int s = -2; s <= 120; s++) {
    names.push_back(folder + "/scan-" + now.addSecs(s).toString("yyyyMMdd-HHmmss") + ".csv");
  }
  return names;
}

TEST_F(ScanRecordTest, ANameThatIsTakenIsNeverOpenedAndTheRecordGetsTheNextNumber) {
  QTemporaryDir outside;  // where a planted link points
  const QString victim = outside.filePath("victim.csv");
  {
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept\n");
  }
  struct Case {
    const char* what;
    QString (*target)(const QString& name, const QString& outside);  // of the link at the name
  };
  const Case cases[] = {
      {"a symlink loop", [](const QString& name, const QString&) { return name; }},
      {"a dangling symlink",
       [](const QString& name, const QString& out) { return out + "/" + QFileInfo(name).fileName(); }},
      {"a symlink to a file", [](const QString&, const QString& out) { return out + "/victim.csv"; }},
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    TypeGrid(op, Grid{{2, 1, 1}, {1, 0, 0}});
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      QTemporaryDir folder;
      for (const QString& name : comingNames(folder.path())) {
        ASSERT_TRUE(QFile::link(c.target(name, outside.path()), name));
      }
      SetSetting(kRecordFolderKey, folder.path().toUtf8().constData());
      RunScan(op);
      // The label names the record: the next number after the planted name, a file of its own.
      const QString path = QString::fromStdString(LabelText(op, kRecordLabel));
      EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(folder.path()) +
                                     "/scan-\\d{8}-\\d{6}-2\\.csv$").match(path).hasMatch()) << path.toStdString();
      EXPECT_FALSE(QFileInfo(path).isSymLink());
      EXPECT_EQ(parse(readAll(path)).rows.size(), 2u);
      const QString planted = QString(path).replace("-2.csv", ".csv");
      EXPECT_EQ(QFileInfo(planted).symLinkTarget(), QFileInfo(c.target(planted, outside.path())).absoluteFilePath());
      EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::System), QStringList{"victim.csv"});
      EXPECT_EQ(readAll(victim), "kept\n");
    }
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ScanRecordTest, AnExistingFileIsNeverOpenedAsARecord) {
  std::string reason;
  EXPECT_FALSE(RecordCreateAt("/dev/full", &reason));
  EXPECT_EQ(reason, "File exists");
  EXPECT_TRUE(QFileInfo("/dev/full").exists());
}

TEST_F(ScanRecordTest, AHeaderThatCannotBeWrittenIsRefusedWithItsReasonAndLeavesNoFile) {
  // Files of this process may not grow past a few bytes: the header's write fails as on a
  // full disk (EFBIG).
  signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 16;
  const std::string path = folder_.filePath("scan-header.csv").toStdString();
  std::string reason;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool created = RecordCreateAt(path, &reason);
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(created);
  EXPECT_EQ(reason, "File too large");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}

TEST_F(ScanRecordTest, AWriteThatFailsMidScanEndsTheScanAfterThatPointAndKeepsTheRows) {
  // Files of this process may not grow past a few rows: the next row's write then fails as on
  // a full disk (EFBIG), while the scan runs.
  const Grid grid{{10, 1, 1}, {1, 0, 0}};
  signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    TypeGrid(op, grid);
    motion_sim::clearCallLog();
    rlimit small = before;
    small.rlim_cur = 900;
    setrlimit(RLIMIT_FSIZE, &small);
    RunScan(op);
    setrlimit(RLIMIT_FSIZE, &before);
    const QStringList names = records(folder_.path());
    ASSERT_EQ(names.size(), 1);
    const Parsed p = parse(readAll(folder_.filePath(names[0])));
    const std::size_t kept = p.rows.size();
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, 9u);
    expectRasterRows(p, grid);
    // The failing point was the one after the last row: it completed, and no move followed.
    EXPECT_EQ(AbsoluteMoves().size(), 2 + kept + 1);
    std::string failure;
    for (const std::string& line : op.lines()) {
      if (line.rfind("Scan record: writing point ", 0) == 0) failure = line;
    }
    EXPECT_NE(failure.find("point " + std::to_string(kept + 1) + " to "), std::string::npos) << failure;
    EXPECT_NE(failure.find("File too large"), std::string::npos) << failure;
    EXPECT_NE(failure.find("the scan ends after this point"), std::string::npos) << failure;
    EXPECT_EQ(lastScanLine(op), "Scan ended: its record could not be written: " +
                                    std::to_string(kept + 1) + " of 10 points done, 0 points timed out");
  });
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(result, 0);
}

// What is done to a record while its scan runs, in a folder `folder` of `parent`.
struct RecordDeed {
  const char* what;
  void (*deed)(const QString& record, const QString& folder, const QString& parent);
  // Where the record's rows are afterwards; empty when nowhere.
  QString (*rowsNow)(const QString& record, const QString& folder);
  bool writeFails;  // the deed makes the next write fail
};

QString nowhere(const QString&, const QString&) { return {}; }

QString inMovedFolder(const QString& record, const QString& folder) {
  return folder + "-moved/" + QFileInfo(record).fileName();
}

// Moves the folder away, leaves a link to an unrelated file at the record's name, and lets
// files grow no more than 10 bytes past the record's size: the next write is torn.
void moveFolderPlantLinkFillDisk(const QString& record, const QString& folder, const QString& parent) {
  QDir().rename(folder, folder + "-moved");
  QDir().mkpath(folder);
  QFile::link(parent + "/victim.csv", record);
  rlimit small{};
  getrlimit(RLIMIT_FSIZE, &small);
  small.rlim_cur = static_cast<rlim_t>(QFileInfo(inMovedFolder(record, folder)).size() + 10);
  setrlimit(RLIMIT_FSIZE, &small);
}

const RecordDeed kRecordDeeds[] = {
    {"its file removed", [](const QString& record, const QString&, const QString&) { QFile::remove(record); },
     nowhere, false},
    {"its folder removed",
     [](const QString&, const QString& folder, const QString&) { QDir(folder).removeRecursively(); }, nowhere,
     false},
    {"its file renamed",
     [](const QString& record, const QString&, const QString&) { QFile::rename(record, record + ".moved"); },
     [](const QString& record, const QString&) { return record + ".moved"; }, false},
    {"its folder renamed, a link at its name and the disk full", moveFolderPlantLinkFillDisk, inMovedFolder,
     true},
};

TEST_F(ScanRecordTest, ARecordRemovedOrMovedMidScanIsToldAndNoOtherFileIsTouched) {
  const Grid grid{{8, 1, 1}, {1, 0, 0}};
  QTemporaryDir parent;
  const QString victim = parent.filePath("victim.csv");
  {
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(14000, 'v'));
  }
  signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    TypeGrid(op, grid);
    for (const RecordDeed& c : kRecordDeeds) {
      SCOPED_TRACE(c.what);
      const QString folder = parent.filePath(QString::fromUtf8(c.what).replace(' ', '_'));
      SetSetting(kRecordFolderKey, folder.toUtf8().constData());
      // Real time while the scan runs: its points take seconds, the deed a moment.
      platform_clock::setSpeed(1.0);
      RecordScanLed();
      op.click(PANEL_SCAN_START);
      QString record;
      ASSERT_TRUE(op.waitFor([&] {
        const QStringList names = records(folder);
        if (!names.isEmpty()) record = folder + "/" + names[0];
        return !record.isEmpty() && rowsIn(readAll(record)) >= 1;
      }));
      c.deed(record, folder, parent.path());
      platform_clock::setSpeed(200.0);
      ASSERT_TRUE(WaitForScanEnd(op));
      setrlimit(RLIMIT_FSIZE, &before);

      const QString now = c.rowsNow(record, folder);
      const std::string told = now.isEmpty()
                                   ? "was removed during the scan; its rows are lost"
                                   : "was moved during the scan; its rows are now in " + now.toStdString();
      EXPECT_EQ(RecordLoss(), "the record " + record.toStdString() + " " + told);
      EXPECT_EQ(linesWith(op, {"Scan record: " + RecordLoss()}).size(), 1u);
      // The outcome line tells it too.
      const std::string outcome = lastScanLine(op);
      EXPECT_EQ(outcome.substr(outcome.size() - std::min(outcome.size(), RecordLoss().size() + 2)), "; " + RecordLoss());
      EXPECT_NE(LabelText(op, kRecordLabel).find(told), std::string::npos) << LabelText(op, kRecordLabel);
      EXPECT_TRUE(readAll(victim) == std::string(14000, 'v')) << "the unrelated file was changed";
      if (now.isEmpty()) continue;
      const Parsed p = parse(readAll(now));
      expectRasterRows(p, grid);
      const std::vector<std::string> failed = linesWith(op, {"Scan record: writing point ", record.toStdString()});
      EXPECT_EQ(failed.size(), c.writeFails ? 1u : 0u);
      EXPECT_EQ(p.rows.size() < 8u, c.writeFails);
      // Written on to the end: the closing line follows the last row, unless writes fail.
      EXPECT_EQ(p.tail.size(), c.writeFails ? 0u : 1u);
    }
  });
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(result, 0);
}

TEST_F(ScanRecordTest, TheFolderChosenOnThePanelIsRemembered) {
  QTemporaryDir chosen;
  const int result = RunQuarlex([&](Operator& op) {
    op.click(PANEL_RECORD_FOLDER);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(op.waitFor([&] {
      op.onGuiThread([&] { dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); });
      return dialog != nullptr;
    }));
    op.onGuiThread([&] {
      // Typed into the dialog's name field, then chosen.
      QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(chosen.path());
      static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(op.waitFor([&] { return RecordFolder() == chosen.path().toStdString(); }));
    EnableAll(op);
    TypeGrid(op, Grid{{1, 1, 1}, {0, 0, 0}});
    RunScan(op);
    EXPECT_EQ(records(chosen.path()).size(), 1);
    EXPECT_TRUE(records(folder_.path()).empty());
  });
  EXPECT_EQ(result, 0);
  // Kept in the settings file, where the next run reads it.
  QFile ini(QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME")) + "/Quarlex/Quarlex.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_NE(ini.readAll().indexOf(chosen.path().toUtf8()), -1);
}

TEST_F(ScanRecordTest, TheRememberedFolderIsShownFromTheStartAndTheDialogOpensInIt) {
  QTemporaryDir chosen;
  const int result = RunQuarlex([&](Operator& op) {
    EXPECT_EQ(LabelText(op, kRecordLabel), "next record goes to " + folder_.path().toStdString());
    op.click(PANEL_RECORD_FOLDER);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(op.waitFor([&] {
      op.onGuiThread([&] { dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); });
      return dialog != nullptr;
    }));
    op.onGuiThread([&] {
      EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder_.path()).absolutePath());
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(chosen.path());
      static_cast<QDialog*>(dialog)->accept();
    });
    const std::string told = "Scan records go to " + chosen.path().toStdString() + " from now on";
    EXPECT_TRUE(op.waitFor([&] {
      const std::vector<std::string> lines = op.lines();
      return std::find(lines.begin(), lines.end(), told) != lines.end();
    }));
    EXPECT_EQ(LabelText(op, kRecordLabel), "next record goes to " + chosen.path().toStdString());
  });
  EXPECT_EQ(result, 0);
}

// Run as a child process by the kill test below: a long scan, waiting to be killed.
TEST_F(ScanRecordTest, DISABLED_ChildScansUntilKilled) {
  platform_clock::setSpeed(1.0);
  const int result = RunQuarlex([&](Operator& op) {
    SetSetting(kRecordFolderKey, std::getenv("QUARLEX_RECORD_DIR"));
    EnableAll(op);
    TypeGrid(op, Grid{{50, 1, 1}, {1, 0, 0}, {10.0, 20.0, 5.0}, {0.2, 0.0, 0.0}});
    RunScan(op);
  });
  EXPECT_EQ(result, 0);
}

TEST(ScanRecordKillTest, AKillDuringAScanLeavesEveryCompletedPointAsAFullRow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QUARLEX_RECORD_DIR", dir.path());
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=ScanRecordTest.DISABLED_ChildScansUntilKilled"});
  ASSERT_TRUE(child.waitForStarted());
  // Kill it once a few rows are on disk, in the middle of the scan.
  int rowsSeen = 0;
  for (int i = 0; i < 600 && rowsSeen < 4; i++) {
    QThread::msleep(50);
    const QStringList names = records(dir.path());
    if (names.isEmpty()) continue;
    rowsSeen = rowsIn(readAll(dir.filePath(names[0])));
  }
  ASSERT_GE(rowsSeen, 4) << child.readAllStandardOutput().toStdString();
  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  const QStringList names = records(dir.path());
  ASSERT_EQ(names.size(), 1);
  const Parsed p = parse(readAll(dir.filePath(names[0])));
  // Every point done before the kill is there as a full row, in raster order.
  EXPECT_GE(p.rows.size(), static_cast<std::size_t>(rowsSeen));
  expectRasterRows(p, Grid{{50, 1, 1}, {1, 0, 0}, {10.0, 20.0, 5.0}, {0.2, 0.0, 0.0}});
  EXPECT_TRUE(p.tail.empty());  // no outcome: the program never learnt it was ending
}

}  // namespace
