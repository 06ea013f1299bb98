/*
 * Turns terminal lines, cells, attributes and colours into payload bytes and back. A line is
 * written as a storage form (a list of cells, or a compact text with attribute clusters), then its
 * zones, sequence number and flag bits. Cells and attributes have two paths: a quick one that
 * works directly on memory through plain_cells, and a field-by-field one that handles the rest and
 * reports errors. Both paths must agree on every byte, so a change of layout has to be made in
 * both. The quick decoder consumes input only after it has accepted a whole value, which lets the
 * field path start again from the same position.
 */
#include "codec/payloads/line-payloads.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <fmt/format.h>

#include "codec/payloads/plain-cells.h"
#include "utf8/validate.h"

namespace codec {
namespace {

// These values are written as the variant number of a line's storage and compared again in decode,
// so they are part of the format and cannot be renumbered on one side alone.
enum : std::uint32_t { kVecStorage = 0, kClusteredLine = 1 };

// Writes the rarely used attributes: optional link, image list, then underline, foreground and
// background colours. plain_cells::put_attributes writes the same layout by hand for a record
// without link or images, as two zero bytes followed by the colours, so the order here is tied to
// that function. The image pointers are dereferenced unchecked and must not be null.
PayloadResult<void> encode_fat(PayloadWriter& out, const cell::FatAttributes& fat) {
  out.write_option_tag(fat.hyperlink != nullptr);
  if (fat.hyperlink) CODEC_TRY(encode_value(out, *fat.hyperlink));
  out.write_count(fat.image.size());
  for (const auto& image : fat.image) CODEC_TRY(encode_value(out, *image));
  CODEC_TRY(encode_value(out, fat.underline_color));
  CODEC_TRY(encode_value(out, fat.foreground));
  return encode_value(out, fat.background);
}

PayloadResult<std::unique_ptr<cell::FatAttributes>> decode_fat(PayloadReader& in) {
  auto fat = std::make_unique<cell::FatAttributes>();
  auto link = decode_value<std::optional<cell::Hyperlink>>(in);
  if (!link) return payload_fail(std::move(link.error()));
  // Each decoded record gets a link object of its own; cells that shared one object before
  // encoding do not share it after this step.
  if (*link) fat->hyperlink = std::make_shared<const cell::Hyperlink>(std::move(**link));
  auto count = in.read_count();
  if (!count) return payload_fail(std::move(count.error()));
  // The count comes from the input, so it passes through reserve_bound and does not size the
  // allocation directly. The loop then charges the reader for each image before decoding it.
  fat->image.reserve(reserve_bound(*count, sizeof(cell::ImageCell)));
  for (std::uint64_t i = 0; i < *count; ++i) {
    CODEC_TRY(in.charge(sizeof(cell::ImageCell)));
    auto image = decode_value<cell::ImageCell>(in);
    if (!image) return payload_fail(std::move(image.error()));
    fat->image.push_back(std::make_unique<cell::ImageCell>(std::move(*image)));
  }
  CODEC_TRY(take(in, fat->underline_color));
  CODEC_TRY(take(in, fat->foreground));
  CODEC_TRY(take(in, fat->background));
  return fat;
}

// Writes the text, the wide-cell indices, the clusters, the line length and the optional last
// width, in the order decode_clustered reads them.
PayloadResult<void> encode_clustered(PayloadWriter& out, const surface::ClusteredLine& line) {
  out.write_string(line.text());
  // The double-wide set as the ascending list of its members.
  const surface::BitSet* wide = line.is_double_wide();
  std::vector<std::uint64_t> members;
  // A missing set and a set without members both give an empty list, and the decoder turns an
  // empty list into a null set.
  if (wide != nullptr) {
    for (std::size_t i = 0; i < wide->len(); ++i) {
      if (wide->contains(i)) members.push_back(i);
    }
  }
  CODEC_TRY(encode_value(out, members));
  const surface::ClusterList clusters = line.clusters();
  out.write_count(clusters.size());
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    const auto cluster = clusters[i];
    out.write_u64(cluster.cell_width);
    CODEC_TRY(encode_value(out, cluster.attrs));
  }
  out.write_u64(line.len());
  // A width of 0 means that none is known, and it is sent as an absent option. The decoder refuses
  // a present 0, so this state has just one encoding.
  out.write_option_tag(line.last_cell_width() != 0);
  if (line.last_cell_width() != 0) out.write_byte(line.last_cell_width());
  return {};
}

PayloadResult<surface::ClusteredLine> decode_clustered(PayloadReader& in) {
  auto text = in.read_string();
  if (!text) return payload_fail(std::move(text.error()));
  std::vector<std::uint64_t> members;
  // The indices arrive before the line length, so they can be checked only after the length has
  // been read further down.
  CODEC_TRY(take(in, members));
  auto count = in.read_count();
  if (!count) return payload_fail(std::move(count.error()));
  std::vector<surface::Cluster> clusters;
  clusters.reserve(reserve_bound(*count, sizeof(surface::Cluster)));
  for (std::uint64_t i = 0; i < *count; ++i) {
    CODEC_TRY(in.charge(sizeof(surface::Cluster)));
    surface::Cluster cluster;
    CODEC_TRY(take(in, cluster.cell_width));
    CODEC_TRY(take(in, cluster.attrs));
    clusters.push_back(std::move(cluster));
  }
  auto len = in.read_u32();
  if (!len) return payload_fail(std::move(len.error()));
  auto has_last = in.read_option_tag();
  if (!has_last) return payload_fail(std::move(has_last.error()));
  std::uint8_t last_cell_width = 0;
  if (*has_last) {
    auto width = in.read_byte();
    if (!width) return payload_fail(std::move(width.error()));
    if (*width == 0) return payload_fail(PayloadCodecError::invalid_value(0, "a nonzero u8"));
    last_cell_width = *width;
  }
  // A peer's index sizes the set: only indices inside the line are taken.
  std::unique_ptr<surface::BitSet> wide;
  if (!members.empty()) {
    // The maximum is searched for and not taken from the end, so the list need not arrive sorted.
    // With a length of 10, index 9 is accepted and gives a set of 10 bits, while index 10 is
    // refused before anything is allocated for it.
    const std::uint64_t largest = *std::max_element(members.begin(), members.end());
    if (largest >= *len) {
      return payload_fail(PayloadCodecError::message(
          fmt::format("double-wide index {} is outside the line of {} cells", largest, *len)));
    }
    wide = std::make_unique<surface::BitSet>(static_cast<std::size_t>(largest) + 1);
    for (std::uint64_t member : members) wide->insert(static_cast<std::size_t>(member));
  }
  return surface::ClusteredLine::from_parts(*text, std::move(wide), std::move(clusters), *len,
                                            last_cell_width);
}

}  // namespace

