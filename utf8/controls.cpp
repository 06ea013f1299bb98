#include "utf8/controls.h"

#include <fmt/format.h>

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace utf8 {
namespace {

// `text` with the characters that `shown` keeps as they are, and each other
// one and each ill-formed part (its value none) as `instead` writes it.
template <class Shown, class Instead>
std::string rewritten(std::string_view text, Shown shown, Instead instead) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    // A run of printable ASCII, which stays as it is, goes in one step:
    // pastes are megabytes of it.
    std::size_t run = pos;
    while (run < text.size() && text[run] >= 0x20 && text[run] < 0x7F) ++run;
    if (run > pos) {
      out.append(text.substr(pos, run - pos));
      pos = run;
      continue;
    }
    const Decoded decoded = decode_at(text, pos);
    const std::string_view part = text.substr(pos, decoded.length);
    if (decoded.value && shown(*decoded.value)) {
      out.append(part);
    } else {
      instead(out, decoded.value, part);
    }
    pos += decoded.length;
  }
  return out;
}

auto not_control_but(std::u32string_view kept) {
  return [kept](char32_t c) { return !is_control(c) || kept.find(c) != std::u32string_view::npos; };
}

void drop(std::string& out, std::optional<char32_t> value, std::string_view) {
  if (!value) append(out, kReplacementChar);
}

void write_out(std::string& out, std::optional<char32_t> value, std::string_view part) {
  if (value && *value >= 0x80) {
    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(*value));
    return;
  }
  for (const char byte : part) out += fmt::format("\\x{:02x}", static_cast<std::uint8_t>(byte));
}

}  // namespace

std::string remove_controls(std::string_view text, std::u32string_view kept) {
  return rewritten(text, not_control_but(kept), drop);
}

std::string escape_controls(std::string_view text, std::u32string_view kept) {
  return rewritten(text, not_control_but(kept), write_out);
}

std::string remove_controls_and_hidden(std::string_view text) {
  return rewritten(
      text, [](char32_t c) { return !is_control(c) && !is_hidden_format(c); }, drop);
}

std::string escape_hidden(std::string_view text) {
  return rewritten(
      text, [](char32_t c) { return !is_hidden_format(c); }, write_out);
}

}  // namespace utf8
