// The configuration load: search, evaluation and conversion.

#include "config/load/config-loader.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>

#include <fmt/format.h>

#include "config/load/candidates.h"
#include "config/load/command-line-overrides.h"
#include "config/load/lua-chunk.h"
#include "config/log-targets.h"
#include "config/schema/domain-checks.h"
#include "config/schema/utf8-file.h"
#include "dynamic-value/error.h"
#include "logging/log.h"
#include "lua-support/lua-convert.h"
#include "lua-support/time-budget.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"
#include "utf8/validate.h"

namespace config::load {
namespace fs = std::filesystem;
namespace {

// Turns the stored settings and a list of candidate paths into one checked Config or an error. The
// search takes the first candidate that can be read, runs it in its own Lua context, lays first
// the stored pairs and then the per-window object onto the value left on the stack, converts and
// checks that value, and fills in the derived ones. Only a missing optional candidate lets the
// search go on; any other failure ends it. When no candidate is used, the two environment
// variables are cleared and either the built-in text or the plain defaults take the script's
// place.
constexpr std::string_view kDefaultConfigText =
    "-- Tondrel TTY: the configuration used when the person has none of their own\n"
    "-- ($XDG_CONFIG_HOME/tondrel-tty/tondrel-tty.lua or ~/.tondrel-tty.lua).\n"
    "-- It is the terminal's defaults with the Tondrel layer applied. A person's\n"
    "-- own file starts from the same four lines.\n"
    "local corvane = require 'corvane'\n"
    "local config = corvane.config_builder()\n"
    "require('tondrel').apply(config)\n"
    "return config\n";

// With "=" in front Lua shows the rest of the name as it stands. The code below also tests for
// "@", so this name takes the branches for a text that is no file.
constexpr std::string_view kDefaultChunkName = "=tondrel-tty/default-config.lua";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class OpenOutcome { Read, Missing };

// Reads the whole candidate as UTF-8 text. A missing optional file is not an
// error: it reports Missing.
errors::Result<OpenOutcome> read_candidate(const Candidate& candidate, std::string& text) {
  auto read = read_utf8_file(candidate.path);
  if (read) {
    text = std::move(*read);
    return OpenOutcome::Read;
  }
  const FileReadError& error = read.error();
  if (error.stage == FileReadError::Stage::Read) {
    return errors::failf("Error reading {}: {}", candidate.path.string(), error.message);
  }
  // Only "does not exist" on an optional candidate is passed over. A file that is there but cannot
  // be opened, for instance for lack of permission, ends the load instead of letting a later
  // candidate quietly take its place.
  if (error.errnum == ENOENT && !candidate.required) return OpenOutcome::Missing;
  return errors::failf("Error opening {}: {}", candidate.path.string(), error.message);
}

errors::Error from_conversion(const dynamic_value::Error& error) {
  return errors::Error(error.to_string());
}

// Steps shared by a script and the built-in text: with the chunk's result on
// the stack, the overrides are laid on and the value becomes a Config.
errors::Result<Config> overrides_and_conversion(lua_State* L, const dynamic_value::Value& overrides,
                                                std::string_view conversion_context) {
  // The order decides who wins: the per-window object is assigned after the stored pairs, so its
  // value replaces theirs for the same option. Each step leaves its result on top of the stack,
  // where the next one and the conversion at index -1 expect it.
  if (auto applied = apply_overrides_to(L, config_overrides()); !applied) {
    return std::unexpected(applied.error());
  }
  if (auto applied = apply_override_table_to(L, overrides); !applied) {
    return std::unexpected(applied.error());
  }
  auto tree = lua_support::lua_value_to_dynamic(L, -1);
  if (!tree) {
    return with_context(errors::Result<Config>(std::unexpected(tree.error())), conversion_context);
  }
  auto converted = Config::from_dynamic(
      *tree, {dynamic_value::FieldPolicy::Warn, dynamic_value::FieldPolicy::Warn});
  if (!converted) {
    return std::unexpected(
        from_conversion(converted.error()).add_context(std::string(conversion_context)));
  }
  if (auto consistent = check_consistency(*converted); !consistent) {
    return std::unexpected(std::move(consistent.error()));
  }
  return std::move(*converted);
}

// Lua shortens a long file name in its positions to "..." and the name's
// end; the person reads the whole path instead.
std::string with_whole_path(std::string text, std::string_view path) {
  // With the path "/a/b/c.lua", the text "...b/c.lua:3:" is tried with tails of 10, 9 and 8
  // characters before the 7 of "b/c.lua" fit. The dots and the tail, 3 + 7 characters, then give
  // way to the path, which makes "/a/b/c.lua:3:".
  constexpr std::string_view kCut = "...";
  for (std::size_t at = text.find(kCut); at != std::string::npos; at = text.find(kCut, at + 1)) {
    const std::string_view rest = std::string_view(text).substr(at + kCut.size());
    for (std::size_t keep = std::min(path.size(), rest.size()); keep > 0; --keep) {
      const std::string_view tail = path.substr(path.size() - keep);
      // The tail must be shorter than the path, since a cut name has lost something, and a ":"
      // must follow it, as in a Lua position. Dots that belong to ordinary message text fail these
      // tests and stay as they are.
      if (keep < path.size() && rest.starts_with(tail) && rest.substr(keep).starts_with(":")) {
        text.replace(at, kCut.size() + keep, path);
        // Steps over the path just put in, so that dots inside the path itself are not taken for
        // another cut.
        at += path.size();
        break;
      }
    }
  }
  return text;
}

// The shortened name can stand in the root message or in a context, so the error is built anew
// with both rewritten. The kind is handed on unchanged.
errors::Error with_whole_path(const errors::Error& error, std::string_view path) {
  errors::Error out(with_whole_path(error.root_message(), path), error.kind());
  const std::vector<std::string> contexts = error.contexts();
  for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) out.add_context(with_whole_path(*it, path));
  return out;
}

std::string budget_label(std::string_view chunk_name) {
  if (chunk_name.starts_with("@")) return fmt::format("the configuration {}", chunk_name.substr(1));
  return "the built-in configuration";
}

// A chunk name beginning with "@" names a file: Lua shows it as "path:line:".
ConfigWithWarnings evaluate(lua_State* L, std::string_view text, std::string_view chunk_name,
                            const dynamic_value::Value& overrides,
                            std::string_view conversion_context) {
  lua_support::StackGuard guard(L);
  auto [config, warnings] =
      dynamic_value::capture_conversion_warnings([&]() -> errors::Result<Config> {
        // A reload, and with it every later one, waits for the top level.
        const lua_support::LuaTimeBudget budget(L, budget_label(chunk_name));
        if (auto ran = run_chunk(L, text, chunk_name); !ran) {
          // Only a name with "@" holds a path that Lua may have shortened; the error of the
          // built-in text goes back untouched.
          if (!chunk_name.starts_with("@")) return std::unexpected(ran.error());
          return std::unexpected(with_whole_path(ran.error(), chunk_name.substr(1)));
        }
        return overrides_and_conversion(L, overrides, conversion_context);
      });
  return {std::move(config), std::move(warnings)};
}

LoadedConfig failed(errors::Error error, std::optional<fs::path> file_name,
                    std::optional<lua_support::LuaContext> lua = std::nullopt) {
  return {std::unexpected(std::move(error)), std::move(file_name), std::move(lua), {}};
}

// The converted configuration with its derived values. A colour scheme that
// it names and nothing defines fails the load, so that the palette in use
// stays and the mistake is told, where the defaults' palette took its place.
errors::Result<Config> derived_config(const Config& config, const std::optional<fs::path>& file,
                                      std::span<const fs::path> config_dirs) {
  Config derived = config.compute_derived_defaults(file, config_dirs);
  // The lookup is made on the derived copy, because the configuration directories are handed to
  // compute_derived_defaults and the lookup itself takes none. A configuration that names no
  // scheme passes.
  if (derived.color_scheme && !derived.lookup_color_scheme()) {
    return std::unexpected(errors::Error(fmt::format(
        "no scheme is named '{}': color_scheme names a built-in scheme, one of color_schemes, or "
        "one of the scheme files of color_scheme_dirs and of the colors folder of the "
        "configuration directory (names compare exactly)",
        *derived.color_scheme)));
  }
  return derived;
}

}  // namespace

