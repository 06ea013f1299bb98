#pragma once

// The fonts built into the program, the default and last fallback of every
// font list: JetBrains Mono (16 faces), Roboto (12), Noto Color Emoji and the
// symbols font, in this order. Their bytes are embedded at build time.

#include <string_view>
#include <vector>

#include "errors/error.h"
#include "font/builtin/builtin-font-file.h"
#include "font/parse/parsed-font.h"
#include "font/raster/font-options.h"

namespace font {

// The symbols font's file; it also answers to `config::kSymbolsFallbackFamily`.
inline constexpr std::string_view kSymbolsFontFile = "PureNerdFont-Regular.ttf";

// Appends the parsed font of each embedded file (face 0, origin BuiltIn).
// The first failure is returned.
errors::Result<void> load_built_in_fonts(std::vector<ParsedFont>& fonts,
                                         const raster::FontOptions& options = {});

}  // namespace font
