#pragma once

// The attributes of one cell. The common case is one 32-bit word of bit
// fields and two inline palette colours; true colours, the underline colour,
// a hyperlink and image placements live in a record that exists only while
// it holds something.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cell/attribute-enums.h"
#include "cell/color-attribute.h"
#include "cell/hyperlink.h"
#include "cell/image-cell.h"
#include "cell/image-list.h"

namespace cell {

struct FatAttributes {
  SharedHyperlink hyperlink;
  ImageList image;  // ascending z-index
  ColorAttribute underline_color;
  ColorAttribute foreground;
  ColorAttribute background;

  FatAttributes() = default;
  // Inline: every true-colour cell written copies one; placements are rare.
  FatAttributes(const FatAttributes& other)
      : hyperlink(other.hyperlink),
        underline_color(other.underline_color),
        foreground(other.foreground),
        background(other.background) {
    if (!other.image.empty()) copy_images(other.image);
  }
  FatAttributes(FatAttributes&&) = default;
  // Copy, then move into place (the move must exist, or this would call itself).
  FatAttributes& operator=(const FatAttributes& other);
  FatAttributes& operator=(FatAttributes&&) = default;

  bool is_empty() const {
    return image.empty() && !hyperlink && underline_color.is_default() && foreground.is_default() &&
           background.is_default();
  }

  std::string debug_string() const;
  // Colours first, inline: neighbouring true-colour cells mostly differ there.
  friend bool operator==(const FatAttributes& a, const FatAttributes& b) {
    return a.foreground == b.foreground && a.background == b.background &&
           a.underline_color == b.underline_color && same_links_and_images(a, b);
  }

  // Records come and go with true-colour cells: they are carved from slabs
  // (fat-attributes-pool.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size) noexcept;

 private:
  static bool same_links_and_images(const FatAttributes& a, const FatAttributes& b);
  void copy_images(const ImageList& from);
};

class CellAttributes {
 public:
  CellAttributes() = default;
  CellAttributes(const CellAttributes& other)
      : attributes_(other.attributes_),
        foreground_(other.foreground_),
        background_(other.background_),
        fat_(other.fat_ ? copy_fat(*other.fat_) : nullptr) {}
  // A record already held is assigned into rather than replaced, which saves
  // an allocation per cell when true-colour cells overwrite each other.
  CellAttributes& operator=(const CellAttributes& other) {
    if (this == &other) return *this;
    attributes_ = other.attributes_;
    foreground_ = other.foreground_;
    background_ = other.background_;
    if (!other.fat_) {
      fat_.reset();
    } else if (fat_) {
      *fat_ = *other.fat_;
    } else {
      fat_ = copy_fat(*other.fat_);
    }
    return *this;
  }
  CellAttributes(CellAttributes&&) noexcept = default;
  CellAttributes& operator=(CellAttributes&&) noexcept = default;

  static const CellAttributes& blank();

  // The raw bit-field word.
  std::uint32_t attribute_bits() const { return attributes_; }
  // Sets the bits of `mask` in the raw word to those of `bits`, for a caller
  // that changes several fields at once.
  CellAttributes& set_attribute_bits(std::uint32_t mask, std::uint32_t bits) {
    attributes_ = (attributes_ & ~mask) | (bits & mask);
    return *this;
  }
  // Builds attributes from their serialized parts; bits 17-31 are dropped.
  static CellAttributes from_parts(std::uint32_t bits, SmallColor foreground, SmallColor background,
                                   std::unique_ptr<FatAttributes> fat);

