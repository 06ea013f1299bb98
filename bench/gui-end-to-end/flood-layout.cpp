/*
 * Turns a terminal's start command into one that opens the flood grid, and reads back the paint
 * times that grid reports. flood_command picks the layout from the terminal's name or the shape of
 * its prefix, writes a session or configuration file into the given folder and returns the
 * arguments that load it. The generated Lua keeps rewriting the file named by frames_file, which
 * read_frame_times parses later, so both sides must use the same folder.
 */
#include "bench/gui-end-to-end/flood-layout.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace gui_end_to_end {
namespace {

// A Lua long string, which takes any path without escapes.
std::string lua_text(const std::string& text) { return "[==[" + text + "]==]"; }

std::string lua_list(const std::vector<std::string>& items) {
  std::string out = "{";
  for (const auto& item : items) out += " " + lua_text(item) + ",";
  return out + " }";
}

// Three columns, each cut in three; the first pane stays the quiet one and
// takes the focus back at the end.
std::string our_config(const std::vector<std::string>& quiet, const std::filesystem::path& frames) {
  // Doubled braces come out as single Lua braces; single ones are the named arguments below. A
  // split of 0.667 and then one of 0.5 leave three equal parts: 1/3, then 2/3 halved. The status
  // handler writes to a .part file and renames it, so a reader never meets a half-written line.
  return fmt::format(
      R"(local corvane = require 'corvane'
local flood = {{ 'sh', '-c', {flood} }}
corvane.on('gui-startup', function(cmd)
  local tab, quiet, window = corvane.mux.spawn_window {{ args = {quiet} }}
  local second = quiet:split {{ direction = 'Right', size = 0.667, args = flood }}
  local third = second:split {{ direction = 'Right', size = 0.5, args = flood }}
  for _, top in ipairs {{ quiet, second, third }} do
    local middle = top:split {{ direction = 'Bottom', size = 0.667, args = flood }}
    middle:split {{ direction = 'Bottom', size = 0.5, args = flood }}
  end
  quiet:activate()
end)
corvane.on('update-status', function(window, pane)
  local paint = corvane.metrics.get_latency()['gui.paint.impl']
  if not paint then return end
  local file = io.open({part}, 'w')
  file:write(paint.p50 .. ' ' .. paint.p95 .. '\n')
  file:close()
  os.rename({part}, {frames})
end)
return {{ status_update_interval = 1000 }}
)",
      fmt::arg("flood", lua_text(kFloodCommand)), fmt::arg("quiet", lua_list(quiet)),
      fmt::arg("part", lua_text(frames.string() + ".part")), fmt::arg("frames", lua_text(frames.string())));
}

std::string kitty_session(const std::vector<std::string>& quiet) {
  std::string launch_quiet = "launch";
  for (const auto& item : quiet) launch_quiet += " '" + item + "'";
  // `focus` acts on the window launched just before it, so it has to precede the flooding
  // launches.
  std::string out = "layout grid\n" + launch_quiet + "\nfocus\n";
  for (int i = 0; i < 8; ++i) out += fmt::format("launch sh -c '{}'\n", kFloodCommand);
  return out;
}

// "2.25ms", "750µs", "1.5s", "0ns" in milliseconds; none for another text.
std::optional<double> duration_ms(const std::string& text) {
  double value = 0;
  char unit[8] = {};
  // Both parts must convert: "750µs" gives 750 and "µs", so 0.75, while a bare "750" gives none.
  // The width 7 leaves room for the terminating null in `unit`.
  if (std::sscanf(text.c_str(), "%lf%7s", &value, unit) != 2) return std::nullopt;
  const std::string u = unit;
  if (u == "s") return value * 1e3;
  if (u == "ms") return value;
  if (u == "µs") return value / 1e3;
  if (u == "ns") return value / 1e6;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> flood_command(const bench_common::PeerTerminal& terminal,
                                                      const std::filesystem::path& dir,
                                                      const std::vector<std::string>& quiet) {
  const std::string& program = terminal.prefix.front();
  if (terminal.name == "kitty") {
    const auto session = dir / "flood-session.kitty";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // terminal can be started.
    std::ofstream(session) << kitty_session(quiet);
    std::vector<std::string> out = terminal.prefix;
    out.insert(out.end(), {"-o", "enabled_layouts=grid", "--session", session.string()});
    return out;
  }
  // Ours and another build of ours: the program, then `start --`.
  if (terminal.prefix.size() == 3 && terminal.prefix[1] == "start") {
    // The name keeps two builds' configurations apart in one folder.
    const auto config = dir / (terminal.name + "-flood.lua");
    std::ofstream(config) << our_config(quiet, frames_file(dir));
    return std::vector<std::string>{program, "--config-file", config.string(), "start"};
  }
  return std::nullopt;
}

std::filesystem::path frames_file(const std::filesystem::path& dir) { return dir / "frame-times"; }

std::optional<FrameTimes> read_frame_times(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string p50;
  std::string p95;
  // A missing or empty file fails here, as does one with a single value.
  if (!(in >> p50 >> p95)) return std::nullopt;
  const auto median = duration_ms(p50);
  const auto high = duration_ms(p95);
  if (!median || !high) return std::nullopt;
  return FrameTimes{*median, *high};
}

}  // namespace gui_end_to_end
