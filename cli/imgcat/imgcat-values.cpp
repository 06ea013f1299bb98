// The value types of imgcat's command line and their text forms.

#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

#include "cli/imgcat/imgcat-command.h"

namespace cli::imgcat {

namespace {

// The switch names each enumerator without a default label, so a compiler that warns about
// unhandled enumerators can point at a format added later.
std::string_view format_name(cell::image_codec::Format format) {
  using F = cell::image_codec::Format;
  switch (format) {
    case F::Png:
      return "Png";
    case F::Jpeg:
      return "Jpeg";
    case F::Gif:
      return "Gif";
    case F::WebP:
      return "WebP";
    case F::Tiff:
      return "Tiff";
    case F::OpenExr:
      return "OpenExr";
    case F::Bmp:
      return "Bmp";
    case F::Ico:
      return "Ico";
    case F::Tga:
      return "Tga";
    case F::Pnm:
      return "Pnm";
    case F::Hdr:
      return "Hdr";
    case F::Qoi:
      return "Qoi";
  }
  // Reached only by a value that matches none of the cases.
  return "Unknown";
}

// An unsigned 32-bit decimal number, a leading "+" allowed.
errors::Result<std::uint32_t> parse_u32(std::string_view text) {
  // Empty text gets its own message; std::from_chars would report it just like a wrong digit.
  if (text.empty()) return errors::fail("cannot parse integer from empty string");
  // std::from_chars takes no plus sign, so one is cut off here. "+7" gives 7, while "++7" and "-7"
  // still fail as invalid digits.
  std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The range error is tested first: 4294967296 is one above the largest value, and "99999999999x"
  // is also reported as too large, not as a bad digit.
  if (ec == std::errc::result_out_of_range)
    return errors::fail("number too large to fit in target type");
  // Parsing stops at the first character that is no digit, so "12a" is refused because end falls
  // short of the text's end.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return errors::fail("invalid digit found in string");
  }
  return value;
}

errors::Result<CellPosition> parse_pair(std::string_view text, char separator,
                                        std::string_view shape) {
  // The split is at the first separator: "1x2x3" becomes "1" and "2x3", and the second half then
  // fails as a number.
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return errors::failf("Expected {}, but got {}", shape, text);
  const std::string_view halves[2] = {text.substr(0, at), text.substr(at + 1)};
  std::uint32_t values[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    auto value = parse_u32(halves[i]);
    if (!value) {
      return errors::failf("Expected {} to be integer values, got {}. '{}': {}", shape, text,
                           halves[i], value.error().to_string());
    }
    values[i] = *value;
  }
  return CellPosition{values[0], values[1]};
}

}  // namespace

std::string ImageInfo::debug_string() const {
  return fmt::format("ImageInfo {{ width: {}, height: {}, format: {} }}", width, height,
                     format_name(format));
}

// Zero passes here, so "0x0" yields the pair 0, 0.
errors::Result<CellPosition> parse_resize(std::string_view text) {
  return parse_pair(text, 'x', "WxH");
}

errors::Result<CellPosition> parse_position(std::string_view text) {
  return parse_pair(text, ',', "x,y");
}

}  // namespace cli::imgcat
