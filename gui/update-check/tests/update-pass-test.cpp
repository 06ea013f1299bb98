// Passes of the update check against a local HTTP server on 127.0.0.1
// (no request leaves the machine): which answers set the banner, what the
// request carries, the state file, and the timing of the first check.

#include "gui/update-check/update-checker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop-notify/show-notification.h"
#include "gui/update-check/tests/local-http-server.h"
#include "test-support/eventually.h"
#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace gui::update_check {
namespace {

using namespace std::chrono_literals;

// The running version in these tests. The tags used around it lie clearly before or after it in
// byte order, or equal it.
constexpr const char* kBuild = "20261202-081312-03db35dd";

// The doubled braces are fmt's way to write single ones. The tag goes in unescaped, so a tag
// spelled with a backslash and u001b becomes a JSON escape, which the parser turns into a real ESC
// byte.
std::string release_body(std::string_view tag) {
  return fmt::format(
      R"({{"url": "u", "body": "notes", "html_url": "h", "tag_name": "{}", "assets": []}})", tag);
}

class UpdatePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The notification of a newer release goes nowhere.
    environment_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_.path() / "no-bus").string());
  }
  // The notification's thread reads the environment this test changed.
  void TearDown() override {
    EXPECT_TRUE(test_support::eventually([] {
      return desktop_notify::live_notification_threads() == 0;
    })) << "the update notification's thread never ended";
  }

  // Everything a pass touches is pointed at the test's own directory and server. The callback
  // captures this, so the sources must not outlive the fixture.
  UpdateSources sources_for(const std::string& url) {
    UpdateSources sources;
    // Nothing in the fixture creates "data", so a pass that stores a release has to make the
    // directory as well.
    sources.state_file = dir_.path() / "data/check_update";
    sources.own_socket = dir_.path() / "gui-sock-1";
    sources.fetch.url = url;
    sources.fetch.build_version = kBuild;
    // Keeps the case of the silent server to about a second instead of the default minute.
    sources.fetch.stall_timeout = 1s;
    sources.list_sockets = [] { return std::vector<std::filesystem::path>{}; };
    // Records the tag instead of showing anything, so an empty banners_ means that no newer
    // release was announced.
    sources.on_newer = [this](const Release& release) { banners_.push_back(release.tag_name); };
    return sources;
  }

  test_support::TempDir dir_;
  test_support::ScopedEnvironment environment_;
  std::vector<std::string> banners_;
};

// Banner and state file are judged apart: an equal or older release is still valid and gets
// stored, but raises no banner. Answers that fail to parse, have another status, carry an unsafe
// tag or never come leave neither.
TEST_F(UpdatePassTest, OnlyAValidNewerReleaseWithStatus200SetsTheBanner) {
  struct Case {
    const char* path;
    LocalHttpServer::Answer answer;
    bool banner;
    bool state_written;
  };
  const Case cases[] = {
      {"/newer", {200, release_body("20991231-000000-deadbeef"), false}, true, true},
      {"/equal", {200, release_body(kBuild), false}, false, true},
      {"/older", {200, release_body("20200101-000000-00000000"), false}, false, true},
      {"/malformed", {200, "{\"tag_name\": \"20991231\"", false}, false, false},
      {"/no-assets",
       {200, R"({"url": "u", "body": "b", "html_url": "h", "tag_name": "v9"})", false},
       false,
       false},
      {"/status-500", {500, release_body("20991231-000000-deadbeef"), false}, false, false},
      {"/escape-in-tag", {200, release_body("v1\\u001b]0;x\\u0007"), false}, false, false},
      {"/never", {200, "", true}, false, false},
  };
  std::map<std::string, LocalHttpServer::Answer> answers;
  for (const auto& c : cases) answers[c.path] = c.answer;
  LocalHttpServer server(answers);
  for (const auto& c : cases) {
    banners_.clear();
    // Removed, like the banners above, so that what is found after the pass comes from this case
    // and not from an earlier one.
    std::filesystem::remove(dir_.path() / "data/check_update");
    run_update_pass(sources_for(server.url(c.path)), true);
    EXPECT_EQ(!banners_.empty(), c.banner) << c.path;
    EXPECT_EQ(std::filesystem::exists(dir_.path() / "data/check_update"), c.state_written)
        << c.path;
  }
  // One request per case, eight in all: no failure was retried, and even the unanswered path was
  // really asked for.
  EXPECT_EQ(server.requests().size(), std::size(cases));
}

TEST_F(UpdatePassTest, RequestIsHttp10WithTheProgramsUserAgentAndTheStateFileHoldsTheRelease) {
  LocalHttpServer server({{"/latest", {200, release_body("20991231-000000-deadbeef"), false}}});
  run_update_pass(sources_for(server.url("/latest")), true);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The recorded head is the raw text that curl sent, so the version and headers are checked as
  // they appear on the wire.
  EXPECT_TRUE(requests.front().starts_with("GET /latest HTTP/1.0\r\n")) << requests.front();
  EXPECT_NE(requests.front().find("\r\nUser-Agent: corvane/corvane-20261202-081312-03db35dd\r\n"),
            std::string::npos)
      << requests.front();
  EXPECT_NE(requests.front().find("\r\nConnection: Close\r\n"), std::string::npos)
      << requests.front();

  std::ifstream in(dir_.path() / "data/check_update");
  std::stringstream stored;
  stored << in.rdbuf();
  // The file holds the release written anew by release_json, with its indents and key order, and
  // not the body as the server sent it.
  EXPECT_EQ(stored.str(), release_json(*parse_release(release_body("20991231-000000-deadbeef"))));
}

