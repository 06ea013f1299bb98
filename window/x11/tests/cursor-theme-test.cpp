// Cursor files and themes without a display: the image a file gives for a
// size, the files it refuses, the search path, the Inherits line and the
// order of the theme walk.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test-support/temp-dir.h"
#include "window/x11/cursor-theme.h"
#include "window/x11/tests/xcursor-builder.h"
#include "window/x11/x-cursor-state.h"
#include "window/x11/xcursor-file.h"

namespace window::x11 {
namespace {

// Reads through a FILE as the loader requires. The result is kept in a variable so that the file
// is closed on success and on failure alike, and a file that does not open becomes an error
// result.
errors::Result<XcursorImage> read_file(const std::string& path, std::uint32_t size) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return errors::fail("cannot open");
  auto image = read_xcursor(file, size);
  std::fclose(file);
  return image;
}

TEST(XcursorFile, TheNominalSizeNearestTheTargetWinsAndTheEarlierOnATie) {
  test_support::TempDir dir;
  const std::string two = dir.file("two", xcursor_file({image_entry(24), image_entry(32)}));
  const std::string tie = dir.file("tie", xcursor_file({image_entry(32), image_entry(24)}));
  struct Case {
    const std::string* file;
    std::uint32_t target;
    std::uint32_t nominal;
  };
  // A target of 28 is 4 away from both 24 and 32, so the order within the file decides: 24 for
  // `two`, 32 for `tie`. Targets outside the range take the nearer end (0 gives 24, 40 gives 32),
  // and 31 gives 32 because 1 is less than 7.
  const Case cases[] = {
      {&two, 28, 24}, {&two, 40, 32}, {&two, 0, 24}, {&two, 31, 32}, {&tie, 28, 32}, {&tie, 20, 24},
  };
  for (const Case& c : cases) {
    auto image = read_file(*c.file, c.target);
    ASSERT_TRUE(image.has_value()) << image.error().to_string();
    EXPECT_EQ(image->nominal_size, c.nominal) << c.target;
    EXPECT_EQ(image->width, c.nominal);
    // Four bytes per pixel: the 24-pixel square must hold 24 × 24 × 4 = 2304 bytes. The check is
    // an ASSERT because the next lines index into the pixels.
    ASSERT_EQ(image->pixels.size(), std::size_t{c.nominal} * c.nominal * 4);
    EXPECT_EQ(image->pixels[0], c.nominal);  // the colour carries the size
    EXPECT_EQ(image->xhot, 1u);
  }
}

TEST(XcursorFile, FilesThatAreRefused) {
  test_support::TempDir dir;
  std::string bad_magic = xcursor_file({image_entry(24)});
  bad_magic[0] = 'Y';
  std::string truncated = xcursor_file({image_entry(24)});
  // Only the tail is cut, so the headers and the declared dimensions stay readable and the refusal
  // has to come from comparing the declared pixels with the bytes left.
  truncated.resize(truncated.size() - 10);
  std::string wrong_chunk = xcursor_file({image_entry(24)});
  // The index skips the 16-byte file header, the single 12-byte table entry, and the header size
  // and type of the chunk. The table still says 24 (hex 18) while the chunk says 25 (hex 19),
  // which are the numbers in the expected error.
  wrong_chunk[16 + 12 + 8] = 25;  // the chunk's subtype
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;  // the start of the text
  };
  // An empty table and a table without images give different errors. The "header only" bytes are
  // built with an explicit length of 7, since the string would otherwise end at its first NUL;
  // they stop short of the 16-byte header.
  const std::vector<Case> cases = {
      {"no entries", xcursor_file({}), "no images are present"},
      {"only comments", xcursor_file({comment_entry()}), "no matching images"},
      {"magic", bad_magic, "magic number doesn't match 0x72756359 != expected 0x72756358"},
      {"chunk", wrong_chunk, "chunk_subtype 19 != item.subtype 18"},
      {"short", truncated, "cursor image is larger than the file"},
      {"header only", std::string("Xcur\x10\0\0", 7), "failed to fill whole buffer"},
      // 65535 × 65535 declared with 100 bytes: refused before anything is allocated.
      {"huge", xcursor_file({image_entry(24, 65535, 65535, 100)}),
       "cursor image is larger than the file"},
      {"too wide", xcursor_file({image_entry(24, 70000, 1, 0)}),
       "cursor image 70000x1 is larger than 65535 pixels a side"},
  };
  for (const Case& c : cases) {
    auto image = read_file(dir.file(c.name, c.bytes), 24);
    // Asserted before error() is called, which needs a failed result.
    ASSERT_FALSE(image.has_value()) << c.name;
    EXPECT_EQ(image.error().to_string().substr(0, c.error.size()), c.error) << c.name;
  }
}

