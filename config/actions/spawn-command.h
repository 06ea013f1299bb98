#pragma once

// What to run and in which domain: the argument of the spawn actions and
// the entries of the launcher menu. Configured as
//   {args = {"htop"}, cwd = "/tmp", set_environment_variables = {K = "v"},
//    domain = {DomainName = "remote"}, label = "top", position = {...}}
// with every key optional.
//
// Environment values may be secrets. display_text() is the full form that
// listings and Lua show; log_text() and the formatter used by log records
// and error contexts show every value as <redacted>.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "config/types/gui-position.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/record-schema.h"
#include "dynamic-value/value.h"
#include "errors/error.h"
#include "pty/command/command-builder.h"

namespace config {

// The domain a new tab or pane belongs to.
struct SpawnTabDomain {
  enum class Kind : std::uint8_t { DefaultDomain, CurrentPaneDomain, DomainName, DomainId };

  Kind kind = Kind::CurrentPaneDomain;
  std::string name;    // DomainName
  std::size_t id = 0;  // DomainId

  static SpawnTabDomain domain_name(std::string name) {
    return {Kind::DomainName, std::move(name), 0};
  }
  static SpawnTabDomain domain_id(std::size_t id) { return {Kind::DomainId, {}, id}; }

  static std::expected<SpawnTabDomain, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // DefaultDomain, DomainName("remote"), DomainId(3)
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const SpawnTabDomain&, const SpawnTabDomain&) = default;
};

struct SpawnCommand {
  std::optional<std::string> label;
  std::optional<std::vector<std::string>> args;  // absent: the domain's default program
  std::optional<std::filesystem::path> cwd;
  std::map<std::string, std::string> set_environment_variables;
  SpawnTabDomain domain;
  std::optional<GuiPosition> position;

  // The field table (named so that the display text stays the debug text).
  static constexpr auto fields() {
    using dynamic_value::field;
    return dynamic_value::record(
        "SpawnCommand", field("label", &SpawnCommand::label), field("args", &SpawnCommand::args),
        field("cwd", &SpawnCommand::cwd),
        field("set_environment_variables", &SpawnCommand::set_environment_variables),
        field("domain", &SpawnCommand::domain), field("position", &SpawnCommand::position));
  }

  // Environment values in a failure's dump of the input are redacted.
  static std::expected<SpawnCommand, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;

  // What a builder will start, in the default domain: its arguments (none
  // for the default program), its directory and every environment entry,
  // inherited ones included, whose name and value are UTF-8 (the others are
  // left out). Fails with "command argument is not utf8".
  static errors::Result<SpawnCommand> from_builder(const pty::CommandBuilder& builder);

  // How the command is shown: the label, else the arguments as POSIX shell
  // words joined by spaces ("" for an empty list); none without either, or
  // when an argument cannot be one shell word (it holds a NUL).
  std::optional<std::string> display_label() const;

  // SpawnCommand label='top' domain=CurrentPaneDomain args=["htop"] cwd=/tmp K=v
  std::string display_text() const;
  // The same with every environment value shown as <redacted>.
  std::string log_text() const;
  // The display text, or the log text inside a RedactSecrets scope.
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const SpawnCommand&, const SpawnCommand&) = default;
};

}  // namespace config

// Log records and error contexts get the redacted form.
template <>
struct fmt::formatter<config::SpawnCommand> : fmt::formatter<std::string_view> {
  auto format(const config::SpawnCommand& command, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(command.log_text(), ctx);
  }
};
