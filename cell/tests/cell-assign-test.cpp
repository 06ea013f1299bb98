// Assigning into cells and attributes that already hold a rare-attribute
// record, against building them anew.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cell/cell-attributes.h"
#include "cell/cell.h"

namespace cell {
namespace {

// Every placement shares one static 1x1 image and the image id 7, so two of them can differ only
// in z-index and placement id.
std::unique_ptr<ImageCell> numbered_placement(std::int32_t z,
                                              std::optional<std::uint32_t> placement_id) {
  static const auto data =
      std::make_shared<ImageData>(ImageDataType::new_single_frame(1, 1, {0, 0, 0, 255}));
  return std::make_unique<ImageCell>(ImageCell{TextureCoordinate(0, 0), TextureCoordinate(1, 1),
                                               data, z, 0, 0, 0, 0, 7, placement_id});
}

ColorAttribute random_color(std::mt19937& rng) {
  // Maps 0 to 255 onto 0.0 to 1.0, the range of a colour channel.
  const auto channel = [&] { return static_cast<float>(rng() % 256) / 255.0f; };
  switch (rng() % 4) {
    case 0:
      return ColorAttribute::default_color();
    case 1:
      return ColorAttribute::palette(static_cast<PaletteIndex>(rng() % 256));
    case 2:
      return ColorAttribute::true_color_with_default_fallback({channel(), channel(), channel(), 1});
    default:
      return ColorAttribute::true_color_with_palette_fallback({channel(), channel(), channel(), 1},
                                                              static_cast<PaletteIndex>(rng() % 8));
  }
}

// Attributes with and without a record: true colours, an underline colour,
// links and image placements in any mix.
CellAttributes random_attrs(std::mt19937& rng) {
  CellAttributes attrs;
  attrs.set_intensity(static_cast<Intensity>(rng() % 3));
  attrs.set_wrapped(rng() % 2 == 0);
  attrs.set_foreground(random_color(rng));
  attrs.set_background(random_color(rng));
  if (rng() % 4 == 0) attrs.set_underline_color(random_color(rng));
  // One round in five gets a link, out of three addresses, so separately made links are sometimes
  // equal in value but not in pointer.
  if (rng() % 5 == 0) {
    attrs.set_hyperlink(std::make_shared<const Hyperlink>(
        Hyperlink::new_implicit("https://example.com/" + std::to_string(rng() % 3))));
  }
  // One time in six there are one or two placements, otherwise none.
  const std::size_t images = rng() % 6 == 0 ? 1 + rng() % 2 : 0;
  for (std::size_t i = 0; i < images; ++i) {
    attrs.attach_image(
        numbered_placement(static_cast<std::int32_t>(rng() % 3),
                           rng() % 2 == 0 ? std::optional<std::uint32_t>(1) : std::nullopt));
  }
  return attrs;
}

// Source and target are drawn independently, so over the rounds a record is assigned over a
// record, over none, and the other way round. A copy-constructed value is the reference, since it
// has no earlier state that could leak through.
TEST(CellAttributesAssign, MatchesACopyWhateverTheTargetHeld) {
  std::mt19937 rng(1201);
  for (int round = 0; round < 4000; ++round) {
    const CellAttributes source = random_attrs(rng);
    CellAttributes target = random_attrs(rng);
    target = source;
    const CellAttributes copy(source);
    ASSERT_EQ(target, copy) << round << "\n"
                            << target.debug_string() << "\n"
                            << copy.debug_string();
    ASSERT_EQ(target.debug_string(), copy.debug_string()) << round;
    // The target owns its own record.
    if (source.fat() != nullptr) {
      // Equal values are not enough: a record or placement held by both sides would let an edit of
      // one show in the other.
      ASSERT_NE(target.fat(), source.fat());
      ASSERT_EQ(target.fat()->image.size(), source.fat()->image.size());
      for (std::size_t i = 0; i < source.fat()->image.size(); ++i) {
        ASSERT_NE(target.fat()->image[i].get(), source.fat()->image[i].get());
      }
    } else {
      // A source without a record must also make the target give up the one it held.
      ASSERT_EQ(target.fat(), nullptr);
    }
  }
}

TEST(CellAttributesAssign, SelfAssignmentKeepsTheValue) {
  std::mt19937 rng(77);
  for (int round = 0; round < 200; ++round) {
    CellAttributes attrs = random_attrs(rng);
    const CellAttributes before = attrs;
    // The alias makes source and target the same object; an assignment that released its old
    // record before reading the source would lose the value here.
    const CellAttributes& same = attrs;
    attrs = same;
    ASSERT_EQ(attrs, before);
  }
}

TEST(FatAttributesEquality, AgreesWithFieldByFieldComparison) {
  std::mt19937 rng(5);
  for (int round = 0; round < 4000; ++round) {
    CellAttributes a = random_attrs(rng);
    // A third of the rounds compare a copy, because two independent draws would seldom be equal
    // and the true case would hardly be tested.
    CellAttributes b = rng() % 3 == 0 ? a : random_attrs(rng);
    // Gives both sides a record even when nothing needs one, so the dereferences below are valid
    // and empty records are compared too.
    a.allocate_fat_attributes();
    b.allocate_fat_attributes();
    const FatAttributes& x = *a.fat();
    const FatAttributes& y = *b.fat();
    bool same_images = x.image.size() == y.image.size();
    // The sizes are compared first, which keeps the index within both lists; the placements are
    // then compared by value, not by pointer.
    for (std::size_t i = 0; same_images && i < x.image.size(); ++i) {
      same_images = *x.image[i] == *y.image[i];
    }
    // Two null links match by pointer, a null and a real link do not match, and two separate links
    // are compared by content.
    const bool same_link =
        x.hyperlink == y.hyperlink || (x.hyperlink && y.hyperlink && *x.hyperlink == *y.hyperlink);
    const bool expected = same_link && same_images && x.underline_color == y.underline_color &&
                          x.foreground == y.foreground && x.background == y.background;
    ASSERT_EQ(x == y, expected) << round;
  }
}

TEST(CellAssignAscii, MatchesANewAsciiCell) {
  std::mt19937 rng(31);
  // The old texts range from one byte to an "a" with four combining accents, 9 bytes in UTF-8, and
  // include wide characters, so stale text or a stale width would show.
  const std::vector<std::string> texts = {
      " ", "a", "中", "👍🏽", "\xe2\x9d\xa4\xef\xb8\x8f", "a\xcc\x81\xcc\x81\xcc\x81\xcc\x81"};
  for (int round = 0; round < 3000; ++round) {
    Cell target = Cell::new_grapheme(texts[rng() % texts.size()], random_attrs(rng));
    // Covers all of ASCII, control bytes included.
    const char byte = static_cast<char>(rng() % 128);
    const CellAttributes attrs = random_attrs(rng);
    target.assign_ascii(byte, attrs);
    const Cell expected = Cell::new_ascii(byte, attrs);
    ASSERT_EQ(target, expected) << round;
    ASSERT_EQ(target.width(), expected.width()) << round;
    ASSERT_EQ(target.debug_string(), expected.debug_string()) << round;
  }
}

TEST(CellAssignAscii, PlainStoresMatchTheGeneralAssignment) {
  // The bulk writers store the word and colours directly when neither the
  // cell nor the pen holds a record.
  std::mt19937 rng(64);
  const std::vector<std::string> texts = {" ", "a", "中", "a\xcc\x81\xcc\x81\xcc\x81\xcc\x81"};
  for (int round = 0; round < 3000; ++round) {
    Cell target = Cell::new_grapheme(texts[rng() % texts.size()], random_attrs(rng));
    CellAttributes attrs = random_attrs(rng);
    // Dropping links and images in half of the rounds makes attributes without a record more
    // common, so fewer rounds are skipped below.
    if (rng() % 2 == 0) attrs = attrs.clone_sgr_only();
    // Gives 0x20 to 0x7e, the printable characters only: the largest remainder is 0x5e.
    const char byte = static_cast<char>(0x20 + rng() % 0x5f);
    const bool plain = target.owns_nothing() && attrs.fat() == nullptr;
    // Checked before the skip, so it also covers cells that do own something: long text or a
    // record.
    ASSERT_EQ(target.owns_nothing(), target.text().is_inline() && target.attrs().fat() == nullptr);
    // The plain store is only called when neither side has anything to release or copy.
    if (!plain) continue;
    target.assign_plain_ascii(byte, attrs);
    const Cell expected = Cell::new_ascii(byte, attrs);
    ASSERT_EQ(target, expected) << round;
    ASSERT_EQ(target.width(), expected.width()) << round;
    ASSERT_EQ(target.debug_string(), expected.debug_string()) << round;
  }
}

}  // namespace
}  // namespace cell
