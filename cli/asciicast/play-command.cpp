#include "cli/asciicast/play-command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fmt/format.h>

#include "cli/asciicast/asciicast-reader.h"
#include "cli/asciicast/explain.h"
#include "cli/asciicast/session-message.h"
#include "cli/unix-tty/raw-tty.h"
#include "escape-parser/parser/parser.h"

namespace cli::asciicast {

namespace {

using Clock = std::chrono::steady_clock;

errors::Result<void> print(std::string_view text) {
  return unix_tty::write_all_fd(STDOUT_FILENO, text);
}

errors::Result<void> cat_events(CastReader& reader) {
  // Output is gathered so that a file of small events costs few writes.
  std::string out;
  for (;;) {
    auto event = reader.next_event();
    if (!event) return std::unexpected(event.error());
    if (!*event) break;
    if ((*event)->code == "o") out += (*event)->data;
    if (out.size() >= 65536) {
      if (auto written = print(out); !written) return written;
      out.clear();
    }
  }
  return print(out);
}

errors::Result<void> explain_events(CastReader& reader) {
  escape_parser::Parser parser;
  std::vector<escape_parser::Action> actions;
  for (;;) {
    auto event = reader.next_event();
    if (!event) return std::unexpected(event.error());
    if (!*event) break;
    if ((*event)->code == "o") parser.parse_into((*event)->data, actions);
  }
  return print(sent_explanation(actions));
}

errors::Result<void> play_events(const PlayCommand& command, CastReader& reader,
                                 const Header& header) {
  auto opened = unix_tty::RawTty::open();
  if (!opened) return std::unexpected(opened.error());
  unix_tty::RawTty& tty = *opened;
  auto size = tty.size();
  if (!size) return std::unexpected(size.error());
  if (header.width > size->cols || header.height > size->rows) {
    return errors::failf(
        "{} was recorded with width={} and height={}\n                     but the current "
        "screen dimensions {}x{} are\n                     too small to display it",
        command.cast_file.string(), header.width, header.height, size->cols, size->rows);
  }
  if (auto raw = tty.set_raw(); !raw) return raw;

  auto [sender, receiver] = SessionChannel::make();
  auto duplicate = tty.try_clone();
  if (!duplicate) return std::unexpected(duplicate.error());
  try {
    std::thread([input = std::make_shared<pty::FileDescriptor>(std::move(*duplicate)),
                 s = std::move(sender)] {
      char buffer[8192];
      for (;;) {
        auto n = input->read(buffer);
        if (!n || *n == 0) break;
        if (!s.send(SessionMessage{SessionMessage::Kind::Input, std::string(buffer, *n), {}})) {
          break;
        }
      }
    }).detach();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "failed to spawn thread: %s\n", e.what());
    std::abort();
  }

  const auto start = Clock::now();
  escape_parser::Parser parser;
  std::vector<escape_parser::Action> actions;
  for (;;) {
    auto event = reader.next_event();
    if (!event) return std::unexpected(event.error());
    if (!*event) break;
    if ((*event)->code != "o") continue;
    // A negative or non-finite time is due at once; a huge one waits a
    // very long time rather than overflowing the clock.
    double seconds = static_cast<double>((*event)->time);
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto offset = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::min(seconds, 1e9)));
    std::this_thread::sleep_until(start + offset);
    if (auto written = tty.write_all((*event)->data); !written) return written;
    parser.parse_into((*event)->data, actions);
  }
  // The terminal's answers to the last output may still be on their way.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (auto restored = tty.restore(); !restored) return errors::fail("set_termios failed");

  if (!command.explain) {
    while (receiver.try_receive()) {
    }
    return {};
  }
  std::string out = sent_explanation(actions);
  out += "< RECV\n";
  escape_parser::Parser received;
  while (auto message = receiver.try_receive()) out += received_lines(message->bytes, received);
  return print(out);
}

}  // namespace

errors::Result<void> PlayCommand::run() const {
  auto reader = CastReader::open(cast_file.string());
  if (!reader) {
    return std::unexpected(
        std::move(reader.error()).add_context(fmt::format("reading cast file {}", cast_file.string())));
  }
  auto header = (*reader)->read_header();
  if (!header) return std::unexpected(header.error());
  if (cat) return cat_events(**reader);
  if (explain_only) return explain_events(**reader);
  return play_events(*this, **reader, *header);
}

}  // namespace cli::asciicast
