/*
 * Renders a metric key as text and hashes it for use in unordered maps.
 */
#include "metrics/metric-key.h"

#include <functional>

namespace metrics {

std::string MetricKey::to_string() const {
  std::string text = "Key(" + name;
  if (!labels.empty()) {
    text += ", [";
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (i > 0) text += ", ";
      text += labels[i].key + " = " + labels[i].value;
    }
    text += "]";
  }
  return text + ")";
}

std::size_t MetricKeyHash::operator()(const MetricKey& key) const {
  std::hash<std::string> hash;
  std::size_t h = hash(key.name);
  // Folds each value into the running hash, so label order affects the result, in step with
  // equality, which also compares labels in order.
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  for (const auto& label : key.labels) {
    mix(hash(label.key));
    mix(hash(label.value));
  }
  return h;
}

}  // namespace metrics
