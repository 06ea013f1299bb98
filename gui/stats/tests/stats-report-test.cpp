#include "gui/stats/stats-report.h"

#include <chrono>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace gui::stats {
namespace {

TEST(StatsReport, WithoutMetricsItIsThreeBareHeaderLines) {
  StatsInner inner;
  std::ostringstream out;
  write_report(inner, out);
  EXPECT_EQ(out.str(), "\nSTAT current p50 p75 p95\n\nSTAT p50 p75 p95\n\nSTAT COUNT\n");
}

TEST(StatsReport, RowsArePaddedToTheirColumnsAndSortedByKey) {
  auto inner = std::make_shared<StatsInner>();
  Clock::time_point now{};
  inner->now = [&] { return now; };
  Stats stats(inner);
  stats.histogram("gui.paint.impl.rate").record(1.0);
  stats.histogram("pdu.size").record(1234);
  stats.histogram("b.latency").record(0.00225);
  stats.histogram("a.latency").record(1.5);
  stats.counter({"rpc.count", {{"method", "list_panes"}}}).increment(7);
  std::ostringstream out;
  write_report(*inner, out);
  // Latencies show the highest value of their histogram bucket (two
  // significant digits): 1.5 s is 1501560831 ns, 2.25 ms is 2260991 ns, 1234 is 1239.
  EXPECT_EQ(out.str(),
            "\n"
            "STAT                     current p50 p75 p95\n"
            "Key(gui.paint.impl.rate) 1       0   0   0  \n"
            "\n"
            "STAT           p50          p75          p95         \n"
            "Key(a.latency) 1.501560831s 1.501560831s 1.501560831s\n"
            "Key(b.latency) 2.260991ms   2.260991ms   2.260991ms  \n"
            "Key(pdu.size)  1239         1239         1239        \n"
            "\n"
            "STAT                                  COUNT\n"
            "Key(rpc.count, [method = list_panes]) 7    \n");
}

TEST(ReportWake, APokeEndsTheWaitOnceAndADeadlineEndsItWithoutOne) {
  ReportWake wake;
  // A poke before the wait is not lost.
  wake.poke();
  EXPECT_EQ(wake.wait(0, std::nullopt), 1u);

  // Waiting for a second poke with no deadline ends when another thread pokes.
  std::thread poker([&] { wake.poke(); });
  EXPECT_EQ(wake.wait(1, std::nullopt), 2u);
  poker.join();

  // No poke: the deadline ends the wait, the count unchanged.
  const auto deadline = Clock::now() + std::chrono::milliseconds(20);
  EXPECT_EQ(wake.wait(2, deadline), 2u);
  EXPECT_GE(Clock::now(), deadline);
}

}  // namespace
}  // namespace gui::stats
