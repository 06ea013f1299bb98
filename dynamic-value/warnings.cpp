// The per-thread collector of conversion warnings.

#include "dynamic-value/error.h"
#include "dynamic-value/log-targets.h"
#include "logging/log.h"

namespace dynamic_value {

namespace {
thread_local detail::WarningCollector collector_slot;
}  // namespace

void report_conversion_warning(std::string text) {
  if (collector_slot) {
    collector_slot(std::move(text));
    return;
  }
  logging::warn(kErrorLogTarget, "{}", text);
}

namespace detail {

void set_warning_collector(WarningCollector collector) { collector_slot = std::move(collector); }

CollectorScope::CollectorScope(std::shared_ptr<std::vector<std::string>> list) {
  set_warning_collector(
      [list = std::move(list)](std::string text) { list->push_back(std::move(text)); });
}

CollectorScope::~CollectorScope() { set_warning_collector(nullptr); }

}  // namespace detail

}  // namespace dynamic_value
