/*
 * Builds text by appending to one string that a writer and the Items opened on it share. An Items
 * writes its opening bracket only with its first item, so empty values can be told apart when
 * finish closes them. Items nest by opening another inside an item's callback; the inner one must
 * be finished before that callback returns, because the outer separator and the shared depth
 * depend on it. Leaf writers append straight to the same string.
 */
#include "codec/text/text-writer.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace codec {
namespace {

// Characters that print as themselves inside a quoted text.
bool is_printable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  if (c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xAD) return false;
  if (c >= 0xE000 && c <= 0xF8FF) return false;  // private use
  // The range stops below U+FFFD, so the replacement character prints as itself.
  if (c >= 0xFFF0 && c <= 0xFFFB) return false;
  return true;
}

// Only the quote in use is escaped: an apostrophe stays bare in a string, a double quote in a
// character.
void write_escaped(std::string& out, char32_t c, char quote) {
  switch (c) {
    case U'\t':
      out += "\\t";
      return;
    case U'\r':
      out += "\\r";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\0':
      out += "\\0";
      return;
    case U'\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  if (c == static_cast<char32_t>(quote)) {
    out += '\\';
    out += quote;
    return;
  }
  if (!is_printable(c)) {
    fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(c));
    return;
  }
  utf8::append(out, c);
}

}  // namespace

void TextWriter::indent() { out_.append(static_cast<std::size_t>(depth_) * 4, ' '); }

TextWriter::Items TextWriter::record(std::string_view name) {
  raw(name);
  return Items(*this, Items::Shape::Record);
}

TextWriter::Items TextWriter::tuple(std::string_view name) {
  raw(name);
  return Items(*this, Items::Shape::Tuple);
}

TextWriter::Items TextWriter::list() { return Items(*this, Items::Shape::List); }
TextWriter::Items TextWriter::map() { return Items(*this, Items::Shape::Map); }

void TextWriter::Items::begin_item() {
  if (!any_) {
    any_ = true;
    switch (shape_) {
      case Shape::Record:
        out_.raw(out_.pretty_ ? " {\n" : " { ");
        break;
      case Shape::Tuple:
        out_.raw(out_.pretty_ ? "(\n" : "(");
        break;
      case Shape::List:
        out_.raw(out_.pretty_ ? "[\n" : "[");
        break;
      case Shape::Map:
        out_.raw(out_.pretty_ ? "{\n" : "{");
        break;
    }
    // Raised after the bracket and before the indent below, so the first item already sits one
    // level in.
    if (out_.pretty_) ++out_.depth_;
  } else if (!out_.pretty_) {
    out_.raw(", ");
  }
  if (out_.pretty_) out_.indent();
}

void TextWriter::Items::end_item() {
  if (out_.pretty_) out_.raw(",\n");
}

void TextWriter::Items::finish() {
  // Both tables are indexed by the value of Shape and must keep the order of that enum.
  static constexpr std::string_view kOpen[] = {"", "(", "[", "{"};
  static constexpr std::string_view kClose[] = {" }", ")", "]", "}"};
  const auto shape = static_cast<std::size_t>(shape_);
  if (!any_) {
    if (shape_ != Shape::Record) {
      out_.raw(kOpen[shape]);
      out_.raw(kClose[shape]);
    }
    return;
  }
  if (out_.pretty_) {
    // Lowered before indenting, so the closing bracket lines up with the line that opened the
    // value.
    --out_.depth_;
    out_.indent();
    out_.raw(shape_ == Shape::Record ? "}" : kClose[shape]);
  } else {
    out_.raw(kClose[shape]);
  }
}

void TextWriter::write_string(std::string_view text) {
  out_ += '"';
  std::size_t pos = 0;
  while (pos < text.size()) write_escaped(out_, utf8::next_lossy(text, pos), '"');
  out_ += '"';
}

void TextWriter::write_char(char32_t c) {
  out_ += '\'';
  write_escaped(out_, c, '\'');
  out_ += '\'';
}

void TextWriter::write_unsigned(std::uint64_t value) { fmt::format_to(std::back_inserter(out_), "{}", value); }
void TextWriter::write_signed(std::int64_t value) { fmt::format_to(std::back_inserter(out_), "{}", value); }

void TextWriter::write_float(float value) {
  if (std::isnan(value)) {
    out_ += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out_ += value < 0 ? "-inf" : "inf";
    return;
  }
  char buffer[64];
  const float magnitude = std::fabs(value);
  // Zero is kept out of the exponent form and ends up as 0.0.
  if (magnitude >= 1e16f || (magnitude != 0 && magnitude < 1e-4f)) {
    // Shortest digits in exponent form, written as 1e16 and 2.5e-5.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, end);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    // to_chars writes a sign and at least two exponent digits: 1e+16 becomes 1e16, and 2.5e-05
    // becomes 2.5e-5.
    if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (negative) exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    out_ += mantissa;
    out_ += 'e';
    if (negative) out_ += '-';
    out_ += exponent;
    return;
  }
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string_view text(buffer, end - buffer);
  out_ += text;
  // A whole number gets a fraction, so 3 reads 3.0 and can't be taken for an integer.
  if (text.find('.') == std::string_view::npos) out_ += ".0";
}

}  // namespace codec
