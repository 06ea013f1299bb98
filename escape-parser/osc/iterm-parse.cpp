// OSC 1337: decoding of the proprietary commands and inline files.

#include <cmath>
#include <map>

#include "escape-parser/osc/iterm.h"
#include "escape-parser/osc/osc-text.h"

namespace escape_parser::osc {

using detail::fail;
using detail::Result;

namespace {

// Shared refusal for commands the decoder does not recognise. The message carries the whole
// parameter list, and the unexpected value converts to whichever Result the caller returns.
std::unexpected<EscapeParserError> not_understood(std::span<const std::string_view> params) {
  return fail("ITermProprietary " + detail::params_debug(params));
}

// Reads one cell measure as a float. NaN is refused even after a successful parse: it does not
// equal itself, so a report holding one would not compare equal to its own copy.
Result<float> cell_size(std::string_view bytes) {
  auto value = detail::parse_f32(detail::lenient_text(bytes));
  if (!value) return value;
  if (std::isnan(*value)) return fail("a non-NaN number was constructed from NaN");
  return value;
}

// The rest span starts at params[2] and must hold one or two items, which parse() ensures by
// coming here only with three or four parameters. "ReportCellSize=12.0;15.5;2.0" gives height 12,
// width 15.5 and scale 2; without the last item the scale stays nullopt. One bad number fails the
// whole report.
Result<ITermProprietary> report_cell_size(std::string_view height,
                                          std::span<const std::string_view> rest) {
  auto h = cell_size(height);
  if (!h) return std::unexpected(h.error());
  auto w = cell_size(rest[0]);
  if (!w) return std::unexpected(w.error());
  ITermProprietary::ReportCellSize report{*h, *w, std::nullopt};
  if (rest.size() > 1) {
    auto scale = cell_size(rest[1]);
    if (!scale) return std::unexpected(scale.error());
    report.scale = *scale;
  }
  return report;
}

// Decoding alone is not enough: the bytes must also pass the strict text check, and the error of
// either step goes back to the caller.
Result<std::string> base64_text(std::string_view encoded) {
  auto bytes = detail::decode_base64(encoded);
  if (!bytes) return std::unexpected(bytes.error());
  return detail::strict_owned_text(std::move(*bytes));
}

Result<ITermProprietary> unicode_version(std::string_view value,
                                         std::span<const std::string_view> params) {
  const std::size_t space = value.find(' ');
  const std::string_view word = value.substr(0, space);
  std::optional<std::string> label;
  // Only the first space splits, so "push a b" has the label "a b". "push" alone leaves the label
  // nullopt, while "push " makes it an empty string.
  if (space != std::string_view::npos) label = std::string(value.substr(space + 1));
  if (word == "push")
    return ITermProprietary::UnicodeVersion{UnicodeVersionOp::Push{std::move(label)}};
  if (word == "pop")
    return ITermProprietary::UnicodeVersion{UnicodeVersionOp::Pop{std::move(label)}};
  // The whole value is parsed here, not just the first word, so "9" becomes Set{9}. The number
  // parser's own error is replaced by the general refusal.
  auto version = detail::parse_u8(value);
  if (!version) return not_understood(params);
  return ITermProprietary::UnicodeVersion{UnicodeVersionOp::Set{*version}};
}

Result<ITermProprietary> set_user_var(std::string_view value,
                                      std::span<const std::string_view> params) {
  // The name ends at the first '=', which leaves any base64 padding with the value: "foo=YmFy"
  // sets foo to "bar".
  const std::size_t eq = value.find('=');
  if (eq == std::string_view::npos) return not_understood(params);
  auto text = base64_text(value.substr(eq + 1));
  if (!text) return std::unexpected(text.error());
  return ITermProprietary::SetUserVar{std::string(value.substr(0, eq)), std::move(*text)};
}

// A present key is on unless it says "0".
bool flag(const std::map<std::string, std::string>& args, const char* key, bool missing) {
  auto it = args.find(key);
  if (it == args.end()) return missing;
  return it->second != "0";
}

// Walks the parameters from params[1], collecting key=value pairs, and takes the data after the
// colon in the last one. "File=name=YQ==;inline=1:aGk=" gives the name "a", inline on and the data
// "hi". Broken data or a malformed pair fails the command, while a bad name or dimension does not.
Result<ITermProprietary> file(std::span<const std::string_view> params) {
  std::map<std::string, std::string> args;
  std::optional<std::vector<std::uint8_t>> data;
  for (std::size_t i = 1; i < params.size(); ++i) {
    std::string_view arg = params[i];
    if (i == 1) {
      // parse() has already matched the keyword "File", so five bytes or more mean that "File=" is
      // present; a bare "File" has four.
      if (arg.size() < 5) return fail("failed to parse file data; File= not found");
      arg.remove_prefix(5);
    }
    const bool last = i + 1 == params.size();
    if (last) {
      const std::size_t colon = arg.find(':');
      if (colon == std::string_view::npos) return fail("failed to parse file data; no colon found");
      auto decoded = detail::decode_base64(arg.substr(colon + 1));
      if (!decoded) return std::unexpected(decoded.error());
      data = std::move(*decoded);
      arg = arg.substr(0, colon);
      // Text without '=' before the colon is skipped here, so "File=:aGk=" is a file with no
      // arguments. In an earlier parameter such text is an error unless it is empty.
      if (arg.find('=') == std::string_view::npos) continue;
    }
    if (arg.empty()) continue;
    const std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos) return fail("failed to parse file data; no equals found");
    auto key = detail::strict_text(arg.substr(0, eq));
    if (!key) return std::unexpected(key.error());
    auto value = detail::strict_text(arg.substr(eq + 1));
    if (!value) return std::unexpected(value.error());
    // A repeated key keeps its last value.
    args[std::move(*key)] = std::move(*value);
  }