  Intensity intensity() const { return static_cast<Intensity>(get(0, 2)); }
  CellAttributes& set_intensity(Intensity v) { return set(0, 2, static_cast<std::uint32_t>(v)); }
  Underline underline() const { return static_cast<Underline>(get(2, 3)); }
  CellAttributes& set_underline(Underline v) { return set(2, 3, static_cast<std::uint32_t>(v)); }
  Blink blink() const { return static_cast<Blink>(get(5, 2)); }
  CellAttributes& set_blink(Blink v) { return set(5, 2, static_cast<std::uint32_t>(v)); }
  bool italic() const { return get(7, 1) != 0; }
  CellAttributes& set_italic(bool v) { return set(7, 1, v); }
  bool reverse() const { return get(8, 1) != 0; }
  CellAttributes& set_reverse(bool v) { return set(8, 1, v); }
  bool strikethrough() const { return get(9, 1) != 0; }
  CellAttributes& set_strikethrough(bool v) { return set(9, 1, v); }
  bool invisible() const { return get(10, 1) != 0; }
  CellAttributes& set_invisible(bool v) { return set(10, 1, v); }
  bool wrapped() const { return get(11, 1) != 0; }
  CellAttributes& set_wrapped(bool v) { return set(11, 1, v); }
  bool overline() const { return get(12, 1) != 0; }
  CellAttributes& set_overline(bool v) { return set(12, 1, v); }
  SemanticType semantic_type() const { return static_cast<SemanticType>(get(13, 2)); }
  CellAttributes& set_semantic_type(SemanticType v) {
    return set(13, 2, static_cast<std::uint32_t>(v));
  }
  VerticalAlign vertical_align() const { return static_cast<VerticalAlign>(get(15, 2)); }
  CellAttributes& set_vertical_align(VerticalAlign v) {
    return set(15, 2, static_cast<std::uint32_t>(v));
  }

  // The effective colours.
  ColorAttribute foreground() const;
  ColorAttribute background() const;
  // Without a rare-attribute record, a colour that fits inline is all
  // there is to set; the rest goes out of line.
  CellAttributes& set_foreground(const ColorAttribute& color) {
    if (!fat_ && !color.is_true_color()) {
      foreground_ = inline_color(color);
      return *this;
    }
    // A true colour into a record already held: nothing to allocate or drop.
    if (fat_ && color.is_true_color()) {
      foreground_ = SmallColor::default_color();
      fat_->foreground = color;
      return *this;
    }
    return set_foreground_slow(color);
  }
  CellAttributes& set_foreground(const ColorSpec& color) {
    return set_foreground(ColorAttribute::from(color));
  }
  CellAttributes& set_background(const ColorAttribute& color) {
    if (!fat_ && !color.is_true_color()) {
      background_ = inline_color(color);
      return *this;
    }
    // A true colour into a record already held: nothing to allocate or drop.
    if (fat_ && color.is_true_color()) {
      background_ = SmallColor::default_color();
      fat_->background = color;
      return *this;
    }
    return set_background_slow(color);
  }
  CellAttributes& set_background(const ColorSpec& color) {
    return set_background(ColorAttribute::from(color));
  }
  ColorAttribute underline_color() const;
  CellAttributes& set_underline_color(const ColorAttribute& color);
  CellAttributes& set_underline_color(const ColorSpec& color) {
    return set_underline_color(ColorAttribute::from(color));
  }

  // The inline colours as stored.
  SmallColor small_foreground() const { return foreground_; }
  SmallColor small_background() const { return background_; }

  const SharedHyperlink& hyperlink() const { return fat_ ? fat_->hyperlink : kNoHyperlink; }
  CellAttributes& set_hyperlink(SharedHyperlink link);

  // Inserts the placement in z-index order (before an equal z-index).
  CellAttributes& attach_image(std::unique_ptr<ImageCell> image);
  // Replaces every placement by this one.
  CellAttributes& set_image(std::unique_ptr<ImageCell> image);
  // Removes the placements of this image (both ids must match, an absent
  // placement id matching only an absent one).
  CellAttributes& detach_image(std::uint32_t image_id, std::optional<std::uint32_t> placement_id);
  CellAttributes& clear_images();
  // A copy of the placements, or nothing when there are none.
  std::optional<std::vector<ImageCell>> images() const;

