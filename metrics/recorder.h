#pragma once

// The process-wide recorder behind the facade. A program installs one at
// start-up; until then, and in programs that never do, every lookup returns
// an empty handle and the sample is dropped at the cost of one atomic load.
//
//   metrics::histogram("gui.paint.impl").record(seconds);
//   metrics::counter({"rpc.count", {{"method", "list_panes"}}}).increment();
//
// Each call site looks its key up again on every use; recorders keep one
// metric per key, so that costs a hash look-up. The shorthands
// (record_histogram, increment_counter) keep the handles of their names per
// thread until the recorder changes.

#include <memory>
#include <string_view>

#include "errors/error.h"
#include "metrics/handles.h"
#include "metrics/metric-key.h"

namespace metrics {

class Recorder {
 public:
  virtual ~Recorder() = default;
  // Descriptions and units of counters, gauges and histograms.
  virtual void describe_metric(std::string_view name, std::string_view unit,
                               std::string_view description) = 0;
  virtual Counter counter(const MetricKey& key) = 0;
  virtual Gauge gauge(const MetricKey& key) = 0;
  virtual Histogram histogram(const MetricKey& key) = 0;
};

// Installs the process's recorder; fails when one is installed already.
errors::Result<void> install_recorder(std::shared_ptr<Recorder> recorder);

// Replaces (or, with nullptr, removes) the recorder whatever is installed:
// for tests, which install a capturing recorder for their own duration.
void replace_recorder(std::shared_ptr<Recorder> recorder);

std::shared_ptr<Recorder> current_recorder();

Counter counter(const MetricKey& key);
Gauge gauge(const MetricKey& key);
Histogram histogram(const MetricKey& key);

// Shorthands for a key without labels.
void record_histogram(std::string_view name, double value);
void increment_counter(std::string_view name, std::uint64_t n = 1);

// Makes the calling thread's slots of the shorthands now: the first use
// registers their destructors, which takes the loader's lock, and a thread
// that must not wait behind a library being opened makes them beforehand.
void make_thread_shorthands();

}  // namespace metrics
