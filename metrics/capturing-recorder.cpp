/*
 * Keeps what is recorded through its handles in memory so it can be read back. A handle's sink
 * writes straight into the recorder's containers under the recorder's mutex, and the readers take
 * the same mutex and return copies, so a result does not change as recording goes on. Each sink
 * shares ownership of the recorder, which therefore outlives any handle still held. ScopedRecorder
 * swaps the process-wide recorder and puts the earlier one back.
 */
#include "metrics/capturing-recorder.h"

namespace metrics {

class CapturedHistogram : public HistogramSink {
 public:
  CapturedHistogram(std::shared_ptr<CapturingRecorder> owner, MetricKey key)
      : owner_(std::move(owner)), key_(std::move(key)) {}
  void record(double value) override {
    std::lock_guard lock(owner_->mutex_);
    owner_->histogram_samples_.push_back({key_, value});
  }

 private:
  std::shared_ptr<CapturingRecorder> owner_;
  MetricKey key_;
};

class CapturedGauge : public GaugeSink {
 public:
  CapturedGauge(std::shared_ptr<CapturingRecorder> owner, MetricKey key)
      : owner_(std::move(owner)), key_(std::move(key)) {}
  void set(double value) override {
    std::lock_guard lock(owner_->mutex_);
    owner_->gauge_values_.push_back({key_, value});
  }

 private:
  std::shared_ptr<CapturingRecorder> owner_;
  MetricKey key_;
};

class CapturedCounter : public CounterSink {
 public:
  CapturedCounter(std::shared_ptr<CapturingRecorder> owner, MetricKey key)
      : owner_(std::move(owner)), key_(std::move(key)) {}
  void increment(std::uint64_t n) override {
    std::lock_guard lock(owner_->mutex_);
    owner_->counters_[key_] += n;
  }
  void absolute(std::uint64_t n) override {
    std::lock_guard lock(owner_->mutex_);
    owner_->counters_[key_] = n;
  }

 private:
  std::shared_ptr<CapturingRecorder> owner_;
  MetricKey key_;
};

Counter CapturingRecorder::counter(const MetricKey& key) {
  {
    std::lock_guard lock(mutex_);
    // Registers the counter at 0 but leaves an existing total alone: asking again for a counter
    // that stands at 3 keeps the 3.
    counters_.try_emplace(key, 0);
  }
  // shared_from_this needs a recorder already owned by a shared_ptr; one on the stack would throw
  // std::bad_weak_ptr here.
  return Counter(std::make_shared<CapturedCounter>(shared_from_this(), key));
}

Gauge CapturingRecorder::gauge(const MetricKey& key) {
  return Gauge(std::make_shared<CapturedGauge>(shared_from_this(), key));
}

Histogram CapturingRecorder::histogram(const MetricKey& key) {
  return Histogram(std::make_shared<CapturedHistogram>(shared_from_this(), key));
}

std::vector<CapturingRecorder::Sample> CapturingRecorder::samples() const {
  std::lock_guard lock(mutex_);
  return histogram_samples_;
}

namespace {

// Takes no lock itself: callers already hold the mutex, which is not recursive, and pass the
// guarded vector by reference.
std::vector<double> values_of(const std::vector<CapturingRecorder::Sample>& samples,
                              const MetricKey& key) {
  std::vector<double> values;
  for (const auto& sample : samples) {
    if (sample.key == key) values.push_back(sample.value);
  }
  return values;
}

}  // namespace

std::vector<double> CapturingRecorder::histogram_samples(const MetricKey& key) const {
  std::lock_guard lock(mutex_);
  return values_of(histogram_samples_, key);
}

std::vector<double> CapturingRecorder::gauge_values(const MetricKey& key) const {
  std::lock_guard lock(mutex_);
  return values_of(gauge_values_, key);
}

std::uint64_t CapturingRecorder::counter_value(const MetricKey& key) const {
  std::lock_guard lock(mutex_);
  auto found = counters_.find(key);
  // A key never asked for reads as 0, the same as a counter never incremented.
  return found == counters_.end() ? 0 : found->second;
}

// Handles given out earlier keep working: an increment(2) after this creates the counter afresh
// and leaves it at 2.
void CapturingRecorder::clear() {
  std::lock_guard lock(mutex_);
  histogram_samples_.clear();
  gauge_values_.clear();
  counters_.clear();
}

ScopedRecorder::ScopedRecorder(std::shared_ptr<Recorder> recorder) : previous_(current_recorder()) {
  replace_recorder(std::move(recorder));
}

ScopedRecorder::~ScopedRecorder() { replace_recorder(std::move(previous_)); }

}  // namespace metrics
