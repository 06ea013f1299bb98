// Download names, exclusive creation with numbered names, the file URL and
// the whole download as a pane's program requests it.

#include "gui/downloads/save-to-downloads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop-notify/show-notification.h"
#include "test-support/capture-logger.h"
#include "test-support/eventually.h"
#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace gui::downloads {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DownloadFileName, LastPartOrTheDefault) {
  struct Case {
    std::optional<std::string> proposed;
    std::string name;
  };
  const Case cases[] = {
      {std::nullopt, "downloaded-via-corvane"},
      {"report.pdf", "report.pdf"},
      {"../../x/y.txt", "y.txt"},
      {"C:\\Temp\\z.bin", "z.bin"},
      {"dir/", "downloaded-via-corvane"},
      {"dir\\", "downloaded-via-corvane"},
      {"", "downloaded-via-corvane"},
      {"a/.", "downloaded-via-corvane"},
      {"..", "downloaded-via-corvane"},
      {"x/a:b", "downloaded-via-corvane"},
      {std::string("a\0b", 3), "downloaded-via-corvane"},
      {".hidden", ".hidden"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(download_file_name(c.proposed), c.name) << c.proposed.value_or("None");
}

TEST(WriteDownload, TakenNamesGetNumbersAndNothingIsOverwritten) {
  test_support::TempDir dir;
  std::filesystem::create_directory(dir.path() / "n.2");  // a directory counts as taken
  const char* expected[] = {"n", "n.1", "n.3", "n.4"};
  for (const char* name : expected) {
    auto saved = write_download(dir.path(), "n", bytes(name));
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(*saved, dir.path() / name);
  }
  for (const char* name : expected) EXPECT_EQ(read_file(dir.path() / name), name);
}

TEST(WriteDownload, FailsWhenTheNameAndNineteenNumberedFormsAreTaken) {
  test_support::TempDir dir;
  std::ofstream(dir.path() / "f") << "kept";
  for (int n = 1; n <= 19; ++n) std::ofstream(dir.path() / ("f." + std::to_string(n))) << "kept";
  auto saved = write_download(dir.path(), "f", bytes("new"));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().to_string(),
            "Unable to find non-conflicting download name for f in " + dir.path().string());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "f.20"));
  EXPECT_EQ(read_file(dir.path() / "f"), "kept");
}

TEST(FileUrl, EncodesEveryByteOutsideTheUnreservedSetAndSlash) {
  EXPECT_EQ(file_url("/home/u/Downloads/a #1%.txt"), "file:///home/u/Downloads/a%20%231%25.txt");
  EXPECT_EQ(file_url("/d/x?y&z~_-.bin"), "file:///d/x%3Fy%26z~_-.bin");
  EXPECT_EQ(file_url("/d/\xc3\xa9"), "file:///d/%C3%A9");
}

class SaveDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.set("HOME", home_.path().string());
    environment_.set("XDG_CONFIG_HOME", std::nullopt);
    // No notification service: the notification's thread logs its failure.
    environment_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home_.path() / "no-bus").string());
    test_support::CaptureLogger::instance().clear();
  }
  // The notification's thread reads the environment this test changed.
  void TearDown() override {
    EXPECT_TRUE(test_support::eventually([] {
      return desktop_notify::live_notification_threads() == 0;
    })) << "the download notification's thread never ended";
  }
  void give_download_directory() {
    std::filesystem::create_directories(home_.path() / ".config");
    std::filesystem::create_directories(home_.path() / "Downloads");
    std::ofstream(home_.path() / ".config/user-dirs.dirs")
        << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
  }
  std::vector<test_support::LogRecord> records(std::string_view target) {
    return test_support::CaptureLogger::instance().records_for(target);
  }

  test_support::TempDir home_;
  test_support::ScopedEnvironment environment_;
};

TEST_F(SaveDownloadTest, SavesUnderTheLastPartAndLogsThePath) {
  give_download_directory();
  save_download(true, "../../etc/a #1%.txt", bytes("data"));
  const auto path = home_.path() / "Downloads/a #1%.txt";
  EXPECT_EQ(read_file(path), "data");
  const auto logged = records("tondrel_tty_gui::download");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged.front().message, "Downloaded " + path.string());
}

TEST_F(SaveDownloadTest, RefusedWhenDownloadsAreNotAllowed) {
  give_download_directory();
  save_download(false, "x.txt", bytes("data"));
  EXPECT_TRUE(std::filesystem::is_empty(home_.path() / "Downloads"));
  const auto logged = records("tondrel_tty_gui::frontend");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged.front().message,
            "Ignoring download request for Some(\"x.txt\"), as allow_download_protocols=false");
  save_download(false, std::nullopt, bytes("data"));
  EXPECT_EQ(records("tondrel_tty_gui::frontend").back().message,
            "Ignoring download request for None, as allow_download_protocols=false");
}

TEST_F(SaveDownloadTest, WithoutADownloadDirectoryNothingIsWritten) {
  save_download(true, "x.txt", bytes("data"));
  const auto logged = records("tondrel_tty_gui::frontend");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged.front().level, logging::Level::Error);
  EXPECT_EQ(logged.front().message, "save_to_downloads: unable to locate download directory");
  EXPECT_TRUE(records("tondrel_tty_gui::download").empty());
}

}  // namespace
}  // namespace gui::downloads
