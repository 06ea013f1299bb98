/*
 * Implements the less common paths of cell attributes: copying and comparing the rare-attribute
 * record, creating and dropping it, and applying single edits. Setters that put something into the
 * record reach it through fat_mut, which allocates on demand; those that may empty it finish with
 * deallocate_fat_attributes_if_none. Equality depends on this, because attributes with a record
 * never equal attributes without one, even if the record is empty. The colour setters keep true
 * colours in the record and palette colours inline, and reset the place not used.
 */
#include "cell/cell-attributes.h"

#include <algorithm>

#include <fmt/format.h>

namespace cell {
namespace {

std::string optional_u32(const std::optional<std::uint32_t>& v) {
  return v ? fmt::format("Some({})", *v) : std::string("None");
}

std::string image_cell_debug(const ImageCell& c) {
  std::string hash;
  if (c.data) {
    for (std::uint8_t b : c.data->hash()) hash += fmt::format("{:x}", b);
  }
  return fmt::format(
      "ImageCell {{ top_left: {}, bottom_right: {}, data: {}, z_index: {}, padding_left: {}, "
      "padding_top: {}, padding_right: {}, padding_bottom: {}, image_id: {}, placement_id: {} }}",
      c.top_left.debug_string(), c.bottom_right.debug_string(), hash, c.z_index, c.padding_left,
      c.padding_top, c.padding_right, c.padding_bottom, optional_u32(c.image_id),
      optional_u32(c.placement_id));
}

}  // namespace

// Makes a new ImageCell for each placement, so two records never share one. It appends, so the
// list has to be empty beforehand, as it is in the copy constructor.
void FatAttributes::copy_images(const ImageList& from) {
  image.reserve(from.size());
  for (const auto& placement : from) image.push_back(std::make_unique<ImageCell>(*placement));
}

// With images on either side, a complete copy is built first and then moved in, so a failed
// allocation leaves this record as it was.
FatAttributes& FatAttributes::operator=(const FatAttributes& other) {
  if (this == &other) return *this;
  if (image.empty() && other.image.empty()) {
    // Nothing owned to copy: plain member assignment.
    hyperlink = other.hyperlink;
    underline_color = other.underline_color;
    foreground = other.foreground;
    background = other.background;
    return *this;
  }
  *this = FatAttributes(other);
  return *this;
}

bool FatAttributes::same_links_and_images(const FatAttributes& a, const FatAttributes& b) {
  // The pointer test settles shared links and two absent ones cheaply; only two distinct links are
  // compared by value.
  const bool same_link = a.hyperlink == b.hyperlink ||
                         (a.hyperlink && b.hyperlink && *a.hyperlink == *b.hyperlink);
  // Equal sizes are needed before the loop, which indexes both lists with the same i.
  if (!same_link || a.image.size() != b.image.size()) return false;
  for (std::size_t i = 0; i < a.image.size(); ++i) {
    if (!(*a.image[i] == *b.image[i])) return false;
  }
  return true;
}

std::string FatAttributes::debug_string() const {
  std::string images = "[";
  for (std::size_t i = 0; i < image.size(); ++i) {
    images += (i > 0 ? ", " : "") + image_cell_debug(*image[i]);
  }
  images += "]";
  return fmt::format(
      "FatAttributes {{ hyperlink: {}, image: {}, underline_color: {}, foreground: {}, "
      "background: {} }}",
      hyperlink ? "Some(" + hyperlink->debug_string() + ")" : std::string("None"), images,
      underline_color.debug_string(), foreground.debug_string(), background.debug_string());
}

// hyperlink() returns a reference even when there is no record, so the empty link needs static
// storage.
const SharedHyperlink CellAttributes::kNoHyperlink;

std::unique_ptr<FatAttributes> CellAttributes::copy_fat(const FatAttributes& fat) {
  return std::make_unique<FatAttributes>(fat);
}

// Built on the first call and then shared by all callers as a read-only value.
const CellAttributes& CellAttributes::blank() {
  static const CellAttributes attrs;
  return attrs;
}

CellAttributes CellAttributes::from_parts(std::uint32_t bits, SmallColor foreground,
                                          SmallColor background,
                                          std::unique_ptr<FatAttributes> fat) {
  CellAttributes attrs;
  // The highest field, vertical align, ends at bit 16. Stray higher bits would be invisible to the
  // getters but still make equal cells compare unequal.
  attrs.attributes_ = bits & 0x1ffffu;
  // Anything but a palette colour becomes a fresh default, because the comparison of inline parts
  // includes the index and expects 0 for a default colour.
  attrs.foreground_ = foreground.is_palette() ? foreground : SmallColor{};
  attrs.background_ = background.is_palette() ? background : SmallColor{};
  attrs.fat_ = std::move(fat);
  // The record passed in may hold nothing, and keeping it would break equality with attributes
  // that have none.
  attrs.deallocate_fat_attributes_if_none();
  return attrs;
}

// Callers that may store a default value here have to call deallocate_fat_attributes_if_none
// afterwards.
FatAttributes& CellAttributes::fat_mut() {
  allocate_fat_attributes();
  return *fat_;
}

void CellAttributes::allocate_fat_attributes() {
  if (!fat_) fat_ = std::make_unique<FatAttributes>();
}

void CellAttributes::deallocate_fat_attributes_if_none() {
  if (fat_ && fat_->is_empty()) fat_.reset();
}

ColorAttribute CellAttributes::foreground() const {
  // The record's colour wins over the inline one. A default colour in the record means that
  // nothing is set there, so the search goes on inline.
  if (fat_ && !fat_->foreground.is_default()) return fat_->foreground;
  if (foreground_.is_palette()) return ColorAttribute::palette(foreground_.index);
  return ColorAttribute::default_color();
}

ColorAttribute CellAttributes::background() const {
  if (fat_ && !fat_->background.is_default()) return fat_->background;
  if (background_.is_palette()) return ColorAttribute::palette(background_.index);
  return ColorAttribute::default_color();
}

CellAttributes& CellAttributes::set_foreground_slow(const ColorAttribute& color) {
  if (color.is_true_color()) {
    // Clears the old palette colour. Otherwise it would stay hidden behind the true colour and
    // make cells that look the same compare unequal.
    foreground_ = SmallColor::default_color();
    fat_mut().foreground = color;
    return *this;
  }
  foreground_ = inline_color(color);
  // A true colour left in the record would hide the new inline colour, since foreground() looks in
  // the record first.
  if (fat_) fat_->foreground = ColorAttribute::default_color();
  // The true colour may have been the last thing the record held.
  deallocate_fat_attributes_if_none();
  return *this;
}

// Mirrors set_foreground_slow: a true colour moves into the record, anything else goes inline and
// clears the record's background.
CellAttributes& CellAttributes::set_background_slow(const ColorAttribute& color) {
  if (color.is_true_color()) {
    background_ = SmallColor::default_color();
    fat_mut().background = color;
    return *this;
  }
  background_ = inline_color(color);
  if (fat_) fat_->background = ColorAttribute::default_color();
  deallocate_fat_attributes_if_none();
  return *this;
}

ColorAttribute CellAttributes::underline_color() const {
  return fat_ ? fat_->underline_color : ColorAttribute::default_color();
}

CellAttributes& CellAttributes::set_underline_color(const ColorAttribute& color) {
  // Without a record the underline colour is already the default, so this avoids allocating one
  // only to free it again.
  if (color.is_default() && !fat_) return *this;
  fat_mut().underline_color = color;
  deallocate_fat_attributes_if_none();
  return *this;
}

// A null link removes the current one; with no record there is nothing to remove.
CellAttributes& CellAttributes::set_hyperlink(SharedHyperlink link) {
  if (link) {
    fat_mut().hyperlink = std::move(link);
  } else if (fat_) {
    fat_->hyperlink.reset();
    deallocate_fat_attributes_if_none();
  }
  return *this;
}

CellAttributes& CellAttributes::attach_image(std::unique_ptr<ImageCell> image) {
  auto& list = fat_mut().image;
  // Read before the pointer is moved into the list. The image must not be null.
  const std::int32_t z = image->z_index;
  // The last placement whose z-index is at most the new one.
  auto after = std::upper_bound(list.begin(), list.end(), z,
                                [](std::int32_t v, const auto& p) { return v < p->z_index; });
  // Covers an empty list and a new z-index below all others, where there is no element before
  // `after` to look at.
  if (after == list.begin()) {
    list.insert(list.begin(), std::move(image));
  } else if ((*(after - 1))->z_index == z) {
    // With z-indexes 0, 5, 9 and a new 5, `after` points at 9 and the new placement goes before
    // the old 5. If several are equal, it goes before the last of them.
    list.insert(after - 1, std::move(image));
  } else {
    // With 0, 5, 9 and a new 7, `after` points at 9 and the placement goes between 5 and 9.
    list.insert(after, std::move(image));
  }
  return *this;
}

CellAttributes& CellAttributes::set_image(std::unique_ptr<ImageCell> image) {
  auto& list = fat_mut().image;
  // Only the placements are replaced; a link or colours in the same record stay.
  list.clear();
  list.push_back(std::move(image));
  return *this;
}

CellAttributes& CellAttributes::detach_image(std::uint32_t image_id,
                                             std::optional<std::uint32_t> placement_id) {
  if (!fat_) return *this;
  fat_->image.erase_if([&](const auto& p) {
    return p->image_id == image_id && p->placement_id == placement_id;
  });
  deallocate_fat_attributes_if_none();
  return *this;
}

CellAttributes& CellAttributes::clear_images() {
  if (fat_) fat_->image.clear();
  // Also fine without a record, as the helper checks for one itself.
  deallocate_fat_attributes_if_none();
  return *this;
}

std::optional<std::vector<ImageCell>> CellAttributes::images() const {
  if (!fat_ || fat_->image.empty()) return std::nullopt;
  std::vector<ImageCell> out;
  out.reserve(fat_->image.size());
  // Copies the ImageCell values, so the result stays valid when these attributes change.
  for (const auto& p : fat_->image) out.push_back(*p);
  return out;
}

CellAttributes CellAttributes::clone_sgr_only() const {
  CellAttributes out;
  // Copies the whole word, so fields not reset below, such as wrapped, invisible and vertical
  // align, carry over.
  out.attributes_ = attributes_;
  out.foreground_ = foreground_;
  out.background_ = background_;
  // A record is made only if there is a true colour to carry. Copying the two colours one by one
  // leaves the link and the images behind.
  if (fat_ && (!fat_->foreground.is_default() || !fat_->background.is_default())) {
    out.allocate_fat_attributes();
    out.fat_->foreground = fat_->foreground;
    out.fat_->background = fat_->background;
  }
  out.set_semantic_type(SemanticType::Output);
  // The underline colour is kept although the underline style is cleared below. A default colour
  // allocates nothing here.
  out.set_underline_color(underline_color());
  out.deallocate_fat_attributes_if_none();
  out.set_underline(Underline::None);
  out.set_strikethrough(false);
  out.set_overline(false);
  return out;
}

// The colours printed before the record are the inline ones, so a true colour shows up only inside
// fat.
std::string CellAttributes::debug_string() const {
  return fmt::format(
      "CellAttributes {{ attributes: {}, intensity: {}, underline: {}, blink: {}, italic: {}, "
      "reverse: {}, strikethrough: {}, invisible: {}, wrapped: {}, overline: {}, "
      "semantic_type: {}, foreground: {}, background: {}, fat: {} }}",
      attributes_, name_of(intensity()), name_of(underline()), name_of(blink()), italic(),
      reverse(), strikethrough(), invisible(), wrapped(), overline(), name_of(semantic_type()),
      foreground_.debug_string(), background_.debug_string(),
      fat_ ? "Some(" + fat_->debug_string() + ")" : std::string("None"));
}

// As in the other factories, kind tells which field counts, and the remaining fields keep their
// defaults.
AttributeChange AttributeChange::of_intensity(cell::Intensity v) {
  AttributeChange c;
  c.kind = Kind::Intensity;
  c.intensity = v;
  return c;
}

AttributeChange AttributeChange::of_underline(cell::Underline v) {
  AttributeChange c;
  c.kind = Kind::Underline;
  c.underline = v;
  return c;
}

AttributeChange AttributeChange::of_blink(cell::Blink v) {
  AttributeChange c;
  c.kind = Kind::Blink;
  c.blink = v;
  return c;
}

// The kind is not checked: v has an effect only for Italic, Reverse, StrikeThrough and Invisible.
AttributeChange AttributeChange::of_flag(Kind kind, bool v) {
  AttributeChange c;
  c.kind = kind;
  c.flag = v;
  return c;
}

AttributeChange AttributeChange::of_foreground(const ColorAttribute& color) {
  AttributeChange c;
  c.kind = Kind::Foreground;
  c.color = color;
  return c;
}

AttributeChange AttributeChange::of_background(const ColorAttribute& color) {
  AttributeChange c;
  c.kind = Kind::Background;
  c.color = color;
  return c;
}

AttributeChange AttributeChange::of_hyperlink(SharedHyperlink link) {
  AttributeChange c;
  c.kind = Kind::Hyperlink;
  c.hyperlink = std::move(link);
  return c;
}

// Reads only the field that belongs to kind.
void AttributeChange::apply_to(CellAttributes& attrs) const {
  switch (kind) {
    case Kind::Intensity: attrs.set_intensity(intensity); break;
    case Kind::Underline: attrs.set_underline(underline); break;
    case Kind::Italic: attrs.set_italic(flag); break;
    case Kind::Blink: attrs.set_blink(blink); break;
    case Kind::Reverse: attrs.set_reverse(flag); break;
    case Kind::StrikeThrough: attrs.set_strikethrough(flag); break;
    case Kind::Invisible: attrs.set_invisible(flag); break;
    case Kind::Foreground: attrs.set_foreground(color); break;
    case Kind::Background: attrs.set_background(color); break;
    // Passes a copy of the shared pointer, so the same change can be applied to many cells. A null
    // link removes the hyperlink.
    case Kind::Hyperlink: attrs.set_hyperlink(hyperlink); break;
  }
}

// Compares only the field that kind selects, so leftover values in the other fields do not matter.
bool operator==(const AttributeChange& a, const AttributeChange& b) {
  if (a.kind != b.kind) return false;
  using K = AttributeChange::Kind;
  switch (a.kind) {
    case K::Intensity: return a.intensity == b.intensity;
    case K::Underline: return a.underline == b.underline;
    case K::Blink: return a.blink == b.blink;
    case K::Italic:
    case K::Reverse:
    case K::StrikeThrough:
    case K::Invisible: return a.flag == b.flag;
    case K::Foreground:
    case K::Background: return a.color == b.color;
    case K::Hyperlink:
      return a.hyperlink == b.hyperlink ||
             (a.hyperlink && b.hyperlink && *a.hyperlink == *b.hyperlink);
  }
  // Reached only if kind holds a value outside the enumeration.
  return false;
}

}  // namespace cell