// The channels are read as r, g, b, a. plain_cells::put_color copies the same four floats as one
// 16-byte block, so the order here must match the layout of SrgbaTuple in memory.
PayloadResult<color::SrgbaTuple> Wire<color::SrgbaTuple>::decode(PayloadReader& in) {
  color::SrgbaTuple c;
  CODEC_TRY(take(in, c.r));
  CODEC_TRY(take(in, c.g));
  CODEC_TRY(take(in, c.b));
  CODEC_TRY(take(in, c.a));
  return c;
}

void Wire<color::SrgbaTuple>::text(TextWriter& out, const color::SrgbaTuple& c) {
  auto items = out.tuple("SrgbaTuple");
  for (float v : {c.r, c.g, c.b, c.a}) items.item([&] { out.write_float(v); });
  items.finish();
}

// The kind is written first and decides what follows: colour and palette index, colour alone,
// index alone, or nothing. The numeric value of the kind is the variant number, so the order of
// the enumerators is part of the format.
PayloadResult<void> Wire<cell::ColorAttribute>::encode(PayloadWriter& out,
                                                       const cell::ColorAttribute& c) {
  using Kind = cell::ColorAttribute::Kind;
  out.write_variant(static_cast<std::uint32_t>(c.kind));
  switch (c.kind) {
    case Kind::TrueColorWithPaletteFallback:
      CODEC_TRY(encode_value(out, c.color));
      out.write_byte(c.index);
      break;
    case Kind::TrueColorWithDefaultFallback:
      CODEC_TRY(encode_value(out, c.color));
      break;
    case Kind::PaletteIndex:
      out.write_byte(c.index);
      break;
    case Kind::Default:
      break;
  }
  return {};
}

