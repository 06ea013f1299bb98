#pragma once

// The asciicast v2 recording format: a header object on the first line and
// one [time, code, data] event per following line. Writing produces the
// exact compact text the recorder promises; reading accepts a header object
// or its ten-element array form, CR LF line ends, and any event code.
//
//   std::string line = asciicast::header_line(header);
//   asciicast::append_event_line(out, 0.5f, "o", "hi");
//   auto header = asciicast::parse_header(first_line);

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace cli::asciicast {

struct Theme {
  std::string fg;
  std::string bg;
  std::string palette;  // 16 colours joined with ":"
  friend bool operator==(const Theme&, const Theme&) = default;
};

struct Header {
  std::uint32_t version = 2;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<std::int64_t> timestamp;  // seconds since the epoch, UTC
  std::optional<float> duration;
  std::optional<float> idle_time_limit;
  std::optional<std::string> command;
  std::optional<std::string> title;
  std::map<std::string, std::string> env;  // written only when not empty
  std::optional<Theme> theme;
  friend bool operator==(const Header&, const Header&) = default;
};

struct Event {
  float time = 0;
  std::string code;
  std::string data;
  friend bool operator==(const Event&, const Event&) = default;
};

// The header as one compact JSON object and a line feed.
std::string header_line(const Header& header);
// "[time,"code","data"]" and a line feed.
void append_event_line(std::string& out, float time, std::string_view code, std::string_view data);

// The shortest text that reads back as the same float, always with a
// decimal point or an exponent ("0.5", "2.0", "3.4e-5"); null when not finite.
std::string float_text(float value);
// A JSON string literal: quote, backslash and controls escaped, all else as is.
void append_json_string(std::string& out, std::string_view text);

// The header from its line (line end included or not).
errors::Result<Header> parse_header(std::string_view line);
// One event line (line end included or not). Lines of the compact shape
// this system writes take a direct path; any other line, and every error,
// goes through the general JSON reader, `parse_event_reference`.
errors::Result<Event> parse_event(std::string_view line);
errors::Result<Event> parse_event_reference(std::string_view line);

}  // namespace cli::asciicast
