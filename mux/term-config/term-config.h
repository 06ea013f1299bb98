#pragma once

// The terminal's settings from the configuration: TermConfig answers every
// question of term::TerminalConfiguration from a configuration handle,
// anew on each call, so that a terminal sees a reload at its next question.
//
// A TermConfig made with the default constructor follows the current
// configuration of its state; one made with with_config stays on the
// handle it was given (a window with its own overrides gives one to each of
// its panes and replaces it when the window's configuration changes). A
// palette that a client sent for the pane, once set, wins over every
// configured colour, across reloads. enq_answerback always comes from the
// current configuration.
//
//   auto config = std::make_shared<mux::TermConfig>();
//   auto terminal = term::Terminal::create(size, config, "Corvane", version, std::move(sink));
//   mux::set_client_palette(terminal_config, palette);   // from the protocol

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "config/state/config-state.h"
#include "term/terminal/terminal-configuration.h"

namespace mux {

class TermConfig final : public term::TerminalConfiguration {
 public:
  // Follows the process's configuration.
  TermConfig();
  // Follows `state`, which must outlive the object.
  explicit TermConfig(const config::state::ConfigState& state);

  // Stays on `handle`.
  static std::shared_ptr<TermConfig> with_config(config::state::ConfigHandle handle);
  static std::shared_ptr<TermConfig> with_config(config::state::ConfigHandle handle,
                                                 const config::state::ConfigState& state);

  // Replaces any earlier client palette; never cleared. Const because the
  // terminal holds the object as const; the palette has its own lock.
  void set_client_palette(const term::ColorPalette& palette) const;

  // The pinned handle, or else the state's current configuration.
  config::state::ConfigHandle configuration() const;

  std::uint64_t generation() const override;
  std::size_t scrollback_lines() const override;
  bool enable_csi_u_key_encoding() const override;
  term::ColorPalette color_palette() const override;
  term::NewlineCanon canonicalize_pasted_newlines() const override;
  std::uint8_t alternate_buffer_wheel_scroll_speed() const override;
  std::string enq_answerback() const override;
  bool enable_kitty_graphics() const override;
  bool enable_kitty_keyboard() const override;
  cell::UnicodeVersion unicode_version() const override;
  bool normalize_output_to_unicode_nfc() const override;
  bool debug_key_events() const override;
  std::pair<bool, bidi::ParagraphDirectionHint> bidi_mode() const override;
  bool enable_title_reporting() const override;
  bool enable_checksum_rectangular_area() const override;
  bool log_unknown_escape_sequences() const override;

  // "TermConfig { config: ..., client_palette: ... }".
  std::string debug_string() const override;

 private:
  const config::state::ConfigState& state_;
  // Lock order: client palette, then config, then the state.
  mutable std::mutex palette_mutex_;
  mutable std::optional<term::ColorPalette> client_palette_;
  // The palette built from the configuration `palette_source_`, kept alive
  // so that another configuration cannot take its address; under the
  // palette's lock.
  mutable std::shared_ptr<const config::Config> palette_source_;
  mutable std::optional<term::ColorPalette> configured_palette_;
  mutable std::mutex config_mutex_;
  std::optional<config::state::ConfigHandle> config_;
};

// Sets the client palette when `config` is a TermConfig; false otherwise.
bool set_client_palette(const term::SharedTerminalConfiguration& config,
                        const term::ColorPalette& palette);

}  // namespace mux
