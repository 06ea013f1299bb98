// Decoding of OSC parameter lists into OperatingSystemCommand values.

#include <vector>

#include <fmt/format.h>

#include "escape-parser/log-targets.h"
#include "escape-parser/osc/hyperlink-parse.h"
#include "escape-parser/osc/osc-text.h"
#include "escape-parser/osc/osc.h"
#include "logging/log.h"
#include "utf8/boundary.h"

namespace escape_parser::osc {

using detail::fail;
using detail::Result;
using Params = std::span<const std::string_view>;
using Osc = OperatingSystemCommand;

namespace {

// The "?" test comes first because it asks for the current colour and is not a colour spec. Other
// text must be UTF-8 and parse as a colour, or the result is an error.
Result<OscColorValue> color_value(std::string_view param) {
  if (param == "?") return OscColorValue::Query{};
  auto text = detail::strict_text(param);
  if (!text) return std::unexpected(text.error());
  auto color = color::SrgbaTuple::from_str(*text);
  if (!color) return fail("invalid color spec " + detail::quoted(*text));
  return OscColorValue(*color);
}

// Joins the raw bytes first and checks UTF-8 once on the result. Empty parts keep their
// separators, so "a", "" and "b" give "a;;b".
Result<std::string> joined_text(Params parts) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += ';';
    joined += parts[i];
  }
  return detail::strict_text(joined);
}

// decode calls this for three codes, two of which are tested by name, so the last return stands
// for SetWindowTitle. A missing title fails but an empty one is accepted: {"2"} is an error and
// {"2", ""} sets an empty title.
Result<Osc> title(OscCode code, Params params) {
  if (params.size() < 2) return fail("wrong param count");
  // The state machine split the title at every ";"; put it back together.
  auto text = joined_text(params.subspan(1));
  if (!text) return std::unexpected(text.error());
  if (code == OscCode::SetIconNameAndWindowTitle)
    return Osc::SetIconNameAndWindowTitle{std::move(*text)};
  if (code == OscCode::SetIconName) return Osc::SetIconName{std::move(*text)};
  return Osc::SetWindowTitle{std::move(*text)};
}

// Reads index and colour pairs from params[1] on. The loop needs both halves of a pair, so {"4",
// "1", "?", "2"} yields the single pair (1, Query) and the trailing "2" is ignored; {"4"} yields
// an empty list. One bad index or colour fails the whole command.
Result<Osc> palette_colors(Params params) {
  std::vector<ChangeColorPair> pairs;
  for (std::size_t i = 1; i + 1 < params.size(); i += 2) {
    auto index_text = detail::strict_text(params[i]);
    if (!index_text) return std::unexpected(index_text.error());
    auto index = detail::parse_u8(*index_text);
    if (!index) return std::unexpected(index.error());
    auto color = color_value(params[i + 1]);
    if (!color) return std::unexpected(color.error());
    pairs.push_back({*index, *color});
  }
  return Osc::ChangeColorNumber{std::move(pairs)};
}

// The parameter count picks the meaning: exactly two is a notification, even {"9", "4"}, whose
// text is "4", and three or more must be progress. {"9", "4", "1", "50"} becomes
// SetPercentage{50}. A missing percentage counts as 0, and parameters after the fourth are
// ignored.
Result<Osc> notification_or_progress(Params params) {
  if (params.size() < 2) return fail("wrong param count");
  if (params.size() == 2) {
    auto text = detail::strict_text(params[1]);
    if (!text) return std::unexpected(text.error());
    return Osc::SystemNotification{std::move(*text)};
  }
  const std::string_view state = params[2];
  // Limits state to one character from '0' to '4', which lets the default case of the switch stand
  // for '4' alone.
  if (params[1] != "4" || state.size() != 1 || state[0] < '0' || state[0] > '4') {
    return fail("wrong param count");
  }
  const std::uint8_t percent = params.size() > 3 ? parse_progress_percent(params[3]) : 0;
  switch (state[0]) {
    case '0':
      return Osc::ConEmuProgress{ConEmuProgressState::None{}};
    case '1':
      return Osc::ConEmuProgress{ConEmuProgressState::SetPercentage{percent}};
    case '2':
      return Osc::ConEmuProgress{ConEmuProgressState::SetError{percent}};
    case '3':
      return Osc::ConEmuProgress{ConEmuProgressState::SetIndeterminate{}};
    default:
      return Osc::ConEmuProgress{ConEmuProgressState::Paused{}};
  }
}