// The returned lookup owns the map, so it can outlive the call's arguments. A name not in the map
// counts as unset, which is different from one set to an empty value.
EnvLookup env_of(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(CursorIconPath, FromTheEnvironmentOrTheDefaults) {
  // XCURSOR_PATH replaces the whole list: XDG_DATA_DIRS is ignored and "icons" is not appended to
  // its entries. Only the "~/" is rewritten, so "~/b" becomes "/home/u/b".
  EXPECT_EQ(cursor_icon_path(env_of({{"XCURSOR_PATH", "/a/icons:~/b"}, {"XDG_DATA_DIRS", "/x"}}),
                             "/home/u"),
            (std::vector<std::string>{"/a/icons", "/home/u/b"}));
  EXPECT_EQ(cursor_icon_path(env_of({}), "/home/u"),
            (std::vector<std::string>{"/home/u/.local/share/icons", "/home/u/.icons",
                                      "/usr/local/share/icons", "/usr/share/icons",
                                      "/usr/share/pixmaps", "/home/u/.cursors",
                                      "/usr/share/cursors/xorg-x11", "/usr/X11R6/lib/X11/icons"}));
  // "/d/" joins to "/d/icons" without a doubled slash. The XDG_DATA_DIRS entries take the place of
  // the two /usr defaults in the middle of the list, and without a home directory the "~/" entries
  // stay literal.
  EXPECT_EQ(cursor_icon_path(env_of({{"XDG_DATA_HOME", "/d/"}, {"XDG_DATA_DIRS", "/e:/f"}}),
                             std::nullopt),
            (std::vector<std::string>{"/d/icons", "~/.icons", "/e/icons", "/f/icons",
                                      "/usr/share/pixmaps", "~/.cursors",
                                      "/usr/share/cursors/xorg-x11", "/usr/X11R6/lib/X11/icons"}));
}

// A number may start with a plus, but the text must be digits to its end, so "32px" and "96.0"
// give none rather than a prefix. 4294967296 is 2^32, one more than 32 bits can hold.
TEST(CursorIconPath, SizesAndNumbers) {
  EXPECT_EQ(parse_cursor_number("+32"), 32u);
  EXPECT_EQ(parse_cursor_number("48"), 48u);
  EXPECT_EQ(parse_cursor_number("-1"), std::nullopt);
  EXPECT_EQ(parse_cursor_number("32px"), std::nullopt);
  EXPECT_EQ(parse_cursor_number(""), std::nullopt);
  EXPECT_EQ(parse_cursor_number("96.0"), std::nullopt);
  EXPECT_EQ(parse_cursor_number("4294967296"), std::nullopt);
  EXPECT_EQ(core_cursor_glyph(MouseCursor::Default), 132);
  EXPECT_EQ(core_cursor_glyph(MouseCursor::Text), 152);
  EXPECT_EQ(core_cursor_glyph(MouseCursor::AllResize), 52);
  // No shape at all falls back to the glyph of Default.
  EXPECT_EQ(core_cursor_glyph(std::nullopt), 132);
}

TEST(CursorTheme, TheFirstNameOfTheFirstInheritsLine) {
  EXPECT_EQ(inherited_theme("[Icon Theme]\nName=X\nInherits=Adwaita, DMZ-White\n"), "Adwaita");
  // Blanks around the key and the equals sign are skipped, and so are empty names between
  // separators: "  ;,core;other" yields "core". The second Inherits line is not consulted.
  EXPECT_EQ(inherited_theme("  Inherits  =  ;,core;other\r\nInherits=second\n"), "core");
  // The key must match as a whole, and the word appearing as a value does not count.
  EXPECT_EQ(inherited_theme("InheritsX=no\nName=Inherits\n"), std::nullopt);
  EXPECT_EQ(inherited_theme("Inherits=\nInherits=late\n"), std::nullopt);  // the first line ends it
  EXPECT_EQ(inherited_theme(""), std::nullopt);
}

// Builds theme trees in a temporary directory and records which files the search offers, in order.
// GoogleTest makes a new fixture per test, so no tree leaks into another test.
class CursorThemeWalk : public ::testing::Test {
 protected:
  // The candidates offered to the walk, none accepted unless `accept` names it.
  std::vector<std::string> walk(const std::vector<std::string>& path, const std::string& theme,
                                std::span<const std::string_view> names,
                                const std::string& accept = "") {
    std::vector<std::string> offered;
    // Refusing a candidate keeps the search going, so with no `accept` the whole order is
    // recorded. The callback never touches the file, which is why empty cursor files are enough.
    find_cursor_file(path, theme, "Some(Test)", names, [&](const std::string& p, std::FILE*) {
      // Cuts off the temporary root, leaving paths such as "/one/child/cursors/split_h" that can
      // be compared.
      offered.push_back(p.substr(dir_.path().string().size()));
      // Every string ends with the empty string, so without the first test an empty `accept` would
      // stop the walk at the first candidate.
      return !accept.empty() && p.ends_with(accept);
    });
    return offered;
  }
  std::string d(const std::string& relative) { return dir_.dir(relative); }

  test_support::TempDir dir_;
};

TEST_F(CursorThemeWalk, EveryDirectoryOfAThemeBeforeTheThemeItInherits) {
  dir_.file("one/child/cursors/split_h", "");
  dir_.file("one/child/index.theme", "[Icon Theme]\nInherits=parent, other\n");
  dir_.file("two/child/cursors/sb_h_double_arrow", "");
  dir_.file("one/parent/cursors/col-resize", "");
  dir_.file("two/other/cursors/col-resize", "");  // only the first inherited theme is walked
  const std::vector<std::string> path = {d("one"), d("two")};
  // The child theme is searched under both roots before its parent, although the parent lies in
  // the first root. The three file names differ because they are alternative names for the same
  // shape.
  EXPECT_EQ(walk(path, "child", cursor_theme_names(MouseCursor::ColResize)),
            (std::vector<std::string>{"/one/child/cursors/split_h",
                                      "/two/child/cursors/sb_h_double_arrow",
                                      "/one/parent/cursors/col-resize"}));
  // Accepting the first candidate ends the walk, so the later two are never offered.
  EXPECT_EQ(walk(path, "child", cursor_theme_names(MouseCursor::ColResize), "split_h"),
            (std::vector<std::string>{"/one/child/cursors/split_h"}));
}

TEST_F(CursorThemeWalk, CyclesAndSelfInheritanceEnd) {
  dir_.file("p/a/index.theme", "Inherits=b\n");
  dir_.file("p/b/index.theme", "Inherits=a\n");
  dir_.file("p/b/cursors/default", "");
  dir_.file("p/self/index.theme", "Inherits=self\n");
  dir_.file("q/a/index.theme", "Inherits=b\n");  // b appended twice, walked once
  const std::vector<std::string> path = {d("p"), d("q")};
  const std::vector<std::string_view> names = {"default"};
  // Theme a holds no cursor, so the walk moves on to b, whose own line leads back to a. Both
  // copies of a name b, yet its file is offered once.
  EXPECT_EQ(walk(path, "a", names), (std::vector<std::string>{"/p/b/cursors/default"}));
  EXPECT_TRUE(walk(path, "self", names).empty());
  EXPECT_TRUE(walk(path, "missing", names).empty());
}

}  // namespace
}  // namespace window::x11
