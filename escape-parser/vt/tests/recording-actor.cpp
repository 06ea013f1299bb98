#include "escape-parser/vt/tests/recording-actor.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "utf8/encode.h"

namespace escape_parser::testing {

std::string escape_bytes(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b < 0x20 || b == 0x7F) {
      out += fmt::format("\\x{:02x}", b);
    } else {
      out += ch;
    }
  }
  return out;
}

void RecordingActor::append_merged(std::string_view kind, std::string_view text) {
  if (!events.empty() && events.back().starts_with(kind)) {
    events.back() += text;
  } else {
    events.push_back(std::string(kind) + std::string(text));
  }
}

void RecordingActor::print(char32_t c) {
  ++print_calls;
  append_merged("print:", escape_bytes(utf8::encode(c)));
}

void RecordingActor::print_run(std::string_view text) {
  ++print_run_calls;
  append_merged("print:", escape_bytes(text));
}

void RecordingActor::execute_c0_or_c1(std::uint8_t control) {
  events.push_back(fmt::format("exec:{:02x}", control));
}

void RecordingActor::dcs_hook(std::uint8_t final_byte, std::span<const std::int64_t> params,
                              std::span<const std::uint8_t> intermediates,
                              bool ignored_extra_intermediates) {
  events.push_back(fmt::format("hook:{} params={} inter={}{}", static_cast<char>(final_byte),
                               fmt::join(params, ","),
                               std::string(intermediates.begin(), intermediates.end()),
                               ignored_extra_intermediates ? " ign" : ""));
}

void RecordingActor::dcs_put(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  append_merged("put:", escape_bytes(std::string_view(&c, 1)));
}

void RecordingActor::dcs_put_run(std::string_view bytes) {
  append_merged("put:", escape_bytes(bytes));
}

void RecordingActor::dcs_unhook() { events.push_back("unhook"); }

void RecordingActor::esc_dispatch(std::span<const std::int64_t> params,
                                  std::span<const std::uint8_t> intermediates,
                                  bool ignored_extra_intermediates, std::uint8_t final_byte) {
  std::string line = "esc:" + std::string(intermediates.begin(), intermediates.end()) +
                     static_cast<char>(final_byte);
  if (ignored_extra_intermediates) line += " ign";
  if (!params.empty()) line += fmt::format(" params={}", fmt::join(params, ","));
  events.push_back(std::move(line));
}

void RecordingActor::csi_dispatch(std::span<const CsiParam> params, bool parameters_truncated,
                                  std::uint8_t final_byte) {
  std::string line = "csi:";
  for (const CsiParam& p : params) line += p.debug_string() + " ";
  line += "final=";
  line += static_cast<char>(final_byte);
  if (parameters_truncated) line += " trunc";
  events.push_back(std::move(line));
}

void RecordingActor::osc_dispatch(std::span<const std::string_view> params) {
  std::string line = "osc:";
  for (std::string_view p : params) line += "[" + escape_bytes(p) + "]";
  events.push_back(std::move(line));
}

void RecordingActor::apc_dispatch(std::string data) {
  events.push_back("apc:" + escape_bytes(data));
}

std::vector<std::string> parse_all(std::string_view bytes) {
  VtParser parser;
  RecordingActor actor;
  parser.parse(bytes, actor);
  return actor.events;
}

CapturedLog& CapturedLog::instance() {
  static CapturedLog log;
  test_support::CaptureLogger::instance();
  return log;
}

void CapturedLog::Entries::clear() const { test_support::CaptureLogger::instance().clear(); }

bool CapturedLog::Entries::empty() const { return records().empty(); }

test_support::LogRecord CapturedLog::Entries::operator[](std::size_t i) const {
  return records().at(i);
}

std::vector<test_support::LogRecord> CapturedLog::Entries::records() {
  return test_support::CaptureLogger::instance().records_for("corvane_escape_parser");
}

}  // namespace escape_parser::testing
