/*
 * Keeps the scan block's time labels. Before a scan, ShowScanEstimate shows the typed grid's point
 * count and the model's duration. During a scan, TimeBegin, TimePoint and TimeEnd run in that
 * order on the worker. TimeBegin resets the file's shared progress and works out the model total
 * from the run's origin. Each TimePoint adds the model time of its moves and the dwell, then
 * stretches the model's remaining time by the mean overrun per point so far.
 */
#include "scan_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gui_runtime.h"
#include "panel_ids.h"
#include "platform_clock.h"
#include "scan_estimate.h"

namespace {

// Only the worker's thread touches these while a scan runs.
struct Progress {
  // The model's seconds for the whole run, fixed by TimeBegin.
  double modelTotal = 0.0;
  // The model's seconds for the points visited so far, summed by TimePoint.
  double modelDone = 0.0;
  double last[3] = {0.0, 0.0, 0.0};  // mm, the targets of the previous point
} progress;

ScanPlan planOf(const ScanGrid& grid, const ScanOptions& options, const double origin[3]) {
  return {grid, options.serpentine, options.returnToStart, {origin[0], origin[1], origin[2]}};
}

std::string pointsText(std::int64_t points) {
  return std::to_string(points) + (points == 1 ? " point" : " points");
}

}  // namespace

std::string ClockText(double seconds) {
  // Past a million hours the digits tell nothing more, and a rounding to a whole number of
  // seconds could overflow: the text says so instead.
  constexpr double kLongest = 1e6 * 3600.0;
  // Written as a negated comparison so that NaN, which compares false, also lands here.
  if (!(seconds < kLongest)) return "over 1000000:00:00";
  const auto total = static_cast<long long>(std::llround(std::max(0.0, seconds)));
  char text[32];
  // For example 3725 s gives "1:02:05", 125 s gives "2:05", and a negative time is clamped to
  // "0:00".
  if (total >= 3600) {
    snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  } else {
    snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

double RemainingSeconds(double modelTotal, double modelDone, double elapsed, std::int64_t done,
                        std::int64_t planned) {
  const double modelLeft = std::max(0.0, modelTotal - modelDone);
  if (done <= 0) return modelLeft;
  // Example: total 100, done 20 by the model, 30 s elapsed over 10 of 50 points. That leaves 80 of
  // model time, an excess of 1 s per point, and 80 + 1 × 40 = 120 s.
  const double excessPerPoint = (elapsed - modelDone) / static_cast<double>(done);
  return std::max(0.0, modelLeft + excessPerPoint * static_cast<double>(planned - done));
}

void ShowScanEstimate(const ScanGrid& grid, const double shownPositions[3]) {
  const std::int64_t points = GridPoints(grid);
  std::string text = pointsText(points);
  if (points > 0) {
    const std::string clock = ClockText(PlanSeconds(planOf(grid, ReadScanOptions(), shownPositions)));
    // A prefix test that keeps "about" off the "over …" text.
    text += (clock.rfind("over ", 0) == 0 ? ", " : ", about ") + clock;
  }
  SetPanelText(p1_h, kEstimateLabel, text.c_str());
}

void TimeBegin(const ScanRun& run) {
  progress = Progress{};
  progress.modelTotal = PlanSeconds(planOf(run.grid, run.options, run.origin));
  // The first point's moves are measured from where the stages stood at the start.
  std::copy(run.origin, run.origin + 3, progress.last);
  SetPanelText(p1_h, kScanTimeLabel, ("0 / " + std::to_string(run.planned) + " points").c_str());
}

void TimePoint(const ScanRun& run, const ScanPoint& point) {
  // Moves that did not happen for this point have the previous target and count nothing.
  for (int k = 0; k < 3; k++) {
    progress.modelDone += WaitedMoveSeconds(progress.last[k], point.target[k]);
    progress.last[k] = point.target[k];
  }
  progress.modelDone += kPointDwell;
  const double remaining = RemainingSeconds(progress.modelTotal, progress.modelDone,
                                            point.seconds, point.number, run.planned);
  const std::string text = std::to_string(point.number) + " / " + std::to_string(run.planned) +
                           " points, elapsed " + ClockText(point.seconds) + ", remaining " +
                           ClockText(remaining);
  SetPanelText(p1_h, kScanTimeLabel, text.c_str());
}

void TimeEnd(const ScanRun& run, const ScanOutcome& outcome) {
  // Read from the clock now rather than from the last point, so time spent after that point is
  // counted too.
  const double took = platform_clock::now() - run.startSeconds;
  const std::string text = std::to_string(outcome.done) + " / " + std::to_string(run.planned) +
                           " points in " + ClockText(took);
  SetPanelText(p1_h, kScanTimeLabel, text.c_str());
}