PayloadResult<cell::ColorAttribute> Wire<cell::ColorAttribute>::decode(PayloadReader& in) {
  using Kind = cell::ColorAttribute::Kind;
  // The bound of 4 matches the four kinds, which is what makes the cast below give a named one.
  auto index = in.read_variant(4);
  if (!index) return payload_fail(std::move(index.error()));
  cell::ColorAttribute c;
  c.kind = static_cast<Kind>(*index);
  // The two tests overlap on purpose: a true colour with a palette fallback passes both and reads
  // its colour before its index, as encode wrote them. A part that the kind does not use keeps its
  // default value.
  if (c.kind == Kind::TrueColorWithPaletteFallback || c.kind == Kind::TrueColorWithDefaultFallback) {
    CODEC_TRY(take(in, c.color));
  }
  if (c.kind == Kind::TrueColorWithPaletteFallback || c.kind == Kind::PaletteIndex) {
    CODEC_TRY(take(in, c.index));
  }
  return c;
}

void Wire<cell::ColorAttribute>::text(TextWriter& out, const cell::ColorAttribute& c) {
  using Kind = cell::ColorAttribute::Kind;
  switch (c.kind) {
    case Kind::TrueColorWithPaletteFallback: {
      auto items = out.tuple("TrueColorWithPaletteFallback");
      items.item([&] { text_value(out, c.color); });
      items.item([&] { out.write_unsigned(c.index); });
      items.finish();
      return;
    }
    case Kind::TrueColorWithDefaultFallback: {
      auto items = out.tuple("TrueColorWithDefaultFallback");
      items.item([&] { text_value(out, c.color); });
      items.finish();
      return;
    }
    case Kind::PaletteIndex: {
      auto items = out.tuple("PaletteIndex");
      items.item([&] { out.write_unsigned(c.index); });
      items.finish();
      return;
    }
    case Kind::Default:
      out.raw("Default");
      return;
  }
}

// The default colour is the single byte 0; palette entry 7 is the two bytes 1 and 7.
// plain_cells::put_small writes the same bytes.
PayloadResult<void> Wire<cell::SmallColor>::encode(PayloadWriter& out, const cell::SmallColor& c) {
  out.write_variant(c.is_palette() ? 1 : 0);
  if (c.is_palette()) out.write_byte(c.index);
  return {};
}

PayloadResult<cell::SmallColor> Wire<cell::SmallColor>::decode(PayloadReader& in) {
  auto index = in.read_variant(2);
  if (!index) return payload_fail(std::move(index.error()));
  if (*index == 0) return cell::SmallColor::default_color();
  auto palette = in.read_byte();
  if (!palette) return payload_fail(std::move(palette.error()));
  return cell::SmallColor::palette(*palette);
}

void Wire<cell::SmallColor>::text(TextWriter& out, const cell::SmallColor& c) {
  if (!c.is_palette()) {
    out.raw("Default");
    return;
  }
  auto items = out.tuple("PaletteIndex");
  items.item([&] { out.write_unsigned(c.index); });
  items.finish();
}

PayloadResult<void> Wire<cell::CellAttributes>::encode(PayloadWriter& out,
                                                       const cell::CellAttributes& attrs) {
  if (plain_cells::is_plain(attrs)) {
    // Asks for the largest size plain attributes can take, 66 bytes, so that put_attributes can
    // write without checking bounds, and then commits only what was used. An attribute word of 0
    // with default colours and no extra record takes four zero bytes.
    std::uint8_t* start = out.room(plain_cells::kMaxAttributeBytes);
    out.commit(static_cast<std::size_t>(plain_cells::put_attributes(start, attrs) - start));
    return {};
  }
  // Reached only with a link or images present. The leading fields are the same as in the plain
  // form, since the reader is not told which path wrote them.
  out.write_u64(attrs.attribute_bits());
  CODEC_TRY(encode_value(out, attrs.small_foreground()));
  CODEC_TRY(encode_value(out, attrs.small_background()));
  out.write_option_tag(attrs.fat() != nullptr);
  if (attrs.fat() != nullptr) return encode_fat(out, *attrs.fat());
  return {};
}

