// The values filled in after a configuration is converted: paths relative
// to the script, the derived font rules, colour schemes and the layer of
// the older background options.

#include <utility>

#include "config/appearance/color-schemes.h"
#include "config/log-targets.h"
#include "config/schema/config.h"
#include "config/schema/scheme-files.h"
#include "logging/log.h"
#include "startup-env/directories.h"

namespace config {
namespace fs = std::filesystem;
namespace {

// A leading "~" is not expanded: such a path counts as relative.
void resolve_against(const fs::path& dir, fs::path& path) {
  if (!path.is_absolute()) path = dir / path;
}

StyleRule derived_rule(bool italic, cell::Intensity intensity, TextStyle font) {
  StyleRule rule;
  rule.italic = italic;
  rule.intensity = intensity;
  rule.font = std::move(font);
  return rule;
}

// Half-bright italic, half-bright, bold, bold italic, italic: after the
// configured rules, so that those match first.
void append_derived_font_rules(const TextStyle& font, std::vector<StyleRule>& rules) {
  const TextStyle base = font.strip_first_family();
  const TextStyle bold = base.as_bold();
  const TextStyle half_bright = base.as_half_bright();
  rules.push_back(derived_rule(true, cell::Intensity::Half, half_bright.as_italic()));
  rules.push_back(derived_rule(false, cell::Intensity::Half, half_bright));
  rules.push_back(derived_rule(false, cell::Intensity::Bold, bold));
  rules.push_back(derived_rule(true, cell::Intensity::Bold, bold.as_italic()));
  rules.push_back(derived_rule(true, cell::Intensity::Normal, base.as_italic()));
}

std::vector<fs::path> scheme_dirs(const Config& config, std::span<const fs::path> config_dirs) {
  std::vector<fs::path> dirs = config.color_scheme_dirs;
  for (const fs::path& dir : config_dirs) dirs.push_back(dir / "colors");
  return dirs;
}

}  // namespace

const Palette* Config::lookup_color_scheme() const {
  if (!color_scheme) return nullptr;
  if (auto found = color_schemes.find(*color_scheme); found != color_schemes.end()) {
    return &found->second;
  }
  const ColorSchemeMap& builtin = config::color_schemes();
  if (auto found = builtin.find(*color_scheme); found != builtin.end()) return &found->second;
  return nullptr;
}

Config Config::compute_derived_defaults(const std::optional<fs::path>& config_file,
                                        std::span<const fs::path> config_dirs) const {
  Config derived = *this;

  if (config_file && config_file->has_parent_path()) {
    const fs::path dir = config_file->parent_path();
    for (fs::path& font_dir : derived.font_dirs) resolve_against(dir, font_dir);
    if (derived.window_background_image) resolve_against(dir, *derived.window_background_image);
  }

  append_derived_font_rules(derived.font, derived.font_rules);

  add_color_scheme_files(derived.color_schemes, scheme_dirs(derived, config_dirs));

  if (derived.color_scheme) {
    if (const Palette* scheme = derived.lookup_color_scheme()) {
      derived.resolved_palette = *scheme;
    } else {
      logging::error(
          kConfigLogTarget,
          "Your configuration specifies color_scheme=\"{}\" but that scheme was not found",
          *derived.color_scheme);
    }
  }
  if (derived.colors)
    derived.resolved_palette = merge_palette(derived.resolved_palette, *derived.colors);

  // From the resolved image path: the painter opens it from whatever the
  // current directory is, which need not be the script's.
  if (auto layer = layer_from_window_background(
          derived.window_background_gradient, derived.window_background_image,
          derived.window_background_image_hsb, derived.window_background_opacity)) {
    derived.background.insert(derived.background.begin(), std::move(*layer));
  }
  return derived;
}

Config Config::compute_derived_defaults(const std::optional<fs::path>& config_file) const {
  return compute_derived_defaults(config_file, startup_env::config_dirs());
}

}  // namespace config
