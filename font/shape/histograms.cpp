// The installed histogram recorder.

#include "font/shape/histograms.h"

#include <atomic>

namespace font::shape {
namespace {

std::atomic<std::shared_ptr<HistogramRecorder>>& installed() {
  // Never destroyed: records may arrive from threads that outlive statics.
  static auto* recorder = new std::atomic<std::shared_ptr<HistogramRecorder>>();
  return *recorder;
}

}  // namespace

void set_histogram_recorder(std::shared_ptr<HistogramRecorder> recorder) {
  installed().store(std::move(recorder));
}

void record_histogram(std::string_view name, double value) {
  if (auto recorder = installed().load()) recorder->record(name, value);
}

}  // namespace font::shape
