// SFTP against sshd's internal-sftp over both back ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ssh/tests/sshd-fixture.h"

namespace ssh::testing {
namespace {

// Only the write mode is set. The first test relies on this both to create a missing file and to
// empty an existing one.
OpenOptions writing() {
  OpenOptions out;
  out.write = WriteMode::Write;
  return out;
}
OpenOptions reading() {
  OpenOptions out;
  out.read = true;
  return out;
}
RenameOptions overwriting() {
  RenameOptions out;
  out.overwrite = true;
  return out;
}

// Each test gets a server from the base class, one authenticated connection to it and an empty
// directory to work in. The server runs on the same machine, so a test can check through
// std::filesystem what it did over SFTP.
class SftpOps : public SshdTest {
 protected:
  void SetUp() override {
    SshdTest::SetUp();
    // An ASSERT in the base SetUp returns from that function only. Without this check the next
    // line would use a null sshd_.
    if (HasFatalFailure()) return;
    connection_.emplace(connect_with_key());
    ASSERT_TRUE(connection_->authenticated) << connection_->error.value_or("");
    root_ = work_.dir("remote");
  }
  std::string path(const std::string& name) const { return root_ + "/" + name; }
  static std::string slurp(const std::string& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Empty until SetUp connects. Members of the derived class are destroyed before those of the
  // base, so the connection goes while sshd_ still exists.
  std::optional<Connection> connection_;
  test_support::TempDir work_;
  std::string root_;
};

TEST_P(SftpOps, WriteReadStatRenameSymlinkAndList) {
  Sftp sftp = connection_->session->sftp();
  {
    // This handle leaves its block without a close call, and the bytes must be in the file all the
    // same.
    auto file = sftp.open(path("a.txt"), writing());
    ASSERT_TRUE(file) << file.error().message;
    ASSERT_TRUE(sftp.write(*file, "hello over sftp"));
  }
  EXPECT_EQ(slurp(path("a.txt")), "hello over sftp");

  // A shorter write over an existing file leaves nothing of the old bytes.
  {
    auto file = sftp.open(path("a.txt"), writing());
    ASSERT_TRUE(file) << file.error().message;
    ASSERT_TRUE(sftp.write(*file, "short"));
    ASSERT_TRUE(sftp.close(*file));
  }
  EXPECT_EQ(slurp(path("a.txt")), "short");

  auto file = sftp.open(path("a.txt"), reading());
  ASSERT_TRUE(file);
  // A read of 0 bytes gives an empty string and leaves the position alone, so the next read still
  // gets all 5 bytes. The empty result after that is the end of the file, not an error.
  EXPECT_EQ(*sftp.read(*file, 0), "");
  EXPECT_EQ(*sftp.read(*file, 100), "short");
  EXPECT_EQ(*sftp.read(*file, 100), "");

  auto meta = sftp.metadata(path("a.txt"));
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->ty, FileType::File);
  EXPECT_EQ(meta->size, 5u);

  work_.file("remote/b.txt", "old b");
  // The refused rename has to come first: it must leave a.txt in place for the overwriting one.
  EXPECT_FALSE(sftp.rename(path("a.txt"), path("b.txt"), {})) << "renamed over a file unasked";
  ASSERT_TRUE(sftp.rename(path("a.txt"), path("b.txt"), overwriting()));
  EXPECT_EQ(slurp(path("b.txt")), "short");
  EXPECT_FALSE(std::filesystem::exists(path("a.txt")));

  auto linked = sftp.symlink(path("b.txt"), path("link"));
  ASSERT_TRUE(linked) << linked.error().message;
  EXPECT_EQ(std::filesystem::read_symlink(path("link")), path("b.txt"));
  // symlink_metadata describes the link itself, while metadata follows it to b.txt.
  EXPECT_EQ(sftp.symlink_metadata(path("link"))->ty, FileType::Symlink);
  EXPECT_EQ(sftp.metadata(path("link"))->ty, FileType::File);
  EXPECT_EQ(*sftp.read_link(path("link")), path("b.txt"));

  auto listed = sftp.read_dir(root_);
  ASSERT_TRUE(listed);
  std::set<std::string> names;
  for (const auto& [name, metadata] : *listed) names.insert(name);
  // The libssh back end also lists the directory itself and its parent, which are taken out before
  // the names are compared.
  if (GetParam() == "libssh") {
    names.erase(root_ + "/.");
    names.erase(root_ + "/..");
  }
  EXPECT_EQ(names, (std::set<std::string>{path("b.txt"), path("link")}));

  auto dir = sftp.open_dir(root_);
  ASSERT_TRUE(dir);
  int entries = 0;
  for (;;) {
    auto entry = sftp.next_entry(*dir);
    if (!entry) {
      EXPECT_EQ(entry.error().message, "no more files");
      break;
    }
    ++entries;
    // Two entries are expected, or four with the dot entries, so reaching 10 means that the end is
    // never reported.
    ASSERT_LT(entries, 10) << "the directory did not end";
  }
  EXPECT_GE(entries, 2);
  EXPECT_TRUE(sftp.close(*dir));
  EXPECT_EQ(sftp.close(*dir).error().message, "invalid dir_id");
}

// The ids were never handed out by this session. Reading through one is an error, yet closing an
// unknown File succeeds, unlike the second close of a Dir in the test above.
TEST_P(SftpOps, UnknownIdsAreRefused) {
  Sftp sftp = connection_->session->sftp();
  File never(4242);
  EXPECT_EQ(sftp.read(never, 1).error().message, "invalid file_id");
  EXPECT_TRUE(sftp.close(never));
  Dir none(4243);
  EXPECT_EQ(sftp.next_entry(none).error().message, "invalid dir_id");
  EXPECT_FALSE(sftp.metadata(path("missing")));
}

INSTANTIATE_TEST_SUITE_P(Backends, SftpOps, ::testing::ValuesIn(kBackends), backend_name);

}  // namespace
}  // namespace ssh::testing
