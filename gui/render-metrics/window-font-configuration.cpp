// Where a window's font problems are told.

#include "gui/render-metrics/window-font-configuration.h"

#include <mutex>
#include <set>

#include "config/state/config-state.h"
#include "config/state/error-callback.h"
#include "desktop-notify/show-notification.h"
#include "gui/layer-options/layer-options.h"

namespace gui::render_metrics {
namespace {

// Every window has fonts of its own, and each would tell the same missing
// font again: a text is told once per configuration. A reload that changed
// nothing (the file touched, saved unchanged) keeps what was told.
class ToldTexts {
 public:
  bool first_time(const config::state::ConfigHandle& config, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (config.generation != generation_) {
      generation_ = config.generation;
      if (!told_under_ || *told_under_ != *config) texts_.clear();
      told_under_ = config.config;
    }
    return texts_.insert(text).second;
  }

 private:
  std::mutex mutex_;
  std::uint64_t generation_ = 0;
  std::shared_ptr<const config::Config> told_under_;
  std::set<std::string> texts_;
};

ToldTexts& told_texts() {
  static ToldTexts* told = new ToldTexts;  // lives until exit
  return *told;
}

}  // namespace

errors::Result<font::loaded::FontConfiguration> make_window_font_configuration(
    const config::state::ConfigHandle& config, std::uint32_t dpi) {
  return font::loaded::FontConfiguration::create(
      layer_options::font_stack_config_from(*config, config.generation), dpi, config_error_sink(),
      desktop_notifier());
}

font::loaded::ConfigErrorSink config_error_sink() {
  return [](const std::string& text) {
    if (told_texts().first_time(config::state::current_config(), text)) {
      config::state::show_config_error(text);
    }
  };
}

font::loaded::Notifier desktop_notifier() {
  return [](const font::fallback::Notice& notice) {
    desktop_notify::Toast toast{
        .title = notice.title,
        .message = notice.text,
        .url = notice.url.empty() ? std::nullopt : std::optional<std::string>(notice.url),
        .timeout = notice.timeout.count() > 0 ? std::optional<std::chrono::nanoseconds>(notice.timeout)
                                               : std::nullopt,
    };
    desktop_notify::show_notification(std::move(toast));
  };
}

}  // namespace gui::render_metrics
