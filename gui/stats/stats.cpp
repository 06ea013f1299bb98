/*
 * Handles for metrics are made here on demand: each lookup takes the table mutex, creates the
 * entry if the key is new and returns a handle over the shared object. The start-up path ties that
 * state to a detached reporting thread and then installs the recorder over it.
 */
#include "gui/stats/stats.h"

#include <thread>

#include "config/state/config-state.h"
#include "gui/stats/stats-report.h"

namespace gui::stats {
namespace {

std::uint64_t configured_interval() { return config::state::current_config()->periodic_stat_logging; }

}  // namespace

void Stats::describe_metric(std::string_view, std::string_view, std::string_view) {}

metrics::Counter Stats::counter(const metrics::MetricKey& key) {
  std::lock_guard lock(inner_->mutex);
  // operator[] inserts a null pointer for a new key, so the check below fills it once and later
  // calls share that cell.
  auto& cell = inner_->counters[key];
  if (!cell) cell = std::make_shared<CounterCell>();
  return metrics::Counter(cell);
}

metrics::Gauge Stats::gauge(const metrics::MetricKey&) { return {}; }

metrics::Histogram Stats::histogram(const metrics::MetricKey& key) {
  std::lock_guard lock(inner_->mutex);
  if (is_rate_name(key.name)) {
    auto& rate = inner_->throughput[key];
    // The clock is passed at creation, so inner_->now must be set before a rate's first use.
    if (!rate) rate = std::make_shared<Throughput>(inner_->now);
    return metrics::Histogram(rate);
  }
  auto& histogram = inner_->histograms[key];
  if (!histogram) histogram = std::make_shared<ScaledHistogram>(key.name);
  return metrics::Histogram(histogram);
}

errors::Result<void> Stats::init(ReportInterval interval) {
  std::shared_ptr<StatsInner> inner = shared_stats_inner();
  auto wake = std::make_shared<ReportWake>();
  // A caller's own interval function gets no reload subscription, so a configuration reload does
  // not wake its reporter.
  if (!interval) {
    interval = configured_interval;
    // Kept for good, like the configuration state it subscribes to.
    new config::state::ReloadSubscription(config::state::add_config_reload_subscriber([wake] {
      wake->poke();
      return true;
    }));
  }
  // Never joined: it reports until the process ends.
  std::thread(run_stats_reporter, inner, std::move(interval), std::move(wake)).detach();
  auto installed = metrics::install_recorder(std::make_shared<Stats>(inner));
  if (!installed) return errors::failf("Failed to set metrics recorder:{}", installed.error().to_string());
  return {};
}

}  // namespace gui::stats
