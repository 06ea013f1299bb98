// What a printed file sends to the GUI under Xvfb: files saved under plain
// names within the pane's budget, and controls in a name told as text in
// the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "escape-parser/base64/base64.h"
#include "gui/app/tests/gui-on-desktop.h"
#include "gui/downloads/download-budget.h"
#include "test-support/eventually.h"
#include "test-support/mock-notification-daemon.h"
#include "test-support/process-memory.h"

namespace gui::app::testing {
namespace {

using PrintedFileOnDesktop = GuiOnDesktop;

// Files that a printed file sends (OSC 1337 File with inline=0) are saved
// under plain names that overwrite nothing, no more than a pane's budget of
// 16 files, and a notification tells of the first refusal; the download
// notification's Show action opens the download folder, never the file.
TEST_F(PrintedFileOnDesktop, FilesAPrintedFileSendsAreSavedUnderPlainNamesWithinThePanesBudget) {
  if (!test_support::MockNotificationDaemon::available()) GTEST_SKIP() << "no python3-dbusmock";
  auto daemon = test_support::MockNotificationDaemon::start();
  ASSERT_TRUE(daemon) << "the notification daemon did not start";
  ASSERT_TRUE(daemon->set_capabilities({"actions", "body"}));
  ASSERT_TRUE(daemon->number_notifications());
  const auto downloads = home_.path() / "Downloads";
  std::filesystem::create_directories(downloads);
  std::ofstream(home_.path() / "config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
  std::ofstream(downloads / "report.txt") << "kept";
  // The opener that Show runs writes down what it was given.
  const auto opened = home_.path() / "opened";
  home_.file("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n");
  std::filesystem::permissions(home_.path() / "bin/xdg-open", std::filesystem::perms::owner_all);
  auto env = env_;
  env.push_back({"DBUS_SESSION_BUS_ADDRESS", daemon->address()});
  env.push_back({"PATH", (home_.path() / "bin").string() + ":" + std::getenv("PATH")});

  const auto sent = [](const std::string& name, const std::string& data) {
    return "\x1b]1337;File=name=" + escape_parser::base64_encode(name) +
           ";size=" + std::to_string(data.size()) +
           ";inline=0:" + escape_parser::base64_encode(data) + "\x07";
  };
  struct Named {
    std::string name;
    std::string saved_as;
  };
  const Named named[] = {
      {"invoice.pdf.desktop", "invoice.pdf.desktop"},
      {".bashrc", "bashrc"},
      {"-rf", "rf"},
      {"a\nb\x1b[31mc", "ab[31mc"},
      {"report.txt", "report.txt.1"},
      {"../../x/.hidden", "hidden"},
      {"\x1b\n", "downloaded-via-corvane"},
  };
  std::string printed;
  std::map<std::string, std::string> expected = {{"report.txt", "kept"}};
  for (const auto& n : named) {
    printed += sent(n.name, "data of " + n.saved_as);
    expected[n.saved_as] = "data of " + n.saved_as;
  }
  for (int i = 1; i <= 20; ++i) {
    const std::string name = "extra-" + std::to_string(i);
    printed += sent(name, "data of " + name);
    if (std::size(named) + i <= downloads::kMaxDownloadFilesPerPane)
      expected[name] = "data of " + name;
  }
  // A title behind the files: once the window shows it, every file was handled.
  printed += "\x1b]2;all-files-sent\x07";
  const std::string file = home_.file("sends-files", printed);
  const auto ran = home_.path() / "ran";
  auto gui = GuiProcess::start(
      {"start", "--", "sh", "-c", "cat '" + file + "'; echo ok > '" + ran.string() + "'; sleep 60"},
      env);
  ASSERT_TRUE(gui);
  auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window appeared; stderr:\n" << gui->err();
  ASSERT_TRUE(wait_for_file(ran)) << "the terminal's program never ran; stderr:\n" << gui->err();
  EXPECT_TRUE(test_support::eventually(
      [&] {
        auto name = test_support::run_child({"xdotool", "getwindowname", windows.front()}, env);
        return name && name->out.find("all-files-sent") != std::string::npos;
      },
      kStartLimit));

  std::map<std::string, std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(downloads)) {
    saved[entry.path().filename().string()] = test_support::read_file(entry.path());
  }
  EXPECT_EQ(saved, expected);
  std::vector<test_support::NotifyCall> calls;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        calls = daemon->notify_calls();
        return calls.size() >= downloads::kMaxDownloadFilesPerPane + 1;
      },
      kStartLimit))
      << calls.size() << " notifications; stderr:\n"
      << gui->err();
  std::size_t completed = 0;
  std::vector<std::string> refusals;
  for (const auto& call : calls) {
    if (call.summary == "Download completed") ++completed;
    if (call.summary == "Download refused") refusals.push_back(call.body);
  }
  EXPECT_EQ(completed, downloads::kMaxDownloadFilesPerPane);
  EXPECT_EQ(refusals.size(), 1u);
  for (const auto& body : refusals) EXPECT_NE(body.find("16 files"), std::string::npos) << body;

  // Show on the download notifications (all numbered 42) opens the folder.
  ASSERT_TRUE(daemon->emit_action_invoked(42, "show"));
  std::string lines;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        lines = test_support::read_file(opened);
        return std::count(lines.begin(), lines.end(), '\n') >=
               static_cast<std::ptrdiff_t>(downloads::kMaxDownloadFilesPerPane);
      },
      kStartLimit))
      << lines;
  std::istringstream each(lines);
  for (std::string line; std::getline(each, line);) {
    EXPECT_EQ(line, "file://" + downloads.string());
  }
}

