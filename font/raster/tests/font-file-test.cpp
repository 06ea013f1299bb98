// Font files mapped once however many faces and blobs read them, and a file
// replaced on disk mapped anew.

#include "font/raster/font-file.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "font/raster/face.h"
#include "font/shape/harfbuzz-font.h"
#include "font/tests/font-test-support.h"
#include "test-support/temp-dir.h"

namespace font::raster {
namespace {

// The mappings of `path` in this process.
int mappings_of(const std::filesystem::path& path) {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.ends_with(" " + path.string())) ++count;
  }
  return count;
}

TEST(FontFileTest, FacesAndTheShapersBlobOfOneFileShareOneMapping) {
  test_support::TempDir dir;
  const std::filesystem::path path = dir.path() / "font.ttf";
  std::filesystem::copy_file(test_fonts::jetbrains_mono("Regular"), path);
  auto regular = test_fonts::open_face(path);
  auto bold = test_fonts::open_face(path);
  auto blob = shape::blob_from_source(OnDiskSource{path});
  ASSERT_TRUE(regular.has_value()) << regular.error().to_string();
  ASSERT_TRUE(bold.has_value()) << bold.error().to_string();
  ASSERT_TRUE(blob.has_value()) << blob.error().to_string();
  EXPECT_EQ(mappings_of(path), 1);
}

TEST(FontFileTest, AFileReplacedOnDiskIsMappedAnew) {
  test_support::TempDir dir;
  const std::string path = dir.file("font.bin", "first bytes");
  auto first = FontFile::open(path);
  ASSERT_TRUE(first.has_value());
  auto first_map = first->map();
  ASSERT_TRUE(first_map.has_value()) << first_map.error().to_string();
  auto again = FontFile::open(path)->map();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->get(), first_map->get());

  // Written beside and renamed over the old one, as package managers do.
  const std::string replacement = dir.file("font.new", "other bytes, longer");
  std::filesystem::rename(replacement, path);
  auto replaced = FontFile::open(path)->map();
  ASSERT_TRUE(replaced.has_value());
  EXPECT_NE(replaced->get(), first_map->get());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*replaced)->data()), (*replaced)->size()),
            "other bytes, longer");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*first_map)->data()), (*first_map)->size()),
            "first bytes");
}

}  // namespace
}  // namespace font::raster
