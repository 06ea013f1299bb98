/*
 * Looks up a histogram handle by name once, then records through it.
 */
#include "lfucache/rate-metric.h"

#include "metrics/recorder.h"

namespace lfucache {

// The header declares name_ before handle_, so name_ is set before histogram reads it.
RateMetric::RateMetric(std::string name)
    : name_(std::move(name)), handle_(metrics::histogram(name_)) {}

void RateMetric::record() { handle_.record(1.0); }

}  // namespace lfucache
