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
#include "cli/asciicast/session-threads.h"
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
  auto done = reader.for_each_event([&](const Event& event) -> errors::Result<void> {
    if (event.code == "o") out += event.data;
    if (out.size() < 65536) return {};
    auto written = print(out);
    out.clear();
    return written;
  });
  if (!done) return done;
  return print(out);
}

errors::Result<void> explain_events(CastReader& reader) {
  escape_parser::Parser parser;
  std::vector<escape_parser::Action> actions;
  auto done = reader.for_each_event([&](const Event& event) -> errors::Result<void> {
    if (event.code == "o") parser.parse_into(event.data, actions);
    return {};
  });
  if (!done) return done;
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
  start_reader_thread(std::move(*duplicate), SessionMessage::Kind::Input, std::move(sender));

  const auto start = Clock::now();
  escape_parser::Parser parser;
  std::vector<escape_parser::Action> actions;
  auto played = reader.for_each_event([&](const Event& event) -> errors::Result<void> {
    if (event.code != "o") return {};
    // A negative or non-finite time is due at once; a huge one waits a
    // very long time rather than overflowing the clock.
    double seconds = static_cast<double>(event.time);
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto offset = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::min(seconds, 1e9)));
    std::this_thread::sleep_until(start + offset);
    if (auto written = tty.write_all(event.data); !written) return written;
    parser.parse_into(event.data, actions);
    return {};
  });
  if (!played) return played;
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
  while (auto message = receiver.try_receive()) {
    if (!message->bytes.empty()) out += received_lines(message->bytes, received);
  }
  return print(out);
}

}  // namespace

errors::Result<void> PlayCommand::run() const {
  auto reader = CastReader::open(cast_file.string());
  if (!reader) {
    return std::unexpected(
        std::move(reader.error())
            .add_context(fmt::format("reading cast file {}", cast_file.string())));
  }
  auto header = (*reader)->read_header();
  if (!header) return std::unexpected(header.error());
  if (cat) return cat_events(**reader);
  if (explain_only) return explain_events(**reader);
  return play_events(*this, **reader, *header);
}

}  // namespace cli::asciicast
