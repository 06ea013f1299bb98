/*
 * Holds the name tables behind the variant_names overloads. The argument only selects the overload
 * by its type, and its value is ignored. The spans view static arrays, so callers may keep them.
 */
#include "cell/attribute-enums.h"

#include <array>

namespace cell {
namespace {

// The index is the enumerator's code: kIntensity[2] is "Half". A change of order would rename
// values in name_of and parse_variant_name alike.
constexpr std::array<std::string_view, 3> kIntensity = {"Normal", "Bold", "Half"};
constexpr std::array<std::string_view, 6> kUnderline = {"None",   "Single", "Double",
                                                        "Curly",  "Dotted", "Dashed"};
constexpr std::array<std::string_view, 3> kBlink = {"None", "Slow", "Rapid"};
constexpr std::array<std::string_view, 3> kVerticalAlign = {"BaseLine", "SuperScript",
                                                            "SubScript"};
constexpr std::array<std::string_view, 3> kSemanticType = {"Output", "Input", "Prompt"};

}  // namespace

std::span<const std::string_view> variant_names(Intensity) { return kIntensity; }
std::span<const std::string_view> variant_names(Underline) { return kUnderline; }
std::span<const std::string_view> variant_names(Blink) { return kBlink; }
std::span<const std::string_view> variant_names(VerticalAlign) { return kVerticalAlign; }
std::span<const std::string_view> variant_names(SemanticType) { return kSemanticType; }

}  // namespace cell
