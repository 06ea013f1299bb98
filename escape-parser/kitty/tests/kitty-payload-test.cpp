/*
 * Runs load_data on every kind of kitty image data against real files, links, FIFOs and shared
 * memory, and checks both the bytes returned and what is left on disk afterwards. The small load
 * overloads wrap a medium in Data and pass the deletion rule, which is empty unless a test gives
 * one. KittyTestDirs supplies the directories for files, and the SharedMemory class below owns one
 * shared memory object per test block. Error texts are compared in full, so a change of wording in
 * the loader must be made here too.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "escape-parser/kitty/kitty-image.h"
#include "escape-parser/kitty/tests/kitty-test-dirs.h"
#include "escape-parser/vt/tests/recording-actor.h"
#include "startup-env/environment.h"

namespace escape_parser {
namespace {

using testing::exists;
using testing::KittyTestDirs;
using testing::write_file;
using Data = KittyImageData;

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A plain file is loaded with an empty rule, since the rule concerns temporary files.
errors::Result<std::vector<std::uint8_t>> load(Data::File f) {
  return Data{std::move(f)}.load_data({});
}
// The default rule has no tmpdir, which leaves just the fixed temporary directories as places to
// delete from.
errors::Result<std::vector<std::uint8_t>> load(Data::TemporaryFile f,
                                               kitty::TemporaryFileRule rule = {}) {
  return Data{std::move(f)}.load_data(rule);
}
errors::Result<std::vector<std::uint8_t>> load(Data::SharedMem s) {
  return Data{std::move(s)}.load_data({});
}

// Gives a marker for success, so comparing with an expected error also fails readably when the
// load unexpectedly works.
std::string error_text(const errors::Result<std::vector<std::uint8_t>>& result) {
  return result ? std::string("<success>") : result.error().to_string();
}

TEST(KittyPayload, DirectData) {
  auto ok = Data{Data::Direct{"aGVsbG8="}}.load_data({});
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(text(*ok), "hello");

  // The same text without its "=" is 7 characters long. Base64 comes in groups of 4, so the
  // missing padding is an error and not quietly filled in.
  auto bad = Data{Data::Direct{"aGVsbG8"}}.load_data({});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().to_string(), "base64 decode: invalid length");

  auto bin = Data{Data::DirectBin{{1, 2, 3}}}.load_data({});
  ASSERT_TRUE(bin.has_value());
  EXPECT_EQ(*bin, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(KittyPayload, FileRanges) {
  KittyTestDirs dirs;
  ASSERT_FALSE(dirs.inside.empty());
  const std::string path = dirs.inside + "/twelve";
  write_file(path, "0123456789ab");

  struct Case {
    std::optional<std::uint32_t> offset;
    std::optional<std::uint32_t> size;
    std::string_view expected;  // data, or the error text's end
    bool ok;
  };
  // Without a size, an offset at or past the end gives empty data: 12 and 20 both succeed on this
  // 12-byte file. With a size, the whole range must exist, so 10 + 4 = 14 fails. The last case
  // guards the sum itself: 4294967295 + 1 would wrap to 0 in 32 bits and seem to fit.
  for (const Case& c : {
           Case{std::nullopt, std::nullopt, "0123456789ab", true},
           Case{2, 3, "234", true},
           Case{10, std::nullopt, "ab", true},
           Case{12, std::nullopt, "", true},
           Case{20, std::nullopt, "", true},
           Case{std::nullopt, 0, "", true},
           Case{std::nullopt, 12, "0123456789ab", true},
           Case{10, 4, "requested range exceeds the data size", false},
           Case{std::nullopt, 4294967295u, "requested range exceeds the data size", false},
           Case{4294967295u, 1, "requested range exceeds the data size", false},
       }) {
    auto result = load(Data::File{path, c.offset, c.size});
    if (c.ok) {
      ASSERT_TRUE(result.has_value()) << error_text(result);
      EXPECT_EQ(text(*result), c.expected);
    } else {
      EXPECT_EQ(error_text(result), "kitty image file " + path + ": " + std::string(c.expected));
    }
  }
  // Reading a plain file must leave it in place, whatever range was asked for.
  EXPECT_TRUE(exists(path));
}

TEST(KittyPayload, OnlyRegularFilesAreRead) {
  KittyTestDirs dirs;
  ASSERT_FALSE(dirs.inside.empty());
  const std::string target = dirs.inside + "/target";
  write_file(target, "secret");
  const std::string link = dirs.inside + "/link";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const std::string fifo = dirs.inside + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  // Each of these could trap a loader that simply opens and reads: /dev/zero has no end, and
  // opening a FIFO for reading normally waits for a writer. The link points to a regular file, so
  // the refusal shows that the link itself is examined and not its target.
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/null"), fifo, link,
                                  dirs.inside}) {
    EXPECT_EQ(error_text(load(Data::File{path, std::nullopt, std::nullopt})),
              "kitty image file " + path + ": not a regular file");
  }
  EXPECT_EQ(error_text(load(Data::File{dirs.inside + "/missing", std::nullopt, std::nullopt})),
            "kitty image file " + dirs.inside + "/missing: No such file or directory");
  // A link named as a temporary file is neither followed nor removed.
  const std::string marked_link = dirs.inside + "/l-tty-graphics-protocol";
  // By name and directory this link would qualify for deletion, so it is the file type that must
  // stop both the read and the removal.
  ASSERT_EQ(::symlink(target.c_str(), marked_link.c_str()), 0);
  EXPECT_FALSE(load(Data::TemporaryFile{marked_link, std::nullopt, std::nullopt}).has_value());
  EXPECT_TRUE(exists(marked_link));
  EXPECT_TRUE(exists(target));
}

TEST(KittyPayload, TemporaryFilesAreDeletedOnlyUnderTheRule) {
  auto& log = testing::CapturedLog::instance();
  // The log is shared by the tests of this process; without clearing it, entries[0] below could
  // belong to an earlier test.
  log.entries.clear();
  KittyTestDirs dirs;
  ASSERT_FALSE(dirs.inside.empty());

  struct Case {
    std::string path;
    bool removed;
  };
  // The order matters for the log check at the end: the first file is deleted without a warning,
  // so x.png causes the first entry. The third path leads back into the same directory through
  // "..", and that alone is enough to keep the file.
  std::vector<Case> cases = {
      {dirs.inside + "/x-tty-graphics-protocol.png", true},
      {dirs.inside + "/x.png", false},
      {dirs.inside + "/../" + std::filesystem::path(dirs.inside).filename().string() +
           "/y-tty-graphics-protocol.png",
       false},
  };
  if (!dirs.outside.empty()) {
    cases.push_back({dirs.outside + "/z-tty-graphics-protocol.png", false});
    // A directory link inside /tmp that leads outside does not count.
    const std::string dir_link = dirs.inside + "/leads-out";
    ASSERT_EQ(::symlink(dirs.outside.c_str(), dir_link.c_str()), 0);
    write_file(dirs.outside + "/w-tty-graphics-protocol.png", "data");
    // The text of this path starts with the directory in /tmp, but once the link is resolved the
    // file lies outside, so a comparison of the unresolved text would wrongly delete it.
    cases.push_back({dir_link + "/w-tty-graphics-protocol.png", false});
  }
  for (const Case& c : cases) {
    write_file(c.path, "data");
    auto result = load(Data::TemporaryFile{c.path, std::nullopt, std::nullopt});
    // Loading succeeds whether or not the file may be deleted; the rule decides about removal, not
    // about reading.
    ASSERT_TRUE(result.has_value()) << c.path << ": " << error_text(result);
    EXPECT_EQ(text(*result), "data");
    EXPECT_EQ(exists(c.path), !c.removed) << c.path;
  }

  // A read error deletes nothing.
  const std::string short_file = dirs.inside + "/short-tty-graphics-protocol";
  // The file holds 2 bytes and 3 are requested, so the load fails although name and directory
  // would allow deletion.
  write_file(short_file, "ab");
  EXPECT_FALSE(load(Data::TemporaryFile{short_file, std::nullopt, 3}).has_value());
  EXPECT_TRUE(exists(short_file));

  // The deletion checks above have already run by now, so skipping here leaves out just the log
  // checks.
  if (!log.installed()) GTEST_SKIP() << "another logger is installed";
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries[0].level, logging::Level::Warn);
  EXPECT_EQ(log.entries[0].target, "corvane_escape_parser::apc");
  EXPECT_EQ(log.entries[0].message,
            "kitty image protocol temporary file " + dirs.inside +
                "/x.png isn't in a known temporary directory; won't try to remove it");
}

TEST(KittyPayload, TmpdirCountsByWholeComponents) {
  KittyTestDirs dirs;
  if (dirs.outside.empty()) GTEST_SKIP() << "no directory outside the temporary ones";
  // "tx-..." begins with the letters of ".../t" but lies beside that directory. A plain prefix
  // comparison would delete it.
  const std::string tmpdir = dirs.outside + "/t";
  std::filesystem::create_directory(tmpdir);
  const kitty::TemporaryFileRule rule{tmpdir};
  const std::string inside = tmpdir + "/img-tty-graphics-protocol";
  const std::string beside = dirs.outside + "/tx-tty-graphics-protocol";
  write_file(inside, "a");
  write_file(beside, "b");
  EXPECT_TRUE(load(Data::TemporaryFile{inside, std::nullopt, std::nullopt}, rule).has_value());
  EXPECT_TRUE(load(Data::TemporaryFile{beside, std::nullopt, std::nullopt}, rule).has_value());
  EXPECT_FALSE(exists(inside));
  EXPECT_TRUE(exists(beside));

  // Only the caller's rule counts, not the environment of the process.
  const std::optional<std::string> saved = startup_env::env_get("TMPDIR");
  // The process now has a TMPDIR that would allow deletion, while the load below passes an empty
  // rule. The file must therefore stay.
  startup_env::env_set("TMPDIR", tmpdir);
  write_file(inside, "a");
  EXPECT_TRUE(load(Data::TemporaryFile{inside, std::nullopt, std::nullopt}).has_value());
  EXPECT_TRUE(exists(inside));
  // The old state is put back, including the case of no TMPDIR at all, so that later tests are not
  // affected. The checks before this use EXPECT, which carries on after a failure and still
  // reaches this point.
  if (saved) {
    startup_env::env_set("TMPDIR", *saved);
  } else {
    startup_env::env_unset("TMPDIR");
  }
}

// Owns a named shared memory object for one block of a test. The loader may unlink the name first;
// the destructor then tries again and ignores the failure.
class SharedMemory {
 public:
  explicit SharedMemory(std::string_view content)
      : name_("/kitty-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_)) {
    // O_EXCL makes creation fail if the name is already taken, so a test cannot pick up another
    // object's content. Process id and counter together keep the names apart.
    const int fd = ::shm_open(name_.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
  }
  ~SharedMemory() { ::shm_unlink(name_.c_str()); }
  const std::string& name() const { return name_; }
  // Probes by opening the name, since a successful load is expected to have unlinked it.
  bool exists() const {
    const int fd = ::shm_open(name_.c_str(), O_RDONLY, 0);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  }

 private:
  static inline int counter_ = 0;
  std::string name_;
};

TEST(KittyPayload, SharedMemory) {
  {
    SharedMemory shm("0123456789");
    // Offset 2 and size 5 of "0123456789" give "23456". Success also removes the object, even
    // though just part of it was read.
    auto result = load(Data::SharedMem{shm.name(), 2, 5});
    ASSERT_TRUE(result.has_value()) << error_text(result);
    EXPECT_EQ(text(*result), "23456");
    EXPECT_FALSE(shm.exists());
  }
  {
    SharedMemory shm("0123456789");
    auto result = load(Data::SharedMem{shm.name(), std::nullopt, std::nullopt});
    ASSERT_TRUE(result.has_value()) << error_text(result);
    EXPECT_EQ(text(*result), "0123456789");
    EXPECT_FALSE(shm.exists());
  }
  {
    SharedMemory shm("0123456789");
    // As with temporary files, a failed load removes nothing.
    EXPECT_EQ(error_text(load(Data::SharedMem{shm.name(), std::nullopt, 4294967295u})),
              "kitty image shared memory " + shm.name() + ": requested range exceeds the data size");
    EXPECT_TRUE(shm.exists());
  }
  EXPECT_EQ(error_text(load(Data::SharedMem{"/kitty-test-missing", std::nullopt, std::nullopt})),
            "shm_open /kitty-test-missing failed: No such file or directory");
  // The explicit length 3 keeps the NUL inside the name. Passed on as a C string it would end
  // there and name the object "a" instead, so the expected result is an error.
  EXPECT_EQ(error_text(load(Data::SharedMem{std::string("a\0b", 3), std::nullopt, std::nullopt})),
            "shm_open " + std::string("a\0b", 3) + " failed: Invalid argument");
}

// On Linux, shared memory objects appear as files in /dev/shm, so a FIFO made there can be reached
// by a shared memory name. Opening it for reading would normally wait for a writer; a loader that
// did so would hang this test instead of failing it.
TEST(KittyPayload, FifoInSharedMemoryDirectoryDoesNotBlock) {
  const std::string name = "kitty-test-fifo-" + std::to_string(::getpid());
  const std::string path = "/dev/shm/" + name;
  if (::mkfifo(path.c_str(), 0600) != 0) GTEST_SKIP() << "cannot make a FIFO in /dev/shm";
  EXPECT_EQ(error_text(load(Data::SharedMem{name, std::nullopt, std::nullopt})),
            "kitty image shared memory " + name + ": not a regular file");
  ::unlink(path.c_str());
}

}  // namespace
}  // namespace escape_parser
