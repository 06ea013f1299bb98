// Byte forms and diagnostic texts of OperatingSystemCommand values.

#include <array>
#include <iterator>
#include <ostream>

#include <fmt/format.h>

#include "escape-parser/base64/base64.h"
#include "escape-parser/osc/osc-text.h"
#include "escape-parser/osc/osc.h"
#include "variant-support/overloaded.h"

namespace escape_parser::osc {

using Osc = OperatingSystemCommand;

namespace {

using variant_support::Overloaded;

// Joins the items as "[a, b]", with the callback turning each one into text; an empty list gives
// "[]".
template <class T, class F>
std::string list_debug(const std::vector<T>& items, F&& one) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += one(items[i]);
  }
  return out + "]";
}

// An empty string still shows inside Some(...), which keeps it distinct from an absent one.
std::string optional_text(const std::optional<std::string>& text) {
  return text ? "Some(" + detail::quoted(*text) + ")" : "None";
}

}  // namespace

// The enumerator's value is the OSC number itself, from 10 to 19, and the names are stored in that
// order: 17 reads kNames[7], "HighlightBackgroundColor".
std::string_view name_of(DynamicColorNumber number) {
  static constexpr std::array<std::string_view, 10> kNames{
      "TextForegroundColor",      "TextBackgroundColor",      "TextCursorColor",
      "MouseForegroundColor",     "MouseBackgroundColor",     "TektronixForegroundColor",
      "TektronixBackgroundColor", "HighlightBackgroundColor", "TektronixCursorColor",
      "HighlightForegroundColor"};
  const auto n = static_cast<std::size_t>(number);
  // The range is tested before the subtraction, because an unsigned number below 10 would wrap to
  // a huge index.
  return n >= 10 && n <= 19 ? kNames[n - 10] : std::string_view("?");
}

// A value that holds no color is a query, and "?" is also how a query is written in the byte form,
// so write_to() uses this text directly.
std::string OscColorValue::to_string() const {
  if (auto c = std::get_if<color::SrgbaTuple>(&value)) return c->to_x11_16bit_rgb_string();
  return "?";
}

std::string OscColorValue::debug_string() const {
  if (auto c = std::get_if<color::SrgbaTuple>(&value)) return "Color(" + c->debug_string() + ")";
  return "Query";
}

// The doubled braces are fmt's escape for a single literal brace.
std::string ChangeColorPair::debug_string() const {
  return fmt::format("ChangeColorPair {{ palette_index: {}, color: {} }}", palette_index,
                     color.debug_string());
}

std::string ConEmuProgressState::debug_string() const {
  // std::visit requires the same return type from each handler, so plain literals are wrapped in
  // std::string. There is no catch-all handler, so a new alternative does not compile until it is
  // handled here.
  return std::visit(
      Overloaded{
          [](const None&) { return std::string("None"); },
          [](const SetPercentage& v) { return fmt::format("SetPercentage({})", v.value); },
          [](const SetError& v) { return fmt::format("SetError({})", v.value); },
          [](const SetIndeterminate&) { return std::string("SetIndeterminate"); },
          [](const Paused&) { return std::string("Paused"); },
      },
      value);
}

std::string FinalTermSemanticPrompt::debug_string() const {
  // Shows the optional click mode by its name, or "None" when it was not given.
  auto click = [](const std::optional<FinalTermClick>& cl) {
    return cl ? fmt::format("Some({})", name_of(*cl)) : std::string("None");
  };
  return std::visit(
      Overloaded{
          [](const FreshLine&) { return std::string("FreshLine"); },
          [&](const FreshLineAndStartPrompt& v) {
            return fmt::format("FreshLineAndStartPrompt {{ aid: {}, cl: {} }}",
                               optional_text(v.aid), click(v.cl));
          },
          [&](const MarkEndOfCommandWithFreshLine& v) {
            return fmt::format("MarkEndOfCommandWithFreshLine {{ aid: {}, cl: {} }}",
                               optional_text(v.aid), click(v.cl));
          },
          [](const StartPrompt& v) { return fmt::format("StartPrompt({})", name_of(v.value)); },
          [](const MarkEndOfPromptAndStartOfInputUntilNextMarker&) {
            return std::string("MarkEndOfPromptAndStartOfInputUntilNextMarker");
          },
          [](const MarkEndOfPromptAndStartOfInputUntilEndOfLine&) {
            return std::string("MarkEndOfPromptAndStartOfInputUntilEndOfLine");
          },
          [](const MarkEndOfInputAndStartOfOutput& v) {
            return fmt::format("MarkEndOfInputAndStartOfOutput {{ aid: {} }}",
                               optional_text(v.aid));
          },
          [](const CommandStatus& v) {
            return fmt::format("CommandStatus {{ status: {}, aid: {} }}", v.status,
                               optional_text(v.aid));
          },
      },
      value);
}

