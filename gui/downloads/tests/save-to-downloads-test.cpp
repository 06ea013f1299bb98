// Download names, each pane's budget, exclusive creation with numbered
// names, the file URL and the whole download as a pane's program requests
// it.

#include "gui/downloads/save-to-downloads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "desktop-notify/show-notification.h"
#include "test-support/capture-logger.h"
#include "test-support/eventually.h"
#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace gui::downloads {
namespace {

// Copies the view's characters without a terminating zero, so the sizes charged to a budget are
// the visible lengths.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A file that cannot be opened reads as an empty text, so comparing with a non-empty text also
// shows that the file exists.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Covers both separators, the names that fall back to the default and the characters that are
// dropped.
TEST(DownloadFileName, LastPartOrTheDefault) {
  struct Case {
    std::optional<std::string> proposed;
    std::string name;
  };
  // The length given with "a\0b" keeps the text from ending at its zero byte. In the octal case,
  // \302\233 is the UTF-8 form of a control character and disappears, while the lone \233 is not
  // valid UTF-8 and becomes the replacement character \357\277\275. Only leading dots and dashes
  // go: "a.b-c." stays whole.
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
      {std::string("a\0b", 3), "ab"},
      {".hidden", "hidden"},
      {".bashrc", "bashrc"},
      {"-rf", "rf"},
      {"--", "downloaded-via-corvane"},
      {"..-.x", "x"},
      {"a.b-c.", "a.b-c."},
      {"a\nb\x1b[31mc\x07", "ab[31mc"},
      {"x/\x1b\n", "downloaded-via-corvane"},
      {"\x1b.profile", "profile"},
      {"r\302\2331m\233x", "r1m\357\277\275x"},
      {"invoice.pdf.desktop", "invoice.pdf.desktop"},
      {"caf\xc3\xa9 notes.txt", "caf\xc3\xa9 notes.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(download_file_name(c.proposed), c.name) << c.proposed.value_or("None");
}

// The same name is asked for four times. The third call finds "n", "n.1" and the directory "n.2"
// taken and so lands on "n.3".
TEST(WriteDownload, TakenNamesGetNumbersAndNothingIsOverwritten) {
  test_support::TempDir dir;
  std::filesystem::create_directory(dir.path() / "n.2");  // a directory counts as taken
  const char* expected[] = {"n", "n.1", "n.3", "n.4"};
  for (const char* name : expected) {
    // Each file's content is its own expected name, so a write into the wrong file would show.
    auto saved = write_download(dir.path(), "n", bytes(name));
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(*saved, dir.path() / name);
  }
  // Read back only after all the writes, so that a later call overwriting an earlier file would be
  // noticed.
  for (const char* name : expected) EXPECT_EQ(read_file(dir.path() / name), name);
}

// Pins the end of the numbering: with "f" and "f.1" to "f.19" taken, the call fails rather than
// trying "f.20". The 19 here has to change together with kNumberedAttempts.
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

// A percent sign in the name becomes %25, so it cannot be read back as the start of an escape. A
// character of two bytes gives two escapes, as in %C3%A9.
TEST(FileUrl, EncodesEveryByteOutsideTheUnreservedSetAndSlash) {
  EXPECT_EQ(file_url("/home/u/Downloads/a #1%.txt"), "file:///home/u/Downloads/a%20%231%25.txt");
  EXPECT_EQ(file_url("/d/x?y&z~_-.bin"), "file:///d/x%3Fy%26z~_-.bin");
  EXPECT_EQ(file_url("/d/\xc3\xa9"), "file:///d/%C3%A9");
}

TEST(DownloadBudget, RefusesBeyondEitherLimitAndTellsTheFirstRefusal) {
  using Take = DownloadBudget::Take;
  // The calls below depend on their order, since each one sees what the earlier ones left charged
  // to its pane.
  DownloadBudget budget({.files = 3, .bytes = 100});
  EXPECT_EQ(budget.take(1, 60), Take::Taken);
  EXPECT_EQ(budget.take(1, 41), Take::Refused) << "60 + 41 bytes pass the limit";
  EXPECT_EQ(budget.take(1, 40), Take::Taken) << "a refusal takes nothing";
  // An empty file costs no bytes but still uses up a file: it is the third of pane 1, after those
  // of 60 and 40 bytes.
  EXPECT_EQ(budget.take(1, 0), Take::Taken);
  // Pane 1 was already refused at 41 bytes, so this refusal is a repeated one, though it is the
  // other limit that is reached.
  EXPECT_EQ(budget.take(1, 0), Take::RefusedAgain) << "three files already";
  EXPECT_EQ(budget.take(2, 100), Take::Taken) << "each pane has its own";
  EXPECT_EQ(budget.take(2, 1), Take::Refused);
  // Returns both the file and its 100 bytes, so the same size fits again.
  budget.give_back(2, 100);
  EXPECT_EQ(budget.take(2, 100), Take::Taken);
  EXPECT_EQ(budget.take(3, 101), Take::Refused) << "one file larger than the whole budget";
  // Forgetting pane 1 clears its three files and 100 bytes, and the full amount can be taken anew.
  budget.forget(1);
  EXPECT_EQ(budget.take(1, 100), Take::Taken);
}

// A budget made without limits allows 16 files and 268435456 bytes, which is 256 MiB.
TEST(DownloadBudget, ThePanesBudgetIsFixed) {
  const DownloadBudget budget;
  EXPECT_EQ(budget.limits().files, 16u);
  EXPECT_EQ(budget.limits().bytes, 256u << 20);
}

// Gives each test a temporary home, so that the download directory, the log records and the budget
// start afresh.
class SaveDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.set("HOME", home_.path().string());
    environment_.set("XDG_CONFIG_HOME", std::nullopt);
    // No notification service: the notification's thread logs its failure.
    environment_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home_.path() / "no-bus").string());
    // The logger is one instance shared by the tests, and records left by an earlier one would
    // upset the counts.
    test_support::CaptureLogger::instance().clear();
  }
  // The notification's thread reads the environment this test changed.
  void TearDown() override {
    // Waits here because TearDown runs before the members are destroyed, and so before the
    // environment is restored and the home removed.
    EXPECT_TRUE(test_support::eventually([] {
      return desktop_notify::live_notification_threads() == 0;
    })) << "the download notification's thread never ended";
  }
  // Kept out of SetUp so that a test can run without a download directory, or gain one halfway.
  void give_download_directory() {
    std::filesystem::create_directories(home_.path() / ".config");
    std::filesystem::create_directories(home_.path() / "Downloads");
    std::ofstream(home_.path() / ".config/user-dirs.dirs")
        << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
  }
  std::vector<test_support::LogRecord> records(std::string_view target) {
    return test_support::CaptureLogger::instance().records_for(target);
  }

  // Members are destroyed in reverse order, so the environment stops pointing at the temporary
  // home before that directory goes.
  test_support::TempDir home_;
  test_support::ScopedEnvironment environment_;
  DownloadBudget budget_;
};

