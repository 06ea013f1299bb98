/*
 * Checks cell attributes, which keep flags and small colours in place and put true colours, an
 * underline colour, a link and image placements into a separate record reached through `fat()`.
 * Most tests make a few edits, then check both the value read back and whether a record exists,
 * since it must go once nothing needs it. Two tests apply random edits to the real type and to a
 * simple model and compare them after every step; their seeds are fixed, so a failing round
 * repeats.
 */
#include <gtest/gtest.h>

#include <random>

#include "cell/cell-attributes.h"

namespace cell {
namespace {

const color::SrgbaTuple kRed{1, 0, 0, 1};

// Each call returns a new placement for the caller to own, while all of them share one static
// image. The tests tell placements apart by z-index and ids.
std::unique_ptr<ImageCell> placement(std::int32_t z, std::optional<std::uint32_t> image_id = 7,
                                     std::optional<std::uint32_t> placement_id = std::nullopt) {
  static const auto data =
      std::make_shared<ImageData>(ImageDataType::new_single_frame(1, 1, {0, 0, 0, 255}));
  return std::make_unique<ImageCell>(ImageCell{TextureCoordinate(0, 0), TextureCoordinate(1, 1),
                                               data, z, 0, 0, 0, 0, image_id, placement_id});
}

std::vector<std::int32_t> z_order(const CellAttributes& attrs) {
  std::vector<std::int32_t> out;
  // `images()` gives nullopt when there are no placements, which becomes an empty list here.
  // `value_or` returns by value, so the range does not point into the temporary optional.
  for (const ImageCell& c : attrs.images().value_or(std::vector<ImageCell>{})) out.push_back(c.z_index);
  return out;
}

TEST(CellAttributes, BitFieldsStayApart) {
  CellAttributes a;
  a.set_intensity(Intensity::Half)
      .set_underline(Underline::Dashed)
      .set_blink(Blink::Rapid)
      .set_italic(true)
      .set_reverse(true)
      .set_strikethrough(true)
      .set_invisible(true)
      .set_wrapped(true)
      .set_overline(true)
      .set_semantic_type(SemanticType::Prompt)
      .set_vertical_align(VerticalAlign::SubScript);
  // Intensity starts at bit 0, underline at 2 and blink at 5; the six one-bit flags fill 7 to 12,
  // and two more fields start at 13 and 15. Dashed, for example, has the value 5 and adds 5 << 2 =
  // 20. The last field reaches bit 16, so the word needs more than 16 bits.
  EXPECT_EQ(a.attribute_bits(), 2u | 5u << 2 | 2u << 5 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 |
                                    1u << 11 | 1u << 12 | 2u << 13 | 2u << 15);
  EXPECT_EQ(a.intensity(), Intensity::Half);
  EXPECT_EQ(a.underline(), Underline::Dashed);
  EXPECT_EQ(a.blink(), Blink::Rapid);
  EXPECT_EQ(a.semantic_type(), SemanticType::Prompt);
  EXPECT_EQ(a.vertical_align(), VerticalAlign::SubScript);
  // Writing a field of several bits again must clear its old bits first, and must leave the
  // neighbouring fields as they were.
  a.set_underline(Underline::Single).set_italic(false);
  EXPECT_EQ(a.underline(), Underline::Single);
  EXPECT_FALSE(a.italic());
  EXPECT_EQ(a.intensity(), Intensity::Half);
  EXPECT_TRUE(a.reverse());
  // Everything set so far fits into the bit word, so no record may have been made.
  EXPECT_EQ(a.fat(), nullptr);
}

TEST(CellAttributes, PaletteColourReleasesFat) {
  CellAttributes a;
  a.set_foreground(ColorAttribute::true_color_with_default_fallback(kRed));
  ASSERT_NE(a.fat(), nullptr);
  EXPECT_EQ(a.foreground(), ColorAttribute::true_color_with_default_fallback(kRed));
  // While the record holds the true colour, the small colour is left at its default.
  EXPECT_EQ(a.small_foreground(), SmallColor::default_color());
  a.set_foreground(ColorAttribute::palette(4));
  // A palette index fits into the small colour, so the record loses its last use and is released.
  EXPECT_EQ(a.fat(), nullptr);
  EXPECT_EQ(a.foreground(), ColorAttribute::palette(4));
  a.set_background(ColorSpec::true_color(kRed));
  EXPECT_EQ(a.background(), ColorAttribute::true_color_with_default_fallback(kRed));
  // The background follows the same rule as the foreground, here set through a `ColorSpec`.
  a.set_background(ColorSpec::default_color());
  EXPECT_EQ(a.fat(), nullptr);
  EXPECT_EQ(a.background(), ColorAttribute::default_color());
}

TEST(CellAttributes, FatDefaultColourFallsBackToSmallColour) {
  CellAttributes a;
  a.set_foreground(ColorAttribute::palette(3));
  a.set_hyperlink(std::make_shared<const Hyperlink>(Hyperlink::new_implicit("u")));
  ASSERT_NE(a.fat(), nullptr);
  // The link alone caused this record. A default colour in it means "read the small colour", so
  // the getter must not return it as the answer, or palette 3 would be lost.
  EXPECT_EQ(a.fat()->foreground, ColorAttribute::default_color());
  EXPECT_EQ(a.foreground(), ColorAttribute::palette(3));
}

TEST(CellAttributes, UnderlineColour) {
  CellAttributes a;
  // Setting the default where no record exists must not allocate one.
  a.set_underline_color(ColorAttribute::default_color());
  EXPECT_EQ(a.fat(), nullptr);
  a.set_underline_color(ColorSpec::palette(1));
  // Unlike the foreground and background, an underline colour needs the record even when it is
  // only a palette index.
  ASSERT_NE(a.fat(), nullptr);
  EXPECT_EQ(a.underline_color(), ColorAttribute::palette(1));
  a.set_underline_color(ColorAttribute::default_color());
  EXPECT_EQ(a.fat(), nullptr);
}

TEST(CellAttributes, Hyperlink) {
  CellAttributes a;
  // Clearing a link that was never set must not allocate a record either.
  a.set_hyperlink(nullptr);
  EXPECT_EQ(a.fat(), nullptr);
  auto link = std::make_shared<const Hyperlink>(Hyperlink::new_implicit("u"));
  a.set_hyperlink(link);
  // Comparing shared pointers compares addresses, so this asks for the very same link object.
  EXPECT_EQ(a.hyperlink(), link);
  CellAttributes copy = a;
  EXPECT_EQ(copy.hyperlink(), link);  // shared, not copied
  a.set_hyperlink(nullptr);
  EXPECT_EQ(a.fat(), nullptr);
  EXPECT_EQ(a.hyperlink(), nullptr);
}

TEST(CellAttributes, ImagesKeepZOrder) {
  CellAttributes a;
  a.attach_image(placement(5, 1));
  a.attach_image(placement(1, 2));
  a.attach_image(placement(3, 3));
  // The list is sorted by rising z-index, whatever the order of attachment.
  EXPECT_EQ(z_order(a), (std::vector<std::int32_t>{1, 3, 5}));
  // A tie goes in front: the ids by position are now 2, 4, 3, 1 for the z-indexes 1, 3, 3, 5.
  a.attach_image(placement(3, 4));
  auto images = a.images();
  ASSERT_EQ(images->size(), 4u);
  EXPECT_EQ((*images)[1].image_id, 4u);  // before the existing z-index 3
  EXPECT_EQ((*images)[2].image_id, 3u);
  // The lowest and the highest z-index test insertion at both ends.
  a.attach_image(placement(-2, 5));
  a.attach_image(placement(9, 6));
  EXPECT_EQ(z_order(a), (std::vector<std::int32_t>{-2, 1, 3, 3, 5, 9}));
  // Unlike `attach_image`, this replaces all the placements held.
  a.set_image(placement(0, 8));
  EXPECT_EQ(z_order(a), (std::vector<std::int32_t>{0}));
  a.clear_images();
  // With the last placement gone the answer is nullopt, not an empty list, and the record is
  // released.
  EXPECT_EQ(a.images(), std::nullopt);
  EXPECT_EQ(a.fat(), nullptr);
}

TEST(CellAttributes, DetachMatchesBothIds) {
  CellAttributes a;
  a.attach_image(placement(0, 7, std::nullopt));
  a.attach_image(placement(1, 7, 1));
  a.attach_image(placement(2, 8, std::nullopt));
  a.attach_image(placement(3, std::nullopt, std::nullopt));
  // A missing placement id is no wildcard: it matches only placements that have none. So z 0 goes,
  // while z 1, with the same image id but placement id 1, stays.
  a.detach_image(7, std::nullopt);
  EXPECT_EQ(z_order(a), (std::vector<std::int32_t>{1, 2, 3}));
  a.detach_image(7, 1);
  a.detach_image(8, std::nullopt);
  // The placement without an image id matched none of the calls and is the one left.
  EXPECT_EQ(z_order(a), (std::vector<std::int32_t>{3}));
  CellAttributes plain;
  // Detaching from attributes that hold no images must not create a record.
  plain.detach_image(1, std::nullopt);
  EXPECT_EQ(plain.fat(), nullptr);
}

TEST(CellAttributes, CloneSgrOnly) {
  CellAttributes pen;
  pen.set_intensity(Intensity::Bold)
      .set_underline(Underline::Single)
      .set_strikethrough(true)
      .set_overline(true)
      .set_reverse(true)
      .set_semantic_type(SemanticType::Prompt)
      .set_foreground(ColorAttribute::true_color_with_default_fallback(kRed))
      .set_background(ColorAttribute::palette(2))
      .set_underline_color(ColorAttribute::palette(5))
      .set_hyperlink(std::make_shared<const Hyperlink>(Hyperlink::new_implicit("u")))
      .attach_image(placement(0));
  // The clone keeps intensity, reverse and the colours, and drops the underline, the lines through
  // and over the text, the semantic type, the link and the images. The underline colour stays
  // although the underline itself goes.
  CellAttributes blank = pen.clone_sgr_only();
  EXPECT_EQ(blank.intensity(), Intensity::Bold);
  EXPECT_TRUE(blank.reverse());
  EXPECT_EQ(blank.underline(), Underline::None);
  EXPECT_FALSE(blank.strikethrough());
  EXPECT_FALSE(blank.overline());
  EXPECT_EQ(blank.semantic_type(), SemanticType::Output);
  EXPECT_EQ(blank.hyperlink(), nullptr);
  EXPECT_EQ(blank.images(), std::nullopt);
  EXPECT_EQ(blank.foreground(), pen.foreground());
  EXPECT_EQ(blank.background(), pen.background());
  EXPECT_EQ(blank.underline_color(), pen.underline_color());

  CellAttributes plain_pen;
  plain_pen.set_intensity(Intensity::Half).set_foreground(ColorAttribute::palette(1));
  CellAttributes plain_blank = plain_pen.clone_sgr_only();
  EXPECT_EQ(plain_blank.fat(), nullptr);
  // With nothing to drop, the clone equals its source.
  EXPECT_EQ(plain_blank, plain_pen);
}

TEST(CellAttributes, CopyAndEquality) {
  CellAttributes a;
  a.set_foreground(ColorAttribute::true_color_with_palette_fallback(kRed, 1)).attach_image(placement(1));
  CellAttributes b = a;
  EXPECT_EQ(a, b);
  EXPECT_NE(a.fat(), b.fat());  // deep copy
  // The same true colour with another palette fallback counts as a different colour.
  b.set_foreground(ColorAttribute::true_color_with_palette_fallback(kRed, 2));
  EXPECT_NE(a, b);
  CellAttributes c;
  EXPECT_NE(a, c);
  // Equal links compare equal even as different records.
  CellAttributes d, e;
  d.set_hyperlink(std::make_shared<const Hyperlink>(Hyperlink::new_implicit("u")));
  e.set_hyperlink(std::make_shared<const Hyperlink>(Hyperlink::new_implicit("u")));
  EXPECT_EQ(d, e);
}

// What a set of colour and link edits leaves, kept plainly.
struct ColourModel {
  ColorAttribute foreground, background, underline;
  bool linked = false;
  bool italic = false;
  bool operator==(const ColourModel&) const = default;
};

ColorAttribute random_colour(std::mt19937& rng) {
  // Few values, so that equal colours come up often.
  const auto channel = [&] { return static_cast<float>(rng() % 2); };
  // Two channels of 0 or 1 give just four true colours.
  const color::SrgbaTuple tc{channel(), channel(), 0.5f, 1};
  switch (rng() % 4) {
    case 0:
      return ColorAttribute::default_color();
    case 1:
      return ColorAttribute::palette(static_cast<PaletteIndex>(rng() % 3));
    case 2:
      return ColorAttribute::true_color_with_default_fallback(tc);
    default:
      return ColorAttribute::true_color_with_palette_fallback(tc,
                                                              static_cast<PaletteIndex>(rng() % 2));
  }
}

// One random edit, to the attributes and the model alike.
void random_edit(std::mt19937& rng, CellAttributes& attrs, ColourModel& model) {
  // All edits share this one link, so the model needs only a flag to record it.
  static const SharedHyperlink link =
      std::make_shared<const Hyperlink>(Hyperlink::new_implicit("u"));
  const ColorAttribute colour = random_colour(rng);
  switch (rng() % 5) {
    case 0:
      attrs.set_foreground(colour);
      model.foreground = colour;
      break;
    case 1:
      attrs.set_background(colour);
      model.background = colour;
      break;
    case 2:
      attrs.set_underline_color(colour);
      model.underline = colour;
      break;
    case 3:
      model.linked = rng() % 2 == 0;
      attrs.set_hyperlink(model.linked ? link : nullptr);
      break;
    default:
      // Italic lives in the bit word and never needs a record, so this edit checks that equality
      // looks at the bits as well as the colours.
      model.italic = rng() % 2 == 0;
      attrs.set_italic(model.italic);
      break;
  }
}

// Setters (with and without a record held, a true colour or not) and
// equality agree with the model: a record exists exactly while something
// needs it, and attributes compare equal exactly when their models do.
TEST(CellAttributes, ColourSettersAndEqualityMatchAModelOnRandomEdits) {
  std::mt19937 rng(29);
  for (int round = 0; round < 2000; ++round) {
    CellAttributes a, b;
    ColourModel ma, mb;
    // From 0 to 11 edits; short runs leave the two sides equal more often.
    const int steps = static_cast<int>(rng() % 12);
    for (int step = 0; step < steps; ++step) {
      random_edit(rng, a, ma);
      random_edit(rng, b, mb);
      for (const auto& [attrs, model] : {std::pair{&a, &ma}, std::pair{&b, &mb}}) {
        ASSERT_EQ(attrs->foreground(), model->foreground) << round;
        ASSERT_EQ(attrs->background(), model->background) << round;
        ASSERT_EQ(attrs->underline_color(), model->underline) << round;
        ASSERT_EQ(attrs->hyperlink() != nullptr, model->linked) << round;
        // A palette foreground or background does not count, as it fits in place. An underline
        // colour counts as soon as it is not the default, and a link always does.
        const bool needs_record = model->foreground.is_true_color() ||
                                  model->background.is_true_color() ||
                                  !model->underline.is_default() || model->linked;
        ASSERT_EQ(attrs->fat() != nullptr, needs_record) << round;
      }
      // The two sides were edited in different orders, so equality must depend on the present
      // values alone and not on the path that led there.
      ASSERT_EQ(a == b, ma == mb) << round << " " << a.debug_string() << " " << b.debug_string();
      const CellAttributes copy = a;
      ASSERT_EQ(copy, a) << round;
    }
  }
}

TEST(FatAttributes, AssignmentCopiesThePlacements) {
  FatAttributes a;
  a.foreground = ColorAttribute::palette(1);
  a.image.push_back(placement(0, 7, 1));
  FatAttributes b;
  b = a;
  EXPECT_EQ(a, b);
  ASSERT_EQ(b.image.size(), 1u);
  // The placement was copied, so each record owns its own.
  EXPECT_NE(b.image.front().get(), a.image.front().get());
  const FatAttributes& same = b;
  // Self-assignment must keep the placement: emptying the list before copying from it would lose
  // it.
  b = same;
  EXPECT_EQ(a, b);
}

TEST(CellColorAttribute, FromSpecAndEquality) {
  EXPECT_EQ(ColorAttribute::from(ColorSpec::default_color()), ColorAttribute::default_color());
  EXPECT_EQ(ColorAttribute::from(ColorSpec::palette(9)), ColorAttribute::palette(9));
  EXPECT_EQ(ColorAttribute::from(ColorSpec::true_color(kRed)),
            ColorAttribute::true_color_with_default_fallback(kRed));
  // Having no palette fallback differs from falling back to palette index 0.
  EXPECT_NE(ColorAttribute::true_color_with_default_fallback(kRed),
            ColorAttribute::true_color_with_palette_fallback(kRed, 0));
  // Channels compare as floats, and NaN is unequal to itself, so a colour holding one does not
  // even equal an identical colour.
  const color::SrgbaTuple nan{std::nanf(""), 0, 0, 1};
  EXPECT_NE(ColorAttribute::true_color_with_default_fallback(nan),
            ColorAttribute::true_color_with_default_fallback(nan));
}

TEST(CellColorAttribute, DebugForms) {
  EXPECT_EQ(ColorAttribute::default_color().debug_string(), "Default");
  EXPECT_EQ(ColorAttribute::palette(3).debug_string(), "PaletteIndex(3)");
  EXPECT_EQ(ColorAttribute::true_color_with_palette_fallback(kRed, 1).debug_string(),
            "TrueColorWithPaletteFallback(SrgbaTuple(1.0, 0.0, 0.0, 1.0), 1)");
  EXPECT_EQ(SmallColor::palette(2).debug_string(), "PaletteIndex(2)");
  CellAttributes a;
  a.set_underline_color(ColorAttribute::palette(1));
  // Only the end of the text is checked, which leaves out the bit fields before the record. Unset
  // members are still printed, as None, an empty list or Default.
  EXPECT_TRUE(a.debug_string().ends_with(
      "fat: Some(FatAttributes { hyperlink: None, image: [], underline_color: PaletteIndex(1), "
      "foreground: Default, background: Default }) }"))
      << a.debug_string();
}

// Each change is applied to the same object, so a change that disturbed an earlier one would show
// in the checks at the end.
TEST(CellAttributeChange, AppliesThroughSetters) {
  CellAttributes a;
  AttributeChange::of_intensity(Intensity::Bold).apply_to(a);
  AttributeChange::of_underline(Underline::Curly).apply_to(a);
  AttributeChange::of_blink(Blink::Slow).apply_to(a);
  AttributeChange::of_flag(AttributeChange::Kind::Italic, true).apply_to(a);
  AttributeChange::of_flag(AttributeChange::Kind::Reverse, true).apply_to(a);
  AttributeChange::of_flag(AttributeChange::Kind::StrikeThrough, true).apply_to(a);
  AttributeChange::of_flag(AttributeChange::Kind::Invisible, true).apply_to(a);
  AttributeChange::of_foreground(ColorAttribute::palette(1)).apply_to(a);
  AttributeChange::of_background(ColorAttribute::true_color_with_default_fallback(kRed)).apply_to(a);
  AttributeChange::of_hyperlink(std::make_shared<const Hyperlink>(Hyperlink::new_implicit("u")))
      .apply_to(a);
  EXPECT_EQ(a.intensity(), Intensity::Bold);
  EXPECT_EQ(a.underline(), Underline::Curly);
  EXPECT_EQ(a.blink(), Blink::Slow);
  EXPECT_TRUE(a.italic() && a.reverse() && a.strikethrough() && a.invisible());
  EXPECT_EQ(a.foreground(), ColorAttribute::palette(1));
  EXPECT_EQ(a.background(), ColorAttribute::true_color_with_default_fallback(kRed));
  EXPECT_EQ(a.hyperlink()->uri, "u");
  // A null link is a change too: it removes the link.
  AttributeChange::of_hyperlink(nullptr).apply_to(a);
  EXPECT_EQ(a.hyperlink(), nullptr);
}

// The list allocates lazily; on random edits it must hold what a plain
// vector of placements holds.
TEST(ImageList, MatchesAVectorOnRandomEdits) {
  std::mt19937 rng(17);
  for (int round = 0; round < 200; ++round) {
    ImageList list;
    std::vector<std::int32_t> model;  // the z-index stands for the placement
    for (int step = 0; step < 20; ++step) {
      // Eight values over 20 steps make repeated z-indexes common, which the removal by value
      // below needs.
      const auto z = static_cast<std::int32_t>(rng() % 8);
      switch (rng() % 5) {
        case 0:
          list.push_back(placement(z));
          model.push_back(z);
          break;
        case 1: {
          // The range includes size() itself, so insertion at the end is covered, and so is
          // insertion into an empty list.
          const std::size_t at = rng() % (model.size() + 1);
          list.insert(list.begin() + at, placement(z));
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), z);
          break;
        }
        case 2:
          // Removes every placement with this z-index, as std::erase does for the model; often
          // there is none, and the list must then stay as it is.
          list.erase_if([&](const auto& p) { return p->z_index == z; });
          std::erase(model, z);
          break;
        case 3:
          // Clears only one time in four here, so that lists have time to grow.
          if (rng() % 4 == 0) {
            list.clear();
            model.clear();
          }
          break;
        default:
          // Asks for 0 to 2 places, which may be fewer than are in use; the contents must not
          // change, so the model is left alone.
          list.reserve(rng() % 3);
          break;
      }
      ASSERT_EQ(list.size(), model.size());
      ASSERT_EQ(list.empty(), model.empty());
      // Must also hold before anything is allocated, when both ends have to give a distance of
      // zero.
      ASSERT_EQ(list.end() - list.begin(), static_cast<std::ptrdiff_t>(model.size()));
      for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list[i]->z_index, model[i]);
      // `front()` is only called when there is an element to return.
      if (!model.empty()) {
        ASSERT_EQ(list.front()->z_index, model.front());
      }
    }
  }
}

}  // namespace
}  // namespace cell