  ITermFileData file;
  if (auto it = args.find("name"); it != args.end()) {
    // A name that does not decode is dropped and the file is still accepted.
    if (auto name = base64_text(it->second)) file.name = std::move(*name);
  }
  if (auto it = args.find("size"); it != args.end()) file.size = detail::parse_usize(it->second);
  if (auto it = args.find("width"); it != args.end()) {
    // An unreadable dimension such as "width=abc" falls back to Automatic instead of failing the
    // file.
    file.width = ITermImageDimension::parse(it->second).value_or(ITermImageDimension::Automatic{});
  }
  if (auto it = args.find("height"); it != args.end()) {
    file.height = ITermImageDimension::parse(it->second).value_or(ITermImageDimension::Automatic{});
  }
  file.preserve_aspect_ratio = flag(args, "preserveAspectRatio", true);
  file.inline_ = flag(args, "inline", false);
  file.do_not_move_cursor = flag(args, "doNotMoveCursor", false);
  if (!data) return fail("didn't set data");
  file.data = std::move(*data);
  return ITermProprietary::File{std::move(file)};
}

}  // namespace

// The suffixes are tested before the bare number: "10px" gives Pixels{10}, "50%" gives Percent{50}
// and "10" gives Cells{10}. Text with another unit reaches the last number parse.
std::expected<ITermImageDimension, EscapeParserError> ITermImageDimension::parse(
    std::string_view text) {
  if (text == "auto") return Automatic{};
  if (text.ends_with("px")) {
    auto n = detail::parse_i64(text.substr(0, text.size() - 2));
    if (!n) return std::unexpected(n.error());
    return Pixels{*n};
  }
  if (text.ends_with("%")) {
    auto n = detail::parse_i64(text.substr(0, text.size() - 1));
    if (!n) return std::unexpected(n.error());
    return Percent{*n};
  }
  auto n = detail::parse_i64(text);
  if (!n) return std::unexpected(n.error());
  return Cells{*n};
}

std::expected<ITermProprietary, EscapeParserError> ITermProprietary::parse(
    std::span<const std::string_view> params) {
  if (params.size() < 2) return fail("not enough args");
  // p1 owns the characters that keyword and value point into, so results must copy them into
  // strings before this function returns.
  const std::string p1 = detail::lenient_text(params[1]);
  const std::size_t eq = p1.find('=');
  const std::string_view keyword = std::string_view(p1).substr(0, eq);
  std::optional<std::string_view> value;
  if (eq != std::string::npos) value = std::string_view(p1).substr(eq + 1);

  // Tested before the parameter count, because file arguments can spread over many parameters. The
  // raw params are passed on, so the file data does not go through lenient_text.
  if (keyword == "File") return file(params);

  if (params.size() == 2) {
    // A missing value differs from an empty one: "SetMark" is accepted, "SetMark=" is not.
    if (!value) {
      if (keyword == "SetMark") return SetMark{};
      if (keyword == "EndCopy") return EndCopy{};
      if (keyword == "StealFocus") return StealFocus{};
      if (keyword == "ClearScrollback") return ClearScrollback{};
      if (keyword == "ReportCellSize") return RequestCellSize{};
      return not_understood(params);
    }
    if (keyword == "CurrentDir") return CurrentDir{std::string(*value)};
    if (keyword == "SetProfile") return SetProfile{std::string(*value)};
    if (keyword == "CopyToClipboard") return CopyToClipboard{std::string(*value)};
    if (keyword == "HighlightCursorLine") {
      if (*value == "yes") return HighlightCursorLine{true};
      if (*value == "no") return HighlightCursorLine{false};
      return not_understood(params);
    }
    if (keyword == "SetUserVar") return set_user_var(*value, params);
    if (keyword == "UnicodeVersion") return unicode_version(*value, params);
    return not_understood(params);
  }

  if (params.size() == 3 || params.size() == 4) {
    // "Copy" and "Copy=" are both accepted, with the payload in the next parameter:
    // "Copy=;aGVsbG8=" copies "hello".
    if (params.size() == 3 && (!value || value->empty())) {
      if (keyword == "Copy" || keyword == "SetBadgeFormat") {
        auto text = base64_text(params[2]);
        if (!text) return std::unexpected(text.error());
        if (keyword == "Copy") return Copy{std::move(*text)};
        return SetBadgeFormat{std::move(*text)};
      }
    }
    if (keyword == "ReportCellSize" && value) return report_cell_size(*value, params.subspan(2));
  }
  return not_understood(params);
}

}  // namespace escape_parser::osc
