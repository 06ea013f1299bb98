/*
 * Gives a sixel command a readable one-line form, chosen by the type the variant holds.
 */
#include "escape-parser/sixel/sixel.h"

#include <fmt/format.h>

#include "variant-support/overloaded.h"

namespace escape_parser {
namespace {
using variant_support::Overloaded;
}  // namespace

std::string debug_string(const SixelData& data) {
  // There is no catch-all branch, so a new type in SixelData fails to compile until it gets a
  // lambda here. All branches must return the same type, std::string.
  return std::visit(
      Overloaded{
          [](const sixel::Data& d) { return fmt::format("Data({})", d.value); },
          [](const sixel::Repeat& r) {
            // Doubled braces are fmt's way to print a single one.
            return fmt::format("Repeat {{ repeat_count: {}, data: {} }}", r.repeat_count, r.data);
          },
          [](const sixel::DefineColorMapRGB& c) {
            // Six digits with leading zeros keep red, green and blue in place: pure blue prints as
            // #0000ff.
            return fmt::format("DefineColorMapRGB {{ color_number: {}, rgb: #{:06x} }}",
                               c.color_number, c.rgb.bits);
          },
          [](const sixel::DefineColorMapHSL& c) {
            return fmt::format(
                "DefineColorMapHSL {{ color_number: {}, hue_angle: {}, lightness: {}, "
                "saturation: {} }}",
                c.color_number, c.hue_angle, c.lightness, c.saturation);
          },
          [](const sixel::SelectColorMapEntry& s) {
            return fmt::format("SelectColorMapEntry({})", s.color_number);
          },
          [](const sixel::CarriageReturn&) { return std::string("CarriageReturn"); },
          [](const sixel::NewLine&) { return std::string("NewLine"); },
      },
      data);
}

}  // namespace escape_parser
