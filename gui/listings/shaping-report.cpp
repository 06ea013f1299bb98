// The shaping report.

#include "gui/listings/shaping-report.h"

#include <utf8proc.h>

#include <fmt/format.h>

#include "config/schema/unicode-width-settings.h"
#include "font/raster/face.h"
#include "font/raster/library.h"
#include "gui/custom-glyph/block-key.h"
#include "gui/custom-glyph/fallback-filter.h"
#include "gui/glyph-cache/glyph-cache.h"
#include "gui/layer-options/layer-options.h"
#include "surface/line/line.h"
#include "window/bitmaps/image.h"

namespace gui::listings {
namespace {

// Shapes a text with the configured fonts and describes the resulting glyphs. shaping_report puts
// the text on a terminal line, splits it into clusters, resolves a font for each cluster's style,
// shapes it and loads the glyphs through an offscreen cache whose side is this constant. The
// helpers map byte offsets of a cluster to cells, so that a glyph can be shown beside the text it
// stands for. The first failure ends the report, and the text gathered so far is dropped.
constexpr std::size_t kAtlasSide = 256;

// utf8proc_NFC wants a NUL-terminated string, which a string_view does not promise, hence the
// temporary copy; it lives until the call has returned.
std::string nfc(std::string_view text) {
  auto* normalized =
      utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(std::string(text).c_str()));
  // Normalizing fails on malformed UTF-8, for example; the text is then reported as it came.
  if (normalized == nullptr) return std::string(text);
  std::string out(reinterpret_cast<const char*>(normalized));
  free(normalized);  // NOLINT: utf8proc allocates with malloc
  return out;
}

// The cell of byte `b` of the cluster's text.
std::size_t cell_of(const surface::CellCluster& cluster, std::size_t b) {
  // An offset at the end of the text stands for the column after the cluster: one that starts at
  // cell 4 and is 3 wide gives 7.
  if (b >= cluster.text.size()) return cluster.first_cell_idx + cluster.width;
  return cluster.cell_index_of_byte(b);
}

// Length in bytes of the character at `at`, which must not lie past the end. Malformed bytes count
// as 1, so the result is never 0.
std::size_t char_length(std::string_view text, std::size_t at) {
  utf8proc_int32_t c = 0;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                  static_cast<utf8proc_ssize_t>(text.size() - at), &c);
  return n > 0 ? static_cast<std::size_t>(n) : 1;
}

