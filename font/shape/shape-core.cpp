// The shaping core: a run is shaped with the first font of the list that
// suits its presentation; clusters that font has no glyph for are shaped
// again with the fonts after it. Characters that no font has are reported,
// and the run is then shaped with missing glyphs accepted. Each glyph gets
// its share of its cluster's cells.

#include <algorithm>
#include <cmath>
#include <span>

#include <fmt/format.h>
#include <hb-ft.h>

#include "logging/lazy-text.h"
#include "font/log-targets.h"
#include "font/shape/harfbuzz-shaper.h"
#include "logging/log.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace font::shape {
namespace {

// Glyphs of consecutive clusters, in HarfBuzz's output order.
struct Segment {
  std::size_t start = 0;  // the cluster's bytes [start, end)
  std::size_t end = 0;
  bool incomplete = false;  // some glyph is missing and must come from a later font
  std::vector<unsigned> glyphs;
};

std::string_view presentation_text(const std::optional<cell::Presentation>& presentation) {
  return presentation ? to_string(*presentation) : "None";
}

}  // namespace

struct HarfbuzzShaper::ShapeRequest {
  std::string_view text;
  double size;
  std::uint32_t dpi;
  std::vector<char32_t>* no_glyphs;
  std::optional<cell::Presentation> presentation;
  bidi::Direction direction;
  ByteRange range;
  const surface::CellCluster* presentation_width;
};

errors::Result<std::vector<GlyphInfo>> HarfbuzzShaper::do_shape(
    std::size_t font_idx, std::string_view text, double size, std::uint32_t dpi,
    std::vector<char32_t>& no_glyphs, std::optional<cell::Presentation> presentation,
    bidi::Direction direction, std::optional<ByteRange> range,
    const surface::CellCluster* presentation_width) {
  const ByteRange item = range.value_or(ByteRange{0, text.size()});
  if (item.start > item.end || item.end > text.size()) {
    return errors::failf("byte range {}..{} is outside the text of {} bytes", item.start, item.end,
                         text.size());
  }
  if (fonts_.empty()) return errors::fail("the shaper has no fonts");
  const ShapeRequest request{.text = text,
                             .size = size,
                             .dpi = dpi,
                             .no_glyphs = &no_glyphs,
                             .presentation = presentation,
                             .direction = direction,
                             .range = item,
                             .presentation_width = presentation_width};
  return shape_pass(request, font_idx, false);
}