// With the second argument false the pass still lists the sockets but must not go on to the
// network. The server has a newer release ready, so a stray request would show both in its list
// and in banners_.
TEST_F(UpdatePassTest, NoRequestWhenUpdatesAreNotChecked) {
  LocalHttpServer server({{"/latest", {200, release_body("20991231-000000-deadbeef"), false}}});
  bool listed = false;
  auto sources = sources_for(server.url("/latest"));
  sources.list_sockets = [&listed] {
    listed = true;
    return std::vector<std::filesystem::path>{};
  };
  run_update_pass(sources, false);
  EXPECT_TRUE(listed);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(banners_.empty());
}

TEST_F(UpdatePassTest, AServerThatNeverAnswersHoldsOnlyTheCheckersThread) {
  // Held by pointer so that the test can destroy the server in the middle of a pass.
  auto server = std::make_unique<LocalHttpServer>(
      std::map<std::string, LocalHttpServer::Answer>{{"/never", {200, "", true}}});
  auto sources = sources_for(server->url("/never"));
  // Far longer than the test should run, so the pass cannot end by its own timeout and pass_done
  // stays false until the server goes.
  sources.fetch.stall_timeout = 600s;  // ended below by stopping the server
  // Atomic because the checker thread writes it while this thread reads it.
  std::atomic<bool> pass_done{false};
  std::thread checker([&] {
    run_update_pass(sources, true);
    pass_done = true;
  });
  // The request is in flight and unanswered while this thread goes on.
  ASSERT_TRUE(test_support::eventually([&] { return server->requests().size() == 1; }))
      << "no request arrived";
  EXPECT_FALSE(pass_done);
  // The destructor closes the held connection; curl then reports a failed transfer and the pass
  // returns without a release.
  server.reset();  // the connection closes without an answer
  // The join must come before banners_ is read, as the callback would write to it from the
  // checker's thread without a lock.
  checker.join();
  EXPECT_TRUE(banners_.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "data/check_update"));
}

TEST(FirstCheckDelay, FromTheStateFilesAge) {
  const auto now = std::filesystem::file_time_type::clock::now();
  const std::chrono::seconds day{86400};
  EXPECT_EQ(first_check_delay(day, std::nullopt, now, false), 10s);
  // A file one hour old leaves 24 - 1 = 23 hours of the day's interval. At 48 hours the interval
  // is long over, so the short delay of 10 seconds applies, as it does with no file.
  EXPECT_EQ(first_check_delay(day, now - 1h, now, false), 23h);
  EXPECT_EQ(first_check_delay(day, now - 48h, now, false), 10s);
  // A time in the future, as after a clock change, gives one full interval and not 24 + 5 = 29
  // hours.
  EXPECT_EQ(first_check_delay(day, now + 5h, now, false), day);
  // The last argument overrides the file's age: without it the same file gave 23 hours.
  EXPECT_EQ(first_check_delay(day, now - 1h, now, true), 10s);
  // The interval is held between 60 seconds and 2^31 seconds, so zero cannot cause a busy loop and
  // UINT64_MAX cannot turn negative when converted to a signed count.
  EXPECT_EQ(check_interval(0), 60s);
  EXPECT_EQ(check_interval(86400), day);
  EXPECT_EQ(check_interval(UINT64_MAX), std::chrono::seconds(std::int64_t{1} << 31));
}

// Forcing lifts only the comparison with the build: a missing file, an unsafe tag or broken JSON
// still gives no release.
TEST(LastReleaseBanner, FromTheStateFileWhenNewerOrForced) {
  test_support::TempDir dir;
  const auto file = dir.path() / "check_update";
  EXPECT_EQ(last_release_for_banner(file, kBuild, true), std::nullopt);  // no file
  // The temporary stream is closed at the end of this statement, so the next line reads a complete
  // file; each later write replaces the whole content.
  std::ofstream(file) << release_body("20991231-000000-deadbeef");
  EXPECT_EQ(last_release_for_banner(file, kBuild, false)->tag_name, "20991231-000000-deadbeef");
  std::ofstream(file) << release_body("20200101-000000-00000000");
  EXPECT_EQ(last_release_for_banner(file, kBuild, false), std::nullopt);
  // The same file gave nothing one line earlier; only the force argument differs.
  EXPECT_EQ(last_release_for_banner(file, kBuild, true)->tag_name, "20200101-000000-00000000");
  std::ofstream(file) << release_body("v1\\u001b]0;x\\u0007");
  EXPECT_EQ(last_release_for_banner(file, kBuild, true), std::nullopt);
  std::ofstream(file) << "{";
  EXPECT_EQ(last_release_for_banner(file, kBuild, true), std::nullopt);
}

}  // namespace
}  // namespace gui::update_check
