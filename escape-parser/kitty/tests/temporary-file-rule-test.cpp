/*
 * Checks the decision about deleting a temporary file without loading or deleting anything. The
 * first test compares plain path strings through path_lies_within; the second asks
 * removable_temporary_file about paths in real directories, because their links and parents must
 * be resolved. The files named in the paths are not created.
 */
#include "escape-parser/kitty/temporary-file-rule.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "escape-parser/kitty/tests/kitty-test-dirs.h"

namespace escape_parser::kitty {
namespace {

TEST(KittyTemporaryFileRule, PathsCompareByWholeComponents) {
  struct Case {
    std::string_view dir;
    std::string_view root;
    bool within;
  };
  // "/tmpx" and ".../tx" share their first letters with the root but are different directories.
  // The root "/" is the special case: it already ends in a slash, so looking for another slash
  // after it would fail for "/home/u". The last pair shows that the relation runs one way.
  for (const Case& c : {Case{"/tmp", "/tmp", true}, Case{"/tmp/a/b", "/tmp", true},
                        Case{"/tmpx", "/tmp", false}, Case{"/run/user/1000/tx", "/run/user/1000/t", false},
                        Case{"/run/user/1000/t/s", "/run/user/1000/t", true},
                        Case{"/home/u", "/", true}, Case{"/", "/tmp", false}}) {
    EXPECT_EQ(path_lies_within(c.dir, c.root), c.within) << c.dir << " in " << c.root;
  }
}

TEST(KittyTemporaryFileRule, NameDirectoryAndParentComponents) {
  testing::KittyTestDirs dirs;
  ASSERT_FALSE(dirs.inside.empty());
  // The result holds the resolved directory, which can differ from the path passed in if /tmp is
  // itself a link.
  const std::string inside = std::filesystem::canonical(dirs.inside).string();
  const std::string base = std::filesystem::path(dirs.inside).filename().string();

  // The image file does not exist, yet the path qualifies: the answer rests on the name and on an
  // existing directory.
  auto removable = removable_temporary_file(dirs.inside + "/x-tty-graphics-protocol.png", std::nullopt);
  ASSERT_TRUE(removable.has_value());
  EXPECT_EQ(removable->directory, inside);
  EXPECT_EQ(removable->name, "x-tty-graphics-protocol.png");

  // Each path breaks one condition while staying under /tmp where it can. The last two have no
  // file name at all: one ends in a slash, the other is empty.
  for (const std::string& path : {
           dirs.inside + "/x.png",                                    // no marker
           dirs.inside + "/tty-graphics-protocol/x.png",              // marker in a directory only
           dirs.inside + "/../" + base + "/x-tty-graphics-protocol",  // parent component
           dirs.inside + "/missing/x-tty-graphics-protocol",          // directory does not exist
           dirs.inside + "/",
           std::string(),
       }) {
    EXPECT_EQ(removable_temporary_file(path, std::nullopt), std::nullopt) << path;
  }

  // The checks from here on need a directory that the fixed list does not cover.
  if (dirs.outside.empty()) GTEST_SKIP() << "no directory outside the temporary ones";
  const std::string outside_file = dirs.outside + "/x-tty-graphics-protocol";
  EXPECT_EQ(removable_temporary_file(outside_file, std::nullopt), std::nullopt);
  // The path refused just above is accepted once TMPDIR names its directory, so it was the
  // directory and not the name that failed.
  EXPECT_TRUE(removable_temporary_file(outside_file, std::string_view(dirs.outside)).has_value());
  // An empty TMPDIR must match nothing, rather than act as a prefix of every path.
  EXPECT_EQ(removable_temporary_file(outside_file, std::string_view("")), std::nullopt);
  // TMPDIR names a directory, not a prefix of names.
  std::filesystem::create_directory(dirs.outside + "/t");
  EXPECT_EQ(removable_temporary_file(dirs.outside + "/tx-tty-graphics-protocol",
                                     std::string_view(dirs.outside + "/t")),
            std::nullopt);
  // The counterpart of the case above: the same TMPDIR, but a file really inside it.
  EXPECT_TRUE(removable_temporary_file(dirs.outside + "/t/img-tty-graphics-protocol",
                                       std::string_view(dirs.outside + "/t"))
                  .has_value());
}

}  // namespace
}  // namespace escape_parser::kitty
