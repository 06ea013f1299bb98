/*
 * Checks how a terminal name is turned into a compiled terminfo entry: which directories are
 * searched, in what order, and which results end the search. The environment is faked through a
 * callback and the entries are built in temporary directories, so the outcome does not depend on
 * what the machine has installed. Where two files compete for one name, each carries a different
 * description after the `|`, and the name field read back shows which file was picked. Failures
 * are told apart by their error kind.
 */
#include "vantile/terminfo/terminfo-lookup.h"

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test-support/temp-dir.h"
#include "test-support/terminfo-entry-builder.h"

namespace vantile {
namespace {

using ::test_support::EntryBuilder;
using ::test_support::TempDir;
using Env = std::map<std::string, std::string, std::less<>>;
using Dirs = std::vector<std::string>;

EnvironmentReader reader(Env env) {
  // The map is moved into the closure, so the reader owns its data and can outlive the argument.
  // An unset variable gives nullopt, which stays distinct from one set to an empty string.
  return [env = std::move(env)](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

std::string entry_named(const std::string& names) {
  EntryBuilder entry;
  entry.names = names;
  return entry.build();
}

// The order counts: the expected lists are compared element by element with the search result.
const Dirs kSystem = {"/etc/terminfo",
                      "/lib/terminfo",
                      "/usr/share/terminfo",
                      "/usr/local/share/terminfo",
                      "/usr/local/share/site-terminfo",
                      "/boot/system/data/terminfo"};

Dirs with_system(Dirs first) {
  first.insert(first.end(), kSystem.begin(), kSystem.end());
  return first;
}

TEST(TerminfoSearchDirectories, FollowTheEnvironment) {
  struct Case {
    Env env;
    Dirs expected;
  };
  // The value "/a:/b::/c" splits into four items, and the empty one between the two colons is kept
  // as "". PREFIX adds three directories, which come after the TERMINFO one and before the system
  // ones.
  const Case cases[] = {
      {{{"HOME", "/home/u"}}, with_system({"/home/u/.terminfo"})},
      // With TERMINFO set the home directory is not searched.
      {{{"HOME", "/home/u"}, {"TERMINFO", "/opt/ti"}}, with_system({"/opt/ti"})},
      {{{"HOME", "/home/u"}, {"TERMINFO_DIRS", "/a:/b::/c"}},
       with_system({"/home/u/.terminfo", "/a", "/b", "", "/c"})},
      {{{"TERMINFO", "/t"}, {"PREFIX", "/data/usr"}},
       with_system({"/t", "/data/usr/etc/terminfo", "/data/usr/lib/terminfo", "/data/usr/share/terminfo"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminfo_search_directories(reader(c.env)), c.expected);
  }
}

TEST(TerminfoLookup, FirstDirectoryHoldingTheEntryWins) {
  TempDir first, second;
  second.file("x/xterm-test", entry_named("xterm-test|from the second directory"));
  // The first directory exists but holds only another entry, so the lookup has to pass over both a
  // missing directory and a missing file before it reaches the second one.
  first.file("y/yellow", entry_named("yellow"));
  auto db = find_terminfo_entry(
      "xterm-test", Dirs{"/nonexistent/dir", first.path().string(), second.path().string()});
  ASSERT_TRUE(db) << db.error().message;
  EXPECT_EQ(db->name_field(), "xterm-test|from the second directory");

  first.file("x/xterm-test", entry_named("xterm-test|from the first directory"));
  db = find_terminfo_entry("xterm-test", Dirs{first.path().string(), second.path().string()});
  ASSERT_TRUE(db);
  EXPECT_EQ(db->name_field(), "xterm-test|from the first directory");
}

TEST(TerminfoLookup, HexadecimalDirectoryIsTriedAfterTheLetter) {
  TempDir dir;
  // The letter x has the code 0x78, hence the directory name 78.
  dir.file("78/xhex", entry_named("xhex|in the hex directory"));
  auto db = find_terminfo_entry("xhex", Dirs{dir.path().string()});
  ASSERT_TRUE(db) << db.error().message;
  EXPECT_EQ(db->name_field(), "xhex|in the hex directory");

  dir.file("x/xhex", entry_named("xhex|in the letter directory"));
  EXPECT_EQ(find_terminfo_entry("xhex", Dirs{dir.path().string()})->name_field(),
            "xhex|in the letter directory");

  // The code point of a non-ASCII first character, in lower case.
  dir.file("e9/\xC3\xA9t", entry_named("accent"));
  // The bytes C3 A9 are UTF-8 for U+00E9, so the directory is e9, from the decoded character, and
  // not c3, from the first byte.
  EXPECT_TRUE(find_terminfo_entry("\xC3\xA9t", Dirs{dir.path().string()}));
}

TEST(TerminfoLookup, AnEntryThatFailsToParseEndsTheSearch) {
  TempDir broken, good;
  broken.file("b/bad", "not terminfo at all");
  good.file("b/bad", entry_named("bad|but readable"));
  auto db = find_terminfo_entry("bad", Dirs{broken.path().string(), good.path().string()});
  // The readable copy in the second directory must not hide the broken one, and the message has to
  // name the directory where the bad file lies.
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind, terminfo::TerminfoError::Kind::Malformed);
  EXPECT_NE(db.error().message.find(broken.path().string()), std::string::npos);
}

TEST(TerminfoLookup, NamesThatAreNotOneFileNameAreNotFound) {
  TempDir dir;
  dir.file("x/secret", entry_named("secret"));
  // The search starts inside x, so a plain join such as x/./../x/secret would reach the existing
  // file. The explicit length 7 keeps the NUL byte and the text after it in the last name.
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "../x/secret", "x/secret",
                                                        std::string("se\0cret", 7)}) {
    auto db = find_terminfo_entry(name, Dirs{dir.path().string() + "/x"});
    ASSERT_FALSE(db) << name;
    EXPECT_EQ(db.error().kind, terminfo::TerminfoError::Kind::NotFound);
  }
  auto missing = find_terminfo_entry("nothing-here", Dirs{dir.path().string()});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "no terminfo entry for terminal \"nothing-here\"");
}

TEST(TerminfoLookup, OnlyRegularFilesAreRead) {
  TempDir dir;
  std::string fifo = dir.path().string() + "/f/fifo";
  // Writing a file first creates the directory f, which mkfifo does not do itself.
  dir.file("f/placeholder", "");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A plain blocking open of a FIFO that has no writer would hang here. The name does exist, so
  // the expected kind is Unreadable and not NotFound.
  auto db = find_terminfo_entry("fifo", Dirs{dir.path().string()});
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind, terminfo::TerminfoError::Kind::Unreadable);
}

TEST(TerminfoLookup, TermAndTerminfoComeFromTheEnvironment) {
  TempDir dir;
  dir.file("m/mine", entry_named("mine|my terminal"));
  Env env = {{"TERM", "mine"}, {"TERMINFO", dir.path().string()}, {"HOME", "/nonexistent"}};
  auto db = lookup_terminfo_for_term(reader(env));
  ASSERT_TRUE(db) << db.error().message;
  EXPECT_EQ(db->names().front(), "mine");

  // TERMINFO still points at a usable directory, so the failure can come only from the missing
  // TERM.
  env.erase("TERM");
  auto unset = lookup_terminfo_for_term(reader(env));
  ASSERT_FALSE(unset);
  EXPECT_EQ(unset.error().kind, terminfo::TerminfoError::Kind::NotFound);
}

}  // namespace
}  // namespace vantile