std::string_view default_config_text() { return kDefaultConfigText; }

// The two flags are not listed here and so start out true; a caller that wants less changes them
// on the returned value.
LoadInputs LoadInputs::from_process(LuaContextFactory make_context) {
  return {startup_env::home_dir(), startup_env::config_dirs(), std::move(make_context)};
}

ConfigWithWarnings run_config_script(lua_State* L, std::string_view text, const fs::path& path,
                                     const dynamic_value::Value& overrides) {
  while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // The cleaned name serves the chunk name and the messages, which are text. The environment
  // variables below get the native bytes, since a replaced byte would name a different file.
  const std::string name = utf8::replace_invalid(path.native());
  auto result = evaluate(
      L, text, "@" + name, overrides,
      fmt::format("Error converting lua value returned by script {} to Config struct", name));
  // A failed script leaves both variables as they were, so they go on naming the script that last
  // succeeded. The next search reads the file variable back as one of its sources.
  if (result.config) {
    startup_env::env_set(kConfigFileVariable, path.native());
    if (path.has_parent_path()) {
      startup_env::env_set(kConfigDirVariable, path.parent_path().native());
    }
  }
  return result;
}

ConfigWithWarnings load_default_config_text(lua_State* L, const dynamic_value::Value& overrides) {
  // Only the built-in layer runs here, and what it makes stays reachable
  // from the context: collecting meanwhile would only mark it again.
  lua_gc(L, LUA_GCSTOP);
  ConfigWithWarnings result = evaluate(
      L, kDefaultConfigText, kDefaultChunkName, overrides,
      "Error converting lua value returned by the built-in configuration to Config struct");
  // A failure comes back inside the result and not as an early return, so collecting resumes on
  // either outcome. Without this the context, which outlives the load, would grow unchecked.
  lua_gc(L, LUA_GCRESTART);
  return result;
}

