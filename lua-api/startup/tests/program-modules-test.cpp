// A program's Lua contexts carry the functions of every module in its list:
// the Tondrel layer's calls among them work in a context that the
// bootstrap alone prepared.

#include <gtest/gtest.h>

#include <string>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace lua_api {
namespace {

// Runs Lua snippets in the startup child, which bootstraps the program's module list and evaluates
// the code in a fresh context, and compares the printed result. run_lua_in_child folds failures
// into the returned string, so a child that did not run or a Lua error appears in the failed
// comparison. One test looks functions up by name, the other passes data through several of them.
std::string run_lua_in_child(const std::string& code, const test_support::TempDir& dir) {
  test_support::RunOptions options;
  options.argv = {LUA_API_STARTUP_CHILD, "lua", code};
  // Just these two variables are given, with the temporary directory as home, so the caller's
  // settings do not reach the child.
  options.environment = {"PATH=/usr/bin:/bin", "HOME=" + dir.path().string()};
  options.error = test_support::ErrorStream::Pipe;
  const auto ran = test_support::run_child(options);
  if (!ran) return "not run";
  if (ran->exit_status != 0) return "failed: " + ran->err;
  return ran->out;
}

TEST(ProgramModulesTest, EveryContextHasTheFunctionsOfTheListedModules) {
  test_support::TempDir dir;
  // The first loop looks names up on corvane itself, the second inside its sub-modules. Absent
  // functions are collected and returned together, while an absent sub-module makes the index of
  // nil raise an error, giving a result that starts with "failed: ".
  const std::string names = run_lua_in_child(R"(
    local corvane = require 'corvane'
    local missing = {}
    for _, name in ipairs { 'nerdfonts', 'format', 'column_width', 'pad_right', 'pad_left',
                            'truncate_right', 'truncate_left', 'permute_any_mods',
                            'permute_any_or_no_mods', 'log_error', 'log_info', 'log_warn',
                            'to_string', 'read_dir', 'glob', 'json_parse', 'open_with',
                            'run_child_process', 'background_child_process', 'GLOBAL',
                            'sleep_ms', 'strftime', 'strftime_utc', 'battery_info',
                            'enumerate_ssh_hosts', 'default_ssh_domains', 'gradient_colors',
                            'get_builtin_color_schemes' } do
      if corvane[name] == nil then missing[#missing + 1] = name end
    end
    for module, names in pairs { serde = { 'json_decode', 'yaml_decode', 'toml_decode', 'json_encode' },
                                 procinfo = { 'pid', 'get_info_for_pid' },
                                 color = { 'parse', 'from_hsla', 'extract_colors_from_image',
                                           'load_scheme', 'save_scheme', 'load_base16_scheme',
                                           'load_terminal_sexy_scheme', 'gradient' },
                                 plugin = { 'require', 'list', 'update_all' },
                                 time = { 'now', 'parse_rfc3339', 'parse' } } do
      for _, name in ipairs(names) do
        if corvane[module][name] == nil then missing[#missing + 1] = module .. '.' .. name end
      end
    end
    return #missing == 0 and 'all there' or table.concat(missing, ' ')
  )", dir);
  // The newline comes from the child, which prints one after the returned value.
  EXPECT_EQ(names, "all there\n");
}

TEST(ProgramModulesTest, TheTondrelLayersCallsWorkTogether) {
  test_support::TempDir dir;
  // A program's output decoded, kept in the shared data and formatted.
  const std::string text = run_lua_in_child(R"(
    local corvane = require 'corvane'
    local ok, out = corvane.run_child_process { '/bin/sh', '-c', 'echo \'[{"id":"s1"}]\'' }
    corvane.GLOBAL.sessions = corvane.serde.json_decode(out)
    local listed = #corvane.read_dir('/') > 0
    return tostring(ok) .. ' ' .. corvane.GLOBAL.sessions[1].id .. ' ' .. tostring(listed) .. ' '
      .. corvane.format { { Text = 'plain' } }
  )", dir);
  // In order: the shell command succeeded, the id survived decoding and the shared table, the root
  // directory has entries, and text without attributes is formatted unchanged.
  EXPECT_EQ(text, "true s1 true plain\n");
}

}  // namespace
}  // namespace lua_api
