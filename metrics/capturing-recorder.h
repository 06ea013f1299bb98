#pragma once

// A recorder that keeps every sample, for tests: install it with
// ScopedRecorder for the test's duration, then read what was recorded.
//
//   auto recorder = std::make_shared<metrics::CapturingRecorder>();
//   metrics::ScopedRecorder scope(recorder);
//   ...
//   EXPECT_EQ(recorder->histogram_samples("pdu.size").size(), 1u);

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "metrics/recorder.h"

namespace metrics {

class CapturingRecorder : public Recorder, public std::enable_shared_from_this<CapturingRecorder> {
 public:
  struct Sample {
    MetricKey key;
    double value;
  };

  void describe_metric(std::string_view, std::string_view, std::string_view) override {}
  Counter counter(const MetricKey& key) override;
  Gauge gauge(const MetricKey& key) override;
  Histogram histogram(const MetricKey& key) override;

  // Histogram samples and gauge settings in the order they came.
  std::vector<Sample> samples() const;
  std::vector<double> histogram_samples(const MetricKey& key) const;
  std::vector<double> gauge_values(const MetricKey& key) const;
  std::uint64_t counter_value(const MetricKey& key) const;
  void clear();

 private:
  friend class CapturedHistogram;
  friend class CapturedGauge;
  friend class CapturedCounter;

  mutable std::mutex mutex_;
  std::vector<Sample> histogram_samples_;
  std::vector<Sample> gauge_values_;
  std::unordered_map<MetricKey, std::uint64_t, MetricKeyHash> counters_;
};

// Installs a recorder for its lifetime and restores the one before it.
class ScopedRecorder {
 public:
  explicit ScopedRecorder(std::shared_ptr<Recorder> recorder);
  ~ScopedRecorder();
  ScopedRecorder(const ScopedRecorder&) = delete;
  ScopedRecorder& operator=(const ScopedRecorder&) = delete;

 private:
  std::shared_ptr<Recorder> previous_;
};

}  // namespace metrics
