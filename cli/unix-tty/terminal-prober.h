#pragma once

// Asks the terminal for its name and version (XTVERSION) and its size in
// cells and in pixels of a cell, ending every question with a device
// attributes query whose answer marks the end of the replies. Inside tmux
// the cell-size query also goes through passthrough to the outer terminal.
// A terminal that does not answer within two seconds is an error, so raw
// mode never hangs. What the terminal does not report of its size comes
// from the kernel's window size of the read side, when it has one; sizes
// beyond 65535 are refused as impossible.
//
//   TerminalProber prober(read_fd, writer);
//   auto version = prober.xt_version();       // "tmux 3.3a", or empty
//   auto size = prober.screen_size();         // rows, cols, cell pixels

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace cli::unix_tty {

inline constexpr std::string_view kNoAnswerText =
    "terminal did not answer the device attributes query";

class ProbeWriter {
 public:
  virtual ~ProbeWriter() = default;
  virtual errors::Result<void> write_all(std::string_view bytes) = 0;
  virtual errors::Result<void> flush() = 0;
};

struct ProbedScreenSize {
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;
  std::uint32_t cell_pixel_width = 0;
  std::uint32_t cell_pixel_height = 0;
  friend bool operator==(const ProbedScreenSize&, const ProbedScreenSize&) = default;
};

// A version text of at least five bytes that starts with "tmux ".
bool is_tmux(std::string_view version);

class TerminalProber {
 public:
  TerminalProber(int read_fd, ProbeWriter& writer,
                 std::chrono::milliseconds answer_limit = std::chrono::seconds(2))
      : read_fd_(read_fd), writer_(writer), answer_limit_(answer_limit) {}

  errors::Result<std::string> xt_version();
  errors::Result<ProbedScreenSize> screen_size();

 private:
  // Feeds the answer byte by byte to a fresh parser until `handle` says done.
  template <class Handle>
  errors::Result<void> read_answers(Handle&& handle);

  int read_fd_;
  ProbeWriter& writer_;
  std::chrono::milliseconds answer_limit_;
};

}  // namespace cli::unix_tty