// The directories of the proposed name are dropped, and the log has the plain path, not its
// percent-encoded URL form.
TEST_F(SaveDownloadTest, SavesUnderTheLastPartAndLogsThePath) {
  give_download_directory();
  save_download(true, budget_, 1, "../../etc/a #1%.txt", bytes("data"));
  const auto path = home_.path() / "Downloads/a #1%.txt";
  EXPECT_EQ(read_file(path), "data");
  const auto logged = records("tondrel_tty_gui::download");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged.front().message, "Downloaded " + path.string());
}

TEST_F(SaveDownloadTest, RefusedWhenDownloadsAreNotAllowed) {
  give_download_directory();
  save_download(false, budget_, 1, "x.txt", bytes("data"));
  EXPECT_TRUE(std::filesystem::is_empty(home_.path() / "Downloads"));
  const auto logged = records("tondrel_tty_gui::frontend");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged.front().message,
            "Ignoring download request for Some(\"x.txt\"), as allow_download_protocols=false");
  save_download(false, budget_, 1, std::nullopt, bytes("data"));
  // The record of the first request is still captured, so the newest one is taken from the back.
  EXPECT_EQ(records("tondrel_tty_gui::frontend").back().message,
            "Ignoring download request for None, as allow_download_protocols=false");
}

// The home has neither a user-dirs.dirs nor a Downloads directory, so the entry and its fallback
// both fail.
TEST_F(SaveDownloadTest, WithoutADownloadDirectoryNothingIsWritten) {
  save_download(true, budget_, 1, "x.txt", bytes("data"));
  const auto logged = records("tondrel_tty_gui::frontend");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged.front().level, logging::Level::Error);
  EXPECT_EQ(logged.front().message, "save_to_downloads: unable to locate download directory");
  EXPECT_TRUE(records("tondrel_tty_gui::download").empty());
}

TEST_F(SaveDownloadTest, BeyondThePanesBudgetNothingIsWrittenAndTheRefusalIsLogged) {
  give_download_directory();
  // "one" uses 1 byte, so "big" would make 11 of 10 and is refused. "two" is the second file, so
  // "three" fails on the file limit with only 2 bytes used. Pane 8 has its own count.
  DownloadBudget budget({.files = 2, .bytes = 10});
  save_download(true, budget, 7, "one", bytes("1"));
  save_download(true, budget, 7, "big", bytes("0123456789"));
  save_download(true, budget, 7, "two", bytes("2"));
  save_download(true, budget, 7, "three", bytes("3"));
  save_download(true, budget, 8, "other", bytes("4"));
  std::vector<std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(home_.path() / "Downloads")) {
    saved.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, (std::vector<std::string>{"one", "other", "two"}));
  std::vector<std::string> refusals;
  for (const auto& record : records("tondrel_tty_gui::frontend"))
    refusals.push_back(record.message);
  // Both refusals of pane 7 are logged, although only the first one is told with a notification.
  EXPECT_EQ(refusals,
            (std::vector<std::string>{
                "Refusing download of \"big\" (10 bytes) from pane 7: a pane may save at "
                "most 2 files and 10 bytes",
                "Refusing download of \"three\" (1 bytes) from pane 7: a pane may save at "
                "most 2 files and 10 bytes"}));
}

TEST_F(SaveDownloadTest, AFileThatCouldNotBeSavedCostsNothing) {
  // With room for a single file, the second attempt can succeed only if the failed first one gave
  // its charge back.
  DownloadBudget budget({.files = 1, .bytes = 10});
  save_download(true, budget, 7, "x.txt", bytes("data"));  // no download directory yet
  give_download_directory();
  save_download(true, budget, 7, "x.txt", bytes("data"));
  EXPECT_EQ(read_file(home_.path() / "Downloads/x.txt"), "data");
}

}  // namespace
}  // namespace gui::downloads
