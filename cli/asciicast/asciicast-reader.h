#pragma once

// Reads a recording one line at a time through an 8192-byte buffer: the
// header first, then the events in file order, as the player needs them.
//
//   auto reader = CastReader::open(path);
//   auto header = reader->read_header();
//   while (auto event = reader->next_event()) { if (!*event) ...; if (!**event) break; }

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/asciicast/asciicast-format.h"
#include "errors/error.h"

namespace cli::asciicast {

class CastReader {
 public:
  static errors::Result<std::unique_ptr<CastReader>> open(const std::string& path);
  ~CastReader();
  CastReader(const CastReader&) = delete;
  CastReader& operator=(const CastReader&) = delete;

  // The first line, parsed ("reading Header line", "parsing Header").
  errors::Result<Header> read_header();
  // The next event; nothing at the end of the file.
  errors::Result<std::optional<Event>> next_event();
  // Calls `on_event` for each event after the header, in file order; stops
  // at the end, at a line that fails (its error is returned), or at a
  // failure that `on_event` returns.
  template <class F>
  errors::Result<void> for_each_event(F&& on_event) {
    for (;;) {
      auto event = next_event();
      if (!event) return std::unexpected(event.error());
      if (!*event) return {};
      if (errors::Result<void> handled = on_event(**event); !handled) return handled;
    }
  }
  // The next line without its line feed (CR removed), checked to be UTF-8;
  // nothing at the end of the file.
  errors::Result<std::optional<std::string_view>> next_line();

 private:
  explicit CastReader(int fd) : fd_(fd) {}
  // Reads more of the file into the buffer; false at its end.
  errors::Result<bool> fill();

  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;  // first byte not yet handed out
  bool eof_ = false;
  std::string line_;
};

}  // namespace cli::asciicast