// What a printed file sends, in the form of OSC 1337 File with inline=0.
std::string sent_file(const std::string& name, const std::string& data) {
  return "\x1b]1337;File=name=" + escape_parser::base64_encode(name) +
         ";size=" + std::to_string(data.size()) +
         ";inline=0:" + escape_parser::base64_encode(data) + "\x07";
}

// The calls once `ready` holds for them; what there is after the time limit.
std::vector<test_support::NotifyCall> calls_once(
    test_support::MockNotificationDaemon& daemon,
    const std::function<bool(const std::vector<test_support::NotifyCall>&)>& ready) {
  std::vector<test_support::NotifyCall> calls;
  test_support::eventually(
      [&] {
        calls = daemon.notify_calls();
        return ready(calls);
      },
      kStartLimit);
  return calls;
}

bool has_summary(const std::vector<test_support::NotifyCall>& calls, std::string_view summary) {
  return std::any_of(calls.begin(), calls.end(),
                     [&](const auto& call) { return call.summary == summary; });
}

// Many minimal desktops have no user-dirs.dirs: a file that a printed file
// sent was dropped, with a line in the log and not a word to the user. It
// is refused aloud while the user has no ~/Downloads either, and saved there
// once the directory is made.
TEST_F(PrintedFileOnDesktop, WithoutUserDirsAFileIsRefusedAloudThenSavedInTheHomesDownloads) {
  if (!test_support::MockNotificationDaemon::available()) GTEST_SKIP() << "no python3-dbusmock";
  auto daemon = test_support::MockNotificationDaemon::start();
  ASSERT_TRUE(daemon) << "the notification daemon did not start";
  ASSERT_TRUE(daemon->set_capabilities({"actions", "body"}));
  ASSERT_FALSE(std::filesystem::exists(home_.path() / "config/user-dirs.dirs"));
  const auto downloads = home_.path() / "Downloads";
  auto env = env_;
  env.push_back({"DBUS_SESSION_BUS_ADDRESS", daemon->address()});

  const std::string first = home_.file("first", sent_file("first.txt", "one"));
  const std::string second = home_.file("second", sent_file("second.txt", "two"));
  const auto go = home_.path() / "go";
  const std::string script = "cat '" + first + "'; while [ ! -e '" + go.string() +
                             "' ]; do sleep 0.1; done; cat '" + second + "'; sleep 60";
  auto gui = GuiProcess::start({"start", "--", "sh", "-c", script}, env);
  ASSERT_TRUE(gui);
  ASSERT_EQ(wait_for_windows(1).size(), 1u) << "no window appeared; stderr:\n" << gui->err();

  auto calls =
      calls_once(*daemon, [](const auto& c) { return has_summary(c, "Download refused"); });
  ASSERT_TRUE(has_summary(calls, "Download refused")) << calls.size() << " notifications; stderr:\n"
                                                      << gui->err();
  for (const auto& call : calls) {
    if (call.summary != "Download refused") continue;
    EXPECT_NE(call.body.find("first.txt was not saved: there is no download directory"),
              std::string::npos)
        << call.body;
    EXPECT_NE(call.body.find(downloads.string()), std::string::npos) << call.body;
  }
  EXPECT_FALSE(std::filesystem::exists(downloads));

  std::filesystem::create_directories(downloads);
  std::ofstream(go) << "go\n";
  calls = calls_once(*daemon, [](const auto& c) { return has_summary(c, "Download completed"); });
  ASSERT_TRUE(has_summary(calls, "Download completed")) << "stderr:\n" << gui->err();
  EXPECT_EQ(test_support::read_file(downloads / "second.txt"), "two");
  EXPECT_FALSE(std::filesystem::exists(downloads / "first.txt"));
}

