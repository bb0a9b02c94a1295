/*
 * Keeps a running tally of how a scan's points went, in a file-scope ScanOutcome used only on the
 * worker thread. OutcomeBegin must run first: it resets the tally and the panel labels.
 * OutcomePoint then counts each point's time-outs, off-target reads and refused moves, and redraws
 * the indicator when a count rises. CurrentOutcome copies the tally with the reason the scan
 * ended. OutcomeEnd prints and shows OutcomeLine's text, followed by any record loss.
 */
#include "outcome.h"

#include <cstdio>

#include "gui_runtime.h"
#include "lts.h"
#include "panel_ids.h"
#include "record_file.h"

namespace {

// Only the worker's thread touches the tally.
ScanOutcome tally{};

const char* endedText(ScanRequest ended) {
  switch (ended) {
    case SCAN_GO_ON: return "finished";
    case SCAN_STOP: return "stopped by the operator";
    case SCAN_RECORD_FAILED: return "ended: its record could not be written";
    case SCAN_ABORT: return "aborted";
  }
  // Reached only for a value outside the listed cases.
  return "ended";
}

std::string pointsText(std::int64_t points, const char* what) {
  // Zero takes the plural: "0 points timed out", "1 point timed out".
  return std::to_string(points) + (points == 1 ? " point " : " points ") + what;
}

// Counts `point` in `counted` when any of its axes has the fault `flags` marks.
void countFault(FaultedPoints& counted, const ScanPoint& point, const int flags[3]) {
  // A point counts once per fault kind, however many axes are flagged. The first flagged axis is
  // the one remembered.
  int axis = 0;
  while (axis < 3 && flags[axis] == 0) axis++;
  if (axis == 3) return;
  // The indices are stored only on the first count, so the "first at" point stays fixed for the
  // rest of the scan.
  if (counted.points == 0) {
    for (int k = 0; k < 3; k++) counted.firstIndex[k] = point.index[k];
    counted.firstAxis = axis;
  }
  counted.points++;
}

std::string firstText(const FaultedPoints& f) {
  // A firstAxis of -1 means nothing was counted, so no suffix is added.
  if (f.firstAxis < 0) return {};
  return " (first at ix " + std::to_string(f.firstIndex[0]) + ", iy " +
         std::to_string(f.firstIndex[1]) + ", iz " + std::to_string(f.firstIndex[2]) + ", axis " +
         AxisName(f.firstAxis) + ")";
}

// The red indicator: the time-outs, and the off-target points once there are any.
std::string indicatorText(const ScanOutcome& o) {
  std::string text = o.timedOut.points > 0 ? pointsText(o.timedOut.points, "timed out") : "";
  if (o.offTarget.points > 0) {
    text += (text.empty() ? "" : ", ") + pointsText(o.offTarget.points, "off target");
  }
  if (o.refused.points > 0) {
    text += (text.empty() ? "" : ", ") + pointsText(o.refused.points, "with a refused move");
  }
  return text;
}

}  // namespace

void OutcomeBegin(const ScanRun& run) {
  const FaultedPoints none{0, {0, 0, 0}, -1};
  // All three fault tallies start empty, with firstAxis -1. The planned count comes from the run.
  tally = ScanOutcome{SCAN_GO_ON, 0, run.planned, none, none, none};
  SetPanelText(p1_h, kTimeoutsLabel, "");
  SetPanelText(p1_h, kOutcomeLabel, "Scan running");
}

void OutcomePoint(const ScanRun&, const ScanPoint& point) {
  const auto faulted = [] { return tally.timedOut.points + tally.offTarget.points + tally.refused.points; };
  const std::int64_t before = faulted();
  countFault(tally.timedOut, point, point.timedOut);
  countFault(tally.offTarget, point, point.offTarget);
  countFault(tally.refused, point, point.refused);
  // point.number counts every visited point, so 10 visited with 2 refused gives done 8.
  tally.done = point.number - tally.refused.points;
  // The label is rewritten only when some count rose, not on every point.
  if (faulted() == before) return;
  SetPanelText(p1_h, kTimeoutsLabel, indicatorText(tally).c_str());
}

ScanOutcome CurrentOutcome(ScanRequest ended) {
  ScanOutcome outcome = tally;
  outcome.ended = ended;
  return outcome;
}

std::string OutcomeLine(const ScanOutcome& o) {
  // The timed-out count is always included, even at zero. Off-target and refused counts appear
  // only when nonzero.
  std::string line = std::string("Scan ") + endedText(o.ended) + ": " + std::to_string(o.done) +
                     " of " + std::to_string(o.planned) + " points done, " +
                     pointsText(o.timedOut.points, "timed out") + firstText(o.timedOut);
  if (o.offTarget.points > 0) {
    line += ", " + pointsText(o.offTarget.points, "off target") + firstText(o.offTarget);
  }
  if (o.refused.points > 0) {
    line += ", " + pointsText(o.refused.points, "with a refused move") + firstText(o.refused);
  }
  return line;
}

void OutcomeEnd(const ScanRun&, const ScanOutcome& outcome) {
  // A record that did not stay where it was made is part of how the scan ended.
  std::string line = OutcomeLine(outcome);
  if (const std::string loss = RecordLoss(); !loss.empty()) line += "; " + loss;
  printf("%s\n", line.c_str());
  SetPanelText(p1_h, kOutcomeLabel, line.c_str());
}