errors::Result<Config> apply_config_overrides(const LuaContextFactory& make_context) {
  constexpr std::string_view kContext =
      "Error converting lua value from overrides to Config struct";
  // No pairs leave the defaults: neither a Lua state of its own, the largest
  // cost of a short run, nor a pass over the option table would change them.
  if (config_overrides().empty()) return Config::default_config();
  // The Lua context is a local of this lambda and is let go before the conversion, which needs
  // only the tree. The guard is declared after the context and so is destroyed first, while the
  // state still exists.
  auto tree = [&]() -> errors::Result<dynamic_value::Value> {
    auto lua = with_context(make_context("override"), "make_lua_context");
    if (!lua) return std::unexpected(lua.error());
    lua_State* L = (*lua)->get();
    lua_support::StackGuard guard(L);
    // An empty table stands where a script's result would be. The tree therefore holds just the
    // names that the pairs assign, and the conversion supplies the rest.
    lua_newtable(L);
    if (auto applied = apply_overrides_to(L, config_overrides()); !applied) {
      return std::unexpected(std::move(applied.error()).add_context("apply_overrides_to"));
    }
    auto value = lua_support::lua_value_to_dynamic(L, -1);
    if (!value) return std::unexpected(std::move(value.error()).add_context(std::string(kContext)));
    return value;
  }();
  if (!tree) return std::unexpected(std::move(tree.error()));
  // A name that is no option is an error here, while the conversion after a script only warns
  // about it. This check is thus what stops a misspelt name on the command line.
  auto converted = Config::from_dynamic(
      *tree, {dynamic_value::FieldPolicy::Reject, dynamic_value::FieldPolicy::Warn});
  if (!converted) {
    return std::unexpected(from_conversion(converted.error()).add_context(std::string(kContext)));
  }
  if (auto consistent = check_consistency(*converted); !consistent) {
    return std::unexpected(std::move(consistent.error()).add_context("check_consistency"));
  }
  return std::move(*converted);
}

errors::Result<void> set_config_overrides(std::vector<OverridePair> pairs,
                                          const LuaContextFactory& make_context) {
  // Storing has to come first: apply_config_overrides is not given the pairs but reads the stored
  // list, and would otherwise check the previous one.
  store_config_overrides(std::move(pairs));
  if (auto checked = apply_config_overrides(make_context); !checked) {
    return std::unexpected(checked.error());
  }
  return {};
}

