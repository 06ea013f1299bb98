#pragma once

// The statistics report: three tables (rates, histograms, counters), each
// after an empty line, rows sorted by their key's text, cells left-aligned
// and padded to their column. The reporting thread writes it to standard
// error every `periodic_stat_logging` seconds.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>

#include "gui/stats/stats.h"
#include "gui/stats/stats-state.h"

namespace gui::stats {

// Holds the tables' lock for the whole report; write errors are ignored.
void write_report(StatsInner& inner, std::ostream& output);

// What the reporting thread sleeps on: the time of its next report, or a
// poke that says the interval may have changed (a configuration reload).
class ReportWake {
 public:
  void poke();
  // Returns at `deadline` (none: never) or once the pokes counted exceed
  // `seen`, whichever comes first, with the pokes counted so far.
  std::uint64_t wait(std::uint64_t seen, std::optional<Clock::time_point> deadline);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t pokes_ = 0;
};

// Reports every `interval()` seconds, counted from the thread's start or its
// last report. While the interval is 0 the thread sleeps until `wake` is
// poked: an idle GUI that asks for no report has no timer for it.
[[noreturn]] void run_stats_reporter(std::shared_ptr<StatsInner> inner, Stats::ReportInterval interval,
                                     std::shared_ptr<ReportWake> wake);

}  // namespace gui::stats
