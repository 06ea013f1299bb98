#include "escape-parser/vt/tests/recording-actor.h"

#include <memory>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "escape-parser/vt/utf8.h"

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
  std::string text;
  append_utf8(text, c);
  append_merged("print:", escape_bytes(text));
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

namespace {

class CapturingLogger final : public logging::Logger {
 public:
  explicit CapturingLogger(CapturedLog* out) : out_(out) {}
  bool enabled(logging::Level, std::string_view target) const override {
    return target.starts_with("corvane_escape_parser");
  }
  void log(const logging::Record& r) override {
    out_->entries.push_back({r.level, std::string(r.target), std::string(r.message)});
  }
  void flush() override {}

 private:
  CapturedLog* out_;
};

}  // namespace

CapturedLog& CapturedLog::instance() {
  static CapturedLog log;
  static bool once = [] {
    log.installed_ = logging::set_logger(std::make_unique<CapturingLogger>(&log));
    logging::set_max_level(logging::Level::Trace);
    return true;
  }();
  (void)once;
  return log;
}

}  // namespace escape_parser::testing
