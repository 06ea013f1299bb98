#pragma once

// Options of the command line bound to our own record fields: numbers are
// read exactly (an optional leading "+" on unsigned ids, a leading "-"
// accepted on signed values), texts checked for UTF-8 where they must be
// text, and every rejection reported by the parser as an invalid value.
//
//   add_u64(sub, "--pane-id", record.pane_id, "PANE_ID", "Specify the target pane...");

#include <CLI/CLI.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Unsigned decimal, one leading "+" allowed; a rejection names the value
// and the range ("invalid value '0': expected a whole number from 1 to
// 100"), which the parser puts after the option's name.
std::expected<std::uint64_t, std::string> parse_unsigned(std::string_view text,
                                                         std::uint64_t min = 0,
                                                         std::uint64_t max = UINT64_MAX);
std::expected<std::int64_t, std::string> parse_signed(std::string_view text, std::int64_t min,
                                                      std::int64_t max);

CLI::Option* add_flag(CLI::App* app, const std::string& name, bool& out, const std::string& help);
CLI::Option* add_u64(CLI::App* app, const std::string& name, std::optional<std::uint64_t>& out,
                     const std::string& value_name, const std::string& help, std::uint64_t min = 0);
CLI::Option* add_u8(CLI::App* app, const std::string& name, std::optional<std::uint8_t>& out,
                    const std::string& value_name, const std::string& help, std::uint8_t min,
                    std::uint8_t max);
CLI::Option* add_i64(CLI::App* app, const std::string& name, std::optional<std::int64_t>& out,
                     const std::string& value_name, const std::string& help);
CLI::Option* add_i32(CLI::App* app, const std::string& name, std::optional<std::int32_t>& out,
                     const std::string& value_name, const std::string& help);
// `utf8`: the value must be text; otherwise it is taken byte for byte.
CLI::Option* add_text(CLI::App* app, const std::string& name, std::optional<std::string>& out,
                      const std::string& value_name, const std::string& help, bool utf8 = true);
// A required positional text.
CLI::Option* add_required_text(CLI::App* app, const std::string& name, std::string& out,
                               const std::string& help);
// A positional list taking the remaining words (byte for byte).
CLI::Option* add_words(CLI::App* app, const std::string& name, std::vector<std::string>& out,
                       const std::string& help);

// A value that is one of `words` (exactly, case matters).
CLI::Validator one_of(std::vector<std::string> words);

}  // namespace cli
