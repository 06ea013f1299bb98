// HarfBuzz fonts from parsed fonts: every kind of source, face index and
// named instance, refused files, synthetic italic and bold; buffer and tag
// texts.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "font/builtin/builtin-font-file.h"
#include "font/shape/harfbuzz-font.h"
#include "font/tests/font-test-support.h"
#include "test-support/temp-dir.h"

namespace font::shape {
namespace {

// Builds HarfBuzz fonts from parsed fonts and checks what HarfBuzz itself then reports: blob
// length, face index, glyph ids and advances. Most tests go through font_from_parsed_font, with
// font_of wrapping a bare source into the ParsedFont it takes; the styled test starts from a
// parsed file instead, because it needs the synthesize flags. Failures are compared by their full
// error text. The last tests cover the text forms of buffers and tags, which need exact strings
// because they end up in log messages.
ParsedFont font_of(FontDataSource source, std::uint32_t index = 0, std::uint32_t variation = 0) {
  return ParsedFont(FontDataHandle{.source = std::move(source),
                                   .index = index,
                                   .variation = variation,
                                   .origin = FontConfigOrigin{},
                                   .coverage = std::nullopt});
}

// Gives 0, the missing glyph, when the font does not map the character.
hb_codepoint_t glyph_of(const HarfbuzzFont& font, char32_t c) {
  hb_codepoint_t glyph = 0;
  hb_font_get_nominal_glyph(font.get(), c, &glyph);
  return glyph;
}

TEST(HarfbuzzFontTest, EverySourceGivesTheSameFont) {
  const auto path = test_fonts::jetbrains_mono("Regular");
  std::ifstream in(path, std::ios::binary);
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                 std::istreambuf_iterator<char>());
  // The built-in copy must match the file on disk, since its blob length is compared with the
  // bytes read above.
  const auto file =
      std::find_if(builtin_font_files().begin(), builtin_font_files().end(),
                   [](const BuiltinFontFile& f) { return f.name == "JetBrainsMono-Regular.ttf"; });
  ASSERT_NE(file, builtin_font_files().end());

