#pragma once

// What the font tests share: the Debian font files they read, the small fonts
// that tests/data/make-test-fonts.py generates (once per test binary, into a
// temporary directory removed at exit), opening faces, and the peer tools
// fc-query and ftdump.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "font/parse/parsed-font.h"
#include "font/ranges/range-set.h"
#include "font/raster/face.h"

namespace font::test_fonts {

inline const std::filesystem::path kNotoSansCjk =
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
inline const std::filesystem::path kTerminus =
    "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
inline const std::filesystem::path kNotoColorEmoji =
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
inline const std::filesystem::path kRobotoRegular =
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-<style>.ttf"
std::filesystem::path jetbrains_mono(std::string_view style);
// The symbols font in font/data/.
std::filesystem::path pure_nerd_font();

// A font of tests/data/make-test-fonts.py, e.g. "symbol-cmap.ttf".
std::filesystem::path generated(std::string_view file_name);

errors::Result<raster::Face> open_face(const std::filesystem::path& path, std::uint32_t index = 0,
                                       std::uint32_t variation = 0,
                                       const raster::FontOptions& options = {});

// The parsed font of a face of a file, origin FontConfig.
errors::Result<ParsedFont> parsed_font(const std::filesystem::path& path, std::uint32_t index = 0,
                                       std::uint32_t variation = 0);

// The standard output of a peer command; an empty text and a test failure
// when it does not run.
std::string peer_output(const std::string& command_line);

// fc-query's character set of face `index`, e.g. from "20-7e a0-17f".
RangeSet fc_query_charset(const std::filesystem::path& path, std::uint32_t index = 0);

}  // namespace font::test_fonts
