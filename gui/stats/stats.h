#pragma once

// The GUI's metrics recorder: installed once as the facade's process-wide
// recorder, it keeps counters, latency and size histograms and event rates
// in the shared StatsInner, which the periodic report on standard error and
// the Lua module corvane.metrics read. Gauges and descriptions are dropped.
//
//   if (auto started = gui::stats::Stats::init(); !started) return started;

#include <cstdint>
#include <functional>
#include <memory>

#include "errors/error.h"
#include "gui/stats/stats-state.h"
#include "metrics/recorder.h"

namespace gui::stats {

class Stats final : public metrics::Recorder {
 public:
  explicit Stats(std::shared_ptr<StatsInner> inner) : inner_(std::move(inner)) {}

  // Reads `periodic_stat_logging` (seconds, 0 = no report) from the current
  // configuration, again after each reload.
  using ReportInterval = std::function<std::uint64_t()>;

  // Starts the reporting thread and installs a Stats over the shared state;
  // "Failed to set metrics recorder:{}" when a recorder is installed already.
  static errors::Result<void> init(ReportInterval interval = {});

  void describe_metric(std::string_view name, std::string_view unit, std::string_view description) override;
  metrics::Counter counter(const metrics::MetricKey& key) override;
  metrics::Gauge gauge(const metrics::MetricKey& key) override;
  metrics::Histogram histogram(const metrics::MetricKey& key) override;

  const std::shared_ptr<StatsInner>& inner() const { return inner_; }

 private:
  std::shared_ptr<StatsInner> inner_;
};

}  // namespace gui::stats
