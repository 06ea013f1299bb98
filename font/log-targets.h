/*
 * Gives logging calls their target strings as compile-time constants, passed both when asking
 * whether a level is enabled and when writing the message. Each is an inline view of a literal, so
 * including it widely creates no duplicate definitions.
 */
#pragma once

// The log targets of the font library.

#include <string_view>

namespace font {

inline constexpr std::string_view kFtwrapLogTarget = "corvane_font::ftwrap";
inline constexpr std::string_view kHbwrapLogTarget = "corvane_font::hbwrap";
inline constexpr std::string_view kDbLogTarget = "corvane_font::db";
inline constexpr std::string_view kParserLogTarget = "corvane_font::parser";
inline constexpr std::string_view kFontconfigLogTarget = "corvane_font::locator::font_config";
inline constexpr std::string_view kHarfbuzzShaperLogTarget = "corvane_font::shaper::harfbuzz";
inline constexpr std::string_view kFreetypeRasterizerLogTarget =
    "corvane_font::rasterizer::freetype";
// The bare prefix that the targets above extend with "::".
inline constexpr std::string_view kFontLogTarget = "corvane_font";

}  // namespace font
