#pragma once

// The calling thread's stack as text, frame by frame, with function names
// and source positions where the program's debug and symbol information has
// them:
//
//   0: config::state::ConfigState::reload()
//          at /src/config/state/config-state.cpp:71
//   1: 0x55d8435a61e0

#include <string>

namespace startup_env {

// `skip` frames above the caller are left out (0: the caller is frame 0).
std::string capture_backtrace(int skip = 0);

}  // namespace startup_env