errors::Result<std::vector<GlyphInfo>> HarfbuzzShaper::shape_pass(const ShapeRequest& request,
                                                                  std::size_t font_idx,
                                                                  bool accept_missing) {
  BufferPtr buffer(hb_buffer_create());
  if (!hb_buffer_allocation_successful(buffer.get()))
    return errors::fail("hb_buffer_create failed");
  hb_buffer_set_content_type(buffer.get(), HB_BUFFER_CONTENT_TYPE_UNICODE);
  hb_buffer_set_direction(buffer.get(), request.direction == bidi::Direction::RightToLeft
                                            ? HB_DIRECTION_RTL
                                            : HB_DIRECTION_LTR);
  hb_buffer_set_language(buffer.get(), language_);
  // The text outside the range is context for the shaping of the range.
  hb_buffer_add_utf8(buffer.get(), request.text.data(), static_cast<int>(request.text.size()),
                     static_cast<unsigned>(request.range.start),
                     static_cast<int>(request.range.end - request.range.start));
  hb_buffer_guess_segment_properties(buffer.get());
  hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
  const std::string_view range_text =
      request.text.substr(request.range.start, request.range.end - request.range.start);

  // The font: the first from `font_idx` on that suits the presentation.
  std::size_t idx = font_idx;
  std::optional<PairBorrow> pair;
  for (;;) {
    auto loaded = load_fallback(idx, request.dpi);
    if (!loaded) return std::unexpected(std::move(loaded).error().add_context("load_fallback"));
    if (!*loaded) {
      if (accept_missing) return errors::fail("the shaper has no fonts");
      for (const char32_t c : utf8::decode_lossy(request.text)) request.no_glyphs->push_back(c);
      if (!request.presentation) {
        idx = 0;
        accept_missing = true;
        continue;
      }
      logging::debug(kHarfbuzzShaperLogTarget,
                     "Ran out of fallback options, retry shape with no presentation");
      ShapeRequest plain = request;
      plain.presentation.reset();
      return shape_pass(plain, 0, false);
    }
    if (request.presentation && *request.presentation != (**loaded)->presentation) {
      logging::trace(kHarfbuzzShaperLogTarget,
                     "wanted presentation is {} != font presentation {} so skip font_idx={}",
                     to_string(*request.presentation), to_string((**loaded)->presentation), idx);
      ++idx;
      continue;
    }
    pair.emplace(std::move(**loaded));
    break;
  }

  FontPair& font = **pair;
  const double size = request.size * fonts_[idx].scale.value_or(1.0);
  if (font.last_size != std::make_pair(size, request.dpi)) {
    auto selected = font.face.set_font_size(size, request.dpi);
    if (!selected) return std::unexpected(std::move(selected).error());
    hb_ft_font_changed(font.font.get());
    font.shaping.parent_changed();
    font.last_size = std::make_pair(size, request.dpi);
  }
  const bool shaped_any_before = font.shaped_any;
  hb_shape(font.shaping.get(), buffer.get(), font.features.data(),
           static_cast<unsigned>(font.features.size()));
  logging::trace(kHarfbuzzShaperLogTarget, "shaped font_idx={} {} presentation={} as: {}", idx,
                 range_text, presentation_text(request.presentation),
                 logging::LazyText{[&] { return buffer_text(buffer.get(), font.font.get()); }});
  pair.reset();

  unsigned info_count = 0;
  unsigned position_count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &info_count);
  const hb_glyph_position_t* positions =
      hb_buffer_get_glyph_positions(buffer.get(), &position_count);
  const unsigned count = std::min(info_count, position_count);

  // Each cluster ends where the next one (in text order) starts.
  std::vector<std::size_t> starts;
  for (unsigned i = 0; i < count; ++i) starts.push_back(infos[i].cluster);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  const auto cluster_end = [&](std::size_t start) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), start);
    return next == starts.end() ? request.range.end : *next;
  };

  // Glyphs grouped by cluster; neighbouring clusters with missing glyphs are
  // shaped again together, so that the next font sees them as one run.
  std::vector<Segment> segments;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t start = infos[i].cluster;
    if (!segments.empty() && infos[segments.back().glyphs.back()].cluster == start) {
      segments.back().glyphs.push_back(i);
      segments.back().incomplete |= infos[i].codepoint == 0 && !accept_missing;
      continue;
    }
    Segment segment{.start = start,
                    .end = cluster_end(start),
                    .incomplete = infos[i].codepoint == 0 && !accept_missing,
                    .glyphs = {i}};
    if (!segments.empty() && segments.back().incomplete && segment.incomplete &&
        (segments.back().end == segment.start || segment.end == segments.back().start)) {
      Segment& last = segments.back();
      last.start = std::min(last.start, segment.start);
      last.end = std::max(last.end, segment.end);
      last.glyphs.push_back(i);
      continue;
    }
    segments.push_back(std::move(segment));
  }

  std::vector<GlyphInfo> glyphs;
  std::size_t counted = 0;
  for (const Segment& segment : segments) {
    const std::string_view cluster_text =
        request.text.substr(segment.start, segment.end - segment.start);
    if (segment.incomplete) {
      ShapeRequest again = request;
      again.range = {segment.start, segment.end};
      auto reshaped = shape_pass(again, idx + 1, false);
      if (!reshaped) {
        logging::error(kHarfbuzzShaperLogTarget, "{} for {}", reshaped.error(), cluster_text);
        std::size_t graphemes = 0;
        cell::for_each_grapheme(cluster_text, [&](std::string_view) { ++graphemes; });
        const auto chars = utf8::decode_lossy(cluster_text);
        const bool all_replacement =
            std::all_of(chars.begin(), chars.end(), [](char32_t c) { return c == U'\uFFFD'; });
        std::string replacement;
        for (std::size_t g = 0; g < graphemes; ++g) {
          utf8::append(replacement, all_replacement ? U'?' : U'\uFFFD');
        }
        ShapeRequest substitute = request;
        substitute.text = replacement;
        substitute.range = {0, replacement.size()};
        reshaped = shape_pass(substitute, 0, false);
        if (!reshaped) return std::unexpected(std::move(reshaped).error());
      }
      glyphs.insert(glyphs.end(), reshaped->begin(), reshaped->end());
      continue;
    }

    const unsigned cell_width =
        request.presentation_width != nullptr
            ? cell_width_of_byte_range(*request.presentation_width, segment.start, segment.end)
            : static_cast<unsigned>(
                  std::min<std::size_t>(cell::unicode_column_width(cluster_text), 255));
    // A cluster that no font has shows one missing glyph over its cells,
    // not one per character.
    std::span<const unsigned> placed = segment.glyphs;
    if (accept_missing && std::all_of(placed.begin(), placed.end(),
                                      [&](unsigned g) { return infos[g].codepoint == 0; })) {
      placed = placed.first(1);
    }
    double total = 0;
    for (const unsigned g : placed) total += positions[g].x_advance;
    unsigned remaining = cell_width;
    const std::optional<char32_t> only_char = utf8::single_scalar(cluster_text);
    for (const unsigned g : placed) {
      const double candidate =
          total != 0
              ? std::clamp(std::ceil(positions[g].x_advance * cell_width / total), 0.0, 255.0)
              : 1.0;
      const auto cells = std::min(static_cast<unsigned>(candidate), remaining);
      remaining -= cells;
      glyphs.push_back(GlyphInfo{.only_char = only_char,
                                 .is_space = cluster_text == " ",
                                 .num_cells = static_cast<std::uint8_t>(cells),
                                 .cluster = static_cast<std::uint32_t>(infos[g].cluster),
                                 .font_idx = idx,
                                 .glyph_pos = infos[g].codepoint,
                                 .x_advance = positions[g].x_advance / 64.0,
                                 .y_advance = positions[g].y_advance / 64.0,
                                 .x_offset = positions[g].x_offset / 64.0,
                                 .y_offset = positions[g].y_offset / 64.0});
      ++counted;
    }
  }

  // A fallback font that has never helped is closed again, so that a long
  // fallback list does not keep every face open. The primary font stays:
  // every pass tries it first, and closed it would be opened again for each
  // run it lacks (every run of a screen of CJK text).
  if (!shaped_any_before && idx < slots_.size()) {
    FontSlot& slot = slots_[idx];
    if (counted > 0) {
      if (slot.pair) slot.pair->shaped_any = true;
    } else if (!slot.borrowed && idx != 0) {
      logging::trace(kHarfbuzzShaperLogTarget, "Shaper didn't resolve glyphs from {}, so unload it",
                     fonts_[idx].to_string());
      slot.pair.reset();
    }
  }
  return glyphs;
}

}  // namespace font::shape
