#pragma once

// One rate metric of a cache: a histogram that receives 1.0 per event,
// through the process-wide metrics facade. The handle is taken when the
// cache is made (the program installs its recorder before it makes any
// cache), so recording builds no key and allocates nothing.

#include <string>

#include "metrics/handles.h"

namespace lfucache {

class RateMetric {
 public:
  explicit RateMetric(std::string name);
  void record();
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  metrics::Histogram handle_;
};

}  // namespace lfucache