// The special members are defaulted here, outside the class body. The move operations are
// noexcept, which lets a std::vector of commands move its elements when it grows instead of
// copying them.
OperatingSystemCommand::OperatingSystemCommand(const OperatingSystemCommand&) = default;
OperatingSystemCommand::OperatingSystemCommand(OperatingSystemCommand&&) noexcept = default;
OperatingSystemCommand& OperatingSystemCommand::operator=(const OperatingSystemCommand&) = default;
OperatingSystemCommand& OperatingSystemCommand::operator=(OperatingSystemCommand&&) noexcept = default;
OperatingSystemCommand::~OperatingSystemCommand() = default;
bool OperatingSystemCommand::operator==(const OperatingSystemCommand&) const = default;

// Appends one complete sequence to out and leaves what is already there untouched. The handlers
// write just the body; the introducer and the terminator are added once, around the visit.
void OperatingSystemCommand::write_to(std::string& out) const {
  // ESC ] opens an operating system command.
  out += "\x1b]";
  auto put = [&](std::string_view text) { out += text; };
  // Puts a ';' before each color, not between them, because the code number has already been
  // written. An empty list adds nothing.
  auto colors = [&](const std::vector<OscColorValue>& values) {
    for (const OscColorValue& v : values) {
      out += ';';
      out += v.to_string();
    }
  };
  std::visit(
      Overloaded{
          [&](const SetIconNameAndWindowTitle& v) {
            // Taking the code from the shared table keeps the output in step with what
            // osc_code_from_code() recognises.
            put(osc_code_as_code(OscCode::SetIconNameAndWindowTitle));
            put(";");
            put(v.value);
          },
          [&](const SetWindowTitle& v) {
            put(osc_code_as_code(OscCode::SetWindowTitle));
            put(";");
            put(v.value);
          },
          [&](const SetIconName& v) {
            put(osc_code_as_code(OscCode::SetIconName));
            put(";");
            put(v.value);
          },
          [&](const SetWindowTitleSun& v) {
            // The two Sun forms have no ';' after the letter: the title "x" is written as "lx".
            put("l");
            put(v.value);
          },
          [&](const SetIconNameSun& v) {
            put("L");
            put(v.value);
          },
          [&](const SetHyperlink& v) { put(v.value ? v.value->to_string() : "8;;"); },
          [&](const ClearSelection& v) { put("52;" + v.value.to_string()); },
          [&](const QuerySelection& v) { put("52;" + v.value.to_string() + ";?"); },
          [&](const SetSelection& v) {
            // The text goes out as base64, whose alphabet contains neither ';' nor ESC, so
            // clipboard content cannot be taken for a separator or end the sequence early.
            put("52;" + v.selection.to_string() + ";");
            put(base64_encode(v.text));
          },
          [&](const SystemNotification& v) {
            // Code 9 is shared with the progress reports below, which follow it with "4;" and a
            // state number.
            put("9;");
            put(v.value);
          },
          [&](const ITermProprietary& v) { v.value.write_to(out); },
          [&](const FinalTermSemanticPrompt& v) { v.value.write_to(out); },
          [&](const ChangeColorNumber& v) {
            // Index and color alternate in one flat list. Queries for the entries 1 and 2 come out
            // as "4;1;?;2;?".
            put("4;");
            for (std::size_t i = 0; i < v.value.size(); ++i) {
              if (i > 0) put(";");
              fmt::format_to(std::back_inserter(out), "{};{}", v.value[i].palette_index,
                             v.value[i].color.to_string());
            }
          },
          [&](const ChangeDynamicColors& v) {
            // The enumerator's value doubles as the code, so a single query for number 11 is
            // written as "11;?".
            fmt::format_to(std::back_inserter(out), "{}", static_cast<unsigned>(v.number));
            colors(v.colors);
          },
          [&](const ResetDynamicColor& v) {
            // Each reset code is 100 above the code that sets the same color, so 10 is reset by
            // 110 and 17 by 117.
            fmt::format_to(std::back_inserter(out), "{}", static_cast<unsigned>(v.value) + 100);
          },
          [&](const CurrentWorkingDirectory& v) {
            put("7;");
            put(v.value);
          },
          [&](const ResetColors& v) {
            // An empty list writes "104" alone, and the indexes 1 and 3 give "104;1;3". The ';'
            // goes before each index, so neither case leaves a trailing separator.
            put("104");
            // fmt prints an 8-bit unsigned value as a number, where an ostream would print it as a
            // character.
            for (std::uint8_t index : v.value)
              fmt::format_to(std::back_inserter(out), ";{}", index);
          },
          [&](const RxvtExtension& v) {
            // The parts are joined with ';' exactly as held, so a part that itself contains ';'
            // would read back as two.
            put("777;");
            for (std::size_t i = 0; i < v.value.size(); ++i) {
              if (i > 0) put(";");
              put(v.value[i]);
            }
          },
          [&](const ConEmuProgress& v) {
            // A second visit is needed because the progress state is a variant of its own.
            // Percentage and error carry a number, as in "9;4;1;50", while the other states end
            // after the state digit.
            std::visit(Overloaded{
                           [&](const ConEmuProgressState::None&) { put("9;4;0"); },
                           [&](const ConEmuProgressState::SetPercentage& p) {
                             fmt::format_to(std::back_inserter(out), "9;4;1;{}", p.value);
                           },
                           [&](const ConEmuProgressState::SetError& p) {
                             fmt::format_to(std::back_inserter(out), "9;4;2;{}", p.value);
                           },
                           [&](const ConEmuProgressState::SetIndeterminate&) { put("9;4;3"); },
                           [&](const ConEmuProgressState::Paused&) { put("9;4;4"); },
                       },
                       v.value.value);
          },
          [&](const Unspecified& v) {
            // No code is added here: the stored parts have to supply it themselves. They pass
            // through lenient_text instead of being appended as held, so bytes that are not valid
            // text may come out changed.
            for (std::size_t i = 0; i < v.value.size(); ++i) {
              if (i > 0) put(";");
              put(detail::lenient_text(v.value[i]));
            }
          },
      },
      value);
  out += "\x1b\\";
}

