/*
 * Passes measurements to a replaceable process-wide recorder, guarded by a mutex.
 */
#include "window/common/histograms.h"

#include <mutex>

namespace window {
namespace {

std::mutex recorder_mutex;
std::shared_ptr<HistogramRecorder>& recorder_slot() {
  static std::shared_ptr<HistogramRecorder> recorder;
  return recorder;
}

}  // namespace

void set_histogram_recorder(std::shared_ptr<HistogramRecorder> recorder) {
  std::lock_guard lock(recorder_mutex);
  recorder_slot() = std::move(recorder);
}

void record_histogram(std::string_view name, double value) {
  std::shared_ptr<HistogramRecorder> recorder;
  {
    // The lock covers only the copy, so record() runs unlocked, and the copied reference keeps the
    // recorder alive if another thread replaces it meanwhile.
    std::lock_guard lock(recorder_mutex);
    recorder = recorder_slot();
  }
  if (recorder) recorder->record(name, value);
}

}  // namespace window
