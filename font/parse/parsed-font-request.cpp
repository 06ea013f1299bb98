// A parsed font against a request: whether the requested family names it, and
// what it takes on once chosen for the request.

#include "font/parse/parsed-font.h"

#include <algorithm>

#include "font/parse/face-classes.h"

namespace font {

bool ParsedFont::matches_name(const FontAttributes& attributes) const {
  const std::string& family = attributes.family;
  if (family == names.family) return true;
  if (std::holds_alternative<OnDiskSource>(handle.source) && family == source_text(handle.source)) {
    return true;
  }
  if (family == names.full_name) return true;
  if (names.postscript_name && family == *names.postscript_name) return true;
  return std::find(names.aliases.begin(), names.aliases.end(), family) != names.aliases.end();
}

ParsedFont ParsedFont::synthesize(const FontAttributes& attributes) && {
  harfbuzz_features = attributes.harfbuzz_features;
  freetype_render_target = attributes.freetype_render_target;
  freetype_load_target = attributes.freetype_load_target;
  freetype_load_flags = attributes.freetype_load_flags;
  scale = attributes.scale;

  synthesize_italic = attributes.style != FontStyle::Normal && style == FontStyle::Normal;
  if (attributes.weight >= 600) {
    synthesize_bold = weight <= kRegularWeight;
    synthesize_dim = false;
  } else {
    synthesize_bold = false;
    synthesize_dim = attributes.weight < kRegularWeight && attributes.weight < weight &&
                     weight >= kRegularWeight;
  }

  if (attributes.assume_emoji_presentation) {
    assume_emoji_presentation = *attributes.assume_emoji_presentation;
  } else if (!attributes.is_synthetic) {
    if (ascii_lowercase(names.full_name).find("moji") != std::string::npos) {
      assume_emoji_presentation = true;
    }
  }
  return std::move(*this);
}

}  // namespace font
