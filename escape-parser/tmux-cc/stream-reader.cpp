#include "escape-parser/tmux-cc/stream-reader.h"

#include <cstring>

#include <fmt/format.h>

#include "escape-parser/log-targets.h"
#include "escape-parser/tmux-cc/control-line.h"
#include "escape-parser/tmux-cc/debug-quote.h"
#include "escape-parser/tmux-cc/limits.h"
#include "logging/log.h"
#include "utf8/boundary.h"
#include "utf8/validate.h"

namespace escape_parser::tmux_cc {
namespace {

// At most kMaxLoggedBytes of `text`, cut at a character boundary.
std::string_view loggable_prefix(std::string_view text) {
  return text.substr(0, utf8::floor_char_boundary(text, kMaxLoggedBytes));
}

// A quoted rendering of pane-controlled text for a log record: its first
// bytes only, plus the full length when it was cut.
std::string loggable(std::string_view text) {
  const std::string_view shown = loggable_prefix(text);
  std::string out = quote_text(utf8::replace_invalid(shown));
  if (shown.size() < text.size()) out += fmt::format("... ({} bytes)", text.size());
  return out;
}

template <class Marker>
bool same_reply(const Guarded& block, const Marker& marker) {
  return block.timestamp == marker.timestamp && block.number == marker.number &&
         block.flags == marker.flags;
}

std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

EscapeParserError Parser::overflow(std::string_view what, std::size_t limit) {
  if (overflows_ == 0) {
    logging::warn(kTmuxCcLogTarget, "tmux control-mode {} exceeds {} bytes; leaving control mode",
                  what, limit);
  }
  ++overflows_;
  // What was gathered is dropped; the reader is discarded after the error.
  line_ = {};
  block_.reset();
  return EscapeParserError::string_err(
      fmt::format("tmux control-mode {} exceeds {} bytes", what, limit));
}

ParseResult<void> Parser::append(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxLineBytes - line_.size()) {
    return std::unexpected(overflow("line", kMaxLineBytes));
  }
  line_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return {};
}

ParseResult<std::optional<TmuxEvent>> Parser::advance_byte(std::uint8_t byte) {
  if (byte != '\n') {
    auto appended = append(std::span(&byte, 1));
    if (!appended) return std::unexpected(std::move(appended.error()));
    return std::nullopt;
  }
  return finish_line();
}

ParseResult<std::optional<TmuxEvent>> Parser::finish_line() {
  if (line_.ends_with('\r')) line_.pop_back();
  return block_ ? finish_reply_line() : finish_idle_line();
}

ParseResult<std::optional<TmuxEvent>> Parser::finish_idle_line() {
  auto event = parse_control_line(line_);
  if (!event) {
    logging::error(kTmuxCcLogTarget, "Unrecognized tmux cc line: {}; line: {}",
                   display(event.error()), loggable(line_));
    // The line stays in the buffer; the caller shows the error text as output.
    return fail_string(utf8::replace_invalid(line_));
  }
  line_.clear();
  if (const auto* begin = std::get_if<Begin>(&*event)) {
    block_ = Guarded{false, begin->timestamp, begin->number, begin->flags, {}};
    return std::nullopt;
  }
  return std::move(*event);
}

ParseResult<std::optional<TmuxEvent>> Parser::finish_reply_line() {
  if (auto failure = utf8::check(line_)) {
    return std::unexpected(EscapeParserError::utf8(*failure));
  }
  // Only a closing marker matters here, and only a line with its keyword can
  // decode to one; other reply text is not decoded at all.
  std::optional<TmuxEvent> marker;
  if (line_.starts_with("%end ") || line_.starts_with("%error ")) {
    if (auto event = parse_control_line(line_)) marker = std::move(*event);
  }

  // A closing marker ends the reply whether or not it belongs to it.
  const End* end = marker ? std::get_if<End>(&*marker) : nullptr;
  const Error* error = marker ? std::get_if<Error>(&*marker) : nullptr;
  if (end != nullptr || error != nullptr) {
    Guarded block = std::move(*block_);
    block_.reset();
    const bool matches = end != nullptr ? same_reply(block, *end) : same_reply(block, *error);
    if (!matches) {
      if (logging::enabled(logging::Level::Error, kTmuxCcLogTarget)) {
        const Guarded shown{block.error, block.timestamp, block.number, block.flags,
                            std::string(loggable_prefix(block.output))};
        std::string cut;
        if (shown.output.size() < block.output.size()) {
          cut = fmt::format(" ({} bytes of output)", block.output.size());
        }
        // The marker matched the grammar, so it is plain ASCII.
        logging::error(kTmuxCcLogTarget, "mismatched {}; expected {}{} but got {}",
                       end != nullptr ? "%end" : "%error", shown.debug_text(), cut, line_);
      }
      line_.clear();
      return std::nullopt;
    }
    line_.clear();
    block.error = error != nullptr;
    return TmuxEvent(std::move(block));
  }

  // Anything else, undecodable lines and nested %begin included, is reply text.
  if (line_.size() + 1 > kMaxBlockOutputBytes - block_->output.size()) {
    return std::unexpected(overflow("reply", kMaxBlockOutputBytes));
  }
  block_->output += line_;
  block_->output += '\n';
  line_.clear();
  return std::nullopt;
}

ParseResult<std::vector<TmuxEvent>> Parser::advance_bytes(std::span<const std::uint8_t> chunk) {
  std::vector<TmuxEvent> events;
  std::size_t i = 0;
  while (i < chunk.size()) {
    // Append the run up to the next line feed in one go; the result is the
    // same as feeding it byte by byte.
    const void* found = std::memchr(chunk.data() + i, '\n', chunk.size() - i);
    const std::size_t newline =
        found ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - chunk.data())
              : chunk.size();
    const int overflows_before = overflows_;
    std::size_t failed_at = newline;
    ParseResult<std::optional<TmuxEvent>> step = std::nullopt;
    if (newline - i > kMaxLineBytes - line_.size()) {
      failed_at = i + (kMaxLineBytes - line_.size());  // the first byte that does not fit
      step = std::unexpected(overflow("line", kMaxLineBytes));
    } else {
      line_.append(reinterpret_cast<const char*>(chunk.data() + i), newline - i);
      if (newline < chunk.size()) step = finish_line();
    }
    if (!step) {
      std::string text = display(step.error());
      // Keeps an overflow notice apart from the output after it.
      if (overflows_ != overflows_before) text += "\r\n";
      text += utf8::replace_invalid(as_chars(chunk.subspan(failed_at)));
      return fail_string(std::move(text));
    }
    if (*step) events.push_back(std::move(**step));
    i = newline + 1;
  }
  return events;
}

ParseResult<std::vector<TmuxEvent>> Parser::advance_bytes(std::string_view chunk) {
  return advance_bytes(as_bytes(chunk));
}

}  // namespace escape_parser::tmux_cc
