// OSC 1337: byte forms and diagnostic texts.

#include <iterator>

#include <fmt/format.h>

#include "escape-parser/base64/base64.h"
#include "escape-parser/osc/iterm.h"
#include "escape-parser/osc/osc-text.h"
#include "variant-support/overloaded.h"

namespace escape_parser::osc {

namespace {

using variant_support::Overloaded;

// Views the vector's bytes as text without copying, so the result must not outlive the vector.
std::string_view bytes_of(const std::vector<std::uint8_t>& data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Debug form of an optional text: Some("x") or None, which keeps an empty text apart from a
// missing one.
std::string iterm_optional_text(const std::optional<std::string>& text) {
  return text ? "Some(" + detail::quoted(*text) + ")" : "None";
}

}  // namespace

// The form sent in a sequence: a bare number means cells, and the suffix marks the other units, so
// 5, 5px and 5% are three different sizes.
std::string ITermImageDimension::to_string() const {
  return std::visit(Overloaded{
                        [](const Automatic&) { return std::string("auto"); },
                        [](const Cells& v) { return fmt::format("{}", v.value); },
                        [](const Pixels& v) { return fmt::format("{}px", v.value); },
                        [](const Percent& v) { return fmt::format("{}%", v.value); },
                    },
                    value);
}

// Names the unit in words, for diagnostics; use to_string for anything that goes into a sequence.
std::string ITermImageDimension::debug_string() const {
  return std::visit(Overloaded{
                        [](const Automatic&) { return std::string("Automatic"); },
                        [](const Cells& v) { return fmt::format("Cells({})", v.value); },
                        [](const Pixels& v) { return fmt::format("Pixels({})", v.value); },
                        [](const Percent& v) { return fmt::format("Percent({})", v.value); },
                    },
                    value);
}

// Appends "File", the arguments, a colon and the data in Base64. Arguments with their default
// value are left out. With size 3, inline set and the rest at defaults, the result starts
// "File=size=3;inline=1:" and the encoded data follows.
void ITermFileData::write_to(std::string& out) const {
  out += "File";
  char separator = '=';
  // The first argument is introduced by "=" and later ones by ";". The lambda switches the
  // separator after its first use, so the arguments need not know which of them comes first.
  auto arg = [&](std::string_view text) {
    out += separator;
    out += text;
    separator = ';';
  };
  if (size) arg(fmt::format("size={}", *size));
  // The name is encoded because it may hold ";" or ":", which would otherwise end the argument or
  // the list.
  if (name) arg("name=" + base64_encode(*name));
  if (!width.is_automatic()) arg("width=" + width.to_string());
  if (!height.is_automatic()) arg("height=" + height.to_string());
  // Written when false, since keeping the aspect ratio is what a missing argument stands for here;
  // the two flags below are the other way round.
  if (!preserve_aspect_ratio) arg("preserveAspectRatio=0");
  if (inline_) arg("inline=1");
  if (do_not_move_cursor) arg("doNotMoveCursor=1");
  // The separator is still "=" when no argument was written. The sign is then added by hand, so
  // the output starts "File=:" rather than "File:".
  if (separator == '=') out += '=';
  out += ':';
  out += base64_encode(bytes_of(data));
}

std::string ITermFileData::to_string() const {
  std::string out;
  write_to(out);
  return out;
}

// Shows the data as a byte count, so a large image does not flood a log. Doubled braces in the
// format print as single ones.
std::string ITermFileData::debug_string() const {
  return fmt::format(
      "ITermFileData {{ name: {}, size: {}, width: {}, height: {}, preserve_aspect_ratio: {}, "
      "inline: {}, "
      "do_not_move_cursor: {}, data: <{} bytes> }}",
      iterm_optional_text(name), size ? fmt::format("Some({})", *size) : "None",
      width.debug_string(), height.debug_string(), preserve_aspect_ratio, inline_,
      do_not_move_cursor, data.size());
}

std::string UnicodeVersionOp::debug_string() const {
  return std::visit(Overloaded{
                        [](const Set& v) { return fmt::format("Set({})", v.value); },
                        [](const Push& v) { return "Push(" + iterm_optional_text(v.value) + ")"; },
                        [](const Pop& v) { return "Pop(" + iterm_optional_text(v.value) + ")"; },
                    },
                    value);
}

// Appends the OSC number and the command, without the bytes that open and close the sequence; the
// caller adds those.
void ITermProprietary::write_to(std::string& out) const {
  out += "1337;";
  // Cell sizes go out with one decimal whatever their value: 16 becomes "16.0" and 16.27 becomes
  // "16.3".
  auto cell_size = [&](float v) { fmt::format_to(std::back_inserter(out), "{:.1f}", v); };
  // There is no catch-all handler, so a new alternative does not compile until it gets one here.
  // The pointer held by File is followed without a check and must not be null.
  std::visit(
      Overloaded{
          [&](const SetMark&) { out += "SetMark"; },
          [&](const StealFocus&) { out += "StealFocus"; },
          [&](const ClearScrollback&) { out += "ClearScrollback"; },
          [&](const EndCopy&) { out += "EndCopy"; },
          [&](const RequestCellSize&) { out += "ReportCellSize"; },
          [&](const CurrentDir& v) { out += "CurrentDir=" + v.value; },
          [&](const SetProfile& v) { out += "SetProfile=" + v.value; },
          [&](const CopyToClipboard& v) { out += "CopyToClipboard=" + v.value; },
          [&](const HighlightCursorLine& v) {
            out += v.value ? "HighlightCursorLine=yes" : "HighlightCursorLine=no";
          },
          [&](const ReportCellSize& v) {
            // With "=" and numbers this is the report; the bare word, written for RequestCellSize
            // above, is the request. Height comes before width, and the scale is added when known,
            // as in "ReportCellSize=16.0;8.0;2.0".
            out += "ReportCellSize=";
            cell_size(v.height_pixels);
            out += ';';
            cell_size(v.width_pixels);
            if (v.scale) {
              out += ';';
              cell_size(*v.scale);
            }
          },
          [&](const Copy& v) { out += "Copy=;" + base64_encode(v.value); },
          [&](const ReportVariable& v) { out += "ReportVariable=" + base64_encode(v.value); },
          [&](const SetUserVar& v) {
            // The value is encoded but the name is written as it is, so a name holding "=" would
            // shift the point where the value seems to begin.
            out += "SetUserVar=" + v.name + "=" + base64_encode(v.value);
          },
          [&](const SetBadgeFormat& v) { out += "SetBadgeFormat=" + base64_encode(v.value); },
          [&](const File& v) { v.value->write_to(out); },
          [&](const UnicodeVersion& v) {
            // All three operations share one key: Set writes a number, Push and Pop write a word
            // with an optional label.
            std::visit(Overloaded{
                           [&](const UnicodeVersionOp::Set& op) {
                             fmt::format_to(std::back_inserter(out), "UnicodeVersion={}", op.value);
                           },
                           [&](const UnicodeVersionOp::Push& op) {
                             out += "UnicodeVersion=push";
                             // The label follows after a space, as in "UnicodeVersion=push work";
                             // without a label no space is written.
                             if (op.value) out += " " + *op.value;
                           },
                           [&](const UnicodeVersionOp::Pop& op) {
                             out += "UnicodeVersion=pop";
                             if (op.value) out += " " + *op.value;
                           },
                       },
                       v.value.value);
          },
      },
      value);
}

std::string ITermProprietary::to_string() const {
  std::string out;
  write_to(out);
  return out;
}

// Diagnostic text that differs from write_to on purpose of reading: a request shows as
// RequestCellSize, flags as true or false, and encoded values such as a badge format in plain,
// quoted form.
std::string ITermProprietary::debug_string() const {
  return std::visit(
      Overloaded{
          [](const SetMark&) { return std::string("SetMark"); },
          [](const StealFocus&) { return std::string("StealFocus"); },
          [](const ClearScrollback&) { return std::string("ClearScrollback"); },
          [](const EndCopy&) { return std::string("EndCopy"); },
          [](const RequestCellSize&) { return std::string("RequestCellSize"); },
          [](const CurrentDir& v) { return "CurrentDir(" + detail::quoted(v.value) + ")"; },
          [](const SetProfile& v) { return "SetProfile(" + detail::quoted(v.value) + ")"; },
          [](const CopyToClipboard& v) {
            return "CopyToClipboard(" + detail::quoted(v.value) + ")";
          },
          [](const HighlightCursorLine& v) {
            return fmt::format("HighlightCursorLine({})", v.value);
          },
          [](const ReportCellSize& v) {
            // The sizes print unrounded here, so 16.27 stays visible although write_to sends 16.3.
            return fmt::format(
                "ReportCellSize {{ height_pixels: {}, width_pixels: {}, scale: {} }}",
                v.height_pixels, v.width_pixels,
                v.scale ? fmt::format("Some({})", *v.scale) : "None");
          },
          [](const Copy& v) { return fmt::format("Copy(<{} bytes>)", v.value.size()); },
          [](const ReportVariable& v) { return "ReportVariable(" + detail::quoted(v.value) + ")"; },
          [](const SetUserVar& v) {
            // The name is shown but the value just as a length, as for Copy, so the content of
            // user variables stays out of diagnostics.
            return fmt::format("SetUserVar {{ name: {}, value: <{} bytes> }}",
                               detail::quoted(v.name), v.value.size());
          },
          [](const SetBadgeFormat& v) { return "SetBadgeFormat(" + detail::quoted(v.value) + ")"; },
          [](const File& v) { return "File(" + v.value->debug_string() + ")"; },
          [](const UnicodeVersion& v) { return "UnicodeVersion(" + v.value.debug_string() + ")"; },
      },
      value);
}

}  // namespace escape_parser::osc
