#pragma once

// A temporary home for configuration loads with real Lua scripts: the
// script lives at ~/.config/tondrel-tty/tondrel-tty.lua, and inputs()
// gives load inputs whose Lua contexts search only this home.
//
//   test_support::ConfigHome home;
//   home.write_script("return { scrollback_lines = 10 }\n");
//   config::state::ConfigState state(home.state_options());
//   state.reload();

#include <filesystem>
#include <string_view>

#include "config/load/config-loader.h"
#include "config/state/config-state.h"
#include "test-support/temp-dir.h"

namespace test_support {

class ConfigHome {
 public:
  ConfigHome();
  // Clears the process-wide load settings and the two configuration
  // variables, as at the start.
  ~ConfigHome();
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

  const std::filesystem::path& root() const { return dir_.path(); }
  const std::filesystem::path& home() const { return home_; }
  const std::filesystem::path& script() const { return script_; }

  // Replaces the script's text.
  void write_script(std::string_view text) const;
  config::load::LoadInputs inputs() const;
  // State options over inputs() whose file watching runs but reloads
  // nothing, so that a test's own writes never race a reload.
  config::state::StateOptions state_options() const;

  static void reset_process_settings();

 private:
  TempDir dir_;
  std::filesystem::path home_;
  std::filesystem::path script_;
};

}  // namespace test_support
