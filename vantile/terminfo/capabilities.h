#pragma once

// What an output terminal can do, decided in two steps: CapabilityHints are
// gathered (normally from the environment, then overridden by the caller)
// and Capabilities are derived from them by fixed rules.
//
//   auto caps = Capabilities::from_hints(CapabilityHints::from_environment());

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "terminfo/database.h"
#include "vantile/error/toolkit-error.h"
#include "vantile/terminfo/environment.h"

namespace vantile {

enum class ColorLevel : std::uint8_t {
  Basic16 = 0,     // the eight ANSI colours and their bright forms
  Palette256 = 1,  // the 256-colour palette
  TrueColor = 2,   // 24-bit colour
  Monochrome = 3,  // no colour at all
};

class CapabilityHints {
 public:
  // TERM, COLORTERM, COLORTERM_BCE, TERM_PROGRAM and TERM_PROGRAM_VERSION
  // fill the text fields; a non-empty NO_COLOR gives Monochrome. Variables
  // that are unset or not UTF-8 count as absent.
  static CapabilityHints from_environment();
  static CapabilityHints from_environment(const EnvironmentReader& environment);

#define VANTILE_HINT(Type, name)                                                   \
  const std::optional<Type>& name() const { return name##_; }                      \
  CapabilityHints name(std::optional<Type> value) const& {                         \
    CapabilityHints copy = *this;                                                  \
    copy.name##_ = std::move(value);                                               \
    return copy;                                                                   \
  }                                                                                \
  CapabilityHints name(std::optional<Type> value)&& {                              \
    name##_ = std::move(value);                                                    \
    return std::move(*this);                                                       \
  }

  VANTILE_HINT(std::string, term)
  VANTILE_HINT(std::string, colorterm)
  VANTILE_HINT(std::string, colorterm_bce)
  VANTILE_HINT(std::string, term_program)
  VANTILE_HINT(std::string, term_program_version)
  VANTILE_HINT(terminfo::TerminfoDatabase, terminfo)
  VANTILE_HINT(ColorLevel, color_level)
  VANTILE_HINT(bool, hyperlinks)
  VANTILE_HINT(bool, sixel)
  VANTILE_HINT(bool, iterm2_image)
  VANTILE_HINT(bool, bce)
  VANTILE_HINT(bool, bracketed_paste)
  VANTILE_HINT(bool, mouse_reporting)
  VANTILE_HINT(bool, force_ansi_sgr)
#undef VANTILE_HINT

 private:
  std::optional<std::string> term_;
  std::optional<std::string> colorterm_;
  std::optional<std::string> colorterm_bce_;
  std::optional<std::string> term_program_;
  std::optional<std::string> term_program_version_;
  std::optional<terminfo::TerminfoDatabase> terminfo_;
  std::optional<ColorLevel> color_level_;
  std::optional<bool> hyperlinks_;
  std::optional<bool> sixel_;
  std::optional<bool> iterm2_image_;
  std::optional<bool> bce_;
  std::optional<bool> bracketed_paste_;
  std::optional<bool> mouse_reporting_;
  std::optional<bool> force_ansi_sgr_;
};

class Capabilities {
 public:
  // Never fails: a terminfo entry that cannot be found or read only leaves
  // the database absent. Without a `term` hint the entry named by the
  // environment's TERM is looked up.
  static ToolkitResult<Capabilities> from_hints(CapabilityHints hints);
  static ToolkitResult<Capabilities> from_hints(CapabilityHints hints,
                                                const EnvironmentReader& environment);

  ColorLevel color_level() const { return color_level_; }
  bool hyperlinks() const { return hyperlinks_; }
  bool sixel() const { return sixel_; }
  bool iterm2_image() const { return iterm2_image_; }
  bool bce() const { return bce_; }
  const terminfo::TerminfoDatabase* terminfo() const { return terminfo_.get(); }
  bool bracketed_paste() const { return bracketed_paste_; }
  bool mouse_reporting() const { return mouse_reporting_; }
  bool force_ansi_sgr() const { return force_ansi_sgr_; }

 private:
  Capabilities() = default;

  ColorLevel color_level_ = ColorLevel::Basic16;
  bool hyperlinks_ = true;
  bool sixel_ = false;
  bool iterm2_image_ = false;
  bool bce_ = false;
  // Shared: every renderer holds a copy of its capabilities.
  std::shared_ptr<const terminfo::TerminfoDatabase> terminfo_;
  bool bracketed_paste_ = true;
  bool mouse_reporting_ = true;
  bool force_ansi_sgr_ = false;
};

// Whether version `a` is at least version `b`: dot-separated pieces compared
// pairwise as numbers when both are decimal numbers, else as byte strings.
bool version_at_least(std::string_view a, std::string_view b);

}  // namespace vantile
