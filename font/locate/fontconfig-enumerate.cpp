// Listing every installed font: each file fontconfig knows is parsed once,
// with all its faces and named instances.

#include <algorithm>
#include <set>

#include "font/locate/fontconfig-locator.h"
#include "font/log-targets.h"
#include "font/parse/font-parsing.h"
#include "logging/log.h"

namespace font::locate {

// Asks fontconfig for everything with a pattern that has no properties, reduces the answer to
// distinct files, and lets the parser append the faces of each file to one vector, which is sorted
// at the end. A failed listing or an entry without a file ends the call, while a file that cannot
// be parsed costs only a warning.
errors::Result<std::vector<ParsedFont>> FontconfigLocator::enumerate_all_fonts() const {
  auto pattern = Pattern::create();
  if (!pattern) return std::unexpected(std::move(pattern).error());
  auto listed = errors::with_context(pattern->list(), "listing fonts from font-config");
  if (!listed) return std::unexpected(std::move(listed).error());

  std::vector<ParsedFont> fonts;
  std::set<std::string> seen;
  for (FcPattern* font : listed->patterns()) {
    auto file = errors::with_context(Pattern::reference(font).get_string(FC_FILE), "pat.get_file");
    if (!file) return std::unexpected(std::move(file).error());
    // A collection listed once for each of three faces is parsed at the first entry only; parsing
    // it again would repeat all its faces.
    if (!seen.insert(*file).second) continue;
    const FontDataSource source = OnDiskSource{*file};
    if (auto parsed = parse_and_collect_font_info(source, fonts, FontConfigOrigin{}, options_);
        !parsed) {
      logging::warn(kFontconfigLogTarget, "While parsing: {}: {}", to_debug_string(source),
                    parsed.error());
    }
  }
  std::sort(fonts.begin(), fonts.end(),
            [](const ParsedFont& a, const ParsedFont& b) { return a < b; });
  return fonts;
}

}  // namespace font::locate
