/*
 * Turns a Line into bytes and back. Encoding writes the storage in its present form, plain cells
 * or clusters, then the zones, the sequence number and the flags; decoding reads the same fields
 * in the same order and passes them to the from_parts factories. The fields are told apart by
 * position alone, so an encode function and its decode partner must change together. Errors are
 * returned as values: the first one ends the whole call, and the callers it passes through add
 * where it happened.
 */
#include "surface/line/line-payload.h"

#include <algorithm>

namespace surface {
namespace {

// Declares `var` from a successful result, or returns the error from the enclosing function. It
// expands to several statements, so the body of an if or a case that uses it needs braces, and
// `var` must be new in its scope.
#define PAYLOAD_TRY(var, expr)                                                \
  auto var##_result = (expr);                                                 \
  if (!var##_result) return std::unexpected(std::move(var##_result.error())); \
  auto var = std::move(*var##_result)

// For results whose value is not needed. The do-while makes it a single statement and keeps
// check_result out of the caller's scope.
#define PAYLOAD_CHECK(expr)                                                     \
  do {                                                                          \
    auto check_result = (expr);                                                 \
    if (!check_result) return std::unexpected(std::move(check_result.error())); \
  } while (false)

// Passes a success through untouched and builds the context text only on failure. Nested calls
// stack up: a bad link URI in a plain cell gathers "in FatAttributes.hyperlink", then "in
// CellAttributes.fat", then "in Line.cells".
template <class T>
errors::Result<T> in_field(errors::Result<T> result, std::string_view type,
                           std::string_view field) {
  if (!result) result.error().add_context(fmt::format("in {}.{}", type, field));
  return result;
}

// ---- encoding

void encode_small_color(payload::Writer& out, cell::SmallColor c) {
  // A variant index comes first: 1 is followed by the palette byte, 0 by nothing.
  // decode_small_color relies on exactly this.
  if (c.is_palette()) {
    out.uvar(1);
    out.byte(c.index);
  } else {
    out.uvar(0);
  }
}

void encode_srgba(payload::Writer& out, const color::SrgbaTuple& c) {
  out.f32(c.r);
  out.f32(c.g);
  out.f32(c.b);
  out.f32(c.a);
}

void encode_color(payload::Writer& out, const cell::ColorAttribute& c) {
  using Kind = cell::ColorAttribute::Kind;
  // The enumerator's number is itself the index on the wire, while decode_color compares it with
  // the literals 0, 1 and 2, so the order of Kind cannot change on its own.
  out.uvar(static_cast<std::uint32_t>(c.kind));
  switch (c.kind) {
    case Kind::TrueColorWithPaletteFallback:
      encode_srgba(out, c.color);
      out.byte(c.index);
      break;
    case Kind::TrueColorWithDefaultFallback:
      encode_srgba(out, c.color);
      break;
    case Kind::PaletteIndex:
      out.byte(c.index);
      break;
    case Kind::Default:
      break;
  }
}

errors::Result<void> encode_attrs(payload::Writer& out, const cell::CellAttributes& attrs) {
  out.uvar(attrs.attribute_bits());
  encode_small_color(out, attrs.small_foreground());
  encode_small_color(out, attrs.small_background());
  const cell::FatAttributes* fat = attrs.fat();
  out.tag(fat != nullptr);
  if (!fat) return {};
  // By now the bits, the small colors and the tag are already in the writer. After an error its
  // contents are an incomplete line and must not be sent.
  if (!fat->image.empty()) {
    return errors::fail(
        "a cell with image placements cannot be encoded inside a line; placements travel beside "
        "the lines");
  }
  out.tag(fat->hyperlink != nullptr);
  if (fat->hyperlink) {
    out.uvar(fat->hyperlink->params.size());
    for (const auto& [key, value] : fat->hyperlink->params) {
      out.string(key);
      out.string(value);
    }
    out.string(fat->hyperlink->uri);
    out.boolean(fat->hyperlink->implicit);
  }
  // Always zero, since a cell with placements was refused above. The count still has to be written
  // because decode_fat reads one at this point.
  out.uvar(0);  // image placements
  encode_color(out, fat->underline_color);
  encode_color(out, fat->foreground);
  encode_color(out, fat->background);
  return {};
}

errors::Result<void> encode_storage(payload::Writer& out, const LineStorage& storage) {
  if (const auto* v = std::get_if<VecStorage>(&storage)) {
    out.uvar(0);
    out.uvar(v->cells.size());
    for (std::size_t i = 0; i < v->cells.size(); ++i) {
      // The width of a plain cell is not sent; decode_vec rebuilds the cell from its text with
      // Cell::new_grapheme.
      out.string(v->cells[i].str());
      auto written = encode_attrs(out, v->cells[i].attrs());
      if (!written) {
        written.error().add_context(fmt::format("in the cell at column {}", i));
        return written;
      }
    }
    return {};
  }
  const auto& c = std::get<ClusteredLine>(storage);
  out.uvar(1);
  out.string(c.text());
  std::vector<std::size_t> wide;
  // A line without a set of wide columns writes a count of 0, and decoding gives it no set again.
  // A set holding columns 2 and 5 is written as 2, 2, 5: the count, then the columns.
  if (c.is_double_wide()) wide = c.is_double_wide()->ones();
  out.uvar(wide.size());
  for (std::size_t column : wide) out.uvar(column);
  out.uvar(c.clusters().size());
  for (std::size_t i = 0; i < c.clusters().size(); ++i) {
    out.uvar(c.clusters()[i].cell_width);
    auto written = encode_attrs(out, c.clusters()[i].attrs);
    if (!written) {
      written.error().add_context(fmt::format("in cluster {}", i));
      return written;
    }
  }
  out.uvar(c.len());
  // A width of zero means there is none, so it is sent as an absent tag. The decoder therefore
  // rejects a zero that follows a present tag.
  out.tag(c.last_cell_width() != 0);
  if (c.last_cell_width() != 0) out.byte(c.last_cell_width());
  return {};
}

// ---- decoding

errors::Result<cell::SmallColor> decode_small_color(payload::Reader& in) {
  PAYLOAD_TRY(index, in.variant(2));
  if (index == 0) return cell::SmallColor::default_color();
  PAYLOAD_TRY(palette, in.byte());
  return cell::SmallColor::palette(palette);
}

errors::Result<color::SrgbaTuple> decode_srgba(payload::Reader& in) {
  color::SrgbaTuple c;
  PAYLOAD_TRY(r, in.f32());
  PAYLOAD_TRY(g, in.f32());
  PAYLOAD_TRY(b, in.f32());
  PAYLOAD_TRY(a, in.f32());
  c.r = r, c.g = g, c.b = b, c.a = a;
  return c;
}

errors::Result<cell::ColorAttribute> decode_color(payload::Reader& in) {
  PAYLOAD_TRY(index, in.variant(4));
  switch (index) {
    case 0: {
      PAYLOAD_TRY(c, decode_srgba(in));
      PAYLOAD_TRY(palette, in.byte());
      return cell::ColorAttribute::true_color_with_palette_fallback(c, palette);
    }
    case 1: {
      PAYLOAD_TRY(c, decode_srgba(in));
      return cell::ColorAttribute::true_color_with_default_fallback(c);
    }
    case 2: {
      PAYLOAD_TRY(palette, in.byte());
      return cell::ColorAttribute::palette(palette);
    }
    default:
      return cell::ColorAttribute::default_color();
  }
}

errors::Result<cell::SharedHyperlink> decode_hyperlink(payload::Reader& in) {
  cell::Hyperlink link;
  PAYLOAD_TRY(n, in.count());
  for (std::uint64_t i = 0; i < n; ++i) {
    PAYLOAD_TRY(key, in.string());
    PAYLOAD_TRY(value, in.string());
    // If a key comes twice, the later value replaces the earlier one.
    link.params.insert_or_assign(std::move(key), std::move(value));
  }
  PAYLOAD_TRY(uri, in.string());
  PAYLOAD_TRY(implicit, in.boolean());
  link.uri = std::move(uri);
  link.implicit = implicit;
  return std::make_shared<const cell::Hyperlink>(std::move(link));
}

errors::Result<std::unique_ptr<cell::FatAttributes>> decode_fat(payload::Reader& in) {
  auto fat = std::make_unique<cell::FatAttributes>();
  PAYLOAD_TRY(has_link, in.tag());
  if (has_link) {
    PAYLOAD_TRY(link, in_field(decode_hyperlink(in), "FatAttributes", "hyperlink"));
    fat->hyperlink = std::move(link);
  }
  PAYLOAD_TRY(images, in.count());
  // Any count but zero ends decoding here, so the bytes of a placement are never interpreted.
  if (images != 0) {
    return errors::fail(
        "image placements inside a line are not accepted; placements travel beside the lines");
  }
  PAYLOAD_TRY(underline, in_field(decode_color(in), "FatAttributes", "underline_color"));
  PAYLOAD_TRY(fg, in_field(decode_color(in), "FatAttributes", "foreground"));
  PAYLOAD_TRY(bg, in_field(decode_color(in), "FatAttributes", "background"));
  fat->underline_color = underline;
  fat->foreground = fg;
  fat->background = bg;
  return fat;
}

errors::Result<cell::CellAttributes> decode_attrs(payload::Reader& in) {
  PAYLOAD_TRY(bits, in_field(in.uvar32(), "CellAttributes", "attributes"));
  PAYLOAD_TRY(fg, in_field(decode_small_color(in), "CellAttributes", "foreground"));
  PAYLOAD_TRY(bg, in_field(decode_small_color(in), "CellAttributes", "background"));
  PAYLOAD_TRY(has_fat, in_field(in.tag(), "CellAttributes", "fat"));
  // Stays null when the tag is absent, which from_parts receives as a cell without the extra
  // attributes.
  std::unique_ptr<cell::FatAttributes> fat;
  if (has_fat) {
    PAYLOAD_TRY(decoded, in_field(decode_fat(in), "CellAttributes", "fat"));
    fat = std::move(decoded);
  }
  return cell::CellAttributes::from_parts(bits, fg, bg, std::move(fat));
}

errors::Result<VecStorage> decode_vec(payload::Reader& in) {
  PAYLOAD_TRY(n, in.count());
  VecStorage storage;
  // The count is only what the input claims, so it goes through reserve_for instead of being
  // reserved directly. push_back still grows the vector if less room was set aside.
  storage.cells.reserve(payload::Reader::reserve_for(n, sizeof(cell::Cell)));
  for (std::uint64_t i = 0; i < n; ++i) {
    PAYLOAD_TRY(text, in_field(in.string(), "Cell", "text"));
    PAYLOAD_TRY(attrs, decode_attrs(in));
    storage.cells.push_back(cell::Cell::new_grapheme(text, std::move(attrs)));
  }
  return storage;
}

errors::Result<ClusteredLine> decode_clustered(payload::Reader& in) {
  PAYLOAD_TRY(text, in_field(in.string(), "ClusteredLine", "text"));
  PAYLOAD_TRY(wide_count, in.count());
  // The columns precede the line's length in the stream, so they wait here until the length is
  // known and can be used to check them.
  std::vector<std::uint64_t> wide;
  wide.reserve(payload::Reader::reserve_for(wide_count, sizeof(std::uint64_t)));
  for (std::uint64_t i = 0; i < wide_count; ++i) {
    PAYLOAD_TRY(column, in_field(in.uvar64(), "ClusteredLine", "is_double_wide"));
    wide.push_back(column);
  }
  PAYLOAD_TRY(cluster_count, in.count());
  std::vector<Cluster> clusters;
  clusters.reserve(payload::Reader::reserve_for(cluster_count, sizeof(Cluster)));
  for (std::uint64_t i = 0; i < cluster_count; ++i) {
    PAYLOAD_TRY(width, in_field(in.uvar16(), "Cluster", "cell_width"));
    PAYLOAD_TRY(attrs, decode_attrs(in));
    clusters.push_back(Cluster{width, std::move(attrs)});
  }
  PAYLOAD_TRY(len, in_field(in.uvar32(), "ClusteredLine", "len"));
  PAYLOAD_TRY(has_last, in_field(in.tag(), "ClusteredLine", "last_cell_width"));
  std::uint8_t last = 0;
  if (has_last) {
    PAYLOAD_TRY(width, in_field(in.byte(), "ClusteredLine", "last_cell_width"));
    if (width == 0) return std::unexpected(payload::invalid_value(0, "a nonzero u8"));
    last = width;
  }
  // The set is sized by its largest column, so a column beyond the line
  // would let a peer demand any amount of memory.
  std::unique_ptr<BitSet> bits;
  if (!wide.empty()) {
    const std::uint64_t highest = *std::max_element(wide.begin(), wide.end());
    // With columns 2 and 5, a length of 6 passes and the set is made for 6 columns; a length of 5
    // is refused, because the last column is then 4. Checking the highest column covers all the
    // others.
    if (highest >= len) {
      return errors::failf("double-wide column {} is not inside the line of {} columns", highest,
                           len);
    }
    bits = std::make_unique<BitSet>(static_cast<std::size_t>(highest) + 1);
    for (std::uint64_t column : wide) bits->insert(static_cast<std::size_t>(column));
  }
  return ClusteredLine::from_parts(std::move(text), std::move(bits), std::move(clusters), len,
                                   last);
}

errors::Result<std::vector<ZoneRange>> decode_zones(payload::Reader& in) {
  PAYLOAD_TRY(n, in.count());
  std::vector<ZoneRange> zones;
  zones.reserve(payload::Reader::reserve_for(n, sizeof(ZoneRange)));
  for (std::uint64_t i = 0; i < n; ++i) {
    // The index is cast straight to SemanticType and encode_line writes the enumerator's number,
    // so those numbers are part of the format.
    PAYLOAD_TRY(type, in_field(in.variant(3), "ZoneRange", "semantic_type"));
    PAYLOAD_TRY(start, in_field(in.uvar16(), "ZoneRange", "range"));
    PAYLOAD_TRY(end, in_field(in.uvar16(), "ZoneRange", "range"));
    zones.push_back(ZoneRange{static_cast<cell::SemanticType>(type), {start, end}});
  }
  return zones;
}

errors::Result<Line> decode_line_fields(payload::Reader& in) {
  PAYLOAD_TRY(form, in_field(in.variant(2), "Line", "cells"));
  // Declared outside the branches because the variables made by PAYLOAD_TRY end with their block.
  // Form 0 is plain cells and form 1 clusters, as encode_storage writes them.
  LineStorage storage;
  if (form == 0) {
    PAYLOAD_TRY(v, in_field(decode_vec(in), "Line", "cells"));
    storage = std::move(v);
  } else {
    PAYLOAD_TRY(c, in_field(decode_clustered(in), "Line", "cells"));
    storage = std::move(c);
  }
  PAYLOAD_TRY(zones, in_field(decode_zones(in), "Line", "zones"));
  PAYLOAD_TRY(seqno, in_field(in.uvar64(), "Line", "seqno"));
  PAYLOAD_TRY(bits, in_field(in.uvar16(), "Line", "bits"));
  return Line::from_parts(std::move(storage), std::move(zones), seqno, LineBits(bits));
}

}  // namespace

// Appends to whatever the writer already holds. On failure the bytes written so far stay there,
// and the caller has to discard them.
errors::Result<void> encode_line(payload::Writer& out, const Line& line) {
  PAYLOAD_CHECK(errors::with_context(encode_storage(out, line.storage()), "encoding a line"));
  out.uvar(line.zones().size());
  for (const ZoneRange& zone : line.zones()) {
    out.uvar(static_cast<std::uint32_t>(zone.semantic_type));
    out.uvar(zone.range.start);
    out.uvar(zone.range.end);
  }
  out.uvar(line.seqno());
  out.uvar(line.bits().value);
  return {};
}

// Uses a writer of its own, so a failure leaves no partial bytes with the caller.
errors::Result<std::vector<std::uint8_t>> encode_line(const Line& line) {
  payload::Writer out;
  PAYLOAD_CHECK(encode_line(out, line));
  return std::move(out).take();
}

// Stops right after the flags, so a caller can go on reading from the same reader.
errors::Result<Line> decode_line(payload::Reader& in) {
  return errors::with_context(decode_line_fields(in), "decoding a line");
}

errors::Result<Line> decode_line(std::span<const std::uint8_t> bytes) {
  payload::Reader in(bytes);
  return decode_line(in);
}

}  // namespace surface
