#pragma once

// Where the window layer's measurements go: the program installs its
// process-wide metrics recorder here; until one is installed they are dropped.

#include <memory>
#include <string_view>

namespace window {

class HistogramRecorder {
 public:
  virtual ~HistogramRecorder() = default;
  // Latencies are in seconds.
  virtual void record(std::string_view name, double value) = 0;
};

// Replaces the recorder (nullptr removes it); safe from any thread.
void set_histogram_recorder(std::shared_ptr<HistogramRecorder> recorder);
void record_histogram(std::string_view name, double value);

}  // namespace window
