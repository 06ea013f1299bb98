#include "metrics/recorder.h"

#include <atomic>
#include <mutex>

namespace metrics {
namespace {

// The flag keeps the common case (no recorder) off the mutex.
std::atomic<bool> installed{false};
std::mutex recorder_mutex;

std::shared_ptr<Recorder>& recorder_slot() {
  static std::shared_ptr<Recorder> recorder;
  return recorder;
}

}  // namespace

errors::Result<void> install_recorder(std::shared_ptr<Recorder> recorder) {
  std::lock_guard lock(recorder_mutex);
  if (recorder_slot()) return errors::fail("a metrics recorder is already installed");
  recorder_slot() = std::move(recorder);
  installed.store(recorder_slot() != nullptr, std::memory_order_release);
  return {};
}

void replace_recorder(std::shared_ptr<Recorder> recorder) {
  std::lock_guard lock(recorder_mutex);
  recorder_slot() = std::move(recorder);
  installed.store(recorder_slot() != nullptr, std::memory_order_release);
}

std::shared_ptr<Recorder> current_recorder() {
  if (!installed.load(std::memory_order_acquire)) return nullptr;
  std::lock_guard lock(recorder_mutex);
  return recorder_slot();
}

Counter counter(const MetricKey& key) {
  auto recorder = current_recorder();
  return recorder ? recorder->counter(key) : Counter();
}

Gauge gauge(const MetricKey& key) {
  auto recorder = current_recorder();
  return recorder ? recorder->gauge(key) : Gauge();
}

Histogram histogram(const MetricKey& key) {
  auto recorder = current_recorder();
  return recorder ? recorder->histogram(key) : Histogram();
}

void record_histogram(std::string_view name, double value) {
  auto recorder = current_recorder();
  if (recorder) recorder->histogram(MetricKey(std::string(name))).record(value);
}

void increment_counter(std::string_view name, std::uint64_t n) {
  auto recorder = current_recorder();
  if (recorder) recorder->counter(MetricKey(std::string(name))).increment(n);
}

}  // namespace metrics
