// Opening faces from files, memory and the program: errors that name the
// source, and the buffered read path agreeing with the memory-mapped one.

#include "font/raster/library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/raster/face.h"
#include "font/raster/font-stream.h"
#include "font/raster/freetype-error.h"
#include "font/tests/font-test-support.h"
#include "test-support/temp-dir.h"

namespace font::raster {
namespace {

using ::testing::HasSubstr;

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FontDataHandle memory_handle(std::string name, std::vector<std::uint8_t> bytes) {
  return FontDataHandle{
      .source = MemorySource{std::move(name),
                             std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))},
      .index = 0,
      .variation = 0,
      .origin = FontConfigOrigin{},
      .coverage = std::nullopt};
}

TEST(LibraryTest, FreeTypeErrorsCarryCodeAndText) {
  EXPECT_EQ(freetype_error(2).to_string(), "FreeType error 2 0x2: unknown file format");
  EXPECT_EQ(freetype_error(0x55).to_string(), "FreeType error 85 0x55: invalid stream operation");
  EXPECT_EQ(freetype_error(0x1234).to_string(), "FreeType error 4660 0x1234");
  EXPECT_EQ(check_freetype(0x17, "FT_Set_Char_Size").error().to_string(),
            "FT_Set_Char_Size: FreeType error 23 0x17: invalid pixel size");
  EXPECT_TRUE(check_freetype(0, "FT_Init_FreeType").has_value());
}

TEST(LibraryTest, SourcesThatAreNoFontGiveErrorsNamingThem) {
  test_support::TempDir dir;
  const auto empty = dir.path() / "empty.ttf";
  std::ofstream(empty).close();
  const auto fifo = dir.path() / "fifo.ttf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto truncated = dir.path() / "truncated.ttf";
  {
    const auto bytes = read_file(test_fonts::jetbrains_mono("Regular"));
    std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 12);
  }

  struct Case {
    std::filesystem::path path;
    std::string expected;
  };
  const Case cases[] = {
      {dir.path(), dir.path().string() + " is not a file"},
      {fifo, fifo.string() + " is not a file"},
      {dir.path() / "missing.ttf",
       "opening file " + (dir.path() / "missing.ttf").string() + ": No such file or directory"},
      {empty, "FT_Open_Face(\"" + empty.string() + "\", face_index=0): FreeType error"},
      {truncated, "FT_Open_Face(\"" + truncated.string() + "\", face_index=0): FreeType error"},
  };
  auto library = Library::create();
  ASSERT_TRUE(library.has_value());
  for (const Case& c : cases) {
    const FontDataHandle handle{.source = OnDiskSource{c.path},
                                .index = 0,
                                .variation = 0,
                                .origin = FontConfigOrigin{},
                                .coverage = std::nullopt};
    auto face = library->face_from_locator(handle);
    ASSERT_FALSE(face.has_value()) << c.path;
    EXPECT_THAT(face.error().to_string(), HasSubstr(c.expected));
    EXPECT_THAT(face.error().to_string(), HasSubstr("face_from_locator(OnDisk { path: "));
  }
}

TEST(LibraryTest, BytesInMemoryOpenAndTruncatedBytesFail) {
  auto library = Library::create();
  ASSERT_TRUE(library.has_value());
  auto bytes = read_file(test_fonts::jetbrains_mono("Bold"));
  auto face = library->face_from_locator(memory_handle("bold in memory", bytes));
  ASSERT_TRUE(face.has_value()) << face.error().to_string();
  EXPECT_EQ(face->family_name(), "JetBrains Mono");

  bytes.resize(40);
  auto broken = library->face_from_locator(memory_handle("bold cut short", bytes));
  ASSERT_FALSE(broken.has_value());
  EXPECT_THAT(broken.error().to_string(),
              HasSubstr("FT_Open_Face(\"bold cut short\", face_index=0)"));
  EXPECT_THAT(broken.error().to_string(), HasSubstr("Memory { name: \"bold cut short\", data_len: 40 }"));
}

TEST(LibraryTest, FacesKeepTheirLibraryAlive) {
  std::optional<Face> face;
  {
    auto library = Library::create();
    ASSERT_TRUE(library.has_value());
    auto opened = library->face_from_locator(
        {.source = OnDiskSource{test_fonts::jetbrains_mono("Regular")},
         .index = 0,
         .variation = 0,
         .origin = FontConfigOrigin{},
         .coverage = std::nullopt});
    ASSERT_TRUE(opened.has_value());
    face.emplace(std::move(*opened));
  }
  auto size = face->set_font_size(12.0, 96);
  ASSERT_TRUE(size.has_value()) << size.error().to_string();
  EXPECT_GT(size->height, 0);
}

// The buffered read callback against the memory map: the same face, the same
// coverage, the same metrics and the same rendered glyphs.
TEST(LibraryTest, ReadingThroughTheBufferMatchesTheMemoryMap) {
  auto state = std::make_shared<LibraryState>();
  ASSERT_EQ(FT_Init_FreeType(&state->library), 0);
  const std::filesystem::path path = test_fonts::kNotoSansCjk;  // large: reads far apart
  const FontDataHandle handle{.source = OnDiskSource{path},
                              .index = 2,
                              .variation = 0,
                              .origin = FontConfigOrigin{},
                              .coverage = std::nullopt};

  const auto open = [&](FileAccess access) -> Face {
    auto stream = open_font_stream(handle.source, access);
    EXPECT_TRUE(stream.has_value());
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = release_to_freetype(std::move(*stream));
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Open_Face(state->library, &args, handle.index, &face), 0);
    return Face(handle, FaceHandle(face), state);
  };
  Face mapped = open(FileAccess::MapWhenPossible);
  Face buffered = open(FileAccess::ReadThroughBuffer);

  EXPECT_EQ(buffered.family_name(), mapped.family_name());
  EXPECT_EQ(buffered.compute_coverage().ranges(), mapped.compute_coverage().ranges());
  auto mapped_size = mapped.set_font_size(13.0, 96);
  auto buffered_size = buffered.set_font_size(13.0, 96);
  ASSERT_TRUE(mapped_size.has_value());
  ASSERT_TRUE(buffered_size.has_value());
  EXPECT_EQ(*buffered_size, *mapped_size);
  for (const char32_t c : {U'A', U'中', U'鬱', U'あ'}) {
    const FT_UInt glyph = FT_Get_Char_Index(mapped.get(), c);
    ASSERT_NE(glyph, 0u);
    auto a = mapped.load_and_render_glyph(glyph, FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL, false);
    auto b = buffered.load_and_render_glyph(glyph, FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL, false);
    ASSERT_TRUE(a.has_value() && b.has_value());
    const FT_Bitmap& x = (*a)->bitmap;
    const FT_Bitmap& y = (*b)->bitmap;
    ASSERT_EQ(x.rows, y.rows);
    ASSERT_EQ(x.pitch, y.pitch);
    EXPECT_TRUE(std::equal(x.buffer, x.buffer + x.rows * x.pitch, y.buffer)) << "U+" << std::hex
                                                                             << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace font::raster