// Each pixel of the sprite as a coloured full block, one line per row.
std::string sprite_blocks(const window::bitmaps::Sprite& sprite) {
  const auto& rect = sprite.coords;
  // Checked before the sizes are cast to unsigned, where a negative one would turn into a huge
  // image.
  if (rect.width <= 0 || rect.height <= 0) return {};
  window::bitmaps::Image image(static_cast<std::size_t>(rect.width),
                               static_cast<std::size_t>(rect.height));
  sprite.texture->read(rect, image);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.pixel_data());
  std::string out;
  for (std::int64_t y = 0; y < rect.height; ++y) {
    for (std::int64_t x = 0; x < rect.width; ++x) {
      // Four bytes per pixel, rows without gaps: in a sprite 10 wide, x=3 in row y=2 starts at
      // byte 4 * (2 * 10 + 3) = 92.
      const std::uint8_t* p = bytes + 4 * (y * rect.width + x);
      // The colour is sent twice, as 38:2 with three components and as 38:6 with the pixel's
      // fourth byte added. The reset after each block keeps its colour from running on into the
      // line break or later text.
      out += fmt::format("\x1b[38:2::{}:{}:{}m\x1b[38:6::{}:{}:{}:{}m\u2588\x1b[0m", p[0], p[1],
                         p[2], p[0], p[1], p[2], p[3]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string escaped_text(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    utf8proc_int32_t c = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                              static_cast<utf8proc_ssize_t>(text.size() - at), &c);
    if (n <= 0) {
      c = static_cast<unsigned char>(text[at]);
      n = 1;
    }
    out += fmt::format("\\u{{{:x}}}", c);
    at += static_cast<std::size_t>(n);
  }
  return out;
}

// `fonts` and the configuration in `config` are dereferenced without a check and must be set. An
// empty cluster list gives an empty report.
errors::Result<std::string> shaping_report(
    std::string_view input, const config::state::ConfigHandle& config,
    const std::shared_ptr<font::loaded::FontConfiguration>& fonts,
    const render::RenderMetrics& metrics, bool rasterize) {
  const std::string text =
      config->normalize_output_to_unicode_nfc ? nfc(input) : std::string(input);
  const cell::UnicodeVersion version = config::unicode_version_from_config(*config);
  const surface::Line line = surface::Line::from_text(text, cell::CellAttributes(), 0, &version);
  std::optional<bidi::ParagraphDirectionHint> hint;
  // With bidi off the hint stays empty, and the clusters are formed without a paragraph direction.
  if (config->bidi_enabled) hint = config->bidi_direction;
  const auto clusters = line.cluster(hint);

  auto library = font::raster::Library::create();
  if (!library) return std::unexpected(library.error());
  // One cache serves all clusters, so it is built before the loop.
  auto cache = glyph_cache::GlyphCache::new_offscreen(fonts, config.config, kAtlasSide);
  const auto stack = layer_options::font_stack_config_from(*config, config.generation);

  const auto keep_for_fallback = custom_glyph::fallback_filter(*config);
  std::string out;
  for (const auto& cluster : clusters) {
    const config::TextStyle style =
        font::loaded::FontConfiguration::match_style(*stack, cluster.attrs);
    auto font = fonts->resolve_font(style);
    if (!font) return std::unexpected(font.error());
    auto infos = (*font)->blocking_shape(cluster.text, cluster.presentation, cluster.direction,
                                         std::nullopt, &cluster, keep_for_fallback);
    if (!infos)
      return std::unexpected(infos.error().add_context("shaping " + escaped_text(cluster.text)));
    const auto handles = (*font)->clone_handles();
    std::vector<std::optional<font::raster::Face>> faces;
    for (const auto& handle : handles) {
      auto face = library->face_from_locator(handle.handle);
      // A font that cannot be opened still takes a slot. `faces` must stay parallel to `handles`,
      // because info.font_idx indexes both; the failure merely costs the glyph its name.
      faces.push_back(face ? std::optional<font::raster::Face>(std::move(*face)) : std::nullopt);
    }
    const bool rtl = cluster.direction == bidi::Direction::RightToLeft;
    out += rtl ? "RightToLeft\n" : "LeftToRight\n";
    for (std::size_t i = 0; i < infos->size(); ++i) {
      const auto& info = (*infos)[i];
      const std::size_t start = cell_of(cluster, info.cluster);
      std::size_t end = 0;
      // Left to right, a glyph reaches to the start of the next one: with glyphs at bytes 0 and 3,
      // the first shows the text of bytes 0 to 2, as a ligature needs. Right to left, the
      // following glyph normally lies earlier in the text, so the end comes from the length of the
      // glyph's own first character.
      if (rtl) {
        end = cell_of(cluster, info.cluster + char_length(cluster.text, info.cluster));
      } else {
        end = i + 1 < infos->size() ? cell_of(cluster, (*infos)[i + 1].cluster)
                                    : cluster.first_cell_idx + cluster.width;
      }
      // Glyphs that share a cluster offset, such as a letter and its mark, can give end == start;
      // at least one column is shown even then.
      const std::string glyph_text = line.columns_as_str(start, std::max(end, start + 1));
      const std::string escaped = escaped_text(glyph_text);
      const bool followed_by_space = line.columns_as_str(start + 1, start + 2) == " ";
      auto glyph =
          cache.load_glyph(info, style, followed_by_space, **font, metrics, info.num_cells);
      // The font glyph is loaded before the block test below, so a load failure ends the report
      // even for a character that would be drawn as a block.
      if (!glyph) return std::unexpected(errors::Error(glyph.error().to_string()));
      std::optional<custom_glyph::BlockKey> block;
      // A block key is looked up only if the setting is on and the glyph stands for a single
      // character. Such a glyph gets its one line and skips the font and bitmap output.
      if (config->custom_block_glyphs && info.only_char)
        block = custom_glyph::BlockKey::from_char(*info.only_char);
      if (block) {
        auto drawn = cache.cached_block(*block, metrics);
        if (!drawn) return std::unexpected(errors::Error(drawn.error().to_string()));
        out +=
            fmt::format("{:2} {:4} {:12} drawn by corvane because custom_block_glyphs=true: {}\n",
                        info.cluster, glyph_text, escaped, block->to_text());
        continue;
      }
      std::string name;
      if (info.font_idx < faces.size() && faces[info.font_idx]) {
        // The comma belongs to the name: with a name the field reads like `glyph=A,36`, without
        // one `glyph=36`.
        if (auto found = faces[info.font_idx]->get_glyph_name(info.glyph_pos)) name = *found + ",";
      }
      const bool known = info.font_idx < handles.size();
      // The empty string padded to 38 indents the second line. That is the width of the columns up
      // to and including cells=: 2+1+4+1+12+1+8+1+8, as long as no field outgrows its minimum.
      out += fmt::format("{:2} {:4} {:12} x_adv={:<2} cells={:<2} glyph={}{:<4} {}\n{:38}{}\n",
                         info.cluster, glyph_text, escaped, (*glyph)->x_advance, info.num_cells,
                         name, info.glyph_pos,
                         known ? handles[info.font_idx].lua_font_expression() : std::string(), "",
                         known ? handles[info.font_idx].handle.diagnostic_text() : std::string());
      if (rasterize) {
        out += fmt::format("bearing: x={} y={}, offset: x={} y={}\n", (*glyph)->bearing_x,
                           (*glyph)->bearing_y, (*glyph)->x_offset, (*glyph)->y_offset);
        // A glyph without a texture has no bitmap to draw and prints just its bearings.
        if ((*glyph)->texture) out += sprite_blocks(*(*glyph)->texture);
        out += "\n";
      }
    }
  }
  return out;
}

}  // namespace gui::listings