  struct Case {
    const char* name;
    FontDataSource source;
    raster::FileAccess access;
  };
  const Case cases[] = {
      {"mapped file", OnDiskSource{path}, raster::FileAccess::MapWhenPossible},
      {"read file", OnDiskSource{path}, raster::FileAccess::ReadThroughBuffer},
      {"built in", BuiltInSource{file->name, file->data}, raster::FileAccess::MapWhenPossible},
      {"memory", MemorySource{"jb", bytes}, raster::FileAccess::MapWhenPossible},
  };
  auto face = test_fonts::open_face(path);
  ASSERT_TRUE(face.has_value());
  const hb_codepoint_t expected = FT_Get_Char_Index(face->get(), 'A');
  for (const Case& c : cases) {
    {
      auto font = font_from_parsed_font(font_of(c.source), c.access);
      ASSERT_TRUE(font.has_value()) << c.name << ": " << font.error().to_string();
      // This call returns a reference that the caller owns. Without the destroy below, the blob
      // would outlive the font and the shared bytes would still be counted after the block.
      hb_blob_t* blob = hb_face_reference_blob(hb_font_get_face(font->get()));
      EXPECT_EQ(hb_blob_get_length(blob), bytes->size()) << c.name;
      hb_blob_destroy(blob);
      EXPECT_EQ(glyph_of(*font, 'A'), expected) << c.name;
      if (std::holds_alternative<MemorySource>(c.source)) {
        // The three owners are the local pointer, the source in the case table and the font's
        // blob. The ParsedFont made for the call is gone by now.
        EXPECT_EQ(bytes.use_count(), 3);
      }
    }
    // The inner block has destroyed the font, which leaves the local pointer and the case table.
    // For the other sources the count is 2 throughout.
    EXPECT_EQ(bytes.use_count(), 2) << c.name << ": the blob let go of the shared bytes";
  }
}

TEST(HarfbuzzFontTest, FaceIndexCarriesTheNamedInstanceInTheUpperBits) {
  auto font = font_from_parsed_font(font_of(OnDiskSource{test_fonts::kNotoSansCjk}, 1, 2));
  ASSERT_TRUE(font.has_value()) << font.error().to_string();
  // The instance is shifted up by 16 bits and the face index fills the lower half: 2 << 16 | 1 is
  // 0x00020001.
  EXPECT_EQ(hb_face_get_index(hb_font_get_face(font->get())), 0x00020001u);
}

TEST(HarfbuzzFontTest, FilesThatCannotBeFontsAreRefused) {
  test_support::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const auto huge = dir.path() / "huge.ttf";
  {
    const int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 1 << 32 is 4294967296, one more than the largest length a 32-bit unsigned blob length can
    // hold. The shift is done in off_t because a 32-bit int could not hold the result.
    ASSERT_EQ(ftruncate(fd, off_t{1} << 32), 0);  // sparse: no disk space taken
    close(fd);
  }
  const auto empty = dir.path() / "empty.ttf";
  // Opening the stream creates the file and closing it leaves zero bytes, so this case gets past
  // opening and fails only when the blob is made.
  std::ofstream(empty).close();

  struct Case {
    std::filesystem::path path;
    std::string error;
  };
  const Case cases[] = {
      {huge, huge.string() + " is too large to pass to harfbuzz! (len=4294967296)"},
      {dir.path(), dir.path().string() + " is not a file"},
      {dir.path() / "missing.ttf",
       "opening file " + (dir.path() / "missing.ttf").string() + ": No such file or directory"},
      {empty, "failed to wrap font as blob"},
  };
  for (const Case& c : cases) {
    auto font = font_from_parsed_font(font_of(OnDiskSource{c.path}));
    ASSERT_FALSE(font.has_value()) << c.path;
    EXPECT_EQ(font.error().to_string(), c.error);
  }
}

TEST(HarfbuzzFontTest, SyntheticItalicSlantsAndSyntheticBoldWidensAdvances) {
  // Glyph "wide" advances 700 of 1000 units; A and B advance 0.
  auto plain = test_fonts::parsed_font(test_fonts::generated("advance-by-index.ttf"));
  ASSERT_TRUE(plain.has_value()) << plain.error().to_string();
  ParsedFont styled = *plain;
  styled.synthesize_italic = true;
  styled.synthesize_bold = true;

  auto regular = font_from_parsed_font(*plain);
  auto synthetic = font_from_parsed_font(styled);
  ASSERT_TRUE(regular.has_value() && synthetic.has_value());
  EXPECT_EQ(regular->synthetic_slant(), 0.0f);
  EXPECT_FALSE(regular->synthetic_bold().has_value());
  EXPECT_FLOAT_EQ(synthetic->synthetic_slant(), 0.2f);
  // With in_place false the emboldening also widens the advance, which the checks below rely on.
  EXPECT_EQ(synthetic->synthetic_bold(),
            (SyntheticBold{.x = 0.02f, .y = 0.02f, .in_place = false}));

  const hb_codepoint_t wide = 3;
  const hb_codepoint_t a = glyph_of(*regular, 'A');
  EXPECT_EQ(hb_font_get_glyph_h_advance(regular->get(), wide), 700);
  // The strength is a fraction of the em: 0.02 * 1000 adds 20 to 700.
  EXPECT_EQ(hb_font_get_glyph_h_advance(synthetic->get(), wide), 720);
  // A zero advance stays zero, so glyphs that take no room do not gain any from bold.
  EXPECT_EQ(hb_font_get_glyph_h_advance(synthetic->get(), a), 0);
  hb_font_set_scale(synthetic->get(), 2000, 2000);
  // Both parts follow the scale: 700 becomes 1400 and the bold part 0.02 * 2000 = 40.
  EXPECT_EQ(hb_font_get_glyph_h_advance(synthetic->get(), wide), 1440);
}

TEST(HarfbuzzFontTest, BufferTextListsEveryGlyph) {
  auto font = font_from_parsed_font(*test_fonts::parsed_font(test_fonts::generated("names.ttf")));
  ASSERT_TRUE(font.has_value()) << font.error().to_string();
  BufferPtr buffer(hb_buffer_create());
  // An empty buffer gives an empty string, not a pair of brackets.
  EXPECT_EQ(buffer_text(buffer.get(), font->get()), "");

  const std::string text = "ABIABIABIABIABI";
  hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, -1);
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(font->get(), buffer.get(), nullptr, 0);
  std::string expected = "[";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each entry is glyph name, cluster and advance, so the third glyph adds "|I=2+600". The
    // cluster equals the loop index because each letter is one byte and gives one glyph.
    expected += (i == 0 ? "" : "|") + std::string(1, text[i]) + "=" + std::to_string(i) + "+600";
  }
  EXPECT_EQ(buffer_text(buffer.get(), font->get()), expected + "]");
  // Without a font there are no glyph names, so HarfBuzz writes gid and the glyph number; the
  // first 20 characters are enough to show that.
  EXPECT_EQ(buffer_text(buffer.get()).substr(0, 20), "[gid1=0+600|gid2=1+6");
}

TEST(HarfbuzzFontTest, TagsReadAsTheirFourCharacters) {
  EXPECT_EQ(tag_text(HB_TAG('G', 'S', 'U', 'B')), "GSUB");
  // The trailing space belongs to the tag and is kept, so the text is always taken from all four
  // bytes, highest byte first.
  EXPECT_EQ(tag_text(HB_TAG('p', 'n', 'g', ' ')), "png ");
  EXPECT_EQ(tag_text(HB_TAG('B', 'G', 'R', 'A')), "BGRA");
}

}  // namespace
}  // namespace font::shape