PayloadResult<cell::CellAttributes> Wire<cell::CellAttributes>::decode(PayloadReader& in) {
  // The plain parser works on a view of the unread bytes. If it gives up, nothing has been
  // skipped, and the field reads below begin at the same byte and produce the value or the error.
  const auto ahead = in.ahead();
  cell::CellAttributes plain;
  if (const std::uint8_t* end =
          plain_cells::parse_attributes(ahead.data(), ahead.data() + ahead.size(), plain)) {
    in.skip(static_cast<std::size_t>(end - ahead.data()));
    return plain;
  }
  auto bits = in.read_u32();
  if (!bits) return payload_fail(std::move(bits.error()));
  auto foreground = decode_value<cell::SmallColor>(in);
  if (!foreground) return payload_fail(std::move(foreground.error()));
  auto background = decode_value<cell::SmallColor>(in);
  if (!background) return payload_fail(std::move(background.error()));
  auto has_fat = in.read_option_tag();
  if (!has_fat) return payload_fail(std::move(has_fat.error()));
  std::unique_ptr<cell::FatAttributes> fat;
  if (*has_fat) {
    auto decoded = decode_fat(in);
    if (!decoded) return payload_fail(std::move(decoded.error()));
    fat = std::move(*decoded);
  }
  return cell::CellAttributes::from_parts(*bits, *foreground, *background, std::move(fat));
}

void Wire<cell::CellAttributes>::text(TextWriter& out, const cell::CellAttributes& attrs) {
  out.raw(attrs.debug_string());
}

PayloadResult<void> Wire<cell::Cell>::encode(PayloadWriter& out, const cell::Cell& c) {
  const std::string_view text = c.str();
  // Below 128 the length prefix is a single byte, which can be stored directly; a length of 128
  // would need two, 0x80 0x01. The letter A with an attribute word of 0 and default colours
  // becomes 01 41 00 00 00 00.
  if (text.size() < 0x80 && plain_cells::is_plain(c.attrs())) {
    std::uint8_t* start = out.room(1 + text.size() + plain_cells::kMaxAttributeBytes);
    start[0] = static_cast<std::uint8_t>(text.size());
    // Most terminal cells hold one byte of text, and storing it directly spares them a copy of
    // variable length.
    if (text.size() == 1) {
      start[1] = static_cast<std::uint8_t>(text[0]);
    } else {
      std::memcpy(start + 1, text.data(), text.size());
    }
    std::uint8_t* end = plain_cells::put_attributes(start + 1 + text.size(), c.attrs());
    out.commit(static_cast<std::size_t>(end - start));
    return {};
  }
  out.write_string(text);
  return encode_value(out, c.attrs());
}

namespace {

// The attributes of the last cell decoded in the plain form, as bytes, so
// that a run of cells with the same attributes parses them once.
struct AttributeRun {
  std::array<std::uint8_t, plain_cells::kMaxAttributeBytes> bytes;
  std::size_t length = 0;
  // Points at the attributes of the cell before, inside the vector being filled, so it is valid
  // only until that vector grows. Null turns the reuse off, and the stored bytes are then ignored.
  const cell::CellAttributes* attrs = nullptr;
};

// Compares eight bytes at a time and then the remainder singly: 13 bytes take one word and five
// single steps. The words are loaded with memcpy because the input may start at any alignment. The
// caller must make sure that both sides have `count` readable bytes.
bool same_bytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  for (; count >= 8; a += 8, b += 8, count -= 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; count > 0; --count) {
    if (*a++ != *b++) return false;
  }
  return true;
}