// Zero-width and bidi format characters made a name read as another one:
// "report<U+202E>fdp.desktop" showed as "reportpotksed.pdf". They go from a
// saved name, and a notification that a pane asks for shows them written out.
TEST_F(PrintedFileOnDesktop, NamesAndNotificationsShowNoHiddenFormatCharacters) {
  if (!test_support::MockNotificationDaemon::available()) GTEST_SKIP() << "no python3-dbusmock";
  auto daemon = test_support::MockNotificationDaemon::start();
  ASSERT_TRUE(daemon) << "the notification daemon did not start";
  ASSERT_TRUE(daemon->set_capabilities({"actions", "body"}));
  const auto downloads = home_.path() / "Downloads";
  std::filesystem::create_directories(downloads);
  std::ofstream(home_.path() / "config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
  auto env = env_;
  env.push_back({"DBUS_SESSION_BUS_ADDRESS", daemon->address()});

  const std::string rlo = "\xe2\x80\xae";
  const std::string files = home_.file(
      "hides", sent_file("report" + rlo + "fdp.desktop", "data") + sent_file("a\xe2\x80\x8b"
                                                                             "b\xe2\x81\xa6"
                                                                             "c\xe2\x81\xa9.txt",
                                                                             "more"));
  const std::string toast = home_.file("toast", "\x1b]777;notify;invoice" + rlo +
                                                    "fdp.exe;from \xe2\x80\x8f"
                                                    "x\x07");
  // A toast is shown once the window has taken the focus: asked for again
  // until it is.
  const auto stop = home_.path() / "stop";
  const std::string script = "cat '" + files + "'; while [ ! -e '" + stop.string() +
                             "' ]; do cat '" + toast + "'; sleep 0.5; done; sleep 60";
  auto gui = GuiProcess::start({"start", "--", "sh", "-c", script}, env);
  ASSERT_TRUE(gui);
  const auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window appeared; stderr:\n" << gui->err();
  (void)test_support::run_child({"xdotool", "windowfocus", windows.front()}, env);

  const auto calls = calls_once(*daemon, [](const auto& c) {
    return c.size() >= 3 && std::any_of(c.begin(), c.end(), [](const auto& call) {
             return call.summary.starts_with("invoice");
           });
  });
  std::ofstream(stop) << "stop\n";
  ASSERT_GE(calls.size(), 3u) << "stderr:\n" << gui->err();
  std::map<std::string, std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(downloads)) {
    saved[entry.path().filename().string()] = test_support::read_file(entry.path());
  }
  EXPECT_EQ(saved, (std::map<std::string, std::string>{{"reportfdp.desktop", "data"},
                                                       {"abc.txt", "more"}}));
  bool toast_shown = false;
  for (const auto& call : calls) {
    EXPECT_EQ(call.summary.find(rlo), std::string::npos) << call.summary;
    EXPECT_EQ(call.body.find("\xe2\x80"), std::string::npos) << call.body;
    if (call.summary.starts_with("invoice")) {
      toast_shown = true;
      EXPECT_EQ(call.summary, "invoice\\u{202e}fdp.exe");
      EXPECT_EQ(call.body, "from \\u{200f}x");
    }
  }
  EXPECT_TRUE(toast_shown) << "the pane's notification was not shown";
}

// A printed file names an image file whose name holds escape sequences: the
// GUI's log told the name as it was, so that the terminal the GUI was
// started from ran them (took a title, or a clipboard, from the pane).
TEST_F(PrintedFileOnDesktop, TheLogTellsControlsThatAPaneSentAsText) {
  const std::string image = home_.file("image\x1b]2;from the pane\x07\r.png", "no image");
  const std::string query =
      "\x1b_Ga=t,t=t,f=100,i=5;" + escape_parser::base64_encode(image) + "\x1b\\";
  const std::string file = home_.file("names-a-file", query);
  auto gui = GuiProcess::start({"start", "--", "sh", "-c", "cat '" + file + "'; sleep 60"}, env_);
  ASSERT_TRUE(gui);
  const std::string told = "isn't in a known temporary directory";
  ASSERT_TRUE(test_support::eventually([&] { return gui->err().find(told) != std::string::npos; },
                                       kStartLimit))
      << gui->err();
  const std::string err = gui->err();
  EXPECT_EQ(err.find_first_of("\x1b\x07\r"), std::string::npos) << err;
  EXPECT_NE(err.find("image\\x1b]2;from the pane\\x07\\x0d.png"), std::string::npos) << err;
}

