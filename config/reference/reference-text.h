#pragma once

// The text of docs/configuration.md, made from the configuration itself:
// every option of the option table with the type its conversion takes, the
// default of an empty configuration and its line (summaries.h), then every
// key action and copy-mode command by the names their conversions accept.
// A test compares the file with this text, so that neither drifts:
//
//   TONDREL_WRITE_REFERENCE=1 build/dev/config/config_tests
//   --gtest_filter='ConfigurationReference.*'
//
// writes the file afresh after a change.

#include <string>

namespace config::reference {

std::string configuration_reference();

}  // namespace config::reference