// A cell whose text and attributes take the plain form, parsed in place
// and handed to `emit`; false, with nothing read, for any other cell.
template <class Emit>
bool parse_plain_cell(PayloadReader& in, AttributeRun* run, Emit&& emit) {
  const auto ahead = in.ahead();
  // A first byte of 0x80 or more begins a longer length prefix, which is left to the field codecs.
  // The size test counts the prefix as well: a text of 3 bytes needs at least 4 bytes ahead.
  if (ahead.empty() || ahead[0] >= 0x80 || ahead.size() <= ahead[0]) return false;
  const std::size_t length = ahead[0];
  const std::string_view text(reinterpret_cast<const char*>(ahead.data() + 1), length);
  // A single byte below 0x80 is valid UTF-8 by itself, so the common case skips the validator.
  const bool ascii = length == 1 && ahead[1] < 0x80;
  if (!ascii && !utf8::is_valid(text)) return false;
  const std::uint8_t* at = ahead.data() + 1 + length;
  const std::uint8_t* limit = ahead.data() + ahead.size();
  cell::CellAttributes attrs;
  const std::uint8_t* end = nullptr;
  // Equal bytes decode to equal attributes.
  if (run != nullptr && run->attrs != nullptr && static_cast<std::size_t>(limit - at) >= run->length &&
      same_bytes(at, run->bytes.data(), run->length)) {
    // The attribute encoding marks its own end, so once these bytes match, the attributes here
    // must also stop after run->length bytes.
    attrs = *run->attrs;
    end = at + run->length;
  } else {
    end = plain_cells::parse_attributes(at, limit, attrs);
    if (end != nullptr && run != nullptr) {
      run->length = static_cast<std::size_t>(end - at);
      // A successful plain parse covers at most kMaxAttributeBytes, the size of this array, so the
      // copy fits.
      std::memcpy(run->bytes.data(), at, run->length);
    }
  }
  // The field codecs charge the text and give any error.
  if (end == nullptr || !in.try_charge(length)) return false;
  // The position moves only here, after the last check that can fail, so a false return leaves the
  // reader at the start of the cell.
  in.skip(static_cast<std::size_t>(end - ahead.data()));
  if (ascii) {
    emit(cell::Cell::new_ascii(static_cast<char>(ahead[1]), std::move(attrs)));
  } else {
    emit(cell::Cell::new_grapheme(text, std::move(attrs)));
  }
  return true;
}

PayloadResult<void> encode_cells(PayloadWriter& out, const std::vector<cell::Cell>& cells) {
  out.write_count(cells.size());
  // How many cells ahead to prefetch. With 10 cells only the first two rounds do so, for cells 8
  // and 9; the bound keeps the index inside the vector. A null record is harmless here, as a
  // prefetch does not fault on a bad address.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Rare-attribute records lie apart from the cells: fetch them early.
    if (i + kAhead < cells.size()) __builtin_prefetch(cells[i + kAhead].attrs().fat());
    CODEC_TRY(encode_value(out, cells[i]));
  }
  return {};
}

// Reads the count and then the cells, trying the plain form for each and falling back to the cell
// codec. Attributes are parsed afresh only where their bytes differ from those of the plain cell
// just before.
PayloadResult<std::vector<cell::Cell>> decode_cells(PayloadReader& in) {
  auto count = in.read_count();
  if (!count) return payload_fail(std::move(count.error()));
  std::vector<cell::Cell> cells;
  cells.reserve(reserve_bound(*count, sizeof(cell::Cell)));
  AttributeRun run;
  bool last_was_plain = false;
  for (std::uint64_t i = 0; i < *count; ++i) {
    // The first call only tells whether the charge fits; the second is made when it does not, to
    // obtain the error to return.
    if (!in.try_charge(sizeof(cell::Cell))) CODEC_TRY(in.charge(sizeof(cell::Cell)));
    // Set again for every cell, because push_back may move the cells to new memory.
    // parse_plain_cell copies the attributes before it calls the lambda, so the pointer is no
    // longer needed when the vector grows. After a cell that was not plain it is null, since the
    // stored bytes do not describe that cell.
    run.attrs = last_was_plain ? &cells.back().attrs() : nullptr;
    last_was_plain =
        parse_plain_cell(in, &run, [&](cell::Cell&& c) { cells.push_back(std::move(c)); });
    if (last_was_plain) continue;
    auto decoded = decode_value<cell::Cell>(in);
    if (!decoded) return payload_fail(std::move(decoded.error()));
    cells.push_back(std::move(*decoded));
  }
  return cells;
}

}  // namespace

