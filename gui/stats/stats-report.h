#pragma once

// The statistics report: three tables (rates, histograms, counters), each
// after an empty line, rows sorted by their key's text, cells left-aligned
// and padded to their column. The reporting thread writes it to standard
// error every `periodic_stat_logging` seconds.

#include <memory>
#include <ostream>

#include "gui/stats/stats.h"
#include "gui/stats/stats-state.h"

namespace gui::stats {

// Holds the tables' lock for the whole report; write errors are ignored.
void write_report(StatsInner& inner, std::ostream& output);

// Once a second: reports when the interval is non-zero and that many whole
// seconds have passed since the thread started or last reported.
[[noreturn]] void run_stats_reporter(std::shared_ptr<StatsInner> inner, Stats::ReportInterval interval);

}  // namespace gui::stats
