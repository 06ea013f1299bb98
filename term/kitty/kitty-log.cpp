/*
 * Renders kitty commands and their parts as one-line texts for log calls, and keeps no state. The
 * overload for a whole command picks a form by the variant's alternative and nests the texts of
 * the transmit and placement parts in it. Those parts print their optional numbers through one
 * helper, so an absent field reads the same in each.
 */
#include "term/kitty/kitty-log.h"

#include <fmt/format.h>

#include <type_traits>
#include <variant>

namespace term::kitty {

using namespace escape_parser;

// Keeps an absent value apart from zero: 0 gives "Some(0)", no value gives "None".
std::string optional_text(const std::optional<std::uint32_t>& value) {
  return value ? fmt::format("Some({})", *value) : std::string("None");
}

std::string debug_text(KittyImageVerbosity verbosity) {
  switch (verbosity) {
    case KittyImageVerbosity::Verbose:
      return "Verbose";
    case KittyImageVerbosity::OnlyErrors:
      return "OnlyErrors";
    case KittyImageVerbosity::Quiet:
      return "Quiet";
  }
  // Reached only by a value outside the three enumerators; without it such a value would run off
  // the end of the function.
  return "Verbose";
}

std::string debug_text(const KittyImageTransmit& t) {
  return fmt::format(
      "KittyImageTransmit {{ image_id: {}, image_number: {}, width: {}, height: {}, data: {}, "
      "more_data_follows: {} }}",
      optional_text(t.image_id), optional_text(t.image_number), optional_text(t.width),
      optional_text(t.height), t.data.debug_string(), t.more_data_follows);
}

std::string debug_text(const KittyImagePlacement& p) {
  return fmt::format(
      "KittyImagePlacement {{ x: {}, y: {}, w: {}, h: {}, columns: {}, rows: {}, "
      "placement_id: {}, do_not_move_cursor: {} }}",
      optional_text(p.x), optional_text(p.y), optional_text(p.w), optional_text(p.h),
      optional_text(p.columns), optional_text(p.rows), optional_text(p.placement_id),
      p.do_not_move_cursor);
}

std::string debug_text(const KittyImage& image) {
  return std::visit(
      [](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, KittyImage::TransmitData>) {
          return fmt::format("TransmitData {{ {} }}", debug_text(c.transmit));
        } else if constexpr (std::is_same_v<T, KittyImage::TransmitDataAndDisplay>) {
          return fmt::format("TransmitDataAndDisplay {{ {}, {} }}", debug_text(c.transmit),
                             debug_text(c.placement));
        } else if constexpr (std::is_same_v<T, KittyImage::Display>) {
          return fmt::format("Display {{ image_id: {}, image_number: {}, {} }}",
                             optional_text(c.image_id), optional_text(c.image_number),
                             debug_text(c.placement));
        } else if constexpr (std::is_same_v<T, KittyImage::Delete>) {
          // The target is left out here; delete_images logs it itself for each kind but All.
          return "Delete";
        } else if constexpr (std::is_same_v<T, KittyImage::Query>) {
          return fmt::format("Query {{ {} }}", debug_text(c.transmit));
        } else if constexpr (std::is_same_v<T, KittyImage::TransmitFrame>) {
          return fmt::format("TransmitFrame {{ {} }}", debug_text(c.transmit));
        } else {
          // Taken by whatever alternative is not named above, so a new command kind needs its own
          // branch unless it has a `frame` with these two fields.
          return fmt::format("ComposeFrame {{ image_id: {}, image_number: {} }}",
                             optional_text(c.frame.image_id), optional_text(c.frame.image_number));
        }
      },
      image.command);
}

}  // namespace term::kitty
