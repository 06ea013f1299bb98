#pragma once

// `replay`: plays a recording back to the user's terminal with its timing
// (each event due at its offset from the start), dumps its output at once
// (`cat`), or explains what was sent and what the terminal answered.
//
//   PlayCommand play{.cat = true, .cast_file = "x.cast"};
//   if (auto done = play.run(); !done) ...

#include <filesystem>

#include "errors/error.h"

namespace cli::asciicast {

struct PlayCommand {
  bool explain = false;
  bool explain_only = false;
  bool cat = false;
  std::filesystem::path cast_file;

  errors::Result<void> run() const;
};

}  // namespace cli::asciicast