ConfigWithWarnings overridden_default_config(const LoadInputs& inputs) {
  auto [config, warnings] =
      dynamic_value::capture_conversion_warnings([&]() -> errors::Result<Config> {
        auto plain = apply_config_overrides(inputs.make_context);
        if (!plain) return plain;
        return derived_config(*plain, std::nullopt, inputs.config_dirs);
      });
  return {std::move(config), std::move(warnings)};
}

errors::Result<LoadedConfig> load_overridden_default(const LoadInputs& inputs) {
  auto [config, warnings] = overridden_default_config(inputs);
  if (!config) return std::unexpected(config.error());
  // The flag governs only the context that is returned. With stored pairs, apply_config_overrides
  // has by now made and dropped one of its own to evaluate them.
  if (!inputs.keep_lua_state) {
    return LoadedConfig{std::move(*config), std::nullopt, std::nullopt, std::move(warnings)};
  }
  auto lua = inputs.make_context("");
  if (!lua) return std::unexpected(lua.error());
  return LoadedConfig{std::move(*config), std::nullopt, std::move(*lua), std::move(warnings)};
}

LoadedConfig load_config_with_overrides(const LoadInputs& inputs,
                                        const dynamic_value::Value& overrides) {
  CandidateSources sources{inputs.home_dir, inputs.config_dirs, std::nullopt,
                           config_file_override()};
  // Either the user or an earlier successful load may have set this variable, so a reload can find
  // the script last used through it.
  if (auto named = startup_env::env_get(kConfigFileVariable))
    sources.environment_file = fs::path(*named);

  for (const auto& candidate : build_candidates(sources)) {
    // Asked inside the loop, so a skip request leaves before the first file is read and goes on to
    // the clearing of the variables below.
    if (config_skip()) break;
    logging::trace(kConfigLogTarget, "consider config: {}", candidate.path.string());
    std::string text;
    auto outcome = read_candidate(candidate, text);
    if (!outcome) return failed(std::move(outcome.error()), candidate.path);
    if (*outcome == OpenOutcome::Missing) continue;

    auto lua = inputs.make_context(candidate.path);
    if (!lua) return failed(std::move(lua.error()), candidate.path);
    auto result = run_config_script((*lua)->get(), text, candidate.path, overrides);
    if (!result.config) {
      // The context goes along with the error, because the caller still needs the list of files
      // the failed script asked to watch.
      return failed(std::move(result.config.error()), candidate.path, std::move(*lua));
    }
    auto derived = derived_config(*result.config, candidate.path, inputs.config_dirs);
    if (!derived) return failed(std::move(derived.error()), candidate.path, std::move(*lua));
    return {std::move(*derived), candidate.path, std::move(*lua), std::move(result.warnings)};
  }

  // Reached only when no script was used. Values left from an earlier load or inherited at start
  // would otherwise name a script that is not in effect.
  startup_env::env_unset(kConfigFileVariable);
  startup_env::env_unset(kConfigDirVariable);

  // The shortcut needs all three conditions, since overrides are laid on through Lua. The test is
  // for Null and not for emptiness, so an empty object still runs the built-in text.
  const bool layer_unread =
      !inputs.reads_layer_options && overrides.is_null() && config_overrides().empty();
  if (config_skip() || layer_unread) {
    auto plain = load_overridden_default(inputs);
    if (!plain) return failed(std::move(plain.error()), std::nullopt);
    return std::move(*plain);
  }

  auto lua = inputs.make_context("");
  if (!lua) return failed(std::move(lua.error()), std::nullopt);
  auto result = load_default_config_text((*lua)->get(), overrides);
  if (!result.config) return failed(std::move(result.config.error()), std::nullopt);
  auto derived = derived_config(*result.config, std::nullopt, inputs.config_dirs);
  if (!derived) return failed(std::move(derived.error()), std::nullopt, std::move(*lua));
  return {std::move(*derived), std::nullopt, std::move(*lua), std::move(result.warnings)};
}

LoadedConfig load_config(const LoadInputs& inputs) {
  // A default Value is Null, which apply_override_table_to leaves without effect.
  return load_config_with_overrides(inputs, dynamic_value::Value());
}

}  // namespace config::load
