#pragma once

// What the statistics recorder keeps: one table per kind of metric, keyed by
// the metric key. A histogram whose name ends in ".rate" counts events per
// second (a Throughput), one ending in ".size" keeps sizes, any other keeps
// latencies recorded in seconds and stored in nanoseconds. The tables are
// guarded by one mutex, each metric by its own; whoever needs both takes the
// tables' first.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gui/stats/hdr-histogram.h"
#include "metrics/handles.h"
#include "metrics/metric-key.h"

namespace gui::stats {

using Clock = std::chrono::steady_clock;

class ScaledHistogram final : public metrics::HistogramSink {
 public:
  // 1 for names ending in ".size", else 1e9 (seconds to nanoseconds).
  explicit ScaledHistogram(std::string_view name);
  // Records floor(value x scale), clamped to 0 .. 2^64 - 1.
  void record(double value) override;
  struct Quantiles {
    std::uint64_t p50 = 0, p75 = 0, p95 = 0;
  };
  Quantiles quantiles() const;
  double scale() const { return scale_; }
  // Values recorded and not yet counted into the histogram's buckets.
  static constexpr std::size_t kPendingLimit = 256;

 private:
  // Counts the pending values into the histogram; the mutex is held.
  void fold() const;

  mutable std::mutex mutex_;
  // The buckets lie apart in memory and a frame records a few dozen values
  // after the GUI thread slept (a blinking cursor's): counted one by one,
  // each missed the cache. Kept in a row, they are counted together at the
  // next read or once the row is full.
  mutable std::vector<std::uint64_t> pending_;
  mutable HdrHistogram histogram_;
  double scale_;
};

// Events per second: values are summed into a bucket that closes once more
// than a second has passed since it opened, at the next record or read; a
// closed bucket's sum becomes one value of the histogram.
class Throughput final : public metrics::HistogramSink {
 public:
  explicit Throughput(std::function<Clock::time_point()> now = Clock::now) : now_(std::move(now)) {}
  void record(double value) override;
  struct Reading {
    std::uint64_t current = 0, p50 = 0, p75 = 0, p95 = 0;
  };
  Reading read();

 private:
  void close_bucket_if_due(Clock::time_point now);

  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  HdrHistogram histogram_;
  std::optional<Clock::time_point> bucket_start_;
  std::uint64_t count_ = 0;
};

class CounterCell final : public metrics::CounterSink {
 public:
  void increment(std::uint64_t n) override { value_.fetch_add(n, std::memory_order_relaxed); }
  void absolute(std::uint64_t n) override { value_.store(n, std::memory_order_relaxed); }
  std::uint64_t value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> value_{0};
};

struct StatsInner {
  template <class T>
  using Table = std::unordered_map<metrics::MetricKey, std::shared_ptr<T>, metrics::MetricKeyHash>;

  std::mutex mutex;
  Table<ScaledHistogram> histograms;
  Table<Throughput> throughput;
  Table<CounterCell> counters;
  // Where rate buckets read the time (tests move it by hand).
  std::function<Clock::time_point()> now = Clock::now;
};

// The process's statistics state, made on first use.
std::shared_ptr<StatsInner> shared_stats_inner();

bool is_rate_name(std::string_view name);
bool is_size_name(std::string_view name);

}  // namespace gui::stats