Result<Osc> dynamic_colors(std::uint8_t number, Params params) {
  auto slot = dynamic_color_number(number);
  if (!slot) return std::unexpected(slot.error());
  std::vector<OscColorValue> colors;
  for (std::string_view param : params.subspan(1)) {
    auto color = color_value(param);
    if (!color) return std::unexpected(color.error());
    colors.push_back(*color);
  }
  return Osc::ChangeDynamicColors{*slot, std::move(colors)};
}

// Two parameters clear the targets; three query or set them. An empty third parameter still counts
// as three, so it goes to decode_base64 instead of clearing.
Result<Osc> selection(Params params) {
  if (params.size() != 2 && params.size() != 3)
    return fail("unhandled OSC 52: " + detail::params_debug(params));
  auto targets = Selection::try_parse(params[1]);
  if (!targets) return std::unexpected(targets.error());
  if (params.size() == 2) return Osc::ClearSelection{*targets};
  // Must come before the base64 step, since "?" is not in the base64 alphabet and would be refused
  // there.
  if (params[2] == "?") return Osc::QuerySelection{*targets};
  auto bytes = detail::decode_base64(params[2]);
  if (!bytes) return std::unexpected(bytes.error());
  auto text = detail::strict_owned_text(std::move(*bytes));
  if (!text) return std::unexpected(text.error());
  return Osc::SetSelection{*targets, std::move(*text)};
}

// Empty parameters are skipped before parse_u8, which would refuse them. {"104", "1", "", "7"}
// gives 1 and 7, while {"104"} and {"104", ""} both give the empty list that means the whole
// palette.
Result<Osc> reset_colors(Params params) {
  std::vector<std::uint8_t> indices;
  for (std::string_view param : params.subspan(1)) {
    if (param.empty()) continue;
    auto text = detail::strict_text(param);
    if (!text) return std::unexpected(text.error());
    auto index = detail::parse_u8(*text);
    if (!index) return std::unexpected(index.error());
    indices.push_back(*index);
  }
  return Osc::ResetColors{std::move(indices)};
}

// The number of a code text that is all digits, such as "112".
std::uint8_t code_number_minus(OscCode code, int minus) {
  // For "112" n runs 1, 11, 112, and minus 100 leaves 12. Call it only for numeric codes, as a
  // letter would be added in as if it were a digit.
  int n = 0;
  for (char c : osc_code_as_code(code)) n = n * 10 + (c - '0');
  return static_cast<std::uint8_t>(n - minus);
}