// Gives the real escape bytes; use debug_string() for readable text.
std::string OperatingSystemCommand::to_string() const {
  std::string out;
  write_to(out);
  return out;
}

// Streams the byte form as well, so sending a command to a terminal makes the terminal act on it
// instead of displaying it.
std::ostream& operator<<(std::ostream& out, const OperatingSystemCommand& value) {
  return out << value.to_string();
}

// Builds a one-line description for messages, with text quoted and lists in brackets. It is not
// meant to be parsed back, since selection text is left out.
std::string OperatingSystemCommand::debug_string() const {
  // Common form for the alternatives that hold a single string: the name, then the quoted text in
  // parentheses.
  auto text = [](std::string_view name, const std::string& v) {
    return fmt::format("{}({})", name, detail::quoted(v));
  };
  return std::visit(
      Overloaded{
          [&](const SetIconNameAndWindowTitle& v) {
            return text("SetIconNameAndWindowTitle", v.value);
          },
          [&](const SetWindowTitle& v) { return text("SetWindowTitle", v.value); },
          [&](const SetWindowTitleSun& v) { return text("SetWindowTitleSun", v.value); },
          [&](const SetIconName& v) { return text("SetIconName", v.value); },
          [&](const SetIconNameSun& v) { return text("SetIconNameSun", v.value); },
          [](const SetHyperlink& v) {
            return "SetHyperlink(" +
                   (v.value ? "Some(" + v.value->debug_string() + ")" : std::string("None")) + ")";
          },
          [](const ClearSelection& v) { return "ClearSelection(" + v.value.debug_text() + ")"; },
          [](const QuerySelection& v) { return "QuerySelection(" + v.value.debug_text() + ")"; },
          [](const SetSelection& v) {
            // Only the length of the selection text is shown, so clipboard content stays out of
            // messages: "hello" appears as <5 bytes>.
            return fmt::format("SetSelection({}, <{} bytes>)", v.selection.debug_text(),
                               v.text.size());
          },
          [&](const SystemNotification& v) { return text("SystemNotification", v.value); },
          [](const ITermProprietary& v) {
            // The nested value does its own formatting, so the rules for leaving out long or
            // private content live with that type.
            return "ITermProprietary(" + v.value.debug_string() + ")";
          },
          [](const FinalTermSemanticPrompt& v) {
            return "FinalTermSemanticPrompt(" + v.value.debug_string() + ")";
          },
          [](const ChangeColorNumber& v) {
            return "ChangeColorNumber(" +
                   list_debug(v.value, [](const ChangeColorPair& p) { return p.debug_string(); }) +
                   ")";
          },
          [](const ChangeDynamicColors& v) {
            // Shows the name of the color number, where the byte form has the number itself. A
            // number outside 10 to 19 shows as "?".
            return fmt::format(
                "ChangeDynamicColors({}, {})", name_of(v.number),
                list_debug(v.colors, [](const OscColorValue& c) { return c.debug_string(); }));
          },
          [](const ResetDynamicColor& v) {
            return fmt::format("ResetDynamicColor({})", name_of(v.value));
          },
          [&](const CurrentWorkingDirectory& v) {
            return text("CurrentWorkingDirectory", v.value);
          },
          [](const ResetColors& v) {
            // std::to_string turns each index into decimal digits; appending the 8-bit value
            // itself to a string would add a character.
            return "ResetColors(" +
                   list_debug(v.value, [](std::uint8_t i) { return std::to_string(i); }) + ")";
          },
          [](const RxvtExtension& v) {
            return "RxvtExtension(" +
                   list_debug(v.value, [](const std::string& s) { return detail::quoted(s); }) +
                   ")";
          },
          [](const ConEmuProgress& v) { return "ConEmuProgress(" + v.value.debug_string() + ")"; },
          [](const Unspecified& v) { return "Unspecified(" + detail::params_debug(v.value) + ")"; },
      },
      value);
}

}  // namespace escape_parser::osc
