// OSC 133: decoding, byte form and diagnostic text of the shell marks.

#include <iterator>
#include <map>

#include <fmt/format.h>

#include "escape-parser/osc/osc-text.h"
#include "escape-parser/osc/semantic-prompt.h"

namespace escape_parser::osc {

using detail::fail;
using detail::Result;

// Matching is exact and case-sensitive over the whole text, so "M" and "line " both fail.
std::expected<FinalTermClick, EscapeParserError> parse_final_term_click(
    std::string_view text) {
  if (text == "line") return FinalTermClick::Line;
  if (text == "m") return FinalTermClick::MultipleLine;
  if (text == "v") return FinalTermClick::ConservativeVertical;
  if (text == "w") return FinalTermClick::SmartVertical;
  // At most detail::kMaxLoggedParamBytes bytes of the input are echoed, which bounds the message
  // however long the parameter is. substr clamps its count, so a shorter text is quoted whole.
  return fail("invalid FinalTermClick " +
              std::string(text.substr(0, detail::kMaxLoggedParamBytes)));
}

std::expected<FinalTermPromptKind, EscapeParserError> parse_final_term_prompt_kind(
    std::string_view text) {
  if (text == "i") return FinalTermPromptKind::Initial;
  if (text == "r") return FinalTermPromptKind::RightSide;
  if (text == "c") return FinalTermPromptKind::Continuation;
  if (text == "s") return FinalTermPromptKind::Secondary;
  return fail("invalid FinalTermPromptKind " +
              std::string(text.substr(0, detail::kMaxLoggedParamBytes)));
}

// Inverse of parse_final_term_click: the four spellings here must stay the ones it accepts, or
// marks written by write_to could not be read back. "?" is reached only for a value outside the
// enumerators.
std::string_view to_string(FinalTermClick click) {
  switch (click) {
    case FinalTermClick::Line:
      return "line";
    case FinalTermClick::MultipleLine:
      return "m";
    case FinalTermClick::ConservativeVertical:
      return "v";
    case FinalTermClick::SmartVertical:
      return "w";
  }
  return "?";
}

// Must stay in step with parse_final_term_prompt_kind in the same way, since write_to puts this
// letter after "k=".
std::string_view to_string(FinalTermPromptKind kind) {
  switch (kind) {
    case FinalTermPromptKind::Initial:
      return "i";
    case FinalTermPromptKind::RightSide:
      return "r";
    case FinalTermPromptKind::Continuation:
      return "c";
    case FinalTermPromptKind::Secondary:
      return "s";
  }
  return "?";
}

std::string_view name_of(FinalTermClick click) {
  switch (click) {
    case FinalTermClick::Line:
      return "Line";
    case FinalTermClick::MultipleLine:
      return "MultipleLine";
    case FinalTermClick::ConservativeVertical:
      return "ConservativeVertical";
    case FinalTermClick::SmartVertical:
      return "SmartVertical";
  }
  return "?";
}

std::string_view name_of(FinalTermPromptKind kind) {
  switch (kind) {
    case FinalTermPromptKind::Initial:
      return "Initial";
    case FinalTermPromptKind::RightSide:
      return "RightSide";
    case FinalTermPromptKind::Continuation:
      return "Continuation";
    case FinalTermPromptKind::Secondary:
      return "Secondary";
  }
  return "?";
}

namespace {

using Options = std::map<std::string, std::string>;

// Builds the error for a mark whose letter, or letter and parameter combination, is not accepted.
// The map iterates in key order, so the message lists options sorted by key rather than as they
// arrived, and a repeated key appears once with its last value.
std::unexpected<EscapeParserError> invalid_mark(std::string_view p1, const Options& options) {
  std::string map = "{";
  bool first = true;
  for (const auto& [key, value] : options) {
    map += first ? "" : ", ";
    map += detail::quoted(key);
    map += ": ";
    map += detail::quoted(value);
    first = false;
  }
  map += "}";
  return fail(
      fmt::format("invalid FinalTermSemanticPrompt p1:{}, params:{}", detail::quoted(p1), map));
}

// An absent key gives nullopt, while "aid=" gives a present but empty string; write_to keeps the
// two apart.
std::optional<std::string> option(const Options& options, const char* key) {
  auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

// Has three outcomes: no "cl" is a success holding an empty optional, a known spelling is a
// success holding a value, and an unknown spelling is an error that fails the whole mark. Callers
// check the outer expected before they read the optional.
Result<std::optional<FinalTermClick>> click_option(const Options& options) {
  auto text = option(options, "cl");
  if (!text) return std::optional<FinalTermClick>();
  auto click = parse_final_term_click(*text);
  if (!click) return std::unexpected(click.error());
  return std::optional<FinalTermClick>(*click);
}

}  // namespace

// Options are collected before the mark letter is judged, so a malformed option is reported even
// when the letter is unknown too. params[0] is not examined here.
std::expected<FinalTermSemanticPrompt, EscapeParserError> FinalTermSemanticPrompt::parse(
    std::span<const std::string_view> params) {
  if (params.size() < 2) return fail("not enough args");
  const std::string p1 = detail::lenient_text(params[1]);

  if (params.size() == 2 && p1.size() == 1) {
    if (p1 == "B") return MarkEndOfPromptAndStartOfInputUntilNextMarker{};
    if (p1 == "I") return MarkEndOfPromptAndStartOfInputUntilEndOfLine{};
    if (p1 == "L") return FreshLine{};
  }

  // For D the third parameter is the exit status, whatever it looks like.
  Options options;
  // A bare "133;D" has two parameters, so starting at 3 simply runs no iterations. In
  // "133;D;aid=9" the text "aid=9" sits in the status slot and never becomes an option.
  for (std::size_t i = p1 == "D" ? 3 : 2; i < params.size(); ++i) {
    const std::string_view param = params[i];
    // Doubled or trailing semicolons produce empty parameters; "133;A;;aid=1" still yields aid
    // "1".
    if (param.empty()) continue;
    // Only the first '=' separates, so "aid=a=b" stores the value "a=b".
    const std::size_t eq = param.find('=');
    if (eq == std::string_view::npos) return fail("malformed FinalTermSemanticPrompt");
    auto key = detail::strict_text(param.substr(0, eq));
    if (!key) return std::unexpected(key.error());
    auto value = detail::strict_text(param.substr(eq + 1));
    if (!value) return std::unexpected(value.error());
    // A later duplicate overwrites the earlier value. Unknown keys are stored as well and have no
    // effect unless the mark is rejected and they are listed in the message.
    options[std::move(*key)] = std::move(*value);
  }

  // Must come before the switch: an empty p1 has no letter to test, and "AB" would otherwise be
  // taken for A.
  if (p1.size() != 1) return invalid_mark(p1, options);
  switch (p1[0]) {
    case 'A': {
      auto cl = click_option(options);
      if (!cl) return std::unexpected(cl.error());
      return FreshLineAndStartPrompt{option(options, "aid"), *cl};
    }
    case 'N': {
      auto cl = click_option(options);
      if (!cl) return std::unexpected(cl.error());
      return MarkEndOfCommandWithFreshLine{option(options, "aid"), *cl};
    }
    case 'P': {
      auto kind_text = option(options, "k");
      // A missing "k" means Initial. write_to spells the kind out each time, so "133;P" is written
      // back as "133;P;k=i".
      if (!kind_text) return StartPrompt{FinalTermPromptKind::Initial};
      auto kind = parse_final_term_prompt_kind(*kind_text);
      if (!kind) return std::unexpected(kind.error());
      return StartPrompt{*kind};
    }
    case 'C':
      return MarkEndOfInputAndStartOfOutput{option(options, "aid")};
    case 'D': {
      // Unlike an option, a status that strict_text rejects does not fail the mark; it leaves this
      // zero in place.
      std::int32_t status = 0;
      if (params.size() > 2) {
        // A status that does not read as a number counts as success.
        if (auto text = detail::strict_text(params[2]))
          status = detail::parse_i32(*text).value_or(0);
      }
      return CommandStatus{status, option(options, "aid")};
    }
    default:
      return invalid_mark(p1, options);
  }
}

// Appends to out without clearing it, so a caller can place its own text in front.
void FinalTermSemanticPrompt::write_to(std::string& out) const {
  out += "133;";
  auto aid_and_click = [&](const std::optional<std::string>& aid,
                           const std::optional<FinalTermClick>& cl) {
    if (aid) out += ";aid=" + *aid;
    if (cl) {
      out += ";cl=";
      // The osc:: qualifier is required: inside this class the member to_string() hides the
      // namespace overloads.
      out += osc::to_string(*cl);
    }
  };
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, FreshLine>) {
          out += 'L';
        } else if constexpr (std::is_same_v<T, FreshLineAndStartPrompt>) {
          out += 'A';
          aid_and_click(v.aid, v.cl);
        } else if constexpr (std::is_same_v<T, MarkEndOfCommandWithFreshLine>) {
          out += 'N';
          aid_and_click(v.aid, v.cl);
        } else if constexpr (std::is_same_v<T, StartPrompt>) {
          out += "P;k=";
          out += osc::to_string(v.value);
        } else if constexpr (std::is_same_v<T, MarkEndOfPromptAndStartOfInputUntilNextMarker>) {
          out += 'B';
        } else if constexpr (std::is_same_v<T, MarkEndOfPromptAndStartOfInputUntilEndOfLine>) {
          out += 'I';
        } else if constexpr (std::is_same_v<T, MarkEndOfInputAndStartOfOutput>) {
          out += 'C';
          if (v.aid) out += ";aid=" + *v.aid;
        } else {
          // Stops compilation if a new alternative is added to Variant without its own branch,
          // instead of letting it be written as a D mark.
          static_assert(std::is_same_v<T, CommandStatus>);
          if (v.aid) {
            // With an aid the status is written twice: status 1 and aid "9" give
            // "D;1;err=1;aid=9". parse takes the first number as the status and ignores the err
            // option.
            fmt::format_to(std::back_inserter(out), "D;{};err={};aid={}", v.status, v.status,
                           *v.aid);
          } else {
            fmt::format_to(std::back_inserter(out), "D;{}", v.status);
          }
        }
      },
      value);
}

std::string FinalTermSemanticPrompt::to_string() const {
  std::string out;
  write_to(out);
  return out;
}

}  // namespace escape_parser::osc