  // operator= from attributes without a record, into attributes without
  // one: the word and the inline colours.
  void assign_inline_parts(const CellAttributes& plain) {
    attributes_ = plain.attributes_;
    foreground_ = plain.foreground_;
    background_ = plain.background_;
  }

  void allocate_fat_attributes();
  void deallocate_fat_attributes_if_none();
  const FatAttributes* fat() const { return fat_.get(); }

  // The attributes for blank cells made from the pen by erase operations:
  // no hyperlink or images, semantic type Output, and no underline,
  // strikethrough or overline.
  CellAttributes clone_sgr_only() const;

  // "CellAttributes { attributes: ..., intensity: ..., ... }".
  std::string debug_string() const;

  // Inline: most comparisons differ in the word or have no records.
  friend bool operator==(const CellAttributes& a, const CellAttributes& b) {
    if (a.inline_parts() != b.inline_parts()) return false;
    if (!a.fat_ || !b.fat_) return !a.fat_ && !b.fat_;
    return *a.fat_ == *b.fat_;
  }

 private:
  std::uint32_t get(int shift, int width) const {
    return (attributes_ >> shift) & ((1u << width) - 1);
  }
  CellAttributes& set(int shift, int width, std::uint32_t value) {
    const std::uint32_t mask = ((1u << width) - 1) << shift;
    attributes_ = (attributes_ & ~mask) | ((value << shift) & mask);
    return *this;
  }
  // The word and both inline colours as one value (read as one load). Equal
  // values mean equal parts: an inline default colour always has index 0.
  std::uint64_t inline_parts() const {
    return attributes_ | std::uint64_t{foreground_.flag} << 32 |
           std::uint64_t{foreground_.index} << 40 | std::uint64_t{background_.flag} << 48 |
           std::uint64_t{background_.index} << 56;
  }
  // A palette index, or the default colour for anything else.
  static SmallColor inline_color(const ColorAttribute& color) {
    return color.kind == ColorAttribute::Kind::PaletteIndex ? SmallColor::palette(color.index)
                                                            : SmallColor::default_color();
  }
  CellAttributes& set_foreground_slow(const ColorAttribute& color);
  CellAttributes& set_background_slow(const ColorAttribute& color);
  FatAttributes& fat_mut();
  // Out of line: most copies have no record, and stay small.
  static std::unique_ptr<FatAttributes> copy_fat(const FatAttributes& fat);

  static const SharedHyperlink kNoHyperlink;

  std::uint32_t attributes_ = 0;
  SmallColor foreground_;
  SmallColor background_;
  std::unique_ptr<FatAttributes> fat_;
};

// One edit of one attribute, as surfaces and their change lists apply it.
struct AttributeChange {
  enum class Kind : std::uint8_t {
    Intensity,
    Underline,
    Italic,
    Blink,
    Reverse,
    StrikeThrough,
    Invisible,
    Foreground,
    Background,
    Hyperlink,
  };

  Kind kind = Kind::Intensity;
  cell::Intensity intensity = cell::Intensity::Normal;
  cell::Underline underline = cell::Underline::None;
  cell::Blink blink = cell::Blink::None;
  bool flag = false;  // Italic, Reverse, StrikeThrough, Invisible
  ColorAttribute color;  // Foreground, Background
  SharedHyperlink hyperlink;

  static AttributeChange of_intensity(cell::Intensity v);
  static AttributeChange of_underline(cell::Underline v);
  static AttributeChange of_blink(cell::Blink v);
  static AttributeChange of_flag(Kind kind, bool v);
  static AttributeChange of_foreground(const ColorAttribute& c);
  static AttributeChange of_background(const ColorAttribute& c);
  static AttributeChange of_hyperlink(SharedHyperlink link);

  // Applies the edit through the matching setter.
  void apply_to(CellAttributes& attrs) const;

  // Only an object with one entry whose key names the variant.
  static std::expected<AttributeChange, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);

  friend bool operator==(const AttributeChange& a, const AttributeChange& b);
};

}  // namespace cell