// A printed file asks a million times each for the cursor's position, the
// terminal's attributes and its status, and the program never reads the
// answers: each short answer was queued with the buffer reserved for many,
// and the GUI grew to gigabytes, then aborted and took every tab. A file
// that sets the clipboard 300,000 times queued a notification with its text
// for each. The GUI grows by no more than the answers' bound, and gives that
// back once the pane is gone.
TEST_F(PrintedFileOnDesktop, WhatAPrintedFileAsksForStaysWithinABoundAndGoesWithThePane) {
  struct Case {
    const char* name;
    int count;
    std::function<std::string(int)> request;
  };
  const Case cases[] = {
      {"status requests", 1'000'000, [](int) { return std::string("\x1b[6n\x1b[c\x1b[5n"); }},
      {"clipboard writes", 300'000,
       [](int i) {
         return "\x1b]52;c;" + escape_parser::base64_encode("copied text " + std::to_string(i)) +
                "\x07";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string requests;
    for (int i = 0; i < c.count; ++i) requests += c.request(i);
    requests += "\x1b]2;all-asked\x07";
    const std::string file = home_.file("asks", requests);
    auto env = env_;
    env.push_back({"ASAN_OPTIONS", std::string(test_support::kPlainAllocatorAsanOptions)});
    // The program prints the file once a byte has reached it, then never
    // reads again.
    auto gui = GuiProcess::start(
        {"-n", "start", "--", "bash", "-c",
         "stty raw -echo; head -c1 >/dev/null; cat '" + file + "'; exec sleep 1000"},
        env);
    ASSERT_TRUE(gui);
    ASSERT_EQ(wait_for_windows(1).size(), 1u) << "no window appeared; stderr:\n" << gui->err();
    const auto cli = [&](const std::vector<std::string>& args) { return gui_cli(*gui, args); };
    ASSERT_TRUE(
        test_support::eventually([&] { return cli({"list"}).exit_status == 0; }, kStartLimit));
    // A second tab keeps the window open once the asking pane has gone.
    const auto other = cli({"spawn", "--pane-id", "0", "--", "sleep", "1000"});
    ASSERT_EQ(other.exit_status, 0) << other.err;
    const auto before = test_support::resident_memory(gui->pid());
    ASSERT_TRUE(before);

    // A whole line: it reaches head also when sent before stty has run.
    ASSERT_EQ(cli({"send-text", "--no-paste", "--pane-id", "0", "x\r"}).exit_status, 0);
    std::string listed;
    ASSERT_TRUE(test_support::eventually(
        [&] {
          listed = cli({"list"}).out;
          return listed.find("all-asked") != std::string::npos;
        },
        kStartLimit))
        << "the pane never took the title behind the requests:\n"
        << listed << gui->err();
    const auto after = test_support::resident_memory(gui->pid());
    ASSERT_TRUE(after);
    std::printf("%s: the GUI was resident at %zu MiB, at a peak of %zu MiB after\n", c.name,
                before->now >> 20, after->peak >> 20);
    constexpr std::size_t kGrowthLimit = std::size_t{64} << 20;
    EXPECT_LT(test_support::peak_growth(*before, *after), kGrowthLimit)
        << "the GUI grew from " << (before->now >> 20) << " MiB to a peak of "
        << (after->peak >> 20) << " MiB";

    ASSERT_EQ(cli({"kill-pane", "--pane-id", "0"}).exit_status, 0);
    std::size_t now = 0;
    EXPECT_TRUE(test_support::eventually(
        [&] {
          now = test_support::resident_memory(gui->pid())
                    .value_or(test_support::ResidentMemory{})
                    .now;
          return now < before->now + kGrowthLimit / 4;
        },
        kStartLimit))
        << "the GUI kept " << (now >> 20) << " MiB after the pane went, from "
        << (before->now >> 20) << " MiB before";
    gui.reset();
    wait_for_no_windows();
  }
}

}  // namespace
}  // namespace gui::app::testing
