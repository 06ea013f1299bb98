#pragma once

// Shell-integration marks of OSC 133: where a prompt, the user's input and a
// command's output begin and end, and the exit status of the command.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "escape-parser/escape-parser-error.h"

namespace escape_parser::osc {

enum class FinalTermClick : std::uint8_t {
  Line,
  MultipleLine,
  ConservativeVertical,
  SmartVertical
};
enum class FinalTermPromptKind : std::uint8_t { Initial, RightSide, Continuation, Secondary };

// "line", "m", "v", "w"; anything else fails with "invalid FinalTermClick <text>".
std::expected<FinalTermClick, EscapeParserError> parse_final_term_click(
    std::string_view text);
// "i", "r", "c", "s"; anything else fails with "invalid FinalTermPromptKind <text>".
std::expected<FinalTermPromptKind, EscapeParserError> parse_final_term_prompt_kind(
    std::string_view text);
std::string_view to_string(FinalTermClick click);
std::string_view to_string(FinalTermPromptKind kind);
std::string_view name_of(FinalTermClick click);
std::string_view name_of(FinalTermPromptKind kind);

class FinalTermSemanticPrompt {
 public:
  struct FreshLine {
    bool operator==(const FreshLine&) const = default;
  };
  struct FreshLineAndStartPrompt {
    std::optional<std::string> aid;
    std::optional<FinalTermClick> cl;
    bool operator==(const FreshLineAndStartPrompt&) const = default;
  };
  struct MarkEndOfCommandWithFreshLine {
    std::optional<std::string> aid;
    std::optional<FinalTermClick> cl;
    bool operator==(const MarkEndOfCommandWithFreshLine&) const = default;
  };
  struct StartPrompt {
    FinalTermPromptKind value = FinalTermPromptKind::Initial;
    bool operator==(const StartPrompt&) const = default;
  };
  struct MarkEndOfPromptAndStartOfInputUntilNextMarker {
    bool operator==(const MarkEndOfPromptAndStartOfInputUntilNextMarker&) const = default;
  };
  struct MarkEndOfPromptAndStartOfInputUntilEndOfLine {
    bool operator==(const MarkEndOfPromptAndStartOfInputUntilEndOfLine&) const = default;
  };
  struct MarkEndOfInputAndStartOfOutput {
    std::optional<std::string> aid;
    bool operator==(const MarkEndOfInputAndStartOfOutput&) const = default;
  };
  struct CommandStatus {
    std::int32_t status = 0;
    std::optional<std::string> aid;
    bool operator==(const CommandStatus&) const = default;
  };

  using Variant = std::variant<FreshLine, FreshLineAndStartPrompt, MarkEndOfCommandWithFreshLine,
                               StartPrompt, MarkEndOfPromptAndStartOfInputUntilNextMarker,
                               MarkEndOfPromptAndStartOfInputUntilEndOfLine,
                               MarkEndOfInputAndStartOfOutput, CommandStatus>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, FinalTermSemanticPrompt>)
          FinalTermSemanticPrompt(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is one

  // The whole OSC parameter list, params[0] being "133".
  static std::expected<FinalTermSemanticPrompt, EscapeParserError> parse(
      std::span<const std::string_view> params);

  // The OSC body, beginning with "133;".
  void write_to(std::string& out) const;
  std::string to_string() const;
  std::string debug_string() const;

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  bool operator==(const FinalTermSemanticPrompt&) const = default;

  Variant value;
};

}  // namespace escape_parser::osc