// Finds the code, then hands the parameters to the decoder for it. Failures come back as errors,
// which OperatingSystemCommand::parse turns into Unspecified.
Result<Osc> decode(Params params) {
  if (params.empty()) return fail("no params");
  const std::string p0 = detail::lenient_text(params[0]);
  // The substr(1) calls below rely on this check, as substr throws when the start is past the end.
  if (p0.empty()) return fail("zero length osc");

  // A lone parameter that does not start with a digit is a one-letter code
  // followed by its text, as in "lMy title".
  std::string_view code_text = p0;
  if (params.size() == 1 && !(p0[0] >= '0' && p0[0] <= '9')) {
    code_text = std::string_view(p0).substr(0, utf8::ceil_char_boundary(p0, 1));
  }
  auto code = osc_code_from_code(code_text);
  if (!code) return fail("unknown code");

  switch (*code) {
    case OscCode::SetIconNameAndWindowTitle:
    case OscCode::SetIconName:
    case OscCode::SetWindowTitle:
      return title(*code, params);
    case OscCode::SetWindowTitleSun:
      // The title starts right after the code letter, so a bare letter gives an empty title.
      // Invalid bytes were already replaced in p0, whereas title() refuses them.
      return Osc::SetWindowTitleSun{p0.substr(1)};
    case OscCode::SetIconNameSun:
      return Osc::SetIconNameSun{p0.substr(1)};
    case OscCode::ChangeColorNumber:
      return palette_colors(params);
    case OscCode::SetCurrentWorkingDirectory: {
      if (params.size() != 2) return fail("wrong param count");
      auto text = detail::strict_text(params[1]);
      if (!text) return std::unexpected(text.error());
      return Osc::CurrentWorkingDirectory{std::move(*text)};
    }
    case OscCode::SetHyperlink: {
      auto link = parse_hyperlink(params);
      if (!link) return std::unexpected(link.error());
      return Osc::SetHyperlink{std::move(*link)};
    }
    case OscCode::SystemNotification:
      return notification_or_progress(params);
    case OscCode::SetTextForegroundColor:
    case OscCode::SetTextBackgroundColor:
    case OscCode::SetTextCursorColor:
    case OscCode::SetMouseForegroundColor:
    case OscCode::SetMouseBackgroundColor:
    case OscCode::SetTektronixForegroundColor:
    case OscCode::SetTektronixBackgroundColor:
    case OscCode::SetHighlightBackgroundColor:
    case OscCode::SetTektronixCursorColor:
    case OscCode::SetHighlightForegroundColor:
      return dynamic_colors(code_number_minus(*code, 0), params);
    case OscCode::ManipulateSelectionData:
      return selection(params);
    case OscCode::ResetColors:
      return reset_colors(params);
    case OscCode::ResetSpecialColor:
    case OscCode::ResetTextForegroundColor:
    case OscCode::ResetTextBackgroundColor:
    case OscCode::ResetTextCursorColor:
    case OscCode::ResetMouseForegroundColor:
    case OscCode::ResetMouseBackgroundColor:
    case OscCode::ResetTektronixForegroundColor:
    case OscCode::ResetTektronixBackgroundColor:
    case OscCode::ResetHighlightColor:
    case OscCode::ResetTektronixCursorColor:
    case OscCode::ResetHighlightForegroundColor: {
      // Reset codes lie 100 above the slot they reset: 112 becomes 12, TextCursorColor. A
      // difference outside 10 to 19 is refused.
      auto slot = dynamic_color_number(code_number_minus(*code, 100));
      if (!slot) return std::unexpected(slot.error());
      return Osc::ResetDynamicColor{*slot};
    }
    case OscCode::RxvtProprietary: {
      std::vector<std::string> args;
      for (std::string_view param : params.subspan(1)) args.push_back(detail::lenient_text(param));
      return Osc::RxvtExtension{std::move(args)};
    }
    case OscCode::FinalTermSemanticPrompt: {
      auto mark = FinalTermSemanticPrompt::parse(params);
      if (!mark) return std::unexpected(mark.error());
      return Osc::FinalTermSemanticPrompt{std::move(*mark)};
    }
    case OscCode::ITermProprietary: {
      auto command = ITermProprietary::parse(params);
      if (!command) return std::unexpected(command.error());
      return Osc::ITermProprietary{std::move(*command)};
    }
    case OscCode::SetXWindowProperty:
    case OscCode::ChangeSpecialColorNumber:
    case OscCode::ChangeTitleTabColor:
    case OscCode::SetLogFileName:
    case OscCode::SetFont:
    case OscCode::EmacsShell:
      return fail(fmt::format("{} not impl", name_of(*code)));
  }
  // The switch has no default, so compilers that warn about unhandled enumerators can point to a
  // new OscCode. At run time a value without a case ends here.
  return fail("unknown code");
}

}  // namespace

// The range check is enough for the cast because the enumerators cover 10 to 19 without gaps.
std::expected<DynamicColorNumber, EscapeParserError> dynamic_color_number(
    std::uint8_t number) {
  if (number < 10 || number > 19) return fail("osc code is not a valid DynamicColorNumber!?");
  return static_cast<DynamicColorNumber>(number);
}

// "150" parses and is cut to 100, but "300" does not fit parse_u8 and so gives 0, as do "" and
// "-5".
std::uint8_t parse_progress_percent(std::string_view bytes) {
  auto text = detail::strict_text(bytes);
  if (!text) return 0;
  auto n = detail::parse_u8(*text);
  if (!n) return 0;
  return *n > 100 ? 100 : *n;
}

OperatingSystemCommand OperatingSystemCommand::parse(std::span<const std::string_view> params) {
  auto decoded = decode(params);
  if (decoded) return std::move(*decoded);
  // Parameters are bounded and secrets redacted in both texts.
  logging::trace(kOscLogTarget, "OSC internal parse err: {}, track as Unspecified {}",
                 decoded.error().to_string(), detail::params_debug(params));
  // The command owns copies of the raw bytes, without redaction or UTF-8 repair, so it does not
  // depend on the caller's buffers.
  return Unspecified{std::vector<std::string>(params.begin(), params.end())};
}

OperatingSystemCommand OperatingSystemCommand::parse(std::span<const std::string> params) {
  std::vector<std::string_view> views(params.begin(), params.end());
  return parse(std::span<const std::string_view>(views));
}

}  // namespace escape_parser::osc
