#pragma once

// The options a terminal reads, through one interface: the configuration
// subsystem implements it, and tests or headless users may take the defaults
// as they stand. Every call returns the current value; the terminal keeps
// only the handle and never caches an answer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bidi/paragraph-direction.h"
#include "cell/unicode-width.h"
#include "term/terminal/color-palette.h"

namespace term {

// How line breaks in pasted text are rewritten before the program sees them.
enum class NewlineCanon : std::uint8_t {
  None,
  LineFeed,
  CarriageReturn,
  CarriageReturnAndLineFeed,
};

std::string_view name_of(NewlineCanon canon);

// With `None` the text is returned unchanged; otherwise every line break (CR
// LF counted once, a lone CR, a lone LF) becomes the canonical break.
std::string canonicalize(NewlineCanon canon, std::string_view text);

// Shared between threads; implementations must be safe for that. Each
// operation has the configuration's default as its default answer.
class TerminalConfiguration {
 public:
  virtual ~TerminalConfiguration() = default;

  // The generation of the configuration this reads; owners compare it.
  virtual std::uint64_t generation() const { return 0; }
  // Lines of scrollback kept by the primary screen.
  virtual std::size_t scrollback_lines() const { return 3500; }
  virtual bool enable_csi_u_key_encoding() const { return false; }
  virtual ColorPalette color_palette() const { return ColorPalette::default_palette(); }
  virtual NewlineCanon canonicalize_pasted_newlines() const { return NewlineCanon::CarriageReturn; }
  // Lines per wheel step sent as arrow keys on the alternate screen.
  virtual std::uint8_t alternate_buffer_wheel_scroll_speed() const { return 3; }
  // The text answered to ENQ; empty answers nothing.
  virtual std::string enq_answerback() const { return {}; }
  virtual bool enable_kitty_graphics() const { return true; }
  virtual bool enable_kitty_keyboard() const { return false; }
  virtual cell::UnicodeVersion unicode_version() const {
    return cell::UnicodeVersion{.version = 9, .ambiguous_are_wide = false, .cell_widths = nullptr};
  }
  virtual bool normalize_output_to_unicode_nfc() const { return false; }
  virtual bool debug_key_events() const { return false; }
  // Whether bidi is enabled, and the paragraph direction hint.
  virtual std::pair<bool, bidi::ParagraphDirectionHint> bidi_mode() const {
    return {false, bidi::ParagraphDirectionHint::LeftToRight};
  }
  virtual bool enable_title_reporting() const { return false; }
  virtual bool enable_checksum_rectangular_area() const { return false; }
  // Whether unhandled sequences are logged (at warning level).
  virtual bool log_unknown_escape_sequences() const { return false; }
  // The user's temporary directory: kitty image transmissions may have their
  // temporary files deleted from it as from /tmp. By default TMPDIR.
  virtual std::optional<std::string> temporary_directory() const;

  // A short description for debug logs; never holds secrets.
  virtual std::string debug_string() const { return "TerminalConfiguration(defaults)"; }
};

using SharedTerminalConfiguration = std::shared_ptr<const TerminalConfiguration>;

// The interface with every default, for headless terminals and tests.
SharedTerminalConfiguration default_terminal_configuration();

}  // namespace term
