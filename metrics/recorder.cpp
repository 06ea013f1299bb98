#include "metrics/recorder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace metrics {
namespace {

// The flag keeps the common case (no recorder) off the mutex.
std::atomic<bool> installed{false};
std::mutex recorder_mutex;
// Raised with every change of the recorder: the shorthands' handles are
// asked for again after it.
std::atomic<std::uint64_t> recorder_generation{0};

std::shared_ptr<Recorder>& recorder_slot() {
  static std::shared_ptr<Recorder> recorder;
  return recorder;
}

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// The handles the shorthands looked up on this thread, by name, for the
// recorder of one generation: a frame records a dozen samples, each of which
// cost a key, a lock and a look-up in the recorder's table.
template <class Handle>
struct ShorthandHandles {
  std::uint64_t generation = 0;
  std::unordered_map<std::string, Handle, NameHash, std::equal_to<>> by_name;
  // The names last found, by where their characters lie: a shorthand's name
  // is mostly a literal, so its call site finds the handle again without
  // hashing the name (a frame records a few dozen samples). The characters
  // are compared too, for a buffer that has held another name since.
  struct Recent {
    const char* data = nullptr;
    const std::string* name = nullptr;
    const Handle* handle = nullptr;
  };
  std::array<Recent, 16> recent{};

  template <class Ask>
  const Handle* find(std::string_view name, Ask ask) {
    const std::uint64_t now = recorder_generation.load(std::memory_order_acquire);
    if (generation != now) {
      by_name.clear();
      recent = {};
      generation = now;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(name.data());
    Recent& slot = recent[((address >> 3) ^ (address >> 9)) % recent.size()];
    if (slot.data == name.data() && slot.name != nullptr && *slot.name == name) return slot.handle;
    auto found = by_name.find(name);
    if (found == by_name.end()) {
      auto recorder = current_recorder();
      if (!recorder) return nullptr;
      found = by_name.emplace(std::string(name), ask(*recorder, MetricKey(std::string(name)))).first;
    }
    // The map's nodes stay where they are as it grows.
    slot = {name.data(), &found->first, &found->second};
    return &found->second;
  }
};

}  // namespace

errors::Result<void> install_recorder(std::shared_ptr<Recorder> recorder) {
  std::lock_guard lock(recorder_mutex);
  if (recorder_slot()) return errors::fail("a metrics recorder is already installed");
  recorder_slot() = std::move(recorder);
  recorder_generation.fetch_add(1, std::memory_order_acq_rel);
  installed.store(recorder_slot() != nullptr, std::memory_order_release);
  return {};
}

void replace_recorder(std::shared_ptr<Recorder> recorder) {
  std::lock_guard lock(recorder_mutex);
  recorder_slot() = std::move(recorder);
  recorder_generation.fetch_add(1, std::memory_order_acq_rel);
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

namespace {

ShorthandHandles<Histogram>& thread_histogram_shorthands() {
  thread_local ShorthandHandles<Histogram> handles;
  return handles;
}

ShorthandHandles<Counter>& thread_counter_shorthands() {
  thread_local ShorthandHandles<Counter> handles;
  return handles;
}

}  // namespace

void record_histogram(std::string_view name, double value) {
  if (!installed.load(std::memory_order_acquire)) return;
  const Histogram* found = thread_histogram_shorthands().find(
      name, [](Recorder& r, const MetricKey& key) { return r.histogram(key); });
  if (found) found->record(value);
}

void increment_counter(std::string_view name, std::uint64_t n) {
  if (!installed.load(std::memory_order_acquire)) return;
  const Counter* found = thread_counter_shorthands().find(
      name, [](Recorder& r, const MetricKey& key) { return r.counter(key); });
  if (found) found->increment(n);
}

void make_thread_shorthands() {
  (void)thread_histogram_shorthands();
  (void)thread_counter_shorthands();
}

}  // namespace metrics