// The width is not sent: the receiver computes it from the text.
PayloadResult<cell::Cell> Wire<cell::Cell>::decode(PayloadReader& in) {
  std::optional<cell::Cell> plain;
  // A lone cell has no neighbour to share attributes with, hence the null run. The optional is
  // there because the parser hands its cell to a callback and does not return it.
  if (parse_plain_cell(in, nullptr, [&](cell::Cell&& c) { plain.emplace(std::move(c)); })) {
    return std::move(*plain);
  }
  // The text and its length are read again from the start of the cell, this time with errors
  // reported.
  auto text = in.read_string();
  if (!text) return payload_fail(std::move(text.error()));
  auto attrs = decode_value<cell::CellAttributes>(in);
  if (!attrs) return payload_fail(std::move(attrs.error()));
  return cell::Cell::new_grapheme(*text, std::move(*attrs));
}

void Wire<cell::Cell>::text(TextWriter& out, const cell::Cell& c) { out.raw(c.debug_string()); }

PayloadResult<void> Wire<surface::Line>::encode(PayloadWriter& out, const surface::Line& line) {
  // The storage form in use is kept, not converted: a line held as cells is sent as cells, and a
  // clustered one as clusters.
  if (const auto* vec = std::get_if<surface::VecStorage>(&line.storage())) {
    out.write_variant(kVecStorage);
    CODEC_TRY(encode_cells(out, vec->cells));
  } else {
    out.write_variant(kClusteredLine);
    CODEC_TRY(encode_clustered(out, std::get<surface::ClusteredLine>(line.storage())));
  }
  out.write_count(line.zones().size());
  for (const surface::ZoneRange& zone : line.zones()) {
    CODEC_TRY(encode_value(out, zone.semantic_type));
    out.write_u64(zone.range.start);
    out.write_u64(zone.range.end);
  }
  out.write_u64(line.seqno());
  // The flags are 16 bits wide, and the variable-length number written here is read back with
  // read_u16.
  out.write_u64(line.bits().value);
  return {};
}

PayloadResult<surface::Line> Wire<surface::Line>::decode(PayloadReader& in) {
  auto index = in.read_variant(2);
  if (!index) return payload_fail(std::move(index.error()));
  // Optional because the storage is built only once the variant number has shown which of the two
  // forms follows.
  std::optional<surface::LineStorage> storage;
  if (*index == kVecStorage) {
    auto cells = decode_cells(in);
    if (!cells) return payload_fail(std::move(cells.error()));
    storage.emplace(surface::VecStorage{std::move(*cells)});
  } else {
    auto clustered = decode_clustered(in);
    if (!clustered) return payload_fail(std::move(clustered.error()));
    storage.emplace(std::move(*clustered));
  }
  auto zone_count = in.read_count();
  if (!zone_count) return payload_fail(std::move(zone_count.error()));
  std::vector<surface::ZoneRange> zones;
  zones.reserve(reserve_bound(*zone_count, sizeof(surface::ZoneRange)));
  for (std::uint64_t i = 0; i < *zone_count; ++i) {
    // Charged before each zone is read, so a large count is paid for step by step and decoding
    // stops at the zone that exceeds the allowance.
    CODEC_TRY(in.charge(sizeof(surface::ZoneRange)));
    surface::ZoneRange zone;
    CODEC_TRY(take(in, zone.semantic_type));
    CODEC_TRY(take(in, zone.range.start));
    CODEC_TRY(take(in, zone.range.end));
    zones.push_back(zone);
  }
  auto seqno = in.read_u64();
  if (!seqno) return payload_fail(std::move(seqno.error()));
  auto bits = in.read_u16();
  if (!bits) return payload_fail(std::move(bits.error()));
  // The line is assembled only after every part has been read, so a failure anywhere above returns
  // an error and never a partly filled line.
  return surface::Line::from_parts(std::move(*storage), std::move(zones), *seqno,
                                   surface::LineBits(*bits));
}

void Wire<surface::Line>::text(TextWriter& out, const surface::Line& line) {
  out.raw(line.debug_string());
}

}  // namespace codec
