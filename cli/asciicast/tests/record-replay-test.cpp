// record and replay run as the tools' program on a pseudo-terminal whose
// master feeds a headless terminal model; --cat and --explain-only run with
// their standard output on a pipe.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "cli/asciicast/asciicast-format.h"
#include "cli/tools/tests/model-terminal.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"
#include "utf8/validate.h"

namespace cli::asciicast {
namespace {

using namespace std::chrono_literals;
using cli::testing::ModelOptions;
using cli::testing::ModelTerminal;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Recording {
  Header header;
  std::vector<Event> events;
  std::string output;  // the data of the "o" events, joined
};

Recording parse_recording(const std::string& text) {
  Recording recording;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  auto header = parse_header(line);
  EXPECT_TRUE(header) << line;
  if (header) recording.header = *header;
  while (std::getline(lines, line)) {
    auto event = parse_event(line);
    EXPECT_TRUE(event) << line;
    if (!event) continue;
    if (event->code == "o") recording.output += event->data;
    recording.events.push_back(std::move(*event));
  }
  return recording;
}

std::optional<test_support::ChildOutput> run_with_errors(std::vector<std::string> argv) {
  test_support::RunOptions options;
  options.argv = std::move(argv);
  options.error = test_support::ErrorStream::Pipe;
  return test_support::run_child(options);
}

// Every cell's text and attributes, for comparing two screens.
void expect_same_screens(term::Terminal& a, term::Terminal& b) {
  ASSERT_EQ(a.visible_text(), b.visible_text());
  const auto& sa = a.active_screen();
  const auto& sb = b.active_screen();
  for (term::VisibleRowIndex y = 0; y < static_cast<term::VisibleRowIndex>(a.visible_text().size());
       ++y) {
    for (std::size_t x = 0; x < 80; ++x) {
      const auto ca = sa.visible_line(y).get_cell(x);
      const auto cb = sb.visible_line(y).get_cell(x);
      ASSERT_EQ(ca.has_value(), cb.has_value()) << x << "," << y;
      if (!ca) continue;
      EXPECT_EQ(ca->str(), cb->str()) << x << "," << y;
      EXPECT_TRUE(ca->attrs() == cb->attrs()) << x << "," << y;
    }
  }
  EXPECT_EQ(a.cursor_pos().x, b.cursor_pos().x);
  EXPECT_EQ(a.cursor_pos().y, b.cursor_pos().y);
}

TEST(RecordReplayTest, VimSessionReplaysToTheSameBytesAndScreen) {
  test_support::TempDir dir;
  const std::string text = dir.file("x.txt", "first line\nsecond line\n");
  const std::string cast = (dir.path() / "vim.cast").string();
  const std::string closing = (dir.path() / "closing.txt").string();
  // The closing messages go to a file so that the model's screen holds the session alone.
  auto recorder = ModelTerminal::start(
      {"/bin/sh", "-c", "exec \"$0\" record -o \"$1\" -- vim -u NONE -N -i NONE \"$2\" > \"$3\"",
       CLI_TOOL_PROGRAM, cast, text, closing},
      ModelOptions{.env = {{"HOME", dir.path().string()}}});
  ASSERT_TRUE(recorder) << recorder.error().to_string();
  ModelTerminal& r = **recorder;
  ASSERT_TRUE(
      r.pump_until([&] { return r.screen_text().find("second line") != std::string::npos; }, 20s))
      << r.screen_text();
  r.type("ggOadded by keys\x1b");
  ASSERT_TRUE(
      r.pump_until([&] { return r.screen_text().find("added by keys") != std::string::npos; }, 20s))
      << r.screen_text();
  r.type(":wq\r");
  ASSERT_EQ(r.wait_exit(20s), 0) << r.screen_text();

  EXPECT_EQ(read_file(text), "added by keys\nfirst line\nsecond line\n");
  const std::string messages = read_file(closing);
  EXPECT_NE(messages.find("Child status: Some(ExitStatus { code: 0, signal: None })\n"),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find("*** Finished recording to " + cast + "\n"), std::string::npos)
      << messages;

  const Recording recording = parse_recording(read_file(cast));
  EXPECT_EQ(recording.header.width, 80u);
  EXPECT_EQ(recording.header.height, 24u);
  EXPECT_EQ(recording.header.command, "vim -u NONE -N -i NONE " + text);
  EXPECT_EQ(recording.output, r.output()) << "the recording holds what the terminal was shown";
  EXPECT_EQ(recording.output.find("added by keys\x1b"), std::string::npos)
      << "typed keys are not recorded as keys";
  for (std::size_t i = 1; i < recording.events.size(); ++i) {
    EXPECT_LE(recording.events[i - 1].time, recording.events[i].time);
  }

  auto player = ModelTerminal::start({CLI_TOOL_PROGRAM, "replay", cast}, {});
  ASSERT_TRUE(player) << player.error().to_string();
  ASSERT_EQ((*player)->wait_exit(30s), 0) << (*player)->screen_text();
  EXPECT_EQ((*player)->output(), recording.output);
  expect_same_screens(r.terminal(), (*player)->terminal());
}

TEST(RecordReplayTest, HundredRecordingsOfEchoEachHoldTheOutput) {
  // Only many runs show that output read after the exit is not lost.
  test_support::TempDir dir;
  auto recorder =
      ModelTerminal::start({CLI_TOOL_PROGRAM, "--repeat", "100", "record", "--", "echo", "hi"},
                           ModelOptions{.env = {{"TMPDIR", dir.path().string()}}});
  ASSERT_TRUE(recorder) << recorder.error().to_string();
  ASSERT_EQ((*recorder)->wait_exit(120s), 0) << (*recorder)->output();

  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    ASSERT_TRUE(name.starts_with("corvane-recording-") && name.ends_with(".cast.txt") &&
                name.size() == std::string("corvane-recording-XXXXXX.cast.txt").size())
        << name;
    EXPECT_EQ(std::filesystem::status(entry.path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << name << " is private whatever the umask";
    const Recording recording = parse_recording(read_file(entry.path()));
    EXPECT_NE(recording.output.find("hi"), std::string::npos) << name;
    EXPECT_EQ(recording.header.command, "echo hi");
    EXPECT_EQ(recording.header.env.count("TERM"), 1u);
    ASSERT_TRUE(recording.header.theme);
    EXPECT_EQ(recording.header.theme->palette.size(), 16u * 7 + 15);
    EXPECT_NE((*recorder)->output().find("*** Finished recording to " + entry.path().string()),
              std::string::npos);
    ++files;
  }
  EXPECT_EQ(files, 100);
}

// Output that is not UTF-8 is recorded whole, each ill-formed part as
// U+FFFD, and a character cut between two reads is joined again.
TEST(RecordReplayTest, OutputThatIsNotUtf8IsRecordedWhole) {
  test_support::TempDir dir;
  std::mt19937 random(20270101);
  std::string noise(8192, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 256);
  const std::string noise_file = dir.file("noise.bin", noise);
  const struct {
    const char* name;
    std::string program;
    std::string recorded;  // a part of the recording
  } cases[] = {
      {"one invalid byte", "printf 'start\\377 after-bad-byte\\n'; sleep 0.5",
       "start\xef\xbf\xbd after-bad-byte"},
      {"random bytes then text", "cat \"$1\"; printf 'then text\\n'; sleep 0.5", "then text"},
      {"a character cut between two writes",
       "printf 'cut \\342\\202'; sleep 0.3; printf '\\254 joined\\n'; sleep 0.3",
       "cut \xe2\x82\xac joined"},
      {"a cut character at the very end", "printf 'last \\342\\202'", "last \xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cast = (dir.path() / "bytes.cast").string();
    const std::string closing = (dir.path() / "closing.txt").string();
    auto recorder = ModelTerminal::start(
        {"/bin/sh", "-c", "exec \"$0\" record -o \"$1\" -- sh -c \"$3\" sh \"$4\" > \"$2\"",
         CLI_TOOL_PROGRAM, cast, closing, c.program, noise_file},
        {});
    ASSERT_TRUE(recorder) << recorder.error().to_string();
    ASSERT_EQ((*recorder)->wait_exit(20s), 0) << read_file(closing);
    const Recording recording = parse_recording(read_file(cast));
    EXPECT_NE(recording.output.find(c.recorded), std::string::npos) << recording.output;
    const std::string shown = utf8::replace_invalid((*recorder)->output());
    EXPECT_TRUE(recording.output == shown)
        << recording.output.size() << " bytes recorded, " << shown.size() << " shown as text";
  }
}

TEST(RecordReplayTest, CwdMovesOnlyTheProgramAndAnExistingOutfileIsOverwritten) {
  test_support::TempDir dir;
  std::filesystem::create_directory(dir.path() / "elsewhere");
  const std::string cast = dir.file("rel.cast", std::string(100000, 'x'));
  auto recorder = ModelTerminal::start(
      {"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" record --cwd elsewhere -o rel.cast -- pwd",
       CLI_TOOL_PROGRAM, dir.path().string()},
      {});
  ASSERT_TRUE(recorder);
  ASSERT_EQ((*recorder)->wait_exit(20s), 0) << (*recorder)->output();
  const std::string text = read_file(cast);
  EXPECT_EQ(text.find("xxx"), std::string::npos) << "truncated first";
  const Recording recording = parse_recording(text);
  EXPECT_NE(recording.output.find((dir.path() / "elsewhere").string()), std::string::npos)
      << recording.output;
  EXPECT_NE((*recorder)->output().find("*** Finished recording to rel.cast"), std::string::npos);
}

std::string cast_of(std::uint32_t width, std::uint32_t height, const std::vector<Event>& events) {
  Header header;
  header.width = width;
  header.height = height;
  std::string text = header_line(header);
  for (const Event& e : events) append_event_line(text, e.time, e.code, e.data);
  return text;
}

TEST(RecordReplayTest, PlaybackNeedsATerminalAtLeastAsLargeAsTheRecording) {
  test_support::TempDir dir;
  const std::string cast = dir.file("wide.cast", cast_of(100, 30, {{0.0f, "o", "played"}}));
  // The error reaches the terminal in cooked mode, each line feed as CR LF.
  const std::string too_small =
      cast +
      " was recorded with width=100 and height=30\r\n                     but the "
      "current screen dimensions 80x24 are\r\n                     too small "
      "to display it";
  struct Case {
    std::size_t cols, rows;
    bool plays;
  };
  for (const Case c :
       {Case{120, 40, true}, Case{100, 30, true}, Case{80, 24, false}, Case{100, 29, false}}) {
    auto player = ModelTerminal::start({CLI_TOOL_PROGRAM, "replay", cast},
                                       ModelOptions{.rows = c.rows, .cols = c.cols});
    ASSERT_TRUE(player);
    const auto status = (*player)->wait_exit(20s);
    EXPECT_EQ(status, c.plays ? 0 : 1) << c.cols << "x" << c.rows;
    EXPECT_EQ((*player)->output().find("played") != std::string::npos, c.plays)
        << c.cols << "x" << c.rows;
    if (c.cols == 80) {
      EXPECT_NE((*player)->output().find(too_small), std::string::npos) << (*player)->output();
    }
  }
}

TEST(RecordReplayTest, CatAndExplainOnlyNeedNoTerminal) {
  test_support::TempDir dir;
  const std::string cast =
      dir.file("split.cast",
               cast_of(300, 300,
                       {{0.0f, "o", "ab\x1b["}, {5.0f, "i", "ignored"}, {100.0f, "o", "1mc\r\n"}}));
  auto cat = test_support::run_child({CLI_TOOL_PROGRAM, "replay", "--cat", cast});
  ASSERT_TRUE(cat);
  EXPECT_EQ(cat->exit_status, 0);
  EXPECT_EQ(cat->out, "ab\x1b[1mc\r\n") << "no waiting, no size check, other codes passed over";

  for (const char* flags : {"--explain-only", "--cat"}) {
    auto explained =
        test_support::run_child({CLI_TOOL_PROGRAM, "replay", "--explain-only", flags, cast});
    ASSERT_TRUE(explained);
    EXPECT_EQ(explained->exit_status, 0);
    if (std::string(flags) == "--cat") {
      EXPECT_EQ(explained->out, "ab\x1b[1mc\r\n") << "--cat decides";
    } else {
      EXPECT_EQ(explained->out,
                "> SENT\n\tPrint(\"ab\")\n\tAction(CSI(Sgr(Intensity(Bold))))\n\tPrint(\"c\")\n"
                "\tAction(Control(CarriageReturn))\n\tAction(Control(LineFeed))\n");
    }
  }

  const std::string broken = dir.file("broken.cast", "{\"width\":80,\"height\":24}\n");
  auto refused = run_with_errors({CLI_TOOL_PROGRAM, "replay", "--cat", broken});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->exit_status, 1);
  EXPECT_NE(refused->err.find("parsing Header: missing field `version`"), std::string::npos)
      << refused->err;
  auto missing = run_with_errors({CLI_TOOL_PROGRAM, "replay", "--cat", cast + ".none"});
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->err.find("reading cast file " + cast + ".none: No such file"),
            std::string::npos)
      << missing->err;
}

TEST(RecordReplayTest, ExplainShowsTheTerminalsAnswer) {
  test_support::TempDir dir;
  const std::string cast = dir.file("query.cast", cast_of(80, 24, {{0.0f, "o", "\x1b[c"}}));
  auto player = ModelTerminal::start({CLI_TOOL_PROGRAM, "replay", "--explain", cast}, {});
  ASSERT_TRUE(player);
  ASSERT_EQ((*player)->wait_exit(20s), 0);
  const std::string& out = (*player)->output();
  const auto recv = out.find("< RECV\r\n");
  ASSERT_NE(recv, std::string::npos) << out;
  EXPECT_NE(out.find("> SENT\r\n\tAction(CSI(Device(RequestPrimaryDeviceAttributes)))"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\t\"\\u{1b}[?", recv), std::string::npos) << out;
}

}  // namespace
}  // namespace cli::asciicast
