#pragma once

// What a recorder hands out for one metric key. A handle that is empty (no
// recorder was installed when it was asked for) drops every value, so call
// sites never check. Handles are cheap to copy and safe to use from any thread.

#include <cstdint>
#include <memory>

namespace metrics {

class CounterSink {
 public:
  virtual ~CounterSink() = default;
  virtual void increment(std::uint64_t n) = 0;  // wraps modulo 2^64
  virtual void absolute(std::uint64_t n) = 0;
};

class GaugeSink {
 public:
  virtual ~GaugeSink() = default;
  virtual void set(double value) = 0;
};

class HistogramSink {
 public:
  virtual ~HistogramSink() = default;
  virtual void record(double value) = 0;
};

class Counter {
 public:
  Counter() = default;
  explicit Counter(std::shared_ptr<CounterSink> sink) : sink_(std::move(sink)) {}
  void increment(std::uint64_t n = 1) const {
    if (sink_) sink_->increment(n);
  }
  void absolute(std::uint64_t n) const {
    if (sink_) sink_->absolute(n);
  }
  bool empty() const { return !sink_; }

 private:
  std::shared_ptr<CounterSink> sink_;
};

class Gauge {
 public:
  Gauge() = default;
  explicit Gauge(std::shared_ptr<GaugeSink> sink) : sink_(std::move(sink)) {}
  void set(double value) const {
    if (sink_) sink_->set(value);
  }
  bool empty() const { return !sink_; }

 private:
  std::shared_ptr<GaugeSink> sink_;
};

class Histogram {
 public:
  Histogram() = default;
  explicit Histogram(std::shared_ptr<HistogramSink> sink) : sink_(std::move(sink)) {}
  // Latencies are in seconds; names ending in ".size" take sizes, names
  // ending in ".rate" amounts to be summed per second.
  void record(double value) const {
    if (sink_) sink_->record(value);
  }
  bool empty() const { return !sink_; }

 private:
  std::shared_ptr<HistogramSink> sink_;
};

}  // namespace metrics
