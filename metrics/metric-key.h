#pragma once

// The name of one metric: a dotted name and an ordered list of labels. Two
// keys are the same metric when the name and every label (in order) match.
// Its text form is "Key(name)", or "Key(name, [k = v, k2 = v2])" with labels.

#include <cstddef>
#include <string>
#include <vector>

namespace metrics {

struct Label {
  std::string key;
  std::string value;
  friend bool operator==(const Label&, const Label&) = default;
};

struct MetricKey {
  std::string name;
  std::vector<Label> labels;

  MetricKey() = default;
  // A name alone is a key, so call sites may pass "gui.paint.impl".
  MetricKey(const char* name) : name(name) {}  // NOLINT(google-explicit-constructor)
  MetricKey(std::string name,
            std::vector<Label> labels = {})  // NOLINT(google-explicit-constructor)
      : name(std::move(name)), labels(std::move(labels)) {}

  std::string to_string() const;
  friend bool operator==(const MetricKey&, const MetricKey&) = default;
};

struct MetricKeyHash {
  std::size_t operator()(const MetricKey& key) const;
};

}  // namespace metrics
