#pragma once

// Configurations for input-map and command tests, written in TOML with the
// option names and value syntax of a configuration file:
//
//   config::Config c = toml_config(R"(keys = [{key = "t", mods = "CTRL", action = "Nop"}])");
//
// A text that does not parse or convert fails the calling test and gives
// the default configuration.

#include <string_view>

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "config/schema/config.h"
#include "dynamic-value/value.h"
#include "startup-env/toml-to-dynamic.h"

namespace gui::input_map::testing {

// An action in configuration syntax: "Nop", {ActivateTab = 2}.
inline dynamic_value::Value toml_value(std::string_view text) {
  try {
    const toml::table parsed = toml::parse(std::string("v = ") + std::string(text));
    return startup_env::toml_value_to_dynamic(*parsed.get("v"));
  } catch (const toml::parse_error& error) {
    ADD_FAILURE() << "bad TOML value " << text << ": " << error.description();
    return {};
  }
}

inline config::KeyAssignment action(std::string_view text) {
  auto action = config::KeyAssignment::from_dynamic(toml_value(text), {});
  if (!action) {
    ADD_FAILURE() << "bad action " << text << ": " << action.error().to_string();
    return {};
  }
  return *action;
}

inline config::Config toml_config(std::string_view text) {
  toml::table parsed;
  try {
    parsed = toml::parse(text);
  } catch (const toml::parse_error& error) {
    ADD_FAILURE() << "bad TOML: " << error.description();
    return config::Config::default_config();
  }
  auto config = config::Config::from_dynamic(startup_env::toml_value_to_dynamic(parsed), {});
  if (!config) {
    ADD_FAILURE() << "bad configuration: " << config.error().to_string();
    return config::Config::default_config();
  }
  return *config;
}

}  // namespace gui::input_map::testing
