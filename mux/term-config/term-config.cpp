// Answering the terminal's questions from the configuration.

#include "mux/term-config/term-config.h"

#include <fmt/format.h>

#include "config/schema/unicode-width-settings.h"
#include "mux/term-config/palette-from-config.h"

namespace mux {
namespace {

using config::state::ConfigHandle;

// Answers the terminal's questions by fetching a configuration handle on each call and reading the
// setting from it, so a reload is seen without any notice. The handle is the pinned one if
// with_config stored one, or else the state's current one. Only the palette built from the
// configuration is cached. One mutex guards the client palette and that cache, another the pinned
// handle; where both are held, the palette's is taken first.
term::NewlineCanon terminal_canon(config::NewlineCanon canon) {
  switch (canon) {
    case config::NewlineCanon::None: return term::NewlineCanon::None;
    case config::NewlineCanon::LineFeed: return term::NewlineCanon::LineFeed;
    case config::NewlineCanon::CarriageReturn: return term::NewlineCanon::CarriageReturn;
    case config::NewlineCanon::CarriageReturnAndLineFeed:
      return term::NewlineCanon::CarriageReturnAndLineFeed;
  }
  // Reached only by a value outside the enumeration, which gets the same answer as an unset
  // option.
  return term::NewlineCanon::CarriageReturn;
}

}  // namespace

TermConfig::TermConfig() : TermConfig(config::state::config_state()) {}

TermConfig::TermConfig(const config::state::ConfigState& state) : state_(state) {}

std::shared_ptr<TermConfig> TermConfig::with_config(ConfigHandle handle) {
  return with_config(std::move(handle), config::state::config_state());
}

std::shared_ptr<TermConfig> TermConfig::with_config(ConfigHandle handle,
                                                    const config::state::ConfigState& state) {
  auto made = std::make_shared<TermConfig>(state);
  // No lock is needed, as no other thread can have the object yet.
  made->config_ = std::move(handle);
  return made;
}

void TermConfig::set_client_palette(const term::ColorPalette& palette) const {
  std::lock_guard lock(palette_mutex_);
  client_palette_ = palette;
}

ConfigHandle TermConfig::configuration() const {
  // The lock stays held while the state is asked, which is why the state comes last in the lock
  // order. The handle is returned by value, so a caller can read several settings from one
  // configuration while a reload replaces the current one.
  std::lock_guard lock(config_mutex_);
  if (config_) return *config_;
  return state_.current_config();
}

// Follows the configuration alone; a new client palette does not change it.
std::uint64_t TermConfig::generation() const { return configuration().generation; }
std::size_t TermConfig::scrollback_lines() const { return configuration()->scrollback_lines; }
bool TermConfig::enable_csi_u_key_encoding() const {
  return configuration()->enable_csi_u_key_encoding;
}

term::ColorPalette TermConfig::color_palette() const {
  // Held while the palette is built, so two callers never build it at once; configuration() takes
  // its own lock inside this one.
  std::lock_guard lock(palette_mutex_);
  if (client_palette_) return *client_palette_;
  // A window asks at every frame; the configured colours change only with
  // the configuration object, which is never changed in place.
  const ConfigHandle handle = configuration();
  // Compares which object it is, not its contents. The first call finds no palette and builds one;
  // after that a build, with any warning it logs, comes only when the handle points to another
  // configuration.
  if (palette_source_ != handle.config || !configured_palette_) {
    configured_palette_ = palette_from_config(handle->resolved_palette);
    // Set after the build, so that a build that throws is tried again at the next call.
    palette_source_ = handle.config;
  }
  return *configured_palette_;
}

term::NewlineCanon TermConfig::canonicalize_pasted_newlines() const {
  const auto& canon = configuration()->canonicalize_pasted_newlines;
  return canon ? terminal_canon(*canon) : term::NewlineCanon::CarriageReturn;
}

std::uint8_t TermConfig::alternate_buffer_wheel_scroll_speed() const {
  return configuration()->alternate_buffer_wheel_scroll_speed;
}

// The answerback is not a per-window setting: the pinned handle is passed by.
std::string TermConfig::enq_answerback() const { return state_.current_config()->enq_answerback; }

bool TermConfig::enable_kitty_graphics() const { return configuration()->enable_kitty_graphics; }
bool TermConfig::enable_kitty_keyboard() const { return configuration()->enable_kitty_keyboard; }
cell::UnicodeVersion TermConfig::unicode_version() const {
  return config::unicode_version_from_config(*configuration());
}
bool TermConfig::normalize_output_to_unicode_nfc() const {
  return configuration()->normalize_output_to_unicode_nfc;
}
bool TermConfig::debug_key_events() const { return configuration()->debug_key_events; }
std::pair<bool, bidi::ParagraphDirectionHint> TermConfig::bidi_mode() const {
  // One handle serves both values: two calls could fall on either side of a reload and pair
  // settings of different configurations.
  const ConfigHandle handle = configuration();
  return {handle->bidi_enabled, handle->bidi_direction};
}
bool TermConfig::enable_title_reporting() const { return configuration()->enable_title_reporting; }
bool TermConfig::enable_checksum_rectangular_area() const {
  return configuration()->enable_checksum_rectangular_area;
}
bool TermConfig::log_unknown_escape_sequences() const {
  return configuration()->log_unknown_escape_sequences;
}

std::string TermConfig::debug_string() const {
  std::string palette = "None";
  {
    // Each lock is released before the next is taken, so the two parts may describe different
    // moments.
    std::lock_guard lock(palette_mutex_);
    if (client_palette_) palette = "Some(" + client_palette_->debug_string() + ")";
  }
  std::string config = "None";
  {
    std::lock_guard lock(config_mutex_);
    if (config_) config = "Some(" + config_->debug_string() + ")";
  }
  return fmt::format("TermConfig {{ config: {}, client_palette: {} }}", config, palette);
}

bool set_client_palette(const term::SharedTerminalConfiguration& config,
                        const term::ColorPalette& palette) {
  // The cast of a null pointer is null as well, so an empty config also gives false.
  const auto* term_config = dynamic_cast<const TermConfig*>(config.get());
  if (term_config == nullptr) return false;
  term_config->set_client_palette(palette);
  return true;
}

}  // namespace mux
