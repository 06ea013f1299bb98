/*
 * Formats the shared statistics as text tables and runs the loop that prints them periodically.
 * The loop asks for the interval afresh on each pass, works out when the next report is due, and
 * sleeps on the wake object until that time or a poke. Whatever ends the sleep, it goes round
 * again and decides from the current interval, so a wake-up alone never causes a report.
 */
#include "gui/stats/stats-report.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gui/stats/duration-text.h"
#include "vantile/line-editor/tabout.h"

namespace gui::stats {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each row needs at least one cell, since sorting reads the first. Sorting is by text, so "a10"
// comes before "a2".
void write_table(std::ostream& output, std::vector<std::string> headers, Rows rows) {
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  std::vector<vantile::Column> columns;
  for (auto& header : headers) columns.push_back({std::move(header), vantile::Alignment::Left});
  output << "\n";
  (void)vantile::tabulate_output(columns, rows, output);
}

}  // namespace

void write_report(StatsInner& inner, std::ostream& output) {
  std::lock_guard lock(inner.mutex);
  Rows rates;
  for (const auto& [key, rate] : inner.throughput) {
    const Throughput::Reading reading = rate->read();
    rates.push_back({key.to_string(), fmt::format("{}", reading.current), fmt::format("{}", reading.p50),
                     fmt::format("{}", reading.p75), fmt::format("{}", reading.p95)});
  }
  Rows histograms;
  for (const auto& [key, histogram] : inner.histograms) {
    const ScaledHistogram::Quantiles q = histogram->quantiles();
    // Sizes print as plain numbers, other histograms as durations: 2250000 becomes "2.25ms".
    auto text = [&](std::uint64_t value) {
      return is_size_name(key.name) ? fmt::format("{}", value) : duration_text(value);
    };
    histograms.push_back({key.to_string(), text(q.p50), text(q.p75), text(q.p95)});
  }
  Rows counters;
  for (const auto& [key, cell] : inner.counters) {
    counters.push_back({key.to_string(), fmt::format("{}", cell->value())});
  }
  // One write per table, so that other output does not land inside one.
  for (auto& [headers, rows] : {std::pair{std::vector<std::string>{"STAT", "current", "p50", "p75", "p95"}, rates},
                                std::pair{std::vector<std::string>{"STAT", "p50", "p75", "p95"}, histograms},
                                std::pair{std::vector<std::string>{"STAT", "COUNT"}, counters}}) {
    std::ostringstream table;
    write_table(table, headers, rows);
    output << table.str() << std::flush;
  }
}

void ReportWake::poke() {
  {
    // The count changes under the mutex, so a waiter cannot check it, miss the change and then
    // sleep through the notification.
    std::lock_guard lock(mutex_);
    ++pokes_;
  }
  changed_.notify_all();
}

std::uint64_t ReportWake::wait(std::uint64_t seen, std::optional<Clock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  // Comparing counts instead of clearing a flag keeps a poke that arrives while the caller is
  // busy: with seen 2 and pokes_ 3, the wait returns at once. It also absorbs spurious wake-ups.
  auto poked = [&] { return pokes_ > seen; };
  if (deadline) {
    changed_.wait_until(lock, *deadline, poked);
  } else {
    changed_.wait(lock, poked);
  }
  return pokes_;
}

void run_stats_reporter(std::shared_ptr<StatsInner> inner, Stats::ReportInterval interval,
                        std::shared_ptr<ReportWake> wake) {
  auto last = Clock::now();
  std::uint64_t seen = 0;
  while (true) {
    const std::uint64_t seconds = interval();
    // `last` is left alone while reports are off, so once they are turned on again the first is
    // due at once if the interval has already passed since then.
    if (seconds == 0) {
      seen = wake->wait(seen, std::nullopt);
      continue;
    }
    // Far intervals saturate rather than overflow the clock.
    const auto room = std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - last);
    // The addition is done only when it fits between `last` and the clock's maximum. Otherwise
    // there is no due time, and the thread waits for a poke as it does for 0.
    const std::optional<Clock::time_point> due =
        seconds < static_cast<std::uint64_t>(room.count())
            ? std::optional(last + std::chrono::seconds(static_cast<std::int64_t>(seconds)))
            : std::nullopt;
    // The due time is recomputed from `last` after each wait. If the last report was at 100 s and
    // a poke at 130 s cuts the interval from 60 to 20, the due time moves from 160 to 120 and the
    // report is written straight away.
    if (!due || Clock::now() < *due) {
      seen = wake->wait(seen, due);
      continue;
    }
    write_report(*inner, std::cerr);
    // Taken after writing, so the time spent on the report does not shorten the next pause.
    last = Clock::now();
  }
}

}  // namespace gui::stats
