#pragma once

// The arguments of the launcher: which kinds of entries it lists (flags
// written as "FUZZY|TABS"), its title, help texts and label alphabet.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/record-schema.h"
#include "dynamic-value/value.h"

namespace config {

class LauncherFlags {
 public:
  static const LauncherFlags ZERO;
  static const LauncherFlags FUZZY;
  static const LauncherFlags TABS;
  static const LauncherFlags LAUNCH_MENU_ITEMS;
  static const LauncherFlags DOMAINS;
  static const LauncherFlags KEY_ASSIGNMENTS;
  static const LauncherFlags WORKSPACES;
  static const LauncherFlags COMMANDS;

  constexpr LauncherFlags() = default;
  static constexpr LauncherFlags from_bits(std::uint32_t bits) { return LauncherFlags(bits); }
  constexpr std::uint32_t bits() const { return bits_; }
  constexpr bool contains(LauncherFlags other) const {
    return (bits_ & other.bits_) == other.bits_;
  }
  constexpr LauncherFlags operator|(LauncherFlags other) const {
    return LauncherFlags(bits_ | other.bits_);
  }

  // Names joined by "|", blanks around each ignored. Every piece must be a
  // name (ZERO and the empty text are not): fails with
  // "invalid LauncherFlags `<piece>` in `<text>`".
  static std::expected<LauncherFlags, std::string> parse(std::string_view text);
  // "FUZZY|TABS"; the empty set gives the empty text, which does not parse.
  std::string to_string() const;

  static std::expected<LauncherFlags, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const { return dynamic_value::Value(to_string()); }
  // "FUZZY | TABS", "ZERO", unnamed bits as "0x100".
  void debug(dynamic_value::DebugWriter& writer) const;

  friend constexpr bool operator==(LauncherFlags, LauncherFlags) = default;

 private:
  explicit constexpr LauncherFlags(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

inline constexpr LauncherFlags LauncherFlags::ZERO = LauncherFlags::from_bits(0);
inline constexpr LauncherFlags LauncherFlags::FUZZY = LauncherFlags::from_bits(1);
inline constexpr LauncherFlags LauncherFlags::TABS = LauncherFlags::from_bits(2);
inline constexpr LauncherFlags LauncherFlags::LAUNCH_MENU_ITEMS = LauncherFlags::from_bits(4);
inline constexpr LauncherFlags LauncherFlags::DOMAINS = LauncherFlags::from_bits(8);
inline constexpr LauncherFlags LauncherFlags::KEY_ASSIGNMENTS = LauncherFlags::from_bits(16);
inline constexpr LauncherFlags LauncherFlags::WORKSPACES = LauncherFlags::from_bits(32);
inline constexpr LauncherFlags LauncherFlags::COMMANDS = LauncherFlags::from_bits(64);

struct LauncherActionArgs {
  LauncherFlags flags;
  std::optional<std::string> title;            // absent: "Launcher"
  std::optional<std::string> help_text;        // absent: the launcher's own help line
  std::optional<std::string> fuzzy_help_text;  // absent: "Fuzzy matching: "
  std::optional<std::string> alphabet;         // absent: `launcher_alphabet`

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("LauncherActionArgs",
                                 field("flags", &LauncherActionArgs::flags).required(),
                                 field("title", &LauncherActionArgs::title),
                                 field("help_text", &LauncherActionArgs::help_text),
                                 field("fuzzy_help_text", &LauncherActionArgs::fuzzy_help_text),
                                 field("alphabet", &LauncherActionArgs::alphabet));
  }

  friend bool operator==(const LauncherActionArgs&, const LauncherActionArgs&) = default;
};

}  // namespace config
