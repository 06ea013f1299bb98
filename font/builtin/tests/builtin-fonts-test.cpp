// The fonts built into the program: all of them, in order, byte for byte the
// files they were made from, and parsed like those files.

#include "font/builtin/builtin-fonts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "config/appearance/text-style.h"
#include "font/parse/font-parsing.h"
#include "font/tests/font-test-support.h"

namespace font {
namespace {

// The embedded fonts are compared with the installed font files they should equal, first byte by
// byte and then as parsed fonts. This function maps an embedded name to its file on disk, and the
// tests rely on the fixed order of the embedded list for their indices. The last test checks that
// loading gives back the memory pages it touched, using page_mapped to ask the kernel.
std::filesystem::path system_file(std::string_view name) {
  // Cuts the 14 characters of the prefix and the 4 of ".ttf": "JetBrainsMono-Thin.ttf" has 22, so
  // 22 - 18 = 4 characters remain, "Thin".
  if (name.starts_with("JetBrainsMono-")) return test_fonts::jetbrains_mono(name.substr(14, name.size() - 18));
  if (name.starts_with("Roboto-")) {
    return std::filesystem::path("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF") / name;
  }
  if (name == "NotoColorEmoji.ttf") return test_fonts::kNotoColorEmoji;
  return test_fonts::pure_nerd_font();
}

TEST(BuiltinFontsTest, EmbeddedFilesAreTheInstalledOnesInOrder) {
  const auto files = builtin_font_files();
  ASSERT_EQ(files.size(), 30u);
  EXPECT_EQ(files.front().name, "JetBrainsMono-BoldItalic.ttf");
  EXPECT_EQ(files[15].name, "JetBrainsMono-Thin.ttf");
  EXPECT_EQ(files[16].name, "Roboto-Black.ttf");
  EXPECT_EQ(files[27].name, "Roboto-ThinItalic.ttf");
  EXPECT_EQ(files[28].name, "NotoColorEmoji.ttf");
  EXPECT_EQ(files[29].name, "PureNerdFont-Regular.ttf");
  for (const BuiltinFontFile& file : files) {
    std::ifstream in(system_file(file.name), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    // Must stop the test on a mismatch, since std::equal below reads as many embedded bytes as the
    // disk file has. A file that cannot be opened reads as empty and fails here too.
    ASSERT_EQ(file.data.size(), bytes.size()) << file.name;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.data.begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
        << file.name;
  }
}

TEST(BuiltinFontsTest, ParsedLikeTheFilesTheyCameFrom) {
  std::vector<ParsedFont> fonts;
  auto ok = load_built_in_fonts(fonts);
  ASSERT_TRUE(ok.has_value()) << ok.error().to_string();
  ASSERT_EQ(fonts.size(), 30u);
  const auto files = builtin_font_files();
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const ParsedFont& font = fonts[i];
    EXPECT_TRUE(std::holds_alternative<BuiltInOrigin>(font.handle.origin));
    EXPECT_EQ(source_name(font.handle.source), files[i].name);
    std::vector<ParsedFont> from_disk;
    ASSERT_TRUE(parse_and_collect_font_info(OnDiskSource{system_file(files[i].name)}, from_disk,
                                            FontConfigOrigin{})
                    .has_value());
    ASSERT_EQ(from_disk.size(), 1u);
    // The loader gives this font an extra alias that the file itself does not carry, so the disk
    // copy needs it before the comparison.
    if (files[i].name == kSymbolsFontFile) {
      from_disk[0].names.aliases.emplace_back(config::kSymbolsFallbackFamily);
    }
    // The two were parsed with different sources and origins, so equality has to hold in spite of
    // their handles.
    EXPECT_EQ(font, from_disk[0]) << files[i].name;
  }
  EXPECT_EQ(fonts[0].names.full_name, "JetBrains Mono Bold Italic");
  EXPECT_EQ(fonts[16].names.family, "Roboto");
  EXPECT_EQ(fonts[16].weight, 900);
  EXPECT_EQ(fonts[28].names.family, "Noto Color Emoji");
  EXPECT_TRUE(fonts[28].assume_emoji_presentation);
  EXPECT_EQ(fonts[29].names.family, "Pure Nerd Font");
  // The fallback list asks for the symbols font by its usual name.
  FontAttributes symbols;
  symbols.family = config::kSymbolsFallbackFamily;
  EXPECT_TRUE(fonts[29].matches_name(symbols));

  // The built-in bytes cover what the files cover.
  RangeSet wanted;
  // The end is exclusive: U+F000 to U+F0FF, in the private use area where icon fonts place their
  // glyphs.
  wanted.add_range(0xF000, 0xF100);
  EXPECT_FALSE(fonts[29].coverage_intersection(wanted)->is_empty());
}

// Whether the page holding `at` is mapped in this process (/proc/self/pagemap).
bool page_mapped(const std::uint8_t* at) {
  const int fd = ::open("/proc/self/pagemap", O_RDONLY);
  // Failure counts as mapped, so the page test fails instead of passing without having looked.
  if (fd < 0) return true;
  std::uint64_t entry = 0;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // The file holds one 8-byte entry per virtual page. With 4096-byte pages, address 0x5000 is page
  // 5, at offset 40.
  const auto offset = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(at) / page * sizeof entry);
  const bool read = ::pread(fd, &entry, sizeof entry, offset) == sizeof entry;
  ::close(fd);
  // Bit 63 of an entry says that the page is present in memory.
  return !read || (entry >> 63) != 0;
}

TEST(BuiltinFontsTest, ParsingLetsGoOfThePagesItRead) {
  const BuiltinFontFile& regular = builtin_font_files()[11];
  ASSERT_EQ(regular.name, "JetBrainsMono-Regular.ttf");
  // Only whole pages inside the data are released, so the partial pages at either end may stay.
  // The middle is well away from both.
  const std::uint8_t* middle = regular.data.data() + regular.data.size() / 2;
  std::vector<ParsedFont> fonts;
  ASSERT_TRUE(load_built_in_fonts(fonts).has_value());
  // Nothing may read *middle between loading and this check, since a read would map the page
  // again.
  EXPECT_FALSE(page_mapped(middle)) << "the parsed file's pages are still mapped";
  // Read again, the bytes are the file's.
  std::ifstream in(system_file(regular.name), std::ios::binary);
  in.seekg(static_cast<std::streamoff>(middle - regular.data.data()));
  // Reading *middle here brings the page back, which the next check depends on.
  EXPECT_EQ(static_cast<std::uint8_t>(in.get()), *middle);
  EXPECT_TRUE(page_mapped(middle));
}

}  // namespace
}  // namespace font
