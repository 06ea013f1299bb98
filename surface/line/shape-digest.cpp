// The digest that keys the renderer's caches: the line flags and every
// visible cell's text and attributes, whatever the storage form.

#include <bit>

#include "surface/line/line.h"
#include "surface/line/siphash.h"

namespace surface {
namespace {

void feed_text(SipHasher13& h, std::string_view text) {
  // The length goes first so that neighbouring strings cannot run together: "ab", "c" and "a",
  // "bc" feed different bytes.
  h.write_u64(text.size());
  h.write(text);
}

// Values that compare equal feed equal bytes: -0.0 as 0.0.
void feed_float(SipHasher13& h, float f) {
  h.write_u32(std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f));
}

// Only the payload of the variant counts, as in equality.
void feed_color(SipHasher13& h, const cell::ColorAttribute& c) {
  using Kind = cell::ColorAttribute::Kind;
  h.write_u8(static_cast<std::uint8_t>(c.kind));
  if (c.kind == Kind::TrueColorWithPaletteFallback ||
      c.kind == Kind::TrueColorWithDefaultFallback) {
    feed_float(h, c.color.r);
    feed_float(h, c.color.g);
    feed_float(h, c.color.b);
    feed_float(h, c.color.a);
  }
  // A true colour with a palette fallback feeds both its components and its index; the other kinds
  // feed one of them or neither.
  if (c.kind == Kind::TrueColorWithPaletteFallback || c.kind == Kind::PaletteIndex) {
    h.write_u8(c.index);
  }
}

void feed_small_color(SipHasher13& h, cell::SmallColor c) {
  h.write_u8(c.flag);
  // For flags other than palette the index carries no meaning, so a leftover value must not change
  // the digest.
  if (c.is_palette()) h.write_u8(c.index);
}

// The leading byte tells an absent value from a present 0; both feed five bytes.
void feed_optional(SipHasher13& h, const std::optional<std::uint32_t>& v) {
  h.write_u8(v ? 1 : 0);
  h.write_u32(v.value_or(0));
}

void feed_image(SipHasher13& h, const cell::ImageCell& image) {
  feed_float(h, image.top_left.x());
  feed_float(h, image.top_left.y());
  feed_float(h, image.bottom_right.x());
  feed_float(h, image.bottom_right.y());
  if (image.data) {
    h.write_u8(1);
    // The content key stands for the image, not its address, so two objects with the same key
    // digest alike.
    h.write(std::span<const std::uint8_t>(image.data->content_key()));
  } else {
    h.write_u8(0);
  }
  h.write_u32(static_cast<std::uint32_t>(image.z_index));
  h.write_u16(image.padding_left);
  h.write_u16(image.padding_top);
  h.write_u16(image.padding_right);
  h.write_u16(image.padding_bottom);
  feed_optional(h, image.image_id);
  feed_optional(h, image.placement_id);
}

// A 0 or 1 goes before each optional part, and a count before each list, so that different
// attributes cannot feed the same bytes by shifting into each other. A field added to the
// attributes has to be fed here too if it affects drawing, or cached shapes would be reused for
// cells that differ in it.
void feed_attrs(SipHasher13& h, const cell::CellAttributes& attrs) {
  h.write_u32(attrs.attribute_bits());
  feed_small_color(h, attrs.small_foreground());
  feed_small_color(h, attrs.small_background());
  const cell::FatAttributes* fat = attrs.fat();
  if (!fat) {
    h.write_u8(0);
    return;
  }
  h.write_u8(1);
  if (fat->hyperlink) {
    h.write_u8(1);
    feed_text(h, fat->hyperlink->uri);
    h.write_u64(fat->hyperlink->params.size());
    for (const auto& [key, value] : fat->hyperlink->params) {
      feed_text(h, key);
      feed_text(h, value);
    }
    h.write_u8(fat->hyperlink->implicit ? 1 : 0);
  } else {
    h.write_u8(0);
  }
  h.write_u64(fat->image.size());
  // The entries are dereferenced unchecked, so the list must not hold null.
  for (const auto& image : fat->image) feed_image(h, *image);
  feed_color(h, fat->underline_color);
  feed_color(h, fat->foreground);
  feed_color(h, fat->background);
}

}  // namespace

void CellRef::feed_shape_digest(SipHasher13& hasher) const {
  hasher.write(str());
  // 0xFF never occurs in UTF-8, so it ends the text without a length before it.
  hasher.write_u8(0xFF);
  feed_attrs(hasher, attrs());
}

// Flags come first, then the cells from left to right. The sequence number and the zones are left
// out, so a line rewritten with the same content and flags keeps its digest.
std::array<std::uint8_t, 16> Line::shape_digest() const {
  SipHasher13 hasher;
  hasher.write_u16(bits_.value);
  for (const CellRef& c : visible_cells()) c.feed_shape_digest(hasher);
  return hasher.finish();
}

}  // namespace surface
