/*
 * Writes debug records of the actions passing by, then hands the actions on to the next stream.
 * Text is only counted as it goes through, in text_bytes_ and text_chars_; the next recorded
 * action, or the destructor, turns the counts into one record through end_text(). record() calls
 * end_text() before it logs, so the log keeps the order of the stream.
 */
#include "term/performer/action-logger.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "logging/log.h"
#include "term/log-targets.h"

namespace term {

namespace {

using escape_parser::Action;

// The debug form of an action for the log. Text that came from the pane
// (printed text, OSC and device-control payloads) is given by size only.
std::string loggable_form(const Action& action) {
  switch (action.kind()) {
    case Action::Kind::Print:
      return "Print(<1 char>)";
    case Action::Kind::PrintString:
      return fmt::format("PrintString(<{} bytes>)", action.as_print_string()->text.size());
    case Action::Kind::Control:
    case Action::Kind::CSI:
    case Action::Kind::Esc:
      return action.debug_string();
    case Action::Kind::DeviceControl:
    case Action::Kind::OperatingSystemCommand:
    case Action::Kind::Sixel:
    case Action::Kind::XtGetTcap:
    case Action::Kind::KittyImage:
      return fmt::format("{}(..)", action.kind_name());
  }
  return std::string(action.kind_name());
}

}  // namespace

void ActionLogger::text(std::string_view utf8) {
  text_bytes_ += utf8.size();
  // Counts the bytes that start a code point, which are those not of the form 10xxxxxx: é is C3 A9
  // and adds one.
  for (const char byte : utf8) text_chars_ += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  next().text(utf8);
}

void ActionLogger::end_text() {
  if (text_bytes_ == 0) return;
  if (text_chars_ == 1) {
    logging::debug(kPerformerLogTarget, "perform Print(<1 char>)");
  } else {
    logging::debug(kPerformerLogTarget, "perform PrintString(<{} bytes>)", text_bytes_);
  }
  text_bytes_ = 0;
  text_chars_ = 0;
}

void ActionLogger::record(const Action& action) {
  end_text();
  logging::debug(kPerformerLogTarget, "perform {}", loggable_form(action));
  if (const escape_parser::csi::CSI* csi = action.as_csi()) {
    if (const escape_parser::csi::Sgr* sgr = csi->sgr()) logging::debug(kPerformerLogTarget, "{}", sgr->debug_string());
  }
}

void ActionLogger::action(Action&& action) {
  record(action);
  next().action(std::move(action));
}

void ActionLogger::csi(escape_parser::csi::CSI&& value) {
  // A named rvalue reference is an lvalue, so the record is made from a copy and the move below
  // still has the whole value to give.
  record(Action(value));
  next().csi(std::move(value));
}

void ActionLogger::sgr(const escape_parser::csi::Sgr& value) {
  record(Action(escape_parser::csi::CSI(value)));
  next().sgr(value);
}

void ActionLogger::cursor(const escape_parser::csi::Cursor& value) {
  record(Action(escape_parser::csi::CSI(value)));
  next().cursor(value);
}

void ActionLogger::edit(const escape_parser::csi::Edit& value) {
  record(Action(escape_parser::csi::CSI(value)));
  next().edit(value);
}

void ActionLogger::plain_csi(std::span<const escape_parser::CsiParam> params,
                             std::uint8_t final_byte, escape_parser::PlainCsiDecoder& general) {
  // The list is not given to next(): Performer::plain_csi may apply it in one go, and then no
  // single values would come back through the methods above to be recorded.
  general.decode_plain_csi(params, final_byte);
}

void ActionLogger::control(escape_parser::ControlCode code) {
  record(Action::control(code));
  next().control(code);
}

}  // namespace term
